#pragma once
// The desktop program at start: a receive that was never saved (the program,
// the computer or the power failed) is offered back from its journal.
namespace ostrel {

class MainWindow;

// For each unfinished receive, the most recent first: 恢复 opens it in the
// window as an untitled, changed job (and offers no more), 以后 keeps it
// for the next start, 放弃 asks once more and deletes it.
void OfferJournalRestore(MainWindow& window);

}  // namespace ostrel
