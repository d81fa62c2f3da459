// The main window's core: building it, showing the job, running commands
// and the commands themselves. Its other concerns have files of their own:
// menus, tool bar and status bar (main_window_menus.cpp), the undo history
// (main_window_history.cpp), what it remembers between runs and the recent
// jobs (main_window_state.cpp), the table's keys and cell moves
// (main_window_table.cpp).
#include "app/main_window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>

#include "app/about_box.h"
#include "app/fonts.h"
#include "app/gbk_text.h"
#include "app/field_book_exchange.h"
#include "app/gis_exchange.h"
#include "app/guide_window.h"
#include "app/message_box.h"
#include "app/native_path.h"
#include "app/plan_widget.h"
#include "app/point_grid.h"
#include "app/point_table_model.h"
#include "app/printing.h"
#include "app/qt_job_prompts.h"
#include "app/settings_location.h"
#include "app/transfer_dialog.h"
#include "app/user_format_dialog.h"
#include "app/window_place.h"
#include "app/work_progress.h"
#include "document/export_command.h"
#include "document/import_command.h"
#include "document/job_commands.h"
#include "document/receive_recovery.h"
#include "document/table_editing.h"

namespace ostrel {

MainWindow::MainWindow(const StartOptions& options, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("mainWindow"));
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
  // A first start opens large and centred on the screen's free area (the
  // given 559 x 735 at least, where a small screen has room for it); later
  // starts take the size and place remembered (LoadWindowState).
  resize(559, 735);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Not yet framed: room for a usual title bar and borders.
    setGeometry(FirstWindowPlace(QSize(559, 735), QMargins(4, 32, 4, 4), screen->availableGeometry()));
  }
  FitOnScreen(*this);

  BuildMenus();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QFrame(central);
  bar->setObjectName(QStringLiteral("toolBar"));
  bar->setFixedHeight(40);
  bar->setFrameShape(QFrame::NoFrame);
  BuildToolBar(bar);
  layout->addWidget(bar);

  model_ = new PointTableModel(job_.Table, this);
  // Every change of a cell's text goes into the history, which marks the
  // job changed, also the ones that come without a key press (text dropped
  // into the editor, a middle-click paste), so leaving the program never
  // drops them unasked.
  connect(model_, &PointTableModel::cellEdited, this, [this] { job_.RecountPending = true; });
  pointTable_ = new PointGridView(central);
  pointTable_->setObjectName(QStringLiteral("pointTable"));
  pointTable_->setFont(TableFont(14));
  pointTable_->SetPointModel(model_);
  pointTable_->SetBaseColumnWidths(kColumnWidths);
  pointTable_->selectCell = [this](int col, int row) { return LeaveCell(col, row); };
  pointTable_->cellMoved = [this](int col, int row) { CellEntered(col, row); };
  pointTable_->keyDown = [this](QKeyEvent* event) { return TableKeyPressed(event); };
  pointTable_->keyPressRefused = [this](QKeyEvent* event) { return TypedCharacterRefused(event); };
  pointTable_->isCommandShortcut = [this](const QKeyEvent* event) {
    return IsCommandShortcut(event) || IsHistoryShortcut(event);
  };
  pointTable_->fileDrop = [this](QDropEvent* event) { return FileDrop(event); };
  pointTable_->editCancelled = [this] { CancelCellEdit(); };
  pointTable_->editorOpened = [this](int col, int row) { CellEditorOpened(col, row); };
  model_->cellTextChanged = [this](int col, int row, const std::string& before) {
    PushCellChange(col, row, before, true);
  };
  // The table and the plan view share the space in a splitter.
  planSplitter_ = new QSplitter(Qt::Horizontal, central);
  // Its name is the key of its sizes in the window state file: kept as
  // earlier versions stored it.
  planSplitter_->setObjectName(QStringLiteral("PlanSplitter"));
  planSplitter_->setChildrenCollapsible(false);
  planSplitter_->addWidget(pointTable_);
  planView_ = new PlanWidget(job_.Table, planSplitter_);
  planView_->setObjectName(QStringLiteral("planView"));
  planView_->Follow(model_);
  ShowLonLatUnderCursor(*planView_);
  planView_->hide();
  planSplitter_->addWidget(planView_);
  planSplitter_->setStretchFactor(0, 0);
  planSplitter_->setStretchFactor(1, 1);
  connect(pointTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, planView_,
          [this](const QModelIndex& current) { planView_->SetSelectedRow(current.row() + 1); });
  connect(planView_, &PlanWidget::pointClicked, this, &MainWindow::selectPlanPoint);
  // Two or more rows selected in the table are measured in the plan.
  planView_->FollowSelection(pointTable_->selectionModel());
  layout->addWidget(planSplitter_, 1);

  listingView_ = new QPlainTextEdit(central);
  listingView_->setObjectName(QStringLiteral("listingView"));
  listingView_->setReadOnly(true);
  // Read-only, but the keys move through it: Ctrl+Home and Ctrl+End go to
  // its start and end, the arrows and pages as in any text.
  listingView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  listingView_->setLineWrapMode(QPlainTextEdit::NoWrap);
  listingView_->setFont(ListingFont(14));
  listingView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  listingView_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  listingView_->hide();
  layout->addWidget(listingView_, 1);
  setCentralWidget(central);

  BuildStatusBar();
  ShowPortStatus();

  // Ctrl+F: to the find box, its text selected for a new name.
  auto* findFocus = new QAction(this);
  findFocus->setObjectName(QStringLiteral("focusSearchAction"));
  findFocus->setShortcut(QKeySequence::Find);
  findFocus->setShortcutContext(Qt::WindowShortcut);
  connect(findFocus, &QAction::triggered, this, [this] {
    if (!job_.PointViewShown || !searchBox_->isEnabled()) return;
    searchBox_->setFocus(Qt::ShortcutFocusReason);
    searchBox_->selectAll();
  });
  addAction(findFocus);

  // The file dialogs start in the user's documents (see DialogStartFolder
  // for where they go from there).
  const QString programDir = FirstDialogFolder();
  openDialog_ = new QFileDialog(this);
  openDialog_->setObjectName(QStringLiteral("openDialog"));
  openDialog_->setDirectory(programDir);
  saveDialog_ = new QFileDialog(this);
  saveDialog_->setObjectName(QStringLiteral("saveDialog"));
  saveDialog_->setDirectory(programDir);

  // The idle handler runs whenever the event loop is about to wait.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MainWindow::recountOnIdle);

  setAcceptDrops(true);
  LoadWindowState();

  std::vector<std::string> args;
  for (const QString& arg : options.arguments) args.push_back(PathFromQString(arg));
  bool opened = false;
  RunCommand([&] { opened = OpenStartupArgument(job_, Prompts(), args); });
  if (opened) {
    NoteRecentJob(job_.JobFileName);
    ShowOpenedJobAtTop();
  }
  // The table has the focus from the start, its editor open in row 1.
  pointTable_->setFocus();
}

