#include "app/journal_restore.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "app/gbk_text.h"
#include "app/main_window.h"
#include "document/job_commands.h"
#include "document/receive_journal.h"
#include "document/receive_recovery.h"

namespace ostrel {

namespace {

enum class Offer { Restore, Later, Discard };

Offer AskRestore(MainWindow& window, const UnfinishedJournal& found) {
  QMessageBox box(QMessageBox::Question, FromUtf8(kInfoCaption), FromUtf8(RestoreQuestion(found)),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Discard, &window);
  box.button(QMessageBox::Yes)->setText(QStringLiteral("恢复"));
  box.button(QMessageBox::No)->setText(QStringLiteral("以后"));
  box.button(QMessageBox::Discard)->setText(QStringLiteral("放弃"));
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == box.button(QMessageBox::Yes)) return Offer::Restore;
  if (clicked == box.button(QMessageBox::Discard)) return Offer::Discard;
  return Offer::Later;
}

}  // namespace

void OfferJournalRestore(MainWindow& window) {
  for (const UnfinishedJournal& found : FindUnfinishedJournals(ReceiveJournalFolder())) {
    const Offer answer = AskRestore(window, found);
    if (answer == Offer::Later) continue;
    // Taken now, so no other program restores or deletes it meanwhile.
    std::shared_ptr<ReceiveJournal> journal = ReceiveJournal::OpenUnfinished(found.path);
    if (!journal) continue;
    if (answer == Offer::Discard) {
      // Deleting cannot be undone: No is the default here.
      QMessageBox confirm(QMessageBox::Warning, FromUtf8(kConfirmCaption),
                          FromUtf8(DiscardQuestion(found)), QMessageBox::Yes | QMessageBox::No,
                          &window);
      confirm.setDefaultButton(QMessageBox::No);
      if (confirm.exec() == QMessageBox::Yes) journal->Remove();
      continue;
    }
    bool restored = false;
    window.RunCommand(
        [&] { restored = RestoreReceive(window.CurrentJob(), window.Prompts(), journal); });
    if (restored) return;
  }
}

}  // namespace ostrel
