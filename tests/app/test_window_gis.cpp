// The GIS formats in the main window: Export and Import offer them after
// the program's own entries (which stay exactly as they were), the
// coordinate-system dialog is searched and answered as a user would, the
// choice is remembered, and the plan view shows longitude and latitude.
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTest>

#include "app/gis_exchange.h"
#include "app/plan_widget.h"
#include "app/settings_location.h"
#include "base/gbk.h"
#include "base/point_record_line.h"
#include "document/export_command.h"
#include "support/window_fixture.h"

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Picks filter entry `entry` (1-based) and the file, as a user does.
std::function<void(QFileDialog*)> Choose(int entry, const std::string& path, QStringList& filters) {
  return [entry, path, &filters](QFileDialog* dialog) {
    filters = dialog->nameFilters();
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (types != nullptr) {
      types->setCurrentIndex(entry - 1);
      emit types->activated(entry - 1);
      emit types->textActivated(types->itemText(entry - 1));
    }
    const QFileInfo file(QString::fromStdString(path));
    dialog->setDirectory(file.absolutePath());
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file.fileName());
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

// What the coordinate-system dialog showed and how it was answered.
struct SystemDialogUse {
  int shown = 0;
  QString firstFound;
  QStringList nameFields;
};

// Types `query` into the dialog's search box and takes the first system
// found (Enter's choice); for an import, picks `nameField` as the name field.
std::function<void(QDialog*)> AnswerSystem(const QString& query, SystemDialogUse& use,
                                           const QString& nameField = {}) {
  return [query, nameField, &use](QDialog* dialog) {
    if (dialog->objectName() != QStringLiteral("CoordinateSystemDialog")) {
      dialog->reject();
      return;
    }
    ++use.shown;
    auto* search = dialog->findChild<QLineEdit*>(QStringLiteral("SystemSearch"));
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("SystemList"));
    if (search == nullptr || list == nullptr) {
      dialog->reject();
      return;
    }
    search->clear();
    // Typed key by key; QTest has no keys for Chinese, which an input method
    // would put in as one piece.
    bool ascii = true;
    for (QChar ch : query) ascii = ascii && ch.unicode() < 0x80;
    if (ascii) {
      QTest::keyClicks(search, query);
    } else {
      search->insert(query);
    }
    use.firstFound = list->currentItem() != nullptr ? list->currentItem()->text() : QString();
    if (auto* names = dialog->findChild<QComboBox*>(QStringLiteral("NameField"))) {
      for (int i = 0; i < names->count(); ++i) use.nameFields << names->itemText(i);
      if (!nameField.isEmpty()) names->setCurrentText(nameField);
    }
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

// A window with two points near Wuhan in CGCS2000 CM 114E and one whose N
// is not a number, exporting through its real dialogs.
struct GisWindow : WindowFixture {
  GisWindow() {
    window->SetPrompts(nullptr);
    SetAppSettingsDirs(SettingsDirs{dir.Path(), dir.Path() + "/program"});
    Job& j = job();
    auto row = [&j](int r, const char* name, const char* n, const char* e, const char* code) {
      j.Table.SetCell(kColName, r, Utf8ToGbk(name));
      j.Table.SetCell(kColN, r, n);
      j.Table.SetCell(kColE, r, e);
      j.Table.SetCell(kColZ, r, "20.500");
      j.Table.SetCell(kColCode, r, Utf8ToGbk(code));
    };
    row(1, "控制点1", "3375580.123", "528799.742", "KZD");
    row(2, "P2", "3377811.061", "533592.850", "房角");
    window->ShowJob();
  }
  QString State(const char* key) {
    return QSettings(WindowStateFile(), QSettings::IniFormat).value(QString::fromLatin1(key)).toString();
  }
};

}  // namespace

class WindowGisTest : public QObject {
  Q_OBJECT

 private slots:
  // Export: the program's eight entries exactly as before, then the six
  // GIS formats; each writes its file in the system chosen by searching.
  void exportOffersGisEntriesAfterTheOwnOnes_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("file");
    QTest::newRow("geojson") << 9 << "out.geojson";
    QTest::newRow("kml") << 10 << "out.kml";
    QTest::newRow("gpx") << 11 << "out.gpx";
    QTest::newRow("gpkg") << 12 << "out.gpkg";
    QTest::newRow("shp") << 13 << "out.shp";
    QTest::newRow("csv-lonlat") << 14 << "out.csv";
  }
  void exportOffersGisEntriesAfterTheOwnOnes() {
    QFETCH(int, entry);
    QFETCH(QString, file);
    GisWindow f;
    QStringList filters;
    SystemDialogUse use;
    f.answerer.onFileDialog = Choose(entry, f.dir.File("out"), filters);
    f.answerer.onDialog = AnswerSystem(QStringLiteral("4547"), use);
    f.action("exportAction")->trigger();

    const QStringList own = QtNameFilters(ExportDialogRequest(ExportUserFormat(AppSettingsDirs())).filter);
    const QStringList withGis = QtNameFilters(ExportDialogOfferingGis(ExportUserFormat(AppSettingsDirs())).filter);
    QCOMPARE(withGis.size(), own.size() + 6);
    // The GIS entries follow the program's own; other added formats come after them.
    QCOMPARE(filters.mid(0, withGis.size()), withGis);
    QVERIFY2(filters[8].startsWith(QStringLiteral("GeoJSON")), qPrintable(filters[8]));
    QCOMPARE(use.shown, 1);
    QVERIFY2(use.firstFound.startsWith(QStringLiteral("EPSG:4547")), qPrintable(use.firstFound));
    QCOMPARE(f.answerer.unexpected, 0);
    QVERIFY2(QFile::exists(QString::fromStdString(f.dir.File(file.toStdString()))),
             qPrintable(QDir(QString::fromStdString(f.dir.Path())).entryList().join(' ')));
    QCOMPARE(f.State("Gis/System"), QStringLiteral("EPSG:4547"));
    if (entry == 9) {
      const std::string text = TempDir::Read(f.dir.File("out.geojson"));
      QVERIFY2(text.find("控制点1") != std::string::npos, text.c_str());
      QVERIFY2(text.find("114.") != std::string::npos, text.c_str());
    }
  }

  // "Local (no system)" cannot give longitudes and latitudes: the formats
  // that hold nothing else do not offer it (choosing it for KML used to
  // end the export with a refusal after the file dialog); the others do.
  // Each system's description is read whole, its item's tip all of it.
  void localIsOfferedOnlyWhereTheFormatHoldsIt_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("local");
    QTest::newRow("geojson") << 9 << false;
    QTest::newRow("kml") << 10 << false;
    QTest::newRow("gpx") << 11 << false;
    QTest::newRow("gpkg") << 12 << true;
    QTest::newRow("shp") << 13 << true;
  }
  void localIsOfferedOnlyWhereTheFormatHoldsIt() {
    QFETCH(int, entry);
    QFETCH(bool, local);
    GisWindow f;
    QStringList filters;
    int shown = 0;
    bool localListed = false;
    bool tipsWhole = true;
    Qt::TextElideMode elide = Qt::ElideRight;
    f.answerer.onFileDialog = Choose(entry, f.dir.File("out"), filters);
    f.answerer.onDialog = [&](QDialog* dialog) {
      auto* list = dialog->findChild<QListWidget*>(QStringLiteral("SystemList"));
      if (list != nullptr) {
        ++shown;
        elide = list->textElideMode();
        for (int row = 0; row < list->count(); ++row) {
          const QListWidgetItem* item = list->item(row);
          localListed = localListed || item->data(Qt::UserRole).toString().isEmpty();
          tipsWhole = tipsWhole && item->toolTip() == item->text();
        }
      }
      dialog->reject();
    };
    f.action("exportAction")->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(localListed, local);
    QVERIFY(tipsWhole);
    QCOMPARE(elide, Qt::ElideNone);
    QCOMPARE(f.answerer.unexpected, 0);
    // Cancelled: nothing written.
    QCOMPARE(QDir(QString::fromStdString(f.dir.Path())).entryList(QStringList{QStringLiteral("out.*")}, QDir::Files),
             QStringList());
  }

  // A system that does not fit is told before writing; No writes nothing,
  // Yes writes all the same. The dialog starts on the remembered system.
  void exportAsksWhenTheSystemDoesNotFit_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  void exportAsksWhenTheSystemDoesNotFit() {
    QFETCH(bool, yes);
    GisWindow f;
    QStringList filters;
    SystemDialogUse use;
    f.answerer.onFileDialog = Choose(12, f.dir.File("out"), filters);
    // Zone 38 with its number in front of E: these eastings have none.
    f.answerer.onDialog = AnswerSystem(QStringLiteral("EPSG:4526"), use);
    f.answerer.Queue(yes ? QMessageBox::Yes : QMessageBox::No);
    f.action("exportAction")->trigger();
    QVERIFY(f.answerer.AllUsed());
    QVERIFY2(f.answerer.seen.size() == 1, qPrintable(f.answerer.seen.back().text));
    QVERIFY2(f.answerer.seen[0].text.contains(QStringLiteral("带号 38")), qPrintable(f.answerer.seen[0].text));
    QCOMPARE(f.answerer.seen[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(QFile::exists(QString::fromStdString(f.dir.File("out.gpkg"))), yes);
  }

  // Import: the program's five entries, then the GIS formats; the file's
  // fields are offered for the name; the job is replaced and changed.
  void importOffersGisEntriesAndMarksTheJobChanged() {
    GisWindow f;
    f.job().Modified = false;
    const std::string path = f.dir.Write(
        "in.geojson",
        "{\"type\":\"FeatureCollection\",\"features\":["
        "{\"type\":\"Feature\",\"properties\":{\"名称\":\"井盖\",\"code\":\"JG\"},"
        "\"geometry\":{\"type\":\"Point\",\"coordinates\":[114.3,30.5,12.5]}},"
        "{\"type\":\"Feature\",\"properties\":{\"名称\":\"河流\"},"
        "\"geometry\":{\"type\":\"LineString\",\"coordinates\":[[114.3,30.5],[114.4,30.6]]}}]}");
    QStringList filters;
    SystemDialogUse use;
    f.answerer.onFileDialog = Choose(6, path, filters);
    f.answerer.onDialog = AnswerSystem(QStringLiteral("国家2000 114E"), use, QStringLiteral("名称"));
    f.answerer.Queue(QMessageBox::Ok);  // the line is named as skipped
    f.action("importAction")->trigger();

    const QStringList own = QtNameFilters(ImportDialogRequest().filter);
    const QStringList withGis = QtNameFilters(ImportDialogOfferingGis().filter);
    QCOMPARE(withGis.size(), own.size() + 5);
    QCOMPARE(filters.mid(0, withGis.size()), withGis);
    QVERIFY(use.nameFields.contains(QStringLiteral("名称")));
    QVERIFY(f.answerer.AllUsed());
    QVERIFY2(f.answerer.seen.at(0).text.contains(QStringLiteral("河流")), qPrintable(f.answerer.seen[0].text));
    QCOMPARE(f.answerer.unexpected, 0);
    QCOMPARE(f.window->PanelText(1), QStringLiteral("点号总数:1"));
    QCOMPARE(f.job().JobLines.size(), std::size_t{1});
    QCOMPARE(RecordLineName(f.job().JobLines[0]), Utf8ToGbk("井盖"));
    QCOMPARE(RecordLineCode(f.job().JobLines[0]), std::string("JG"));
    QCOMPARE(RecordLineZ(f.job().JobLines[0]), std::string("12.500"));
    QVERIFY(f.job().Modified);
    QVERIFY(f.window->isWindowModified());
    f.job().Modified = false;
  }

  // The plan view names the ground under the cursor, with longitude and
  // latitude once a system is remembered.
  void planViewShowsLonLatUnderTheCursor() {
    GisWindow f;
    f.action("planViewAction")->trigger();
    PlanWidget* plan = f.control<PlanWidget>("planView");
    QVERIFY(plan->isVisible());
    const QPoint middle(plan->width() / 2, plan->height() / 2);
    QTest::mouseMove(plan, middle);
    QTRY_VERIFY(plan->CursorText().startsWith(QStringLiteral("N 33")));
    QVERIFY2(!plan->CursorText().contains(QStringLiteral("经度")), qPrintable(plan->CursorText()));

    RememberSystem("EPSG:4547");
    ShowLonLatUnderCursor(*plan);
    QTest::mouseMove(plan, middle + QPoint(1, 1));
    QTRY_VERIFY2(plan->CursorText().contains(QStringLiteral("经度 114.3")), qPrintable(plan->CursorText()));
    QVERIFY2(plan->CursorText().contains(QStringLiteral("纬度 30.5")), qPrintable(plan->CursorText()));
  }
};

QTEST_MAIN(WindowGisTest)
#include "test_window_gis.moc"