MainWindow::~MainWindow() {
  // The table view and its model refer to the job, which goes before the
  // child widgets would: take them down first.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    disconnect(dispatcher, nullptr, this, nullptr);
  pointTable_->DropEditor();
  delete pointTable_;
  pointTable_ = nullptr;
  delete model_;
  model_ = nullptr;
}

void MainWindow::SetPrompts(JobPrompts* prompts) { prompts_ = prompts ? prompts : ownPrompts_.get(); }

// ---- showing the job ---------------------------------------------------------------

void MainWindow::ShowJob() {
  // The caption as the job has it; "[*]" is where Qt shows the usual mark
  // of unsaved changes.
  setWindowTitle(FromUtf8(job_.Caption) + QStringLiteral("[*]"));
  ShowModifiedMarker();
  ApplyView();
  model_->Refresh();
  planView_->SetJobKey(std::to_string(job_.JobNumber) + '\n' + job_.JobFileName + '\n' +
                       job_.JobTitle);
  planView_->SetJobTitle(job_.JobTitle);
  ShowListing();
  if (job_.PointViewShown)
    pointTable_->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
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
  if (!points && pointTable_->isVisible() && TableHasFocus()) {
    listingView_->setVisible(true);
    listingView_->setFocus();
  }
  pointTable_->setVisible(points);
  planSplitter_->setVisible(points);
  planViewAction_->setEnabled(points);
  listingView_->setVisible(!points);
  recordMenu_->menuAction()->setEnabled(points);
  importAction_->setEnabled(points);
  exportAction_->setEnabled(points || job_.HasRawData);
  sendAction_->setEnabled(points);
  searchBox_->setEnabled(points);
  for (QToolButton* b :
       {sortButton_, deletePointButton_, clearPointsButton_, findButton_, sendButton_})
    b->setEnabled(points);
  panelBox_->setVisible(points);
  simpleStatusText_->setVisible(!points);
}

