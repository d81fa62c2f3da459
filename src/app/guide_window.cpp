#include "app/guide_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/window_place.h"

namespace ostrel {

QString ExpectedGuideFile() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/doc/ostrel-com/guide/index.html"));
}

QString GuideFile() {
  const QString file = ExpectedGuideFile();
  return QFileInfo(file).isFile() ? file : QString();
}

GuideWindow::GuideWindow(const QString& file, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("guideWindow"));
  setWindowTitle(QStringLiteral("使用说明"));
  // A window beside the main one, not in its way: it may stay open while
  // the user works.
  setWindowFlags(Qt::Window);
  setModal(false);
  guideText_ = new QTextBrowser(this);
  guideText_->setObjectName(QStringLiteral("guideText"));
  // Links to other sites go to the desktop's browser.
  guideText_->setOpenExternalLinks(true);
  guideText_->setSource(QUrl::fromLocalFile(file));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(guideText_);
  QSize size(820, 900);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size();
    size = size.boundedTo(QSize(room.width() * 9 / 10, room.height() * 9 / 10));
  }
  resize(size);
  CentreOnScreen(*this);
}

}  // namespace ostrel
