#include "app/main_window.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QUndoStack>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/about_box.h"
#include "app/gis_exchange.h"
#include "app/message_box.h"
#include "app/printing.h"
#include "app/settings_location.h"
#include "app/transfer_dialog.h"
#include "app/user_format_dialog.h"
#include "app/window_place.h"
#include "document/export_command.h"
#include "document/import_command.h"
#include "app/fonts.h"
#include "app/gbk_text.h"
#include "app/plan_widget.h"
#include "app/point_grid.h"
#include "app/point_table_model.h"
#include "app/qt_job_prompts.h"
#include "app/table_undo.h"
#include "app/tool_icons.h"
#include "document/job_commands.h"
#include "document/recent_jobs.h"
#include "document/table_editing.h"
#include "document/table_history.h"
#include "document/receive_recovery.h"

namespace ostrel {

namespace {

QAction* AddItem(QMenu* menu, const char* objectName, const char* caption,
                 const QKeySequence& shortcut = {}) {
  auto* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(objectName));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  return action;
}

QFrame* Separator(QWidget* bar, int x) {
  auto* line = new QFrame(bar);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(x, 6, 4, 28);
  return line;
}

// The commands' prompts, passed through, noting whether the user cancelled
// (the save question, or the choice of a file to open) and whether a file
// to save to was chosen.
class WatchingPrompts : public JobPrompts {
 public:
  explicit WatchingPrompts(JobPrompts& inner) : inner_(inner) {}
  bool cancelled = false;
  bool saveAsked = false;
  bool saveChosen = false;

  SaveAnswer AskSaveChanges() override {
    const SaveAnswer answer = inner_.AskSaveChanges();
    if (answer == SaveAnswer::Cancel) cancelled = true;
    return answer;
  }
  std::optional<std::string> ChooseJobFile() override { return Watched(inner_.ChooseJobFile()); }
  std::optional<ImportChoice> ChooseImportFile() override {
    return Watched(inner_.ChooseImportFile());
  }
  std::optional<SaveAsChoice> ChooseSaveAsFile(const std::vector<JobFileKind>& kinds,
                                               std::string_view fileName) override {
    return WatchedSave(inner_.ChooseSaveAsFile(kinds, fileName));
  }
  std::optional<ExportChoice> ChooseExportFile(const UserDefinedFormat& user) override {
    return WatchedSave(inner_.ChooseExportFile(user));
  }
  std::optional<std::string> ChoosePolarExportFile() override {
    return WatchedSave(inner_.ChoosePolarExportFile());
  }
  bool AskYesNo(std::string_view text, std::string_view caption, MessageIcon icon) override {
    return inner_.AskYesNo(text, caption, icon);
  }
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
    inner_.ShowMessage(text, caption, icon);
  }
  void ShowProgress(std::string_view text) override { inner_.ShowProgress(text); }
  void ProcessEvents() override { inner_.ProcessEvents(); }

 private:
  // A file to open that was not chosen cancels the command.
  template <typename Choice>
  Choice Watched(Choice choice) {
    if (!choice) cancelled = true;
    return choice;
  }
  // A file to save to was asked for, and maybe chosen.
  template <typename Choice>
  Choice WatchedSave(Choice choice) {
    saveAsked = true;
    if (choice) saveChosen = true;
    return choice;
  }

  JobPrompts& inner_;
};

// The local job file a drag carries, when it carries one Open takes.
QString DraggedJobFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (IsJobFileToOpen(QFile::encodeName(path).toStdString())) return path;
  }
  return {};
}