namespace {
// Lines laid into the listing's document at a time: a few milliseconds'
// work between two turns of the progress.
constexpr std::size_t kListingStep = 2000;
}  // namespace

void MainWindow::PrepareListing(const std::vector<std::string>& lines) {
  preparedListing_.reset();
  preparedLines_ = nullptr;
  // A short listing is quicker shown at once (ShowListing).
  if (lines.size() <= kListingStep) return;
  Progress* progress = WorkProgress();
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);
  document->setDefaultFont(listingView_->font());
  document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
  QTextCursor cursor(document.get());
  StartProgress(progress, "正在显示列表：行", lines.size());
  QString piece;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) piece += QLatin1Char('\n');
    piece += FromGbk(lines[i]);
    if ((i + 1) % kListingStep == 0) {
      cursor.insertText(piece);
      piece.clear();
      StepProgress(progress, i + 1);
    }
  }
  cursor.insertText(piece);
  StepProgress(progress, lines.size());
  preparedListing_ = std::move(document);
  preparedLines_ = lines.data();
  preparedCount_ = lines.size();
}

void MainWindow::ShowListing() {
  if (job_.PointViewShown) return;
  if (preparedListing_ && preparedLines_ == job_.JobLines.data() &&
      preparedCount_ == job_.JobLines.size()) {
    // The view deletes its own first document; a prepared one is ours.
    QTextDocument* old = listingView_->document();
    if (old->parent() != listingView_) old = nullptr;
    QTextDocument* document = preparedListing_.release();
    document->setParent(listingView_);
    listingView_->setDocument(document);
    if (old) old->deleteLater();
    shownListing_ = job_.JobLines;
    listingShown_ = true;
    return;
  }
  if (listingShown_ && shownListing_ == job_.JobLines) return;
  QString text;
  qsizetype size = 0;
  for (const std::string& line : job_.JobLines) size += static_cast<qsizetype>(line.size()) + 1;
  text.reserve(size);  // GBK never takes more UTF-16 units than bytes
  for (std::size_t i = 0; i < job_.JobLines.size(); ++i) {
    if (i) text += QLatin1Char('\n');
    text += FromGbk(job_.JobLines[i]);
  }
  listingView_->setPlainText(text);
  shownListing_ = job_.JobLines;
  listingShown_ = true;
}

void MainWindow::ShowStatus() {
  static constexpr int kPanelWidths[3] = {340, 105, 120};
  for (int i = 0; i < 3; ++i) {
    QLabel* panel = statusPanels_[i];
    panel->setText(FromUtf8(job_.Panels[static_cast<std::size_t>(i)]));
    // A panel is never narrower than its text ("点号总数:15999" whole).
    const int needed = panel->fontMetrics().horizontalAdvance(panel->text()) +
                       2 * panel->frameWidth() + 2 * panel->margin() + 6;
    panel->setFixedWidth(std::max(kPanelWidths[i], needed));
  }
  QString simple = FromUtf8(job_.SimpleStatusText);
  // A listing with nothing else to say says how long it is.
  if (simple.isEmpty() && !job_.PointViewShown && !job_.JobLines.empty())
    simple = QStringLiteral("共 %1 行").arg(job_.JobLines.size());
  simpleStatusText_->setText(simple);
}

QString MainWindow::PanelText(int panel) const { return statusPanels_[panel]->text(); }
QString MainWindow::SimpleStatusText() const { return simpleStatusText_->text(); }
bool MainWindow::StatusPanelsShown() const { return panelBox_->isVisible(); }
bool MainWindow::SimpleStatusShown() const { return simpleStatusText_->isVisible(); }

QFileDialog& MainWindow::OpenFileDialog() { return *openDialog_; }
QFileDialog& MainWindow::SaveFileDialog() { return *saveDialog_; }

void MainWindow::ShowProgressText(const QString& text) {
  job_.Panels[0] = ToUtf8(text);
  statusPanels_[0]->setText(text);
  statusPanels_[0]->repaint();
}

Progress* MainWindow::WorkProgress() { return workProgress_.get(); }

void MainWindow::LetEventsRun() {
  // A long load asks for this every 100 rows. Painting the window that often
  // would cost more than the load itself, so the window is brought up to
  // date (the table following the current row, the progress text) at most
  // every 40 ms: still smooth to the eye, and quick.
  if (eventsLastRun_.isValid() && eventsLastRun_.elapsed() < 40) return;
  // The user's input waits until the command is done.
  model_->RefreshShape();
  if (job_.PointViewShown)
    pointTable_->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
  ShowStatus();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  eventsLastRun_.restart();
}

