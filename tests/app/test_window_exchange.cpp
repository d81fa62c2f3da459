// Export and Import from the main window's menu, through the window's own
// file dialogs answered by the test as a user would: pick the filter entry,
// type a name without extension, press Save or Open.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "app/field_book_exchange.h"
#include "app/exchange_entries.h"
#include "app/gis_exchange.h"
#include "app/settings_location.h"
#include "document/export_command.h"
#include "base/point_record_line.h"
#include "base/gbk.h"
#include "exchange/data_format.h"
#include "exchange/dxf_header.h"
#include "exchange/instrument_points.h"
#include "exchange/landxml.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

// What the user saw in a file dialog and what they chose there.
struct FileDialogUse {
  QString title;
  QStringList filters;
  QString chosenFilter;
};

// Picks filter entry `entry` (1-based) like a user does, then the file name.
std::function<void(QFileDialog*)> Choose(int entry, const std::string& path, FileDialogUse& seen) {
  return [entry, path, &seen](QFileDialog* dialog) {
    seen.title = dialog->windowTitle();
    seen.filters = dialog->nameFilters();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types != nullptr) {
      types->setCurrentIndex(entry - 1);
      // What a click on the entry sends.
      emit types->activated(entry - 1);
      emit types->textActivated(types->itemText(entry - 1));
    }
    seen.chosenFilter = dialog->selectedNameFilter();
    // The folder, then the name typed into the name box.
    const QFileInfo file(QString::fromStdString(path));
    dialog->setDirectory(file.absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name != nullptr) name->setText(file.fileName());
    // Queued, as a click would be: a question the dialog asks then gets answered too.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

struct ExportWindow : WindowFixture {
  ExportWindow() {
    window->SetPrompts(nullptr);  // the window's real file dialogs
    SetAppSettingsDirs(SettingsDirs{dir.Path(), dir.Path() + "/program"});
    Job& j = job();
    j.Table.SetCell(kColName, 1, "P1");
    j.Table.SetCell(kColN, 1, "100.000");
    j.Table.SetCell(kColE, 1, "200.000");
    j.Table.SetCell(kColZ, 1, "5.000");
    // A blank row between the points is left out.
    j.Table.SetCell(kColName, 3, Utf8ToGbk("点2"));
    j.Table.SetCell(kColN, 3, "101.5");
    j.Table.SetCell(kColE, 3, "201.25");
    j.Table.SetCell(kColZ, 3, "6");
    j.Table.SetCell(kColCode, 3, "K1");
    window->ShowJob();
  }
};

const std::string kP2 = Utf8ToGbk("点2");

std::string ExchangeData(const std::string& name) {
  return std::string(OSTREL_TEST_DATA_DIR) + "/exchange/" + name;
}

}  // namespace

class WindowExchangeTest : public QObject {
  Q_OBJECT

