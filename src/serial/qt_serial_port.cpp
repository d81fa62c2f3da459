#include "serial/qt_serial_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>
#include <stdexcept>

#include "serial/qt_serial_platform.h"

namespace ostrel {

namespace {

QSerialPort::StopBits ToQt(StopBits s) {
  switch (s) {
    case StopBits::OneAndHalf: return QSerialPort::OneAndHalfStop;
    case StopBits::Two: return QSerialPort::TwoStop;
    case StopBits::One: break;
  }
  return QSerialPort::OneStop;
}

QSerialPort::Parity ToQt(Parity p) {
  switch (p) {
    case Parity::Odd: return QSerialPort::OddParity;
    case Parity::Even: return QSerialPort::EvenParity;
    case Parity::Mark: return QSerialPort::MarkParity;
    case Parity::Space: return QSerialPort::SpaceParity;
    case Parity::None: break;
  }
  return QSerialPort::NoParity;
}

QSerialPort::FlowControl ToQt(FlowControl f) {
  switch (f) {
    case FlowControl::Hardware: return QSerialPort::HardwareControl;
    case FlowControl::Software: return QSerialPort::SoftwareControl;
    case FlowControl::None: break;
  }
  return QSerialPort::NoFlowControl;
}

}  // namespace

QtSerialPort::QtSerialPort() : port_(std::make_unique<QSerialPort>()) {
  QObject::connect(port_.get(), &QSerialPort::errorOccurred,
                   [this](QSerialPort::SerialPortError e) { OnError(e); });
}

QtSerialPort::~QtSerialPort() { Close(); }

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
      // Only once per open; the port is closed at the next safe moment
      // (closing inside QSerialPort's own notification is not).
      if (port_->isOpen() && !broken_) {
        broken_ = true;
        lineErrorPending_ = true;
      }
      break;
    default:
      // Time-outs of the waits and modem-line calls a pseudo-terminal does
      // not support are no line errors; open failures are reported by Open.
      break;
  }
}

void QtSerialPort::SettleBrokenLine() {
  if (broken_ && port_->isOpen()) port_->close();
}

bool QtSerialPort::Open(const PortSettings& settings) {
  // QSerialPort's notifiers need the program's application object; the
  // programs' main functions make it, this adapter never does.
  if (QCoreApplication::instance() == nullptr)
    throw std::logic_error("the serial port needs a Qt application object, and none exists");
  Close();
  broken_ = false;
  lineErrorPending_ = false;
  port_->setPortName(QString::fromStdString(settings.port));
  port_->setBaudRate(settings.baudRate);
  port_->setDataBits(static_cast<QSerialPort::DataBits>(std::clamp(settings.dataBits, 5, 8)));
  port_->setParity(ToQt(settings.parity));
  port_->setStopBits(ToQt(settings.stopBits));
  port_->setFlowControl(ToQt(settings.flowControl));
  openFailure_ = {};
  if (!port_->open(QIODevice::ReadWrite)) {
    lastOpenError_ = port_->errorString().toStdString();
    openFailure_ = ExplainOpenFailure(port_->error(), settings.port, lastOpenError_);
    port_->clearError();
    return false;
  }
  // DTR and RTS stay off; a line without modem lines refuses, harmlessly.
  port_->setDataTerminalReady(false);
  if (settings.flowControl != FlowControl::Hardware) port_->setRequestToSend(false);
  port_->clearError();
  return true;
}