bool MainWindow::TableHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == pointTable_ || pointTable_->isAncestorOf(focus));
}

void MainWindow::RunCommand(const std::function<void()>& command) {
  const bool tableFocus = TableHasFocus();
  ++commandDepth_;
  const bool outermost = commandDepth_ == 1;
  if (outermost) workProgress_ = std::make_unique<WindowProgress>(this);
  eventsLastRun_.invalidate();
  pointTable_->DropEditor();
  pointTable_->SuspendEditing(true);
  QString failure;
  try {
    command();
  } catch (const WorkCancelled&) {
    // The user stopped it; the work left the job and the files as they were.
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (outermost) workProgress_.reset();
  pointTable_->SuspendEditing(false);
  ShowJob();
  // A listing prepared for a job that did not take it (a later failure).
  if (outermost) {
    preparedListing_.reset();
    preparedLines_ = nullptr;
  }
  --commandDepth_;
  if (!failure.isEmpty()) ShowFailure(failure, this);
  // The table gets the focus back: a message box closing over a dropped
  // editor would leave it on the find box, where the next key (Undo) does
  // something else than the user meant.
  if (tableFocus && job_.PointViewShown) pointTable_->FocusCell();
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
  if (opened && !job_.Untitled) {
    NoteRecentJob(job_.JobFileName);
    ShowOpenedJobAtTop();
  }
}

void MainWindow::ShowOpenedJobAtTop() {
  if (!job_.PointViewShown) return;
  pointTable_->ShowCurrentCell(job_.Table.currentCol, job_.Table.currentRow);
  pointTable_->clearSelection();
  pointTable_->selectionModel()->select(model_->index(job_.Table.currentRow - 1, job_.Table.currentCol),
                                        QItemSelectionModel::ClearAndSelect);
  pointTable_->scrollToTop();
  pointTable_->horizontalScrollBar()->setValue(0);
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
    // A PDF goes beside the job, named after it ("SITE.BDT": SITE.pdf); an
    // untitled job's only where no file was chosen yet.
    if (!job_.Untitled && !job_.JobFileName.empty()) {
      const QFileInfo file(QStringFromPath(job_.JobFileName));
      ProposePdfFile(ProgramPrinter(), file.absoluteFilePath(),
                     file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".pdf")));
    } else if (!DialogStartFolder().isEmpty()) {
      ProposePdfFile(ProgramPrinter(), QString(),
                     QDir(DialogStartFolder()).filePath(FromUtf8(job_.JobTitle) + QStringLiteral(".pdf")));
    }
    ostrel::PrintJob(job_, ProgramPrinter(), StandardPrintDialog(this), WorkProgress());
  });
}

void MainWindow::importFile() {
  // The save question first, as a Save: an answer of Yes makes the job as
  // it was the history's saved state.
  bool goOn = false;
  RunSavingCommand([&](JobPrompts& prompts) { goOn = ostrel::ConfirmSaveChanges(job_, prompts); });
  if (!goOn) return;
  // The imported points replace the table as one step of the history, so
  // Undo brings back the points before, and the job is marked changed.
  RunTableCommand([&] {
    const std::optional<ImportChoice> choice = Prompts().ChooseImportFile();
    if (choice) ostrel::ImportFile(job_, Prompts(), choice->path, choice->format);
    // No file of the program's own formats: a field book or a GIS file,
    // if one was chosen.
    else if (!ImportChosenFieldBook(*this)) ImportChosenGisFile(*this, Prompts());
  });
  ShowOpenedJobAtTop();
}

void MainWindow::exportFile() {
  RunCommand([&] {
    ostrel::ChooseAndExport(job_, Prompts(), AppSettingsDirs());
    ExportChosenGisFile(*this, Prompts());
  });
}

void MainWindow::receivePoints() {
  bool replaced = true;
  RunReplacingCommand(
      [&](JobPrompts& prompts) {
        replaced = ostrel::ConfirmAndReceive(
            job_, prompts, WithReceiveJournal(DesktopTransferDialog(this), ReceiveJournalFolder()));
      },
      &replaced);
  ShowPortStatus();
}

void MainWindow::sendPoints() {
  RunCommand([&] { ostrel::ConfirmAndSendJob(job_, Prompts(), DesktopTransferDialog(this)); });
  ShowPortStatus();
}

void MainWindow::changeSerialSettings() {
  RunCommand([&] { RunSerialSettings(this); });
  ShowPortStatus();
}

