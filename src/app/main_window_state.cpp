// What the main window remembers between runs (size, place, splitters and
// the recent jobs, in the window state file) and opening a job by name: a
// recent job, a file dropped on the window.
#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QTimer>

#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/native_path.h"
#include "app/window_place.h"
#include "base/settings_dirs.h"
#include "document/job_commands.h"
#include "document/recent_jobs.h"

namespace ostrel {

namespace {

// The local job file a drag carries, when it carries one Open takes.
QString DraggedJobFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (IsJobFileToOpen(PathFromQString(path))) return path;
  }
  return {};
}

QString MenuText(const QString& text) {
  QString escaped = text;
  return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString& StateFileOverride() {
  static QString path;
  return path;
}
}  // namespace

QString WindowStateFile() {
  if (!StateFileOverride().isEmpty()) return StateFileOverride();
  // Beside the user's settings file: ~/.config/ostrel-com on Linux,
  // %APPDATA%\ostrel-com on Windows (where Qt's generic configuration
  // folder would be the machine-local AppData\Local).
  return QStringFromPath(UserSettingsDir()) + QStringLiteral("/window.ini");
}

void SetWindowStateFile(const QString& path) { StateFileOverride() = path; }

// ---- opening a named job: recent jobs, dropped files ----------------------------------

void MainWindow::openNamedJob(const QString& path) {
  const std::string file = PathFromQString(path);
  bool opened = false;
  RunReplacingCommand([&](JobPrompts& prompts) { opened = OpenJobPath(job_, prompts, file); });
  if (opened) NoteRecentJob(job_.JobFileName);
}

void MainWindow::openRecentJob(const QString& path) {
  if (!QFileInfo::exists(path)) {
    const std::string file = PathFromQString(path);
    Prompts().ShowMessage(RecentJobGoneMessage(ToUtf8(QDir::toNativeSeparators(path))), kInfoCaption,
                          MessageIcon::Information);
    ForgetRecentJob(file);
    return;
  }
  openNamedJob(path);
}

bool MainWindow::FileDrop(QDropEvent* event) {
  const QString path = DraggedJobFile(event->mimeData());
  if (path.isEmpty()) return false;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (event->type() == QEvent::Drop) {
    // Opened once the drop is over: the save question must not run inside
    // the drag of another program.
    QMetaObject::invokeMethod(
        this, [this, path] { openNamedJob(path); }, Qt::QueuedConnection);
  }
  return true;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!FileDrop(event)) QMainWindow::dragEnterEvent(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!FileDrop(event)) QMainWindow::dragMoveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!FileDrop(event)) QMainWindow::dropEvent(event);
}

// ---- what the window remembers between runs -------------------------------------------

void MainWindow::LoadWindowState() {
  QSettings state(stateFile_, QSettings::IniFormat);
  for (const QString& path : state.value(QStringLiteral("RecentJobs")).toStringList()) {
    if (recentJobs_.size() < kRecentJobsKept) recentJobs_.push_back(PathFromQString(path));
  }
  ShowRecentJobs();
  lastChosenFolder_ = state.value(QStringLiteral("DialogFolder")).toString();
  const QByteArray geometry = state.value(QStringLiteral("Geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  // Remembered on a larger screen, or with a task bar since grown.
  FitOnScreen(*this);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (splittersRestored_) return;
  // Once the window system has put its frame around the window, the frame
  // as it is must fit too.
  QTimer::singleShot(300, this, [this] { FitOnScreen(*this); });
  // Splitters take their remembered sizes once the window is first laid out.
  splittersRestored_ = true;
  QSettings state(stateFile_, QSettings::IniFormat);
  for (QSplitter* splitter : findChildren<QSplitter*>()) {
    // The window's own splitters, not those inside its dialogs.
    if (splitter->objectName().isEmpty() || splitter->window() != this) continue;
    const QByteArray sizes = state.value(QStringLiteral("Splitter/") + splitter->objectName()).toByteArray();
    if (!sizes.isEmpty()) splitter->restoreState(sizes);
  }
}

void MainWindow::SaveWindowState() {
  QSettings state(stateFile_, QSettings::IniFormat);
  state.setValue(QStringLiteral("Geometry"), saveGeometry());
  for (QSplitter* splitter : findChildren<QSplitter*>()) {
    if (!splitter->objectName().isEmpty() && splitter->window() == this)
      state.setValue(QStringLiteral("Splitter/") + splitter->objectName(), splitter->saveState());
  }
}

QString MainWindow::DialogStartFolder() const {
  if (!job_.Untitled && !job_.JobFileName.empty()) {
    const QFileInfo file(QStringFromPath(job_.JobFileName));
    if (file.absoluteDir().exists()) return file.absolutePath();
  }
  if (!lastChosenFolder_.isEmpty() && QFileInfo(lastChosenFolder_).isDir()) return lastChosenFolder_;
  return {};
}

void MainWindow::NoteChosenFile(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (folder.isEmpty() || folder == lastChosenFolder_) return;
  lastChosenFolder_ = folder;
  QSettings(stateFile_, QSettings::IniFormat).setValue(QStringLiteral("DialogFolder"), folder);
}

QString MainWindow::RememberedExportEntry() const {
  return QSettings(stateFile_, QSettings::IniFormat).value(QStringLiteral("ExportEntry")).toString();
}

void MainWindow::RememberExportEntry(const QString& entry) {
  QSettings(stateFile_, QSettings::IniFormat).setValue(QStringLiteral("ExportEntry"), entry);
}

QStringList MainWindow::RecentJobs() const {
  QStringList paths;
  for (const std::string& path : recentJobs_) paths << QStringFromPath(path);
  return paths;
}

void MainWindow::NoteRecentJob(const std::string& path) {
  if (path.empty()) return;
  const QString absolute = QFileInfo(QStringFromPath(path)).absoluteFilePath();
  recentJobs_ = AddRecentJob(recentJobs_, PathFromQString(absolute));
  QSettings(stateFile_, QSettings::IniFormat).setValue(QStringLiteral("RecentJobs"), RecentJobs());
  ShowRecentJobs();
}

void MainWindow::ForgetRecentJob(const std::string& path) {
  recentJobs_ = RemoveRecentJob(recentJobs_, path);
  QSettings(stateFile_, QSettings::IniFormat).setValue(QStringLiteral("RecentJobs"), RecentJobs());
  ShowRecentJobs();
}

void MainWindow::ShowRecentJobs() {
  for (QAction* action : recentActions_) {
    fileMenu_->removeAction(action);
    action->deleteLater();
  }
  recentActions_.clear();
  if (recentJobs_.empty()) {
    if (recentSeparator_) recentSeparator_->setVisible(false);
    return;
  }
  // Listed above 退出, as desktop programs list them: the last entry of
  // the menu stays the one that ends the program.
  if (!recentSeparator_) recentSeparator_ = fileMenu_->insertSeparator(exitAction_);
  recentSeparator_->setVisible(true);
  int number = 0;
  for (const QString& path : RecentJobs()) {
    ++number;
    const QString shown = QDir::toNativeSeparators(path);
    auto* action = new QAction(QStringLiteral("%1  %2").arg(number).arg(MenuText(shown)), fileMenu_);
    fileMenu_->insertAction(recentSeparator_, action);
    action->setObjectName(QStringLiteral("recentJobAction%1").arg(number));
    action->setStatusTip(shown);
    connect(action, &QAction::triggered, this, [this, path] { openRecentJob(path); });
    recentActions_ << action;
  }
}

}  // namespace ostrel