void QtSerialPort::Close() {
  if (!port_->isOpen()) return;
  if (!broken_) {
    // Every byte goes out before the port closes.
    QDeadlineTimer deadline(kWriteTotalTimeoutMs);
    while (port_->isOpen() && port_->bytesToWrite() > 0 && !deadline.hasExpired()) {
      if (!port_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
    }
    if (port_->isOpen()) DrainOutput(port_->handle());
  }
  if (port_->isOpen()) port_->close();
}

bool QtSerialPort::IsOpen() const { return port_->isOpen(); }

int QtSerialPort::Read(std::uint8_t* buffer, int count) {
  int have = 0;
  QDeadlineTimer total(kReadTotalTimeoutMs + kReadPerByteTimeoutMs * static_cast<qint64>(count));
  QDeadlineTimer gap;  // runs from the last byte that came
  while (have < count) {
    if (port_->bytesAvailable() > 0) {
      const qint64 n = port_->read(reinterpret_cast<char*>(buffer) + have, count - have);
      if (n > 0) {
        have += static_cast<int>(n);
        gap.setRemainingTime(kReadIntervalTimeoutMs);
      }
      continue;
    }
    // Before the first byte only the whole read's time-out applies; after
    // it a gap longer than the interval ends the read.
    if (!port_->isOpen() || broken_ || total.hasExpired() || (have > 0 && gap.hasExpired())) break;
    qint64 wait = total.remainingTime();
    if (have > 0) wait = std::min<qint64>(wait, gap.remainingTime());
    // In short steps, so that the watch (a cancel, a word about the wait)
    // is heard while the instrument is silent.
    wait = std::min<qint64>(wait, kReadWatchMs);
    port_->waitForReadyRead(static_cast<int>(wait));
    SettleBrokenLine();
    if (port_->bytesAvailable() == 0 && ReadWatchSaysStop()) break;
  }
  return have;
}

void QtSerialPort::Write(const std::uint8_t* bytes, int count) {
  if (!port_->isOpen() || broken_ || count <= 0) return;
  // Straight to the device while Qt holds nothing queued: the bytes leave
  // with one system call right behind what the caller did before (a
  // receive marks its journal just before the acknowledgement byte), with
  // no buffering and no waiting in between. What the device does not take
  // at once, and any error, goes the usual way through Qt.
  if (port_->bytesToWrite() == 0) {
    const int n = WriteStraight(port_->handle(), bytes, count);
    bytes += n;
    count -= n;
    if (count == 0) return;
  }
  port_->write(reinterpret_cast<const char*>(bytes), count);
  QDeadlineTimer deadline(kWriteTotalTimeoutMs + kWritePerByteTimeoutMs * static_cast<qint64>(count));
  while (port_->isOpen() && port_->bytesToWrite() > 0 && !deadline.hasExpired()) {
    if (!port_->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
  }
  SettleBrokenLine();
}

void QtSerialPort::ClearBuffer(bool input, bool output) {
  if (!port_->isOpen()) return;
  QSerialPort::Directions d;
  if (input) d |= QSerialPort::Input;
  if (output) d |= QSerialPort::Output;
  if (d) port_->clear(d);
}

int QtSerialPort::BytesWaiting() {
  if (!port_->isOpen()) return 0;
  // Take in what the system holds right now, without waiting.
  if (!broken_) port_->waitForReadyRead(0);
  SettleBrokenLine();
  return port_->isOpen() ? static_cast<int>(port_->bytesAvailable()) : 0;
}

void QtSerialPort::SetNotices(SerialNotices* notices) { notices_ = notices; }

bool QtSerialPort::PumpNotices(int timeoutMs) {
  if (notices_ == nullptr) return false;
  if (!lineErrorPending_ && port_->isOpen() && port_->bytesAvailable() == 0) {
    port_->waitForReadyRead(std::max(timeoutMs, 0));
    SettleBrokenLine();
  } else if (!lineErrorPending_ && !port_->isOpen()) {
    QThread::msleep(static_cast<unsigned long>(std::max(timeoutMs, 0)));
  }
  if (lineErrorPending_) {
    lineErrorPending_ = false;
    notices_->OnLineError();
    return true;
  }
  const int waiting = BytesWaiting();
  if (waiting > 0) {
    notices_->OnRxChar(waiting);
    return true;
  }
  return false;
}

std::vector<PortInfo> SystemSerialPortInfos() {
  std::vector<PortInfo> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    ports.push_back(PortInfo{info.portName().toStdString(), info.systemLocation().toStdString(),
                             info.description().toStdString(), info.manufacturer().toStdString(),
                             info.hasVendorIdentifier()});
  }
  return OrderPorts(std::move(ports));
}

std::vector<std::string> SystemSerialPorts() {
  std::vector<std::string> names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    names.push_back(info.portName().toStdString());
  }
  return names;
}

}  // namespace ostrel
