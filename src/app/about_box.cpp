#include "app/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "app/fonts.h"
#include "app/tool_icons.h"
#include "app/window_place.h"
#include "ostrel_version.h"

namespace ostrel {

namespace {

QLabel* PlaceLabel(QWidget* parent, const QString& text, QRect geometry, const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(geometry);
  label->setFont(font);
  label->setAttribute(Qt::WA_TranslucentBackground);
  // Clicks fall through to the window, which closes on any click.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), splashTimer_(new QTimer(this)) {
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(QStringLiteral("关于"));
  setModal(true);
  setFixedSize(409, 230);
  setAutoFillBackground(true);
  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, QColor(121, 208, 251));
  setPalette(windowPalette);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("aboutPanel"));
  panel->setGeometry(0, 0, 409, 230);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  panel->setAutoFillBackground(true);
  QPalette panelPalette = panel->palette();
  panelPalette.setColor(QPalette::Window, QColor(255, 243, 215));
  panel->setPalette(panelPalette);
  panel->setFont(SongFont(17));
  panel->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto* logo = new QLabel(panel);
  logo->setObjectName(QStringLiteral("programIcon"));
  logo->setGeometry(13, 8, 101, 48);
  logo->setPixmap(MakeAboutLogo());

  QFont title = SongFont(32, true);
  title.setUnderline(true);
  PlaceLabel(panel, QStringLiteral("全站仪通讯软件"), QRect(42, 81, 231, 33), title)
      ->setObjectName(QStringLiteral("productName"));
  // The place is fixed; the width is the text's in the font found here,
  // so that its last character is never cut.
  QLabel* comments = PlaceLabel(panel, QStringLiteral("适用于：Ostrel系列全站仪"),
                                QRect(43, 127, 221, 19), SongFont(19));
  comments->setObjectName(QStringLiteral("comments"));
  comments->resize(std::max(comments->width(), comments->sizeHint().width()),
                   std::max(comments->height(), comments->sizeHint().height()));
  PlaceLabel(panel, QStringLiteral("软件版本号: V" OSTREL_VERSION), QRect(43, 155, 175, 19),
             SongFont(19))
      ->setObjectName(QStringLiteral("version"));

  auto* picture = new QLabel(panel);
  picture->setObjectName(QStringLiteral("illustration"));
  picture->setGeometry(264, 24, 128, 184);
  picture->setPixmap(MakeAboutIllustration());

  // Any click closes the box, but a button says so.
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("closeButton"));
  close->setText(QStringLiteral("×"));
  close->setToolTip(QStringLiteral("关闭"));
  close->setAutoRaise(true);
  close->setGeometry(409 - 26, 4, 22, 22);
  close->raise();
  connect(close, &QToolButton::clicked, this, &QDialog::accept);

  splashTimer_->setObjectName(QStringLiteral("splashTimer"));
  splashTimer_->setInterval(1500);
  splashTimer_->setSingleShot(true);
  connect(splashTimer_, &QTimer::timeout, this, &QDialog::accept);

  CentreOnScreen(*this);
}

void AboutBox::EnableSplashTimer() { splashTimer_->start(); }

void AboutBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
  accept();
}

}  // namespace ostrel