QString MenuText(const QString& text) {
  QString escaped = text;
  return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

namespace {
QString& StateFileOverride() {
  static QString path;
  return path;
}
}  // namespace

QString WindowStateFile() {
  if (!StateFileOverride().isEmpty()) return StateFileOverride();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/ostrel-com/window.ini");
}

void SetWindowStateFile(const QString& path) { StateFileOverride() = path; }

MainWindow::MainWindow(const StartOptions& options, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  stateFile_ = WindowStateFile();
  undoStack_ = new QUndoStack(this);
  ownPrompts_ = std::make_unique<QtJobPrompts>(*this);
  prompts_ = ownPrompts_.get();

  // The splash: the About window, closing itself after 1500 ms or on a click.
  if (options.splash) {
    AboutBox splash;
    splash.EnableSplashTimer();
    splash.exec();
  }

  setFont(SongFont(16));
  resize(559, 735);
  CentreOnScreen(*this);

  BuildMenus();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QFrame(central);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setFixedHeight(40);
  bar->setFrameShape(QFrame::NoFrame);
  BuildToolBar(bar);
  layout->addWidget(bar);

  model_ = new PointTableModel(job_.Table, this);
  // Every change of a cell's text marks the job changed, also the ones that
  // come without a key press (text dropped into the editor, a middle-click
  // paste), so leaving the program never drops them unasked.
  connect(model_, &PointTableModel::cellEdited, this, [this] { MarkTableKeyDown(job_); });
  StringGrid1 = new PointGridView(central);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setFont(SongFont(15));
  StringGrid1->SetPointModel(model_);
  StringGrid1->SetBaseColumnWidths(kColumnWidths);
  StringGrid1->selectCell = [this](int col, int row) { return StringGrid1SelectCell(col, row); };
  StringGrid1->cellMoved = [this](int col, int row) { StringGrid1Click(col, row); };
  StringGrid1->keyDown = [this](QKeyEvent* event) { return StringGrid1KeyDown(event); };
  StringGrid1->keyPressRefused = [this](QKeyEvent* event) { return StringGrid1KeyPress(event); };
  StringGrid1->isCommandShortcut = [this](const QKeyEvent* event) {
    return IsCommandShortcut(event) || IsHistoryShortcut(event);
  };
  StringGrid1->fileDrop = [this](QDropEvent* event) { return FileDrop(event); };
  model_->cellTextChanged = [this](int col, int row, const std::string& before) {
    PushCellChange(col, row, before, true);
  };
  // The table and the plan view share the space in a splitter.
  planSplitter_ = new QSplitter(Qt::Horizontal, central);
  planSplitter_->setObjectName(QStringLiteral("PlanSplitter"));
  planSplitter_->setChildrenCollapsible(false);
  planSplitter_->addWidget(StringGrid1);
  PlanView1 = new PlanWidget(job_.Table, planSplitter_);
  PlanView1->Follow(model_);
  ShowLonLatUnderCursor(*PlanView1);
  PlanView1->hide();
  planSplitter_->addWidget(PlanView1);
  planSplitter_->setStretchFactor(0, 0);
  planSplitter_->setStretchFactor(1, 1);
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, PlanView1,
          [this](const QModelIndex& current) { PlanView1->SetSelectedRow(current.row() + 1); });
  connect(PlanView1, &PlanWidget::pointClicked, this, &MainWindow::PlanPointClicked);
  layout->addWidget(planSplitter_, 1);

  RichEdit1 = new QPlainTextEdit(central);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEdit1->setFont(ListingFont(14));
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RichEdit1->hide();
  layout->addWidget(RichEdit1, 1);
  setCentralWidget(central);

  BuildStatusBar();

  // The file dialogs start in the program's own folder (an installed
  // program's in the user's documents).
  const QString programDir = FirstDialogFolder();
  openDialog_ = new QFileDialog(this);
  openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
  openDialog_->setDirectory(programDir);
  saveDialog_ = new QFileDialog(this);
  saveDialog_->setObjectName(QStringLiteral("SaveDialog1"));
  saveDialog_->setDirectory(programDir);

  // The idle handler runs whenever the event loop is about to wait.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MainWindow::RecountOnIdle);

  setAcceptDrops(true);
  LoadWindowState();

  std::vector<std::string> args;
  for (const QString& arg : options.arguments) args.push_back(QFile::encodeName(arg).toStdString());
  bool opened = false;
  RunCommand([&] { opened = OpenStartupArgument(job_, Prompts(), args); });
  if (opened) NoteRecentJob(job_.JobFileName);
  // The table has the focus from the start, its editor open in row 1.
  StringGrid1->setFocus();
}

MainWindow::~MainWindow() {
  // The table view and its model refer to the job, which goes before the
  // child widgets would: take them down first.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    disconnect(dispatcher, nullptr, this, nullptr);
  StringGrid1->DropEditor();
  delete StringGrid1;
  StringGrid1 = nullptr;
  delete model_;
  model_ = nullptr;
}

void MainWindow::SetPrompts(JobPrompts* prompts) { prompts_ = prompts ? prompts : ownPrompts_.get(); }

