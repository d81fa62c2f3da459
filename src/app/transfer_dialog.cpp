#include "app/transfer_dialog.h"

#include <algorithm>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include "app/gbk_text.h"
#include "app/message_box.h"
#include "app/serial_settings_dialog.h"
#include "app/settings_location.h"
#include "app/window_place.h"
#include "serial/qt_serial_port.h"

namespace ostrel {

namespace {

class RealClock : public TransferClock {
 public:
  RealClock() { started_.start(); }
  std::int64_t NowMs() override { return started_.elapsed(); }
  void Sleep(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }

 private:
  QElapsedTimer started_;
};

TransferClock* chosenClock = nullptr;

TransferClock& CurrentClock() {
  static RealClock real;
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
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(FromUtf8(kTransferCaption));
  // Always on top, a title but no system buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  setWindowModality(Qt::ApplicationModal);

  Label1 = new QLabel(FromUtf8(kTextTransferring), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(FromUtf8(kTextRecordsLabel), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(QStringLiteral("0"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setMinimumWidth(Label3->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
  Button1 = new QPushButton(QStringLiteral("取 消"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  connect(Button1, &QPushButton::clicked, this, &TransferDialog::Button1Click);

  LabelWaiting = new QLabel(this);
  LabelWaiting->setObjectName(QStringLiteral("LabelWaiting"));
  LabelWaiting->setWordWrap(true);
  LabelWaiting->hide();

  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0, 1, 3);
  layout->addWidget(LabelWaiting, 1, 0, 1, 3);
  layout->addWidget(Label2, 2, 0);
  layout->addWidget(Label3, 2, 1);
  layout->addWidget(Button1, 3, 1, Qt::AlignHCenter);
  layout->setColumnStretch(2, 1);
  setMinimumWidth(Label1->sizeHint().width() + 60);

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
}

void TransferDialog::ShowPortWarning() {
  // The fixed warning, then which port and why.
  const std::string port = protocol_ != nullptr ? protocol_->Settings().port : std::string();
  ShowMessageBox(this, FromUtf8(PortOpenFailureText(port, port_.OpenFailure())),
                 FromUtf8(kCaptionWarning), MessageIcon::Warning, QMessageBox::Ok);
}

void TransferDialog::SetStatusText(std::string_view text) {
  Label1->setText(FromUtf8(text));
  ShowWaiting();
  Label1->repaint();
}

void TransferDialog::SetRecordCount(std::int32_t count) {
  if (job_.Direction == TransferDirection::Send) {
    Label3->setText(FromUtf8(SendCountText(count, job_.JobLines.size())));
  } else {
    Label3->setText(QString::number(count));
  }
  if (count > 0) ShowWaiting();
  // The count moves while records arrive, even where no events run.
  Label3->repaint();
}

void TransferDialog::ShowWaiting() {
  // Only a receive waits for the instrument to begin; once a record has
  // come, or the transfer is over, there is nothing to tell.
  const bool waiting = job_.Direction == TransferDirection::Receive && protocol_ != nullptr &&
                       protocol_->PortOpened() && !protocol_->Closed() &&
                       protocol_->RecordCount() == 0 &&
                       Label1->text() == FromUtf8(kTextTransferring);
  const bool quiet = !waitNotice_.empty() && protocol_ != nullptr && !protocol_->Closed();
  if (!waiting && !quiet) {
    if (LabelWaiting->isVisible()) LabelWaiting->hide();
    return;
  }
  if (waiting && waitingSince_ < 0) waitingSince_ = NowMs();
  const QString text =
      FromUtf8(waiting ? ReceiveWaitingText(NowMs() - waitingSince_) : waitNotice_);
  if (LabelWaiting->text() != text) LabelWaiting->setText(text);
  if (!LabelWaiting->isVisible()) {
    LabelWaiting->show();
    adjustSize();
  }
}

void TransferDialog::ProcessEvents() {
  ShowWaiting();
  emit EventsLetRun(protocol_ != nullptr && protocol_->State() == TransferState::Busy);
  QCoreApplication::processEvents();
}

void TransferDialog::WaitPainted(int ms) {
  const std::int64_t deadline = clock_.NowMs() + ms;
  auto left = [&] { return std::max<std::int64_t>(deadline - clock_.NowMs(), 0); };
  while (left() > 0) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                    static_cast<int>(std::min<std::int64_t>(left(), 50)));
    if (left() > 0) clock_.Sleep(static_cast<int>(std::min<std::int64_t>(left(), 20)));
  }
}

void TransferDialog::Pause(int ms) { WaitPainted(ms); }

void TransferDialog::DisplayWait(int ms) { WaitPainted(ms); }

std::int64_t TransferDialog::NowMs() { return clock_.NowMs(); }

void TransferDialog::Attach(TransferProtocol* protocol) { protocol_ = protocol; }

void TransferDialog::WaitNotice(TransferWait what, std::int64_t silentMs) {
  waitNotice_ = what == TransferWait::None ? std::string() : WaitNoticeText(what, silentMs);
  ShowWaiting();
  // Also told inside a record step, where no events run.
  LabelWaiting->repaint();
}

void TransferDialog::Button1Click() {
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

TransferDialogFn DesktopTransferDialog(QWidget* parent) {
  return [parent](Job& job) {
    QtSerialPort port;
    TransferDialog dialog(job, port, AppSettingsDirs(), SystemSerialPortInfos(), parent);
    return dialog.Run();
  };
}

}  // namespace ostrel
