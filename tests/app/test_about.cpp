// The About window: its texts, the splash that closes itself, and a click
// anywhere closing it.
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "app/about_box.h"
#include "app/app_setup.h"
#include "support/controls.h"

using namespace ostrel;
using ostrel::test::Control;

// Each test builds its own AboutBox, so a splash timer started in one test cannot close the box of
// another.
class TestAbout : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpApplication(*qApp); }

  void textsAndLayout() {
    AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(box.size(), QSize(409, 230));
    QStringList texts;
    for (QLabel* label : box.findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) texts << label->text();
      // A label without text has to carry a picture; one with neither fails the test.
      if (label->text().isEmpty()) QVERIFY(!label->pixmap().isNull());
    }
    QVERIFY(texts.contains(QStringLiteral("全站仪通讯软件")));
    QVERIFY(texts.contains(QStringLiteral("适用于：Ostrel系列全站仪")));
    QVERIFY(texts.contains(QStringLiteral("软件版本号: V3.0")));
    // The timer must stay off until EnableSplashTimer is called, or a box opened for reading would
    // close by itself.
    QVERIFY(!Control<QTimer>(box, "splashTimer")->isActive());
  }

  void splashClosesByItself() {
    AboutBox box;
    box.EnableSplashTimer();
    QCOMPARE(Control<QTimer>(box, "splashTimer")->interval(), 1500);
    QVERIFY(Control<QTimer>(box, "splashTimer")->isActive());
    QCOMPARE(box.exec(), int(QDialog::Accepted));  // returns only when the timer closed it
  }

  void clickOnALabelCloses() {
    AboutBox box;
    // Queued before exec(), which blocks: the zero timeout fires once the box's own event loop
    // runs.
    QTimer::singleShot(0, &box, [&box] {
      QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(100, 140));  // on a label
    });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
