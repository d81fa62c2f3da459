// The user-defined format dialog over a settings file in a folder of the
// test's own: what it shows on opening, what OK stores, that Cancel stores
// nothing, and the byte limits of its edit boxes.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/user_format_dialog.h"
#include "base/gbk.h"
#include "support/temp_dir.h"
#include "support/window_driver.h"

using namespace ostrel;
using ostrel::test::Control;

namespace {

const std::string kPortSection =
    "[ComPort1]\r\nComPort=ttyS0\r\n\r\nBaudRate=9600\r\n";

std::string Gbk(const char* utf8) { return Utf8ToGbk(utf8); }

// The dialog's controls; the list of output position `tag` (0 to 4).
QComboBox* FieldBox(const UserFormatDialog& form, int tag) {
  return Control<QComboBox>(form, QStringLiteral("fieldBox%1").arg(tag + 1));
}
QLineEdit* NameEdit(const UserFormatDialog& form) {
  return Control<QLineEdit>(form, "formatNameEdit");
}
QLineEdit* ExtensionEdit(const UserFormatDialog& form) {
  return Control<QLineEdit>(form, "extensionEdit");
}
QCheckBox* SequenceCheck(const UserFormatDialog& form) {
  return Control<QCheckBox>(form, "addSequenceCheck");
}

// Types the text one character at a time as key presses that carry it, as
// an input method delivers Chinese characters.
void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

}  // namespace

class UserFormatDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithInitialValuesAndStoresThemOnOk() {
    test::TempDir dir;
    UserFormatDialog form({dir.Path(), dir.Path() + "/none"});
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("自定义数据格式"));
    QCOMPARE(Control<QGroupBox>(form, "formatGroup")->title(), QStringLiteral("数据格式"));
    QCOMPARE(NameEdit(form)->text(), QStringLiteral("自定义1"));
    QCOMPARE(ExtensionEdit(form)->text(), QStringLiteral("dat"));
    QVERIFY(!SequenceCheck(form)->isChecked());
    QCOMPARE(SequenceCheck(form)->text(), QStringLiteral("添加序号"));
    const QStringList items{"点号", "N", "E", "Z", "特征码"};
    for (int tag = 0; tag < 5; ++tag) {
      QComboBox* box = FieldBox(form, tag);
      QCOMPARE(box->property("tag").toInt(), tag);
      QVERIFY(box->isEditable());
      QCOMPARE(box->count(), 5);
      for (int i = 0; i < 5; ++i) QCOMPARE(box->itemText(i), items[i]);
      QCOMPARE(box->currentIndex(), tag);
    }
    QTest::mouseClick(Control<QPushButton>(form, "okButton"), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(test::TempDir::Read(dir.File("Commpara")),
             "\r\n[UserDefFormat1]\r\nDefName=" + Gbk("自定义1") +
                 "\r\nDefFileExt=dat\r\nDefOrderWord=012340\r\n");
  }

  void showsTheStoredFormatAndKeepsThePortSection() {
    test::TempDir dir;
    dir.Write("Commpara", kPortSection + "\r\n[UserDefFormat1]\r\nDefName=" + Gbk("南方") +
                              "\r\nDefFileExt=txt\r\nDefOrderWord=312401\r\n");
    UserFormatDialog form({dir.Path(), ""});
    QCOMPARE(NameEdit(form)->text(), QStringLiteral("南方"));
    QCOMPARE(ExtensionEdit(form)->text(), QStringLiteral("txt"));
    QVERIFY(SequenceCheck(form)->isChecked());
    const int order[5] = {3, 1, 2, 4, 0};
    for (int tag = 0; tag < 5; ++tag) QCOMPARE(FieldBox(form, tag)->currentIndex(), order[tag]);

    FieldBox(form, 0)->setCurrentIndex(0);
    SequenceCheck(form)->setChecked(false);
    form.storeFormat();
    QCOMPARE(test::TempDir::Read(dir.File("Commpara")),
             "[ComPort1]\r\nComPort=ttyS0\r\nBaudRate=9600\r\n\r\n[UserDefFormat1]\r\nDefName=" +
                 Gbk("南方") + "\r\nDefFileExt=txt\r\nDefOrderWord=012400\r\n");
  }

  // The settings file of the program's directory is read when the working
  // directory has none; OK writes to the working directory.
  void readsTheProgramDirectoryWritesTheWorkingOne() {
    test::TempDir work;
    test::TempDir program;
    program.Write("Commpara",
                  "[UserDefFormat1]\r\nDefName=X\r\nDefFileExt=\r\nDefOrderWord=000000\r\n");
    UserFormatDialog form({work.Path(), program.Path()});
    QCOMPARE(NameEdit(form)->text(), QStringLiteral("X"));
    QCOMPARE(ExtensionEdit(form)->text(), QString());
    form.storeFormat();
    QCOMPARE(test::TempDir::Read(work.File("Commpara")),
             std::string("\r\n[UserDefFormat1]\r\nDefName=X\r\nDefFileExt=\r\nDefOrderWord=000000\r\n"));
  }

  void cancelWritesNothing() {
    test::TempDir dir;
    dir.Write("Commpara", kPortSection);
    UserFormatDialog form({dir.Path(), ""});
    form.show();
    NameEdit(form)->setText("changed");
    QTest::mouseClick(Control<QPushButton>(form, "cancelButton"), Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(test::TempDir::Read(dir.File("Commpara")), kPortSection);
  }

  // OK refuses a definition that could not be read back (text typed over a
  // list that names none of its items, or no name): it says what is wrong,
  // stays open and stores nothing, so Export never falls back unasked.
  void okRefusesADefinitionThatCannotBeReadBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("second");  // typed over the second list
    QTest::addColumn<QString>("message");
    QTest::newRow("typed over a list") << "F1" << "xyz"
                                       << "字段2的内容不是可选的数据项，请从列表中选择：点号、N、E、Z、特征码。";
    QTest::newRow("no name") << "  " << "N" << "请输入数据格式名。";
  }
  void okRefusesADefinitionThatCannotBeReadBack() {
    QFETCH(QString, name);
    QFETCH(QString, second);
    QFETCH(QString, message);
    test::TempDir dir;
    dir.Write("Commpara", kPortSection);
    test::DialogAnswerer answerer;
    UserFormatDialog form({dir.Path(), ""});
    form.show();
    NameEdit(form)->setText(name);
    QComboBox* first = FieldBox(form, 0);
    first->lineEdit()->selectAll();
    QTest::keyClicks(first->lineEdit(), "Z");  // names an item: fine
    FieldBox(form, 1)->lineEdit()->selectAll();
    QTest::keyClicks(FieldBox(form, 1)->lineEdit(), second);
    QCOMPARE(FieldBox(form, 1)->count(), 5);
    answerer.Queue(QMessageBox::Ok);
    QTest::mouseClick(Control<QPushButton>(form, "okButton"), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), std::size_t{1});
    QCOMPARE(answerer.seen[0].text, message);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("提示"));
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(test::TempDir::Read(dir.File("Commpara")), kPortSection);

    // Put right, OK stores it.
    NameEdit(form)->setText(QStringLiteral("F1"));
    FieldBox(form, 1)->setCurrentIndex(2);
    QTest::mouseClick(Control<QPushButton>(form, "okButton"), Qt::LeftButton);
    QCOMPARE(answerer.seen.size(), std::size_t{1});
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const std::string stored = test::TempDir::Read(dir.File("Commpara"));
    QVERIFY2(stored.ends_with("DefName=F1\r\nDefFileExt=dat\r\nDefOrderWord=322340\r\n"),
             stored.c_str());
  }

  // The limits count GBK bytes: a Chinese character takes two.
  void editLimitsCountBytes_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("extension ascii") << 2 << "abcd" << "abc";
    QTest::newRow("extension chinese") << 2 << "中文" << "中";
    QTest::newRow("extension mixed") << 2 << "a中b" << "a中";
    QTest::newRow("name ascii") << 1 << QString(35, 'n') << QString(30, 'n');
    QTest::newRow("name chinese")
        << 1 << QStringLiteral("一二三四五六七八九十一二三四五六七") << QStringLiteral("一二三四五六七八九十一二三四五");
    QTest::newRow("name odd") << 1 << QString(29, 'n') + QStringLiteral("中")
                              << QString(29, 'n');
  }
  void editLimitsCountBytes() {
    QFETCH(int, edit);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    test::TempDir dir;
    UserFormatDialog form({dir.Path(), ""});
    form.show();
    QLineEdit* line = edit == 1 ? NameEdit(form) : ExtensionEdit(form);
    line->clear();
    line->setFocus();
    TypeText(line, typed);
    QCOMPARE(line->text(), kept);
  }
};

QTEST_MAIN(UserFormatDialogTest)
#include "test_user_format_dialog.moc"
