// The main window's undo history: the table's changes as steps of a
// QUndoStack, kept apart from the commands that replace the whole job or
// write it.
#include <QUndoStack>

#include "app/main_window.h"
#include "app/point_table_model.h"
#include "app/table_undo.h"
#include "base/progress.h"
#include "document/table_editing.h"
#include "document/table_history.h"

namespace ostrel {

namespace {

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
  Progress* WorkProgress() override { return inner_.WorkProgress(); }
  void PrepareListing(const std::vector<std::string>& lines) override { inner_.PrepareListing(lines); }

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

}  // namespace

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
  MarkFromHistory();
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
  MarkFromHistory();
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
  MarkFromHistory();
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
    } catch (const WorkCancelled&) {
      // Stopped by the user: the job is as it was, as after any cancel.
      watch.cancelled = true;
      throw;
    } catch (...) {
      failed = true;
      throw;
    }
  });
  return failed;
}

}  // namespace

void MainWindow::RunReplacingCommand(const std::function<void(JobPrompts& prompts)>& command,
                                     const bool* replaced) {
  WatchingPrompts watch(Prompts());
  const bool failed = RunWatched([this](auto&& c) { RunCommand(c); }, watch, command);
  // A command that gave the job back as it was keeps its history, as a
  // cancelled one does.
  const bool kept = watch.cancelled || (replaced != nullptr && !*replaced);
  // A failure may have left the job half replaced: no history fits it then.
  if (!kept || failed) {
    ResetHistory();
    return;
  }
  // Cancelled after Yes to the save question: the job as written is the
  // history's saved state.
  if (watch.saveChosen && !job_.Modified && !job_.Untitled) {
    undoStack_->setClean();
    NoteRecentJob(job_.JobFileName);
  }
}

void MainWindow::RunSavingCommand(const std::function<void(JobPrompts& prompts)>& command) {
  WatchingPrompts watch(Prompts());
  const bool failed = RunWatched([this](auto&& c) { RunCommand(c); }, watch, command);
  if (failed || watch.cancelled || job_.Modified || job_.Untitled ||
      (watch.saveAsked && !watch.saveChosen))
    return;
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

void MainWindow::MarkFromHistory() {
  // Inside a macro the history is not clean: the job is changed.
  job_.Modified = !undoStack_->isClean();
  ShowModifiedMarker();
}

void MainWindow::ShowModifiedMarker() {
  if (isWindowModified() != job_.Modified) setWindowModified(job_.Modified);
}

}  // namespace ostrel