 private slots:
  // Each entry writes the fixture's two points, except the two DXF ones: the
  // window opens the job of the golden files and must write them byte for byte.
  void exportEveryEntry_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("pts") << 1 << "pts" << QString()
                         << QByteArray::fromStdString("P1,200.000,100.000,5.000,\r\n" + kP2 +
                                                      ",201.25,101.5,6,K1\r\n");
    QTest::newRow("scs2002") << 2 << "dat" << QString()
                             << QByteArray::fromStdString("2\r\nP1\r\n\r\n100.000\r\n200.000\r\n5.000\r\n" +
                                                          kP2 + "\r\nK1\r\n101.5\r\n201.25\r\n6\r\nE");
    QTest::newRow("sv300") << 3 << "dat" << QString()
                           << QByteArray::fromStdString("1,P1,,100.000,200.000,5.000\r\n2," + kP2 +
                                                        ",K1,101.5,201.25,6\r\n");
    QTest::newRow("cass") << 4 << "DAT" << QString()
                          << QByteArray::fromStdString("P1,,200.000,100.000,5.000\r\n" + kP2 +
                                                       ",K1,201.25,101.5,6\r\n");
    QTest::newRow("csv") << 5 << "CSV" << QString()
                         << QByteArray::fromStdString("\"P1\",\"100.000\",\"200.000\",\"5.000\"\r\n\"" + kP2 +
                                                      "\",\"101.5\",\"201.25\",\"6\",\"K1\"\r\n");
    QTest::newRow("dxf") << 6 << "DXF" << QStringLiteral("points.BDT")
                         << QByteArray::fromStdString(TempDir::Read(ExchangeData("points.DXF")));
    QTest::newRow("user defined") << 7 << "txt" << QString()
                                  << QByteArray::fromStdString("1,5.000,100.000,200.000,,P1\r\n2,6,101.5,201.25,K1," +
                                                               kP2 + "\r\n");
    QTest::newRow("dxf with header") << 8 << "DXF" << QStringLiteral("points.BDT")
                                     << QByteArray::fromStdString(TempDir::Read(ExchangeData("points_header.DXF")));
  }
  void exportEveryEntry() {
    QFETCH(int, entry);
    QFETCH(QString, extension);
    QFETCH(QString, source);
    QFETCH(QByteArray, expected);
    QVERIFY(!expected.isEmpty());
    ExportWindow f;
    f.dir.Write("Commpara", "\r\n[UserDefFormat1]\r\nDefName=" + Utf8ToGbk("南方") +
                                "\r\nDefFileExt=txt\r\nDefOrderWord=312401\r\n");
    if (!source.isEmpty()) {
      // Opened through the scripted file choice; the export then uses the real dialog.
      f.window->SetPrompts(f.prompts.get());
      f.OpenFile(ExchangeData(source.toStdString()));
      f.window->SetPrompts(nullptr);
      QCOMPARE(f.answerer.unexpected, 0);
    }
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(entry, f.dir.File("out"), seen);
    f.action("exportAction")->trigger();

    QCOMPARE(seen.title, QStringLiteral("导出为"));
    // The program's eight entries, then those of the GIS formats (test_window_gis.cpp),
    // then the other added formats (exportAddedEntries).
    QCOMPARE(seen.filters.size(),
             QtNameFilters(ExportDialogWithAllEntries(ExportUserFormat(AppSettingsDirs())).filter).size());
    QVERIFY2(seen.filters[0].startsWith(QStringLiteral("拓普康 GTS700/600/800 Points(*.pts)")),
             qPrintable(seen.filters[0]));
    QVERIFY2(seen.filters[6].startsWith(QStringLiteral("南方(自定义)")), qPrintable(seen.filters[6]));
    QVERIFY2(seen.filters[7].startsWith(QStringLiteral("AutoCAD R12 DXF 文件(含文件头)")),
             qPrintable(seen.filters[7]));
    QVERIFY2(seen.filters[entry - 1].startsWith(seen.chosenFilter), qPrintable(seen.chosenFilter));
    const std::string path = f.dir.File("out." + extension.toStdString());
    QVERIFY2(QFile::exists(QString::fromStdString(path)),
             qPrintable(QDir(QString::fromStdString(f.dir.Path())).entryList().join(' ') + " / " +
                        seen.chosenFilter));
    QCOMPARE(QByteArray::fromStdString(TempDir::Read(path)), expected);
    QCOMPARE(f.answerer.unexpected, 0);
  }

  // The export dialog opens on the format chosen last (it always opened on
  // the first), with the job's name in that format's extension.
  void exportDialogRemembersItsFormat() {
    ExportWindow f;
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(5, f.dir.File("first.CSV"), seen);
    f.action("exportAction")->trigger();
    QVERIFY(QFile::exists(QString::fromStdString(f.dir.File("first.CSV"))));
    QString opened;
    QString proposed;
    f.answerer.onFileDialog = [&](QFileDialog* dialog) {
      opened = dialog->selectedNameFilter();
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) proposed = name->text();
      dialog->reject();
    };
    f.action("exportAction")->trigger();
    QCOMPARE(opened, seen.chosenFilter);
    QVERIFY2(opened.startsWith(QStringLiteral("CSV")), qPrintable(opened));
    QVERIFY2(proposed.endsWith(QStringLiteral(".CSV")), qPrintable(proposed));
    QCOMPARE(f.answerer.unexpected, 0);
  }

  // Without a valid stored format the seventh entry is the fallback one.
  void exportFallbackUserFormat() {
    ExportWindow f;
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(7, f.dir.File("plain"), seen);
    f.action("exportAction")->trigger();
    QVERIFY2(seen.filters.value(6).startsWith(QStringLiteral("自定义数据格式(自定义)")),
             qPrintable(seen.filters.value(6)));
    QCOMPARE(QByteArray::fromStdString(TempDir::Read(f.dir.File("plain.dat"))),
             QByteArray::fromStdString("P1,100.000,200.000,5.000\r\n" + kP2 + ",101.5,201.25,6,K1\r\n"));
  }

  // Choosing an existing file asks first; Yes replaces it completely.
  void exportOverAnExistingFile() {
    ExportWindow f;
    f.dir.Write("old.pts", std::string(500, 'x'));
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(1, f.dir.File("old.pts"), seen);
    f.answerer.Queue(QMessageBox::Yes);
    f.action("exportAction")->trigger();
    QVERIFY(f.answerer.AllUsed());
    QCOMPARE(TempDir::Read(f.dir.File("old.pts")),
             "P1,200.000,100.000,5.000,\r\n" + kP2 + ",201.25,101.5,6,K1\r\n");
  }

  // A point whose coordinate is not a number: the DXF export names it and
  // asks; Yes writes the other points, No writes nothing.
  void exportDxfAsksAboutNonNumbers_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes leaves it out") << 6 << true;
    QTest::newRow("no writes nothing") << 6 << false;
    QTest::newRow("with header, yes leaves it out") << 8 << true;
  }
  void exportDxfAsksAboutNonNumbers() {
    QFETCH(int, entry);
    QFETCH(bool, yes);
    ExportWindow f;
    Job& j = f.job();
    j.Table.SetCell(kColName, 5, "X5");
    j.Table.SetCell(kColN, 5, "1O0.5");
    j.Table.SetCell(kColE, 5, "200");
    f.window->ShowJob();
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(entry, f.dir.File("out"), seen);
    f.answerer.Queue(yes ? QMessageBox::Yes : QMessageBox::No);
    f.action("exportAction")->trigger();

    QVERIFY(f.answerer.AllUsed());
    QCOMPARE(int(f.answerer.seen.size()), 1);
    QCOMPARE(f.answerer.seen[0].text,
             QStringLiteral("下列点的坐标不是数值，不能写入 DXF 文件：\nX5\n"
                            "是否略去这些点，导出其余的点？选“否”则不导出。"));
    QCOMPARE(f.answerer.seen[0].title, QStringLiteral("警告"));
    QCOMPARE(f.answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(f.answerer.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    const QString path = QString::fromStdString(f.dir.File("out.DXF"));
    if (!yes) {
      QVERIFY(!QFile::exists(path));
      return;
    }
    const std::string p1 = BuildPointRecordLine("P1", "", "100.000", "200.000", "5.000");
    const std::string p2 = BuildPointRecordLine(kP2, "K1", "101.5", "201.25", "6");
    const std::string expected =
        entry == 6 ? std::string(kDxfHead) + FormatDxfPoint(p1) + "\r\n" + FormatDxfPoint(p2) + "\r\n" +
                         std::string(kDxfTail)
                   : BuildDxfWithHeader({p1, p2});
    QCOMPARE(QByteArray::fromStdString(TempDir::Read(path.toStdString())),
             QByteArray::fromStdString(expected));
  }

  // The formats added after the GIS entries: LandXML, GSI-16 and SDR33.
  // The instrument files name the Chinese point whose name they change.
  void exportAddedEntries_data() {
    QTest::addColumn<int>("added");  // 1-based among the added entries
    QTest::addColumn<QString>("file");
    QTest::newRow("landxml") << 1 << "out.xml";
    QTest::newRow("gsi16") << 2 << "out.gsi";
    QTest::newRow("sdr33") << 3 << "out.sdr";
  }
  void exportAddedEntries() {
    QFETCH(int, added);
    QFETCH(QString, file);
    ExportWindow f;
    const UserDefinedFormat user = ExportUserFormat(AppSettingsDirs());
    const int entry = FilterEntryCount(ExportDialogOfferingGis(user).filter) + added;
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(entry, f.dir.File("out"), seen);
    const bool instrument = added > 1;
    if (instrument) f.answerer.Queue(QMessageBox::Ok);
    f.action("exportAction")->trigger();

    QVERIFY2(seen.filters[entry - 1].startsWith(seen.chosenFilter), qPrintable(seen.chosenFilter));
    QCOMPARE(f.answerer.unexpected, 0);
    QVERIFY(f.answerer.AllUsed());
    const std::string p1 = BuildPointRecordLine("P1", "", "100.000", "200.000", "5.000");
    const std::string p2 = BuildPointRecordLine(kP2, "K1", "101.5", "201.25", "6");
    const std::string written = TempDir::Read(f.dir.File(file.toStdString()));
    if (instrument) {
      QCOMPARE(int(f.answerer.seen.size()), 1);
      QVERIFY2(f.answerer.seen[0].text.endsWith(QStringLiteral("点2（K1） → _2（K1）")),
               qPrintable(f.answerer.seen[0].text));
      QCOMPARE(f.answerer.seen[0].title, QStringLiteral("提示"));
    }
    if (added == 1) {
      const auto read = ReadLandXmlPoints(written);
      QVERIFY(read.has_value());
      QCOMPARE(read->lines, (std::vector<std::string>{p1, p2}));
    } else if (added == 2) {
      QCOMPARE(QByteArray::fromStdString(written), QByteArray::fromStdString(BuildGsi16File({p1, p2})));
    } else {
      // After the header line, whose stamp is the time of writing.
      QCOMPARE(QByteArray::fromStdString(written.substr(written.find("\r\n") + 2)),
               QByteArray::fromStdString(FormatSdr33Record(p1) + "\r\n" + FormatSdr33Record(p2) + "\r\n"));
    }
  }

  // A measurement job with raw data exports its polar list instead.
  void exportPolarList() {
    WindowFixture f;
    f.window->SetPrompts(nullptr);
    Job& j = f.job();
    j.PointMode = false;
    j.HasRawData = true;
    j.JobLines = {"listing"};
    f.window->ShowMeasurementView();
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(1, f.dir.File("polar"), seen);
    f.action("exportAction")->trigger();
    QCOMPARE(seen.title, QStringLiteral("导出为"));
    QCOMPARE(seen.filters.size(), 1);
    QVERIFY2(seen.filters[0].startsWith(QStringLiteral("极坐标格式数据(*.dat)")), qPrintable(seen.filters[0]));
    QVERIFY(QFile::exists(QString::fromStdString(f.dir.File("polar.dat"))));
    QCOMPARE(j.JobLines, std::vector<std::string>{"listing"});
    j.Modified = false;
  }

  void importEveryEntry_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("pts") << 1 << QByteArray("A1,200.5,100.25,5,K1\r\nB2,201,101,6\r\n");
    QTest::newRow("scs2002")
        << 2 << QByteArray("2\r\nA1\r\nK1\r\n100.25\r\n200.5\r\n5\r\nB2\r\n\r\n101\r\n201\r\n6\r\nE");
    QTest::newRow("sv300") << 3 << QByteArray("1,A1,K1,100.25,200.5,5\r\n2,B2,,101,201,6\r\n");
    QTest::newRow("cass") << 4 << QByteArray("A1,K1,200.5,100.25,5\r\nB2,,201,101,6\r\n");
    QTest::newRow("csv") << 5 << QByteArray("\"A1\",100.25,200.5,5,K1\r\nB2,101,201,6\r\n");
    // After the GIS entries, then the field books after LandXML.
    QTest::newRow("landxml") << FilterEntryCount(ImportDialogOfferingGis().filter) + 1
                             << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LandXML><CgPoints>\n"
                                           "<CgPoint name=\"A1\" code=\"K1\">100.25 200.5 5</CgPoint>\n"
                                           "<CgPoint name=\"B2\">101 201 6</CgPoint>\n</CgPoints></LandXML>\n");
    const int before = static_cast<int>(QtNameFilters(ImportDialogWithAllEntries().filter).size());
    QTest::newRow("gsi") << before + 1
                         << QByteArray("110001+000000A1 81..10+00200500 82..10+00100250 83..10+00005000 "
                                       "71....+000000K1\r\n110002+000000B2 81..10+00201000 82..10+00101000\r\n");
    QTest::newRow("sdr33") << before + 2
                           << QByteArray("00NMSDR33 V04-04.02 000001-JAN-26 08:00 111111\r\n"
                                         "08TPA1              100.25          200.5           5               K1\r\n"
                                         "08TPB2              101             201             6\r\n");
    QTest::newRow("rw5") << before + 3 << QByteArray("SP,PNA1,N 100.25,E 200.5,EL5,--K1\r\nSP,PNB2,N 101,E 201\r\n");
  }
  void importEveryEntry() {
    QFETCH(int, entry);
    QFETCH(QByteArray, file);
    WindowFixture f;
    f.window->SetPrompts(nullptr);
    const std::string path = f.dir.Write("points.in", file.toStdString());
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(entry, path, seen);
    f.action("importAction")->trigger();

    QCOMPARE(seen.title, QStringLiteral("导入"));
    // The program's five entries, then those of the GIS formats (test_window_gis.cpp),
    // then the other added formats and the field books.
    QCOMPARE(seen.filters.size(), QtNameFilters(WithFieldBookEntries(ImportDialogWithAllEntries()).filter).size());
    QVERIFY2(seen.filters[entry - 1].startsWith(seen.chosenFilter), qPrintable(seen.chosenFilter));
    QCOMPARE(f.answerer.unexpected, 0);
    QCOMPARE(f.window->PanelText(1), QStringLiteral("点号总数:2"));
    QCOMPARE(QString::fromStdString(RecordLineName(f.job().JobLines.at(0))), QStringLiteral("A1"));
    QCOMPARE(QString::fromStdString(RecordLineCode(f.job().JobLines.at(0))), QStringLiteral("K1"));
    QCOMPARE(QString::fromStdString(RecordLineCode(f.job().JobLines.at(1))), QString());
    const QAbstractItemModel* model = f.grid()->model();
    QCOMPARE(model->index(1, kColName).data().toString(), QStringLiteral("B2"));
    // The coordinate texts as each format reads them.
    const QString n = model->index(0, kColN).data().toString();
    QVERIFY2(n.startsWith(QStringLiteral("100.25")), qPrintable(n));
    const QString e = model->index(0, kColE).data().toString();
    QVERIFY2(e.startsWith(QStringLiteral("200.5")), qPrintable(e));
  }

  // Lines whose coordinates are not numbers are imported as text and named
  // in one message.
  void importNamesLinesWithoutNumbers() {
    WindowFixture f;
    f.window->SetPrompts(nullptr);
    const std::string path = f.dir.Write("mixed.in", "A1,200.5,100.25,5\r\nname,E,N,Z\r\nB2,2x,1,3\r\n");
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(1, path, seen);
    f.answerer.Queue(QMessageBox::Ok);
    f.action("importAction")->trigger();
    QVERIFY(f.answerer.AllUsed());
    QCOMPARE(int(f.answerer.seen.size()), 1);
    QCOMPARE(f.answerer.seen[0].text, QStringLiteral("下列行的坐标不是数值，已按原文导入：\n第 2、3 行"));
    QCOMPARE(f.answerer.seen[0].title, QStringLiteral("警告"));
    QCOMPARE(f.answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(f.answerer.unexpected, 0);
    QCOMPARE(f.window->PanelText(1), QStringLiteral("点号总数:3"));
    const QAbstractItemModel* model = f.grid()->model();
    QCOMPARE(model->index(1, kColN).data().toString(), QStringLiteral("N"));
    QCOMPARE(model->index(2, kColE).data().toString(), QStringLiteral("2x"));
  }

  void importRefusedAndFailing_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("boxes");
    QTest::newRow("scs2002 count wrong") << 2 << QByteArray("3\r\nA1\r\nK1\r\n1\r\n2\r\n3\r\nE")
                                         << QStringLiteral("数据格式不符，无法导入！") << 1;
    // The import's own warning, then the general report of the failure.
    QTest::newRow("sv300 empty line") << 3 << QByteArray("1,A1,K1,1,2,3\r\n\r\n")
                                      << QStringLiteral("导入错误！") << 2;
    const int landXml = FilterEntryCount(ImportDialogOfferingGis().filter) + 1;
    QTest::newRow("landxml other xml") << landXml << QByteArray("<kml><Placemark/></kml>")
                                       << QStringLiteral("数据格式不符，无法导入！") << 1;
    QTest::newRow("landxml with a doctype")
        << landXml << QByteArray("<!DOCTYPE LandXML [<!ENTITY a \"b\">]><LandXML/>") << QStringLiteral("导入错误！")
        << 2;
  }
  void importRefusedAndFailing() {
    QFETCH(int, entry);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(int, boxes);
    WindowFixture f;
    f.window->SetPrompts(nullptr);
    const std::string path = f.dir.Write("bad.in", file.toStdString());
    FileDialogUse seen;
    f.answerer.onFileDialog = Choose(entry, path, seen);
    for (int i = 0; i < boxes; ++i) f.answerer.Queue(QMessageBox::Ok);
    f.action("importAction")->trigger();
    QCOMPARE(int(f.answerer.seen.size()), boxes);
    QCOMPARE(f.answerer.seen[0].text, message);
    QCOMPARE(f.answerer.seen[0].title, QStringLiteral("警告"));
    QCOMPARE(f.answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(f.answerer.unexpected, 0);
  }
};

QTEST_MAIN(WindowExchangeTest)
#include "test_window_exchange.moc"