// ---- building the window ---------------------------------------------------------

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  JOB = bar->addMenu(QStringLiteral("文  件"));
  JOB->setObjectName(QStringLiteral("JOB"));
  MenuJobNew = AddItem(JOB, "MenuJobNew", "新    建 ", QKeySequence(Qt::CTRL | Qt::Key_N));
  MenuJobOpen = AddItem(JOB, "MenuJobOpen", "打    开", QKeySequence(Qt::CTRL | Qt::Key_O));
  MenuJobSave = AddItem(JOB, "MenuJobSave", "保    存", QKeySequence(Qt::CTRL | Qt::Key_S));
  MenuJobSaveAs = AddItem(JOB, "MenuJobSaveAs", "另 存 为");
  JOB->addSeparator();
  MenuJobPrint = AddItem(JOB, "MenuJobPrint", "打    印", QKeySequence(Qt::CTRL | Qt::Key_P));
  JOB->addSeparator();
  MenuJobImport = AddItem(JOB, "MenuJobImport", "导    入");
  MenuJobExport = AddItem(JOB, "MenuJobExport", "导    出");
  JOB->addSeparator();
  MenuJobExit = AddItem(JOB, "MenuJobExit", "退    出", QKeySequence(Qt::CTRL | Qt::Key_X));

  MenuRecord = bar->addMenu(QStringLiteral("记  录"));
  MenuRecord->setObjectName(QStringLiteral("MenuRecord"));
  MenuSortRec = AddItem(MenuRecord, "MenuSortRec", "整   理", QKeySequence(Qt::CTRL | Qt::Key_U));
  MenuDelRec = AddItem(MenuRecord, "MenuDelRec", "删   除", QKeySequence(Qt::CTRL | Qt::Key_E));
  MenuClearRec = AddItem(MenuRecord, "MenuClearRec", "清   空", QKeySequence(Qt::CTRL | Qt::Key_L));
  MenuRecord->addSeparator();
  MenuUndoRec = AddItem(MenuRecord, "MenuUndoRec", "撤   销", QKeySequence(Qt::CTRL | Qt::Key_Z));
  MenuRedoRec = AddItem(MenuRecord, "MenuRedoRec", "重   做", QKeySequence(Qt::CTRL | Qt::Key_Y));
  MenuRedoRec->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  MenuUndoRec->setEnabled(false);
  MenuRedoRec->setEnabled(false);
  connect(undoStack_, &QUndoStack::canUndoChanged, MenuUndoRec, &QAction::setEnabled);
  connect(undoStack_, &QUndoStack::canRedoChanged, MenuRedoRec, &QAction::setEnabled);

  COMM = bar->addMenu(QStringLiteral("通  讯"));
  COMM->setObjectName(QStringLiteral("COMM"));
  MenuReceive = AddItem(COMM, "MenuReceive", "接 收 ", QKeySequence(Qt::Key_F9));
  Menu_Send = AddItem(COMM, "Menu_Send", "发 送 ", QKeySequence(Qt::Key_F10));

  MenuTools = bar->addMenu(QStringLiteral("工  具"));
  MenuTools->setObjectName(QStringLiteral("MenuTools"));
  MenuDefDataForm = AddItem(MenuTools, "MenuDefDataForm", "自定义导出数据格式");
  MenuPlanView = AddItem(MenuTools, "MenuPlanView", "平面图", QKeySequence(Qt::Key_F4));
  MenuPlanView->setCheckable(true);

  HELP = bar->addMenu(QStringLiteral("帮  助"));
  HELP->setObjectName(QStringLiteral("HELP"));
  HelpAbout = AddItem(HELP, "HelpAbout", "关    于");

  connect(MenuJobNew, &QAction::triggered, this, &MainWindow::newJob);
  connect(MenuJobOpen, &QAction::triggered, this, &MainWindow::openJob);
  connect(MenuJobSave, &QAction::triggered, this, &MainWindow::saveJob);
  connect(MenuJobSaveAs, &QAction::triggered, this, &MainWindow::saveJobAs);
  connect(MenuJobPrint, &QAction::triggered, this, &MainWindow::printJob);
  connect(MenuJobImport, &QAction::triggered, this, &MainWindow::importFile);
  connect(MenuJobExport, &QAction::triggered, this, &MainWindow::exportFile);
  connect(MenuJobExit, &QAction::triggered, this, &MainWindow::exitProgram);
  connect(MenuSortRec, &QAction::triggered, this, &MainWindow::sortPoints);
  connect(MenuDelRec, &QAction::triggered, this, &MainWindow::deletePoint);
  connect(MenuClearRec, &QAction::triggered, this, &MainWindow::clearPoints);
  connect(MenuReceive, &QAction::triggered, this, &MainWindow::receivePoints);
  connect(Menu_Send, &QAction::triggered, this, &MainWindow::sendPoints);
  connect(MenuDefDataForm, &QAction::triggered, this, &MainWindow::defineUserFormat);
  connect(MenuPlanView, &QAction::toggled, this, &MainWindow::showPlanView);
  connect(HelpAbout, &QAction::triggered, this, &MainWindow::showAbout);
  connect(MenuUndoRec, &QAction::triggered, this, &MainWindow::undoTableChange);
  connect(MenuRedoRec, &QAction::triggered, this, &MainWindow::redoTableChange);
}

