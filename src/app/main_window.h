#pragma once
// MainWindow: the main window. It owns the job for the life of the program and
// shows it: the point table or the measurement listing, the caption and the
// status bar. Every command runs the core
// command on the job and then shows the job again; the rules live in the
// core (document/), the window only shows, asks and passes keys on.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"

class QAction;
class QDropEvent;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTextDocument;
class QToolButton;
class QUndoStack;

namespace ostrel {

class GuideWindow;
class PlanWidget;
class Progress;
class WindowProgress;
class PointGridView;
class PointTableModel;
class TableChange;

struct StartOptions {
  // Show the About window as a splash for 1500 ms while the window is built.
  bool splash = true;
  // The program's arguments after its name; one ".BDT" file is opened.
  QStringList arguments;
};

// The file where the desktop program keeps what it remembers between runs
// (recent jobs, size and place of the window, splitters): in the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config), never in the
// settings file "Commpara". Tests point it at a file of their own; nothing
// restores the default.
QString WindowStateFile();
void SetWindowStateFile(const QString& path);

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(const StartOptions& options = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  Job& CurrentJob() { return job_; }
  // The questions, file dialogs and messages of the commands. The window's
  // own dialogs unless replaced (tests answer by script); nullptr restores
  // the window's own.
  JobPrompts& Prompts() { return *prompts_; }
  void SetPrompts(JobPrompts* prompts);

  // Brings everything shown up to date with the job: caption, view and its
  // commands, table, listing, status bar and the current cell.
  void ShowJob();
  // Switch the view and the commands that go with it (and the job's
  // display state). Callers set PointMode to match.
  void ShowPointView();
  void ShowMeasurementView();

  // The status texts as shown.
  QString PanelText(int panel) const;
  QString SimpleStatusText() const;
  bool StatusPanelsShown() const;
  bool SimpleStatusShown() const;

  // Runs a command on the job the way every menu command runs: the cell
  // editor closed while it runs, a failure it throws shown in one message
  // box with its text, the job shown again afterwards. Also for commands
  // run from outside the window's menus: the restore of an unfinished
  // receive offered at start.
  void RunCommand(const std::function<void()>& command);

  // Used by the window's prompts.
  QFileDialog& OpenFileDialog();
  QFileDialog& SaveFileDialog();
  void ShowProgressText(const QString& text);
  // Where a file dialog starts: the folder of the job's file, else the
  // folder last chosen in any file dialog (kept in the window state file),
  // else where the dialog already is. Empty: leave the dialog where it is.
  QString DialogStartFolder() const;
  // A file chosen in a file dialog: its folder is the one remembered.
  void NoteChosenFile(const QString& path);
  // The export dialog's entry chosen last (its text), kept in the window
  // state file; empty before the first export.
  QString RememberedExportEntry() const;
  void RememberExportEntry(const QString& entry);
  void LetEventsRun();
  // The progress of the command running now (null between commands): its
  // long work shows a progress dialog with a Cancel button.
  Progress* WorkProgress();
  // The lines an Open is about to show as the listing: a long listing is
  // laid into a document of its own here, in steps told to WorkProgress (a
  // cancel leaves the listing shown as it was), and shown once the job
  // holds exactly these lines.
  void PrepareListing(const std::vector<std::string>& lines);

  PointTableModel* PointModel() const { return model_; }
  // The recent jobs as the file menu lists them (newest first), and the
  // table's undo history.
  QList<QAction*> RecentJobActions() const { return recentActions_; }
  QStringList RecentJobs() const;
  QUndoStack* UndoStack() const { return undoStack_; }

 public slots:
  // ---- job commands ----
  void newJob();
  void openJob();
  void saveJob();
  void saveJobAs();
  void exitProgram();
  void printJob();
  void importFile();
  void exportFile();
  void receivePoints();
  void sendPoints();
  // 通讯设置...: the serial settings dialog outside a transfer.
  void changeSerialSettings();
  void defineUserFormat();
  // Shows or hides the plan view (F4).
  void showPlanView(bool shown);
  // A point clicked in the plan view: its row becomes the current one,
  // through the same check as a click in the table.
  void selectPlanPoint(int row);
  // ---- record commands ----
  void sortPoints();
  void deletePoint();
  void clearPoints();
  // Finds the point named in the search box (its button, or Enter in it).
  void findPoint();
  void showAbout();
  // 帮助 > 使用说明 (F1): the user guide in a window of its own.
  void showGuide();
  // ---- undo history, recent jobs ----
  void undoTableChange();
  void redoTableChange();
  // Opens a job named without the file dialog (a recent job, a dropped
  // file) as Open does, save question included.
  void openNamedJob(const QString& path);
  void openRecentJob(const QString& path);

  // The application's hint handler: a control's status text goes to panel 0
  // (the simple text in the measurement view).
  void showAppHint(const QString& statusText);
  // The application's idle handler: the point total once the user has
  // moved to another row.
  void recountOnIdle();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyView();
  void ShowListing();
  void ShowStatus();
  bool TableHasFocus() const;

  // ---- menus, tool bar and status bar (main_window_menus.cpp) ----
  void BuildMenus();
  void BuildToolBar(QWidget* bar);
  void BuildStatusBar();
  // The port and rate of the next transfer, at the status bar's right.
  void ShowPortStatus();
  // Keys of the menu commands, which they keep while a cell is edited; the
  // undo history's keys.
  bool IsCommandShortcut(const QKeyEvent* event) const;
  bool IsHistoryShortcut(const QKeyEvent* event) const;

  // ---- the table's rules (main_window_table.cpp) ----
  // The gate before the current cell moves (false refuses the move), the
  // current cell having moved, a key going down in the table (true when it
  // was used up), a typed character the column refuses.
  bool LeaveCell(int col, int row);
  void CellEntered(int col, int row);
  bool TableKeyPressed(QKeyEvent* event);
  bool TypedCharacterRefused(QKeyEvent* event);
  // Escape in the cell editor: the cell gets back the text it had when the
  // editor opened, and the typing since goes from the history.
  void CancelCellEdit();
  void CellEditorOpened(int col, int row);
  // Copy of a block of cells (tab-separated rows); paste of such a block
  // from the current cell rightwards and downwards, as one undo step.
  bool CopySelectedBlock();
  void PasteBlock(const QString& text);
  // The rows the table's selection covers (data rows from 1).
  std::pair<int, int> SelectedRows() const;

  // ---- undo history (main_window_history.cpp) ----
  // A command that may replace the whole job (New, Open, Receive, Import):
  // unless the user cancelled it, the history starts afresh.
  // `replaced`, when given, is set by the command: false when it gave the
  // job back as it was (a receive that brought nothing).
  void RunReplacingCommand(const std::function<void(JobPrompts& prompts)>& command,
                           const bool* replaced = nullptr);
  // A command that changes the table as a whole (Sort, Delete, Clear).
  void RunTableCommand(const std::function<void()>& command);
  // Save and Save As: a written job is the history's saved state.
  void RunSavingCommand(const std::function<void(JobPrompts& prompts)>& command);
  void ResetHistory();
  void PushCellChange(int col, int row, const std::string& before, bool typed);
  void ApplyTableChange(const TableChange& change, bool forward);
  // Undo (backward) or Redo (forward) one step of the table's history.
  void StepHistory(bool forward);
  void ShowModifiedMarker();
  // The changed mark follows the history: the job is changed exactly when
  // the history is away from its saved state.
  void MarkFromHistory();
  // A job just opened: row 1, column 0, the view at the top.
  void ShowOpenedJobAtTop();

  // ---- what the window remembers, named jobs (main_window_state.cpp) ----
  void LoadWindowState();
  void SaveWindowState();
  void NoteRecentJob(const std::string& path);
  void ForgetRecentJob(const std::string& path);
  void ShowRecentJobs();
  // A job file dragged over or dropped on the window (or its cell editor).
  bool FileDrop(QDropEvent* event);

  Job job_;
  std::unique_ptr<JobPrompts> ownPrompts_;

  // ---- controls; each has an object name of the same words (tests find
  // them by it): the member pointTable_ is "pointTable" ----
  PointGridView* pointTable_ = nullptr;
  QPlainTextEdit* listingView_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  // The plan view beside the table, hidden until asked for.
  PlanWidget* planView_ = nullptr;

  QMenu* fileMenu_ = nullptr;
  QMenu* recordMenu_ = nullptr;
  QMenu* transferMenu_ = nullptr;
  QMenu* toolsMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QAction* newJobAction_ = nullptr;
  QAction* openJobAction_ = nullptr;
  QAction* saveJobAction_ = nullptr;
  QAction* saveJobAsAction_ = nullptr;
  QAction* printAction_ = nullptr;
  QAction* importAction_ = nullptr;
  QAction* exportAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* sortAction_ = nullptr;
  QAction* deletePointAction_ = nullptr;
  QAction* clearPointsAction_ = nullptr;
  QAction* receiveAction_ = nullptr;
  QAction* sendAction_ = nullptr;
  QAction* serialSettingsAction_ = nullptr;
  QAction* userFormatAction_ = nullptr;
  QAction* planViewAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  QAction* guideAction_ = nullptr;
  // Added after the given menu entries: undo and redo at the end of the
  // record menu, the recent jobs at the end of the file menu.
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;

  QToolButton* newJobButton_ = nullptr;
  QToolButton* saveJobButton_ = nullptr;
  QToolButton* openJobButton_ = nullptr;
  QToolButton* printButton_ = nullptr;
  QToolButton* sortButton_ = nullptr;
  QToolButton* deletePointButton_ = nullptr;
  QToolButton* clearPointsButton_ = nullptr;
  QToolButton* findButton_ = nullptr;
  QToolButton* receiveButton_ = nullptr;
  QToolButton* sendButton_ = nullptr;

  JobPrompts* prompts_ = nullptr;
  PointTableModel* model_ = nullptr;
  QFileDialog* openDialog_ = nullptr;
  QFileDialog* saveDialog_ = nullptr;
  QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
  QLabel* simpleStatusText_ = nullptr;
  QLabel* portStatus_ = nullptr;
  QWidget* panelBox_ = nullptr;
  std::vector<std::string> shownListing_;
  // A listing prepared by PrepareListing, and the lines it shows (their
  // storage, which moves into the job with them, and their number).
  std::unique_ptr<QTextDocument> preparedListing_;
  const std::string* preparedLines_ = nullptr;
  std::size_t preparedCount_ = 0;
  bool listingShown_ = false;
  int commandDepth_ = 0;
  std::unique_ptr<WindowProgress> workProgress_;
  QElapsedTimer eventsLastRun_;
  QUndoStack* undoStack_ = nullptr;
  int typingSession_ = 1;
  QString stateFile_;
  std::vector<std::string> recentJobs_;  // native paths, newest first
  QList<QAction*> recentActions_;
  QAction* recentSeparator_ = nullptr;
  bool splittersRestored_ = false;
  QString lastChosenFolder_;
  // The cell editor's cell and its text when it opened, and the history's
  // place then (what Escape goes back to).
  int editCol_ = -1;
  int editRow_ = -1;
  std::string editOrigin_;
  int editOriginIndex_ = 0;
  QSplitter* planSplitter_ = nullptr;
  GuideWindow* guideWindow_ = nullptr;
};

}  // namespace ostrel
