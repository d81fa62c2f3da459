#include "app/transfer_dialog.h"

#include <algorithm>
#include <exception>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/gbk_text.h"
#include "app/message_box.h"
#include "app/serial_settings_dialog.h"
#include "app/settings_location.h"
#include "app/system_serial_port.h"
#include "app/window_place.h"

namespace ostrel {

namespace {

TransferClock* chosenClock = nullptr;

TransferClock& CurrentClock() {
  static SteadyClock real;
  return chosenClock != nullptr ? *chosenClock : real;
}

}  // namespace

void SetTransferClock(TransferClock* clock) { chosenClock = clock; }

TransferDialog::TransferDialog(Job& job, SerialPort& port, std::string programDirectory,
               std::string workingDirectory, std::vector<PortInfo> systemPorts, QWidget* parent)
    : TransferDialog(job, port, SettingsDirs{std::move(workingDirectory), std::move(programDirectory)},
             std::move(systemPorts), parent) {}

TransferDialog::TransferDialog(Job& job, SerialPort& port, SettingsDirs dirs, std::vector<PortInfo> systemPorts,
               QWidget* parent)
    : QDialog(parent),
      job_(job),
      port_(port),
      dirs_(std::move(dirs)),
      systemPorts_(std::move(systemPorts)),
      clock_(CurrentClock()) {
  setObjectName(QStringLiteral("transferDialog"));
  setWindowTitle(FromUtf8(kTransferCaption));
  // Always on top, a title but no system buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);

  statusLabel_ = new QLabel(FromUtf8(kTextTransferring), this);
  statusLabel_->setObjectName(QStringLiteral("statusLabel"));
  recordCountCaption_ = new QLabel(FromUtf8(kTextRecordsLabel), this);
  recordCountCaption_->setObjectName(QStringLiteral("recordCountCaption"));
  recordCountLabel_ = new QLabel(QStringLiteral("0"), this);
  recordCountLabel_->setObjectName(QStringLiteral("recordCountLabel"));
  recordCountLabel_->setMinimumWidth(
      recordCountLabel_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
  cancelButton_ = new QPushButton(QStringLiteral("取 消"), this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  connect(cancelButton_, &QPushButton::clicked, this, &TransferDialog::cancelTransfer);

  waitingLabel_ = new QLabel(this);
  waitingLabel_->setObjectName(QStringLiteral("waitingLabel"));
  waitingLabel_->setWordWrap(true);
  waitingLabel_->hide();

  portLabel_ = new QLabel(this);
  portLabel_->setObjectName(QStringLiteral("portLabel"));
  portLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  portLabel_->hide();
  checklistLabel_ = new QLabel(this);
  checklistLabel_->setObjectName(QStringLiteral("checklistLabel"));
  checklistLabel_->setWordWrap(true);
  checklistLabel_->hide();

  auto* layout = new QGridLayout(this);
  layout->addWidget(statusLabel_, 0, 0, 1, 3);
  layout->addWidget(portLabel_, 1, 0, 1, 3);
  layout->addWidget(waitingLabel_, 2, 0, 1, 3);
  layout->addWidget(checklistLabel_, 3, 0, 1, 3);
  layout->addWidget(recordCountCaption_, 4, 0);
  layout->addWidget(recordCountLabel_, 4, 1);
  layout->addWidget(cancelButton_, 5, 1, Qt::AlignHCenter);
  layout->setColumnStretch(2, 1);
  setMinimumWidth(statusLabel_->sizeHint().width() + 60);

  adjustSize();
  CentreOnScreen(*this);
}

TransferResult TransferDialog::Run() {
  finished_ = false;
  show();
  raise();
  QCoreApplication::processEvents();
  TransferResult result = RunTransferDialog(job_, port_, *this);
  finished_ = true;
  hide();
  return result;
}

void TransferDialog::RunPortSettings(PortSettings& settings) {
  SerialSettingsDialog settingsDialog(settings, dirs_, systemPorts_, this);
  settingsDialog.exec();
  // The port about to be opened, named for the user in any case.
  portLabel_->setText(FromUtf8(PortAndRateText(settings)));
  portLabel_->show();
  adjustSize();
}

void TransferDialog::ShowPortWarning() {
  // The fixed warning, then which port and why.
  const std::string port = protocol_ != nullptr ? protocol_->Settings().port : std::string();
  ShowMessageBox(this, FromUtf8(PortOpenFailureText(port, port_.OpenFailure())),
                 FromUtf8(kCaptionWarning), MessageIcon::Warning, QMessageBox::Ok);
}

void TransferDialog::ShowOutcome(TransferOutcome outcome, std::string_view failure) {
  std::string_view text = kTextTransferring;
  switch (outcome) {
    case TransferOutcome::ReceiveEnded: text = kTextReceiveEnded; break;
    case TransferOutcome::SendDone: text = kTextSendDone; break;
    case TransferOutcome::LineError: text = kTextLineError; break;
    case TransferOutcome::RecordNotKept: text = failure; break;
    // The label goes on saying the transfer runs until it closes.
    case TransferOutcome::UnderWay:
    case TransferOutcome::Cancelled:
    // The dialog sets no idle time-out: the user ends a quiet wait.
    case TransferOutcome::TimedOut:
    case TransferOutcome::PortNotOpened:
    case TransferOutcome::NothingToSend: break;
  }
  statusLabel_->setText(FromUtf8(text));
  ShowWaiting();
  statusLabel_->repaint();
}

void TransferDialog::SetRecordCount(std::int32_t count) {
  if (job_.Direction == TransferDirection::Send) {
    recordCountLabel_->setText(FromUtf8(SendCountText(count, job_.JobLines.size())));
  } else {
    recordCountLabel_->setText(QString::number(count));
  }
  if (count > 0) ShowWaiting();
  // The count moves while records arrive, even where no events run.
  recordCountLabel_->repaint();
}

void TransferDialog::ShowWaiting() {
  // Only a receive waits for the instrument to begin; once a record has
  // come, or the transfer is over, there is nothing to tell.
  const bool waiting = job_.Direction == TransferDirection::Receive && protocol_ != nullptr &&
                       protocol_->PortOpened() && !protocol_->Closed() &&
                       protocol_->RecordCount() == 0 &&
                       protocol_->Outcome() == TransferOutcome::UnderWay;
  const bool quiet = !waitNotice_.empty() && protocol_ != nullptr && !protocol_->Closed();
  // Once the line has been quiet long enough for a notice, what to check,
  // until it speaks again.
  if (!quiet && checklistLabel_->isVisible()) checklistLabel_->hide();
  if (quiet && protocol_->PortOpened() && checklistLabel_->isHidden()) {
    checklistLabel_->setText(FromUtf8(QuietLineChecklist(protocol_->Settings(), job_.Direction)));
    checklistLabel_->show();
    adjustSize();
  }
  if (!waiting && !quiet) {
    if (waitingLabel_->isVisible()) waitingLabel_->hide();
    return;
  }
  if (waiting && waitingSince_ < 0) waitingSince_ = NowMs();
  const QString text =
      FromUtf8(waiting ? ReceiveWaitingText(NowMs() - waitingSince_) : waitNotice_);
  if (waitingLabel_->text() != text) waitingLabel_->setText(text);
  if (!waitingLabel_->isVisible()) {
    waitingLabel_->show();
    adjustSize();
  }
}

void TransferDialog::ProcessEvents() {
  ShowWaiting();
  emit EventsLetRun(protocol_ != nullptr && protocol_->State() == TransferState::Busy);
  QCoreApplication::processEvents();
}

void TransferDialog::Sleep(int ms) {
  const std::int64_t deadline = clock_.NowMs() + ms;
  auto left = [&] { return std::max<std::int64_t>(deadline - clock_.NowMs(), 0); };
  while (left() > 0) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                    static_cast<int>(std::min<std::int64_t>(left(), 50)));
    if (left() > 0) clock_.Sleep(static_cast<int>(std::min<std::int64_t>(left(), 20)));
  }
}

void TransferDialog::DisplayWait(int ms) { Sleep(ms); }

std::int64_t TransferDialog::NowMs() { return clock_.NowMs(); }

void TransferDialog::Attach(TransferProtocol* protocol) { protocol_ = protocol; }

void TransferDialog::WaitNotice(TransferWait what, std::int64_t silentMs) {
  waitNotice_ = what == TransferWait::None ? std::string() : WaitNoticeText(what, silentMs);
  ShowWaiting();
  // Also told inside a record step, where no events run.
  waitingLabel_->repaint();
}

void TransferDialog::cancelTransfer() {
  if (protocol_ != nullptr) protocol_->CancelButton();
}

void TransferDialog::closeEvent(QCloseEvent* event) {
  if (finished_) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TransferDialog::reject() {
  if (finished_) QDialog::reject();
}

PortSettings NextTransferSettings() {
  PortSettings settings;
  try {
    if (LoadStoredPortSettings(settings, AppSettingsDirs())) return settings;
  } catch (const std::exception&) {
    // An unreadable settings file: the dialog starts from the defaults too.
  }
  ApplyDefaultPort(settings, SystemPortInfos());
  return settings;
}

bool RunSerialSettings(QWidget* parent) {
  PortSettings settings;
  SerialSettingsDialog dialog(settings, AppSettingsDirs(), SystemPortInfos(), parent);
  return dialog.exec() == QDialog::Accepted;
}

TransferDialogFn DesktopTransferDialog(QWidget* parent) {
  return [parent](Job& job) {
    const std::unique_ptr<SerialPort> port = MakeSystemSerialPort();
    TransferDialog dialog(job, *port, AppSettingsDirs(), SystemPortInfos(), parent);
    return dialog.Run();
  };
}

}  // namespace ostrel