void MainWindow::BuildToolBar(QWidget* bar) {
  auto button = [bar](const char* name, int x, ToolIcon icon, const char* tip,
                      const char* status) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 6, 28, 28);
    b->setIcon(MakeToolIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QString::fromUtf8(tip));
    b->setStatusTip(QString::fromUtf8(status));
    return b;
  };
  Button_New = button("Button_New", 10, ToolIcon::New, "新建", "新建工作文件");
  Button_Save = button("Button_Save", 42, ToolIcon::Save, "保存", "工作文件存盘");
  Button_Open = button("Button_Open", 74, ToolIcon::Open, "打开", "打开一个工作文件");
  Button_Print = button("Button_Print", 106, ToolIcon::Print, "打印", "打印工作文件");
  Separator(bar, 145);
  Button_Sort = button("Button_Sort", 158, ToolIcon::Sort, "整理", "整理刷新点号记录");
  Button_Del = button("Button_Del", 190, ToolIcon::Delete, "删除", "删除一条点号记录");
  Button_Clear = button("Button_Clear", 222, ToolIcon::Clear, "清空", "清空所有点号记录");
  Separator(bar, 263);
  Edit1 = new QLineEdit(bar);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(278, 7, 120, 26);
  Edit1->setFont(SongFont(16));
  Edit1->setToolTip(QStringLiteral("键入点号名搜索"));
  Edit1->setStatusTip(QStringLiteral("键入点号名搜索"));
  Button_Find = button("Button_Find", 408, ToolIcon::Find, "查找", "根据点号名查找点号");
  Separator(bar, 452);
  Button_Import = button("Button_Import", 466, ToolIcon::Receive, "接收", "从全站仪输入文件");
  Button_Export = button("Button_Export", 508, ToolIcon::Send, "发送", "向全站仪输出文件");

  connect(Button_New, &QToolButton::clicked, this, &MainWindow::newJob);
  connect(Button_Save, &QToolButton::clicked, this, &MainWindow::saveJob);
  connect(Button_Open, &QToolButton::clicked, this, &MainWindow::openJob);
  connect(Button_Print, &QToolButton::clicked, this, &MainWindow::printJob);
  connect(Button_Sort, &QToolButton::clicked, this, &MainWindow::sortPoints);
  connect(Button_Del, &QToolButton::clicked, this, &MainWindow::deletePoint);
  connect(Button_Clear, &QToolButton::clicked, this, &MainWindow::clearPoints);
  connect(Button_Find, &QToolButton::clicked, this, &MainWindow::findPoint);
  connect(Button_Import, &QToolButton::clicked, this, &MainWindow::receivePoints);
  connect(Button_Export, &QToolButton::clicked, this, &MainWindow::sendPoints);
  connect(Edit1, &QLineEdit::returnPressed, this, &MainWindow::Edit1KeyDown);
  Edit1->installEventFilter(this);
}