void MainWindow::ShowPortStatus() {
  portStatus_->setText(FromUtf8(PortAndRateText(NextTransferSettings())));
}

void MainWindow::defineUserFormat() {
  RunCommand([&] {
    UserFormatDialog form(AppSettingsDirs(), this);
    form.exec();
  });
}

void MainWindow::showPlanView(bool shown) {
  if (shown == planView_->isVisible()) return;
  if (shown) {
    // Room for the view beside the table, within the screen.
    const int tableWidth = pointTable_->width();
    int wanted = width() + 520;
    if (QScreen* screen = this->screen()) {
      const QRect room = screen->availableGeometry();
      wanted = std::min(wanted, room.width());
      // Widened to the right as far as the screen allows, then moved left.
      const int overhang = x() + wanted + (frameGeometry().width() - width()) - (room.x() + room.width());
      if (width() < wanted && overhang > 0) move(std::max(room.x(), x() - overhang), y());
    }
    if (width() < wanted) resize(wanted, height());
    planView_->show();
    planSplitter_->setSizes({tableWidth, std::max(planSplitter_->width() - tableWidth, 200)});
  } else {
    planView_->hide();
  }
  if (planViewAction_->isChecked() != shown) planViewAction_->setChecked(shown);
}

void MainWindow::selectPlanPoint(int row) {
  if (!job_.PointViewShown || commandDepth_ > 0) return;
  const QModelIndex target = model_->index(row - 1, pointTable_->CurrentCol());
  if (!target.isValid()) return;
  // The table's own gate checks the cell being left and may refuse.
  pointTable_->setCurrentIndex(target);
  pointTable_->scrollTo(target);
}

void MainWindow::sortPoints() {
  if (!job_.PointViewShown) return;
  RunTableCommand([&] { ostrel::SortPoints(job_, Prompts()); });
}

void MainWindow::deletePoint() {
  if (!job_.PointViewShown) return;
  const auto [first, last] = SelectedRows();
  RunTableCommand([&, first = first, last = last] { ostrel::DeletePointRows(job_, Prompts(), first, last); });
  // The rows are blank now: nothing of them stays selected.
  pointTable_->selectionModel()->select(model_->index(job_.Table.currentRow - 1, job_.Table.currentCol),
                                        QItemSelectionModel::ClearAndSelect);
}

void MainWindow::clearPoints() {
  if (!job_.PointViewShown) return;
  RunTableCommand([&] { ostrel::ClearPoints(job_, Prompts()); });
}

void MainWindow::findPoint() {
  if (!job_.PointViewShown) return;
  int found = 0;
  const std::string name = ToGbk(searchBox_->text());
  // Find moves the current cell, through the check of the cell left.
  const int leftCol = job_.Table.currentCol;
  const int leftRow = job_.Table.currentRow;
  const std::string left = job_.Table.Cell(leftCol, leftRow);
  RunCommand([&] { found = ostrel::SearchPointName(job_, Prompts(), name); });
  PushCellChange(leftCol, leftRow, left, false);
  if (found > 0) pointTable_->FocusCell();
}

void MainWindow::showAbout() {
  AboutBox about(this);
  about.exec();
}

void MainWindow::showGuide() {
  if (guideWindow_ == nullptr) {
    const QString file = GuideFile();
    if (file.isEmpty()) {
      Prompts().ShowMessage("找不到使用说明：" + ToUtf8(QDir::toNativeSeparators(ExpectedGuideFile())),
                            kInfoCaption, MessageIcon::Information);
      return;
    }
    guideWindow_ = new GuideWindow(file, this);
  }
  guideWindow_->show();
  guideWindow_->raise();
  guideWindow_->activateWindow();
}

// ---- hints and idle time --------------------------------------------------------------

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    showAppHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The menu commands' keys belong to the menus in the search box too
  // (left unaccepted, the key goes on to the menu item).
  if (watched == searchBox_ && event->type() == QEvent::ShortcutOverride &&
      IsCommandShortcut(static_cast<QKeyEvent*>(event)))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showAppHint(const QString& statusText) {
  if (job_.PointMode) {
    job_.Panels[0] = ToUtf8(statusText);
  } else {
    job_.SimpleStatusText = ToUtf8(statusText);
  }
  ShowStatus();
}

void MainWindow::recountOnIdle() {
  if (commandDepth_ > 0) return;
  ShowModifiedMarker();
  if (ostrel::RecountOnIdle(job_)) ShowStatus();
}

}  // namespace ostrel