void MainWindow::BuildStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(25);
  panelBox_ = new QWidget(StatusBar1);
  auto* row = new QHBoxLayout(panelBox_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  const int widths[3] = {340, 105, 120};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel(panelBox_);
    panel->setObjectName(QStringLiteral("Panel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(widths[i]);
    panel->setTextFormat(Qt::PlainText);
    row->addWidget(panel);
    panels_[i] = panel;
  }
  row->addStretch(1);
  // The three panels are wider than the window allows at its start size;
  // like any status bar they are cut at the window's edge instead of
  // widening it.
  row->setSizeConstraint(QLayout::SetNoConstraint);
  panelBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  simpleText_ = new QLabel(StatusBar1);
  simpleText_->setObjectName(QStringLiteral("SimpleText"));
  simpleText_->setTextFormat(Qt::PlainText);
  simpleText_->hide();
  StatusBar1->addWidget(panelBox_, 1);
  StatusBar1->addWidget(simpleText_, 1);
  setStatusBar(StatusBar1);
}

// ---- showing the job ---------------------------------------------------------------

void MainWindow::ShowJob() {
  // The caption as the job has it; "[*]" is where Qt shows the usual mark
  // of unsaved changes.
  setWindowTitle(FromUtf8(job_.Caption) + QStringLiteral("[*]"));
  ShowModifiedMarker();
  ApplyView();
  model_->Refresh();
  PlanView1->SetJobKey(std::to_string(job_.JobNumber) + '\n' + job_.JobFileName + '\n' + job_.JobTitle);
  ShowListing();
  if (job_.PointViewShown)
    StringGrid1->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
  ShowStatus();
}

void MainWindow::ShowPointView() {
  ostrel::ShowPointView(job_);
  ShowJob();
}

void MainWindow::ShowMeasurementView() {
  ostrel::ShowMeasurementView(job_);
  ShowJob();
}

void MainWindow::ApplyView() {
  const bool points = job_.PointViewShown;
  // A table that is hidden with the focus passes it on as if Tab had been
  // pressed in it, and a key in the table marks the job changed. The
  // listing takes the focus first, so showing a file changes nothing.
  if (!points && StringGrid1->isVisible() && TableHasFocus()) {
    RichEdit1->setVisible(true);
    RichEdit1->setFocus();
  }
  StringGrid1->setVisible(points);
  planSplitter_->setVisible(points);
  MenuPlanView->setEnabled(points);
  RichEdit1->setVisible(!points);
  MenuRecord->menuAction()->setEnabled(points);
  MenuJobImport->setEnabled(points);
  MenuJobExport->setEnabled(points || job_.HasRawData);
  Menu_Send->setEnabled(points);
  Edit1->setEnabled(points);
  for (QToolButton* b : {Button_Sort, Button_Del, Button_Clear, Button_Find, Button_Export})
    b->setEnabled(points);
  panelBox_->setVisible(points);
  simpleText_->setVisible(!points);
}

void MainWindow::ShowListing() {
  if (job_.PointViewShown) return;
  if (listingShown_ && shownListing_ == job_.JobLines) return;
  QString text;
  qsizetype size = 0;
  for (const std::string& line : job_.JobLines) size += static_cast<qsizetype>(line.size()) + 1;
  text.reserve(size);  // GBK never takes more UTF-16 units than bytes
  for (std::size_t i = 0; i < job_.JobLines.size(); ++i) {
    if (i) text += QLatin1Char('\n');
    text += FromGbk(job_.JobLines[i]);
  }
  RichEdit1->setPlainText(text);
  shownListing_ = job_.JobLines;
  listingShown_ = true;
}

void MainWindow::ShowStatus() {
  for (int i = 0; i < 3; ++i) panels_[i]->setText(FromUtf8(job_.Panels[static_cast<std::size_t>(i)]));
  simpleText_->setText(FromUtf8(job_.SimpleStatusText));
}

QString MainWindow::PanelText(int panel) const { return panels_[panel]->text(); }
QString MainWindow::SimpleStatusText() const { return simpleText_->text(); }
bool MainWindow::StatusPanelsShown() const { return panelBox_->isVisible(); }
bool MainWindow::SimpleStatusShown() const { return simpleText_->isVisible(); }

QFileDialog& MainWindow::OpenDialog1() { return *openDialog_; }
QFileDialog& MainWindow::SaveDialog1() { return *saveDialog_; }

void MainWindow::ShowProgressText(const QString& text) {
  job_.Panels[0] = ToUtf8(text);
  panels_[0]->setText(text);
  panels_[0]->repaint();
}

void MainWindow::LetEventsRun() {
  // A long load asks for this every 100 rows. Painting the window that often
  // would cost more than the load itself, so the window is brought up to
  // date (the table following the current row, the progress text) at most
  // every 40 ms: still smooth to the eye, and quick.
  if (eventsLastRun_.isValid() && eventsLastRun_.elapsed() < 40) return;
  // The user's input waits until the command is done.
  model_->RefreshShape();
  if (job_.PointViewShown)
    StringGrid1->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
  ShowStatus();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  eventsLastRun_.restart();
}

bool MainWindow::TableHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == StringGrid1 || StringGrid1->isAncestorOf(focus));
}

void MainWindow::RunCommand(const std::function<void()>& command) {
  const bool tableFocus = TableHasFocus();
  ++commandDepth_;
  eventsLastRun_.invalidate();
  StringGrid1->DropEditor();
  StringGrid1->SuspendEditing(true);
  QString failure;
  try {
    command();
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  StringGrid1->SuspendEditing(false);
  ShowJob();
  --commandDepth_;
  if (!failure.isEmpty()) ShowFailure(failure, this);
  if (tableFocus && job_.PointViewShown) StringGrid1->OpenEditor();
}

// ---- commands ----------------------------------------------------------------------

void MainWindow::newJob() {
  RunReplacingCommand([&](JobPrompts& prompts) { ostrel::ConfirmNewJob(job_, prompts); });
}

void MainWindow::openJob() {
  bool opened = false;
  RunReplacingCommand([&](JobPrompts& prompts) {
    ostrel::ChooseAndOpenJob(job_, prompts);
    opened = true;
  });
  if (opened && !job_.Untitled) NoteRecentJob(job_.JobFileName);
}

void MainWindow::saveJob() {
  RunSavingCommand([&](JobPrompts& prompts) { ostrel::SaveJob(job_, prompts); });
}

void MainWindow::saveJobAs() {
  RunSavingCommand([&](JobPrompts& prompts) { ostrel::ChooseAndSaveJobAs(job_, prompts); });
}

void MainWindow::exitProgram() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  bool mayEnd = false;
  RunCommand([&] { mayEnd = ostrel::ConfirmExit(job_, Prompts()); });
  if (mayEnd) {
    SaveWindowState();
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::printJob() {
  RunCommand([&] {
    // The paper shows what the table shows: points typed since the last
    // Sort or Save are printed too, and a job of typed points prints at all.
    if (job_.PointMode) BuildLinesFromTable(job_, Prompts());
    ostrel::PrintJob(job_, ProgramPrinter(), StandardPrintDialog(this));
  });
}

void MainWindow::importFile() {
  bool gisImported = false;
  RunReplacingCommand([&](JobPrompts& prompts) {
    ostrel::ChooseAndImport(job_, prompts);
    gisImported = ImportChosenGisFile(*this, prompts);
  });
  // A GIS file replaced the job, although the program's own import ended unchosen.
  if (gisImported) ResetHistory();
}

void MainWindow::exportFile() {
  RunCommand([&] {
    ostrel::ChooseAndExport(job_, Prompts(), AppSettingsDirs());
    ExportChosenGisFile(*this, Prompts());
  });
}

void MainWindow::receivePoints() {
  RunReplacingCommand([&](JobPrompts& prompts) {
    ostrel::ConfirmAndReceive(job_, prompts,
                             WithReceiveJournal(DesktopTransferDialog(this), ReceiveJournalFolder()));
  });
}

void MainWindow::sendPoints() {
  RunCommand([&] { ostrel::ConfirmAndSendJob(job_, Prompts(), DesktopTransferDialog(this)); });
}

void MainWindow::defineUserFormat() {
  RunCommand([&] {
    UserFormatDialog form(AppSettingsDirs(), this);
    form.exec();
  });
}

void MainWindow::showPlanView(bool shown) {
  if (shown == PlanView1->isVisible()) return;
  if (shown) {
    // Room for the view beside the table, within the screen.
    const int tableWidth = StringGrid1->width();
    int wanted = width() + 520;
    if (QScreen* screen = this->screen()) {
      const QRect room = screen->availableGeometry();
      wanted = std::min(wanted, room.width());
      // Widened to the right as far as the screen allows, then moved left.
      const int overhang = x() + wanted + (frameGeometry().width() - width()) - (room.x() + room.width());
      if (width() < wanted && overhang > 0) move(std::max(room.x(), x() - overhang), y());
    }
    if (width() < wanted) resize(wanted, height());
    PlanView1->show();
    planSplitter_->setSizes({tableWidth, std::max(planSplitter_->width() - tableWidth, 200)});
  } else {
    PlanView1->hide();
  }
  if (MenuPlanView->isChecked() != shown) MenuPlanView->setChecked(shown);
}

void MainWindow::PlanPointClicked(int row) {
  if (!job_.PointViewShown || commandDepth_ > 0) return;
  const QModelIndex target = model_->index(row - 1, StringGrid1->CurrentCol());
  if (!target.isValid()) return;
  // The table's own gate checks the cell being left and may refuse.
  StringGrid1->setCurrentIndex(target);
  StringGrid1->scrollTo(target);
}

void MainWindow::sortPoints() {
  if (!job_.PointViewShown) return;
  RunTableCommand([&] { ostrel::SortPoints(job_, Prompts()); });
}

void MainWindow::deletePoint() {
  if (!job_.PointViewShown) return;
  RunTableCommand([&] { ostrel::DeleteCurrentPoint(job_, Prompts()); });
}

void MainWindow::clearPoints() {
  if (!job_.PointViewShown) return;
  RunTableCommand([&] { ostrel::ClearPoints(job_, Prompts()); });
}

void MainWindow::findPoint() {
  if (!job_.PointViewShown) return;
  int found = 0;
  const std::string name = ToGbk(Edit1->text());
  // Find moves the current cell, through the check of the cell left.
  const int leftCol = job_.Table.currentCol;
  const int leftRow = job_.Table.currentRow;
  const std::string left = job_.Table.Cell(leftCol, leftRow);
  RunCommand([&] { found = ostrel::SearchPointName(job_, Prompts(), name); });
  PushCellChange(leftCol, leftRow, left, false);
  if (found > 0) StringGrid1->FocusCell();
}

void MainWindow::Edit1KeyDown() { findPoint(); }

void MainWindow::showAbout() {
  AboutBox about(this);
  about.exec();
}

// ---- undo and redo ---------------------------------------------------------------------

void MainWindow::undoTableChange() { StepHistory(false); }

void MainWindow::redoTableChange() { StepHistory(true); }

void MainWindow::StepHistory(bool forward) {
  if (!job_.PointViewShown || !(forward ? undoStack_->canRedo() : undoStack_->canUndo())) return;
  RunCommand([&] {
    if (forward) {
      undoStack_->redo();
    } else {
      undoStack_->undo();
    }
  });
  ++typingSession_;
  // Back at the saved state the job is unchanged again.
  job_.Modified = !undoStack_->isClean();
  ShowModifiedMarker();
}

void MainWindow::ApplyTableChange(const TableChange& change, bool forward) {
  if (forward) {
    change.Redo(job_);
  } else {
    change.Undo(job_);
  }
  if (change.IsSingleCell()) model_->CellChanged(change.Cells().front().col, change.Cells().front().row);
}

void MainWindow::PushCellChange(int col, int row, const std::string& before, bool typed) {
  const std::string& after = job_.Table.Cell(col, row);
  if (after == before) return;
  // Typing puts in one character at a time and joins the step before; a
  // paste (or a drop of text) is a step of its own.
  const int session = typed && InsertedLength(before, after) <= 1 ? typingSession_ : 0;
  if (typed && session == 0) ++typingSession_;
  undoStack_->push(new TableUndoCommand(
      TableChange::OfCell(col, row, before, after),
      [this](const TableChange& change, bool forward) { ApplyTableChange(change, forward); }, session));
}

void MainWindow::RunTableCommand(const std::function<void()>& command) {
  const TableSnapshot before = TakeTableSnapshot(job_);
  RunCommand(command);
  TableChange change = TableChange::Between(before, job_);
  if (change.Empty()) return;
  ++typingSession_;
  undoStack_->push(new TableUndoCommand(
      std::move(change),
      [this](const TableChange& c, bool forward) { ApplyTableChange(c, forward); }, 0));
}

namespace {

// Runs `command` through the window's command path with `watch` as its
// prompts; returns whether it failed (the failure has been shown).
template <class Run>
bool RunWatched(Run&& run, WatchingPrompts& watch,
                const std::function<void(JobPrompts& prompts)>& command) {
  bool failed = false;
  run([&] {
    try {
      command(watch);
    } catch (...) {
      failed = true;
      throw;
    }
  });
  return failed;
}

}  // namespace

void MainWindow::RunReplacingCommand(const std::function<void(JobPrompts& prompts)>& command) {
  WatchingPrompts watch(Prompts());
  const bool failed = RunWatched([this](auto&& c) { RunCommand(c); }, watch, command);
  // A failure may have left the job half replaced: no history fits it then.
  if (!watch.cancelled || failed) ResetHistory();
}

void MainWindow::RunSavingCommand(const std::function<void(JobPrompts& prompts)>& command) {
  WatchingPrompts watch(Prompts());
  const bool failed = RunWatched([this](auto&& c) { RunCommand(c); }, watch, command);
  if (failed || job_.Modified || job_.Untitled || (watch.saveAsked && !watch.saveChosen)) return;
  undoStack_->setClean();
  NoteRecentJob(job_.JobFileName);
}

void MainWindow::ResetHistory() {
  undoStack_->clear();
  ++typingSession_;
  // A job that is changed already (a received listing) has no saved state
  // to come back to.
  if (job_.Modified) undoStack_->resetClean();
}

void MainWindow::ShowModifiedMarker() {
  if (isWindowModified() != job_.Modified) setWindowModified(job_.Modified);
}

// ---- opening a named job: recent jobs, dropped files ----------------------------------

void MainWindow::OpenNamedJob(const QString& path) {
  const std::string file = QFile::encodeName(path).toStdString();
  bool opened = false;
  RunReplacingCommand([&](JobPrompts& prompts) { opened = OpenJobPath(job_, prompts, file); });
  if (opened) NoteRecentJob(job_.JobFileName);
}

void MainWindow::OpenRecentJob(const QString& path) {
  if (!QFileInfo::exists(path)) {
    const std::string file = QFile::encodeName(path).toStdString();
    Prompts().ShowMessage(RecentJobGoneMessage(ToUtf8(QDir::toNativeSeparators(path))), kInfoCaption,
                          MessageIcon::Information);
    ForgetRecentJob(file);
    return;
  }
  OpenNamedJob(path);
}

bool MainWindow::FileDrop(QDropEvent* event) {
  const QString path = DraggedJobFile(event->mimeData());
  if (path.isEmpty()) return false;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  if (event->type() == QEvent::Drop) {
    // Opened once the drop is over: the save question must not run inside
    // the drag of another program.
    QMetaObject::invokeMethod(this, [this, path] { OpenNamedJob(path); }, Qt::QueuedConnection);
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
    if (recentJobs_.size() < kRecentJobsKept) recentJobs_.push_back(QFile::encodeName(path).toStdString());
  }
  ShowRecentJobs();
  const QByteArray geometry = state.value(QStringLiteral("Geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (splittersRestored_) return;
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

QStringList MainWindow::RecentJobs() const {
  QStringList paths;
  for (const std::string& path : recentJobs_) paths << QFile::decodeName(QByteArray::fromStdString(path));
  return paths;
}

void MainWindow::NoteRecentJob(const std::string& path) {
  if (path.empty()) return;
  const QString absolute = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
  recentJobs_ = AddRecentJob(recentJobs_, QFile::encodeName(absolute).toStdString());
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
    JOB->removeAction(action);
    action->deleteLater();
  }
  recentActions_.clear();
  if (recentJobs_.empty()) {
    if (recentSeparator_) recentSeparator_->setVisible(false);
    return;
  }
  if (!recentSeparator_) recentSeparator_ = JOB->addSeparator();
  recentSeparator_->setVisible(true);
  int number = 0;
  for (const QString& path : RecentJobs()) {
    ++number;
    const QString shown = QDir::toNativeSeparators(path);
    auto* action = JOB->addAction(QStringLiteral("%1  %2").arg(number).arg(MenuText(shown)));
    action->setObjectName(QStringLiteral("MenuRecentJob%1").arg(number));
    action->setStatusTip(shown);
    connect(action, &QAction::triggered, this, [this, path] { OpenRecentJob(path); });
    recentActions_ << action;
  }
}

// ---- hints and idle time --------------------------------------------------------------

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    ShowAppHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The menu commands' keys belong to the menus in the search box too
  // (left unaccepted, the key goes on to the menu item).
  if (watched == Edit1 && event->type() == QEvent::ShortcutOverride &&
      IsCommandShortcut(static_cast<QKeyEvent*>(event)))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowAppHint(const QString& statusText) {
  if (job_.PointMode) {
    job_.Panels[0] = ToUtf8(statusText);
  } else {
    job_.SimpleStatusText = ToUtf8(statusText);
  }
  ShowStatus();
}

void MainWindow::RecountOnIdle() {
  if (commandDepth_ > 0) return;
  ShowModifiedMarker();
  if (ostrel::RecountOnIdle(job_)) ShowStatus();
}

// ---- the table's rules ------------------------------------------------------------------

bool MainWindow::StringGrid1SelectCell(int col, int row) {
  const int leftCol = job_.Table.currentCol;
  const int leftRow = job_.Table.currentRow;
  const std::string left = job_.Table.Cell(leftCol, leftRow);
  const bool moved = MoveCurrentCell(job_, Prompts(), col, row);
  model_->CellChanged(leftCol, leftRow);
  PushCellChange(leftCol, leftRow, left, false);
  ShowStatus();
  return moved;
}

void MainWindow::StringGrid1Click(int col, int row) {
  // Moves the view makes on its own (the first focus after a reset) have no
  // cell being left; the job follows them.
  if (job_.Table.currentCol != col || job_.Table.currentRow != row) SetCurrentCell(job_, col, row);
  ++typingSession_;  // typing in the new cell is a step of its own
  ShowStatus();
}

bool MainWindow::StringGrid1KeyDown(QKeyEvent* event) {
  // Undo and redo keys while their command cannot run: not the cell
  // editor's own undo, and no change of the job.
  if (IsHistoryShortcut(event)) return true;
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter) {
    MarkTableKeyDown(job_);
    ShowModifiedMarker();
    return false;
  }
  const int leftCol = job_.Table.currentCol;
  const int leftRow = job_.Table.currentRow;
  // The walk may leave two cells: this one, and column 0 of the row.
  const std::string left = job_.Table.Cell(leftCol, leftRow);
  const std::string first = job_.Table.Cell(kColName, leftRow);
  StringGrid1->DropEditor();
  TableKeyDown(job_, Prompts(), kKeyEnter);
  model_->CellChanged(leftCol, leftRow);
  model_->CellChanged(kColName, leftRow);
  const bool both = leftCol != kColName && job_.Table.Cell(leftCol, leftRow) != left &&
                    job_.Table.Cell(kColName, leftRow) != first;
  if (both) undoStack_->beginMacro(QString());
  PushCellChange(leftCol, leftRow, left, false);
  if (leftCol != kColName) PushCellChange(kColName, leftRow, first, false);
  if (both) undoStack_->endMacro();
  ShowModifiedMarker();
  StringGrid1->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
  ShowStatus();
  StringGrid1->OpenEditor();
  return true;
}

bool MainWindow::StringGrid1KeyPress(QKeyEvent* event) {
  // Keys held with Ctrl are the clipboard and command keys: control
  // characters, which every column takes.
  if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = event->text();
  if (text.isEmpty()) return false;
  const int col = StringGrid1->CurrentCol();
  for (const char byte : ToGbk(text)) {
    if (!KeyPressAccepted(col, static_cast<unsigned char>(byte))) return true;
  }
  return false;
}

bool MainWindow::IsHistoryShortcut(const QKeyEvent* event) const {
  const QKeySequence pressed(event->keyCombination());
  for (const QAction* action : {MenuUndoRec, MenuRedoRec}) {
    if (action->shortcuts().contains(pressed)) return true;
  }
  return false;
}

bool MainWindow::IsCommandShortcut(const QKeyEvent* event) const {
  const QKeySequence pressed(event->keyCombination());
  for (const QAction* action : {MenuJobNew, MenuJobOpen, MenuJobSave, MenuJobPrint, MenuJobExit,
                                MenuSortRec, MenuDelRec, MenuClearRec, MenuReceive, Menu_Send}) {
    if (action->isEnabled() && action->shortcut() == pressed) return true;
  }
  return false;
}

}  // namespace ostrel
