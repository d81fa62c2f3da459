#include "app/serial_settings_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "app/message_box.h"
#include "app/window_place.h"

namespace ostrel {

SerialSettingsDialog::SerialSettingsDialog(PortSettings& port, const std::string& programDirectory,
               const std::string& workingDirectory, std::vector<PortInfo> systemPorts,
               QWidget* parent)
    : SerialSettingsDialog(port, SettingsDirs{workingDirectory, programDirectory}, std::move(systemPorts),
             parent) {}

SerialSettingsDialog::SerialSettingsDialog(PortSettings& port, const SettingsDirs& dirs, std::vector<PortInfo> systemPorts,
               QWidget* parent)
    : QDialog(parent),
      logic_(std::make_unique<PortSettingsDialog>(port, dirs, std::move(systemPorts))) {
  setObjectName(QStringLiteral("serialSettingsDialog"));
  setWindowTitle(QStringLiteral("通讯设置"));
  // A dialog border with the close box only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  settingsGroup_ = new QGroupBox(QStringLiteral("设  置"), this);
  settingsGroup_->setObjectName(QStringLiteral("settingsGroup"));
  portBox_ = new QComboBox(settingsGroup_);
  portBox_->setObjectName(QStringLiteral("portBox"));
  baudBox_ = new QComboBox(settingsGroup_);
  baudBox_->setObjectName(QStringLiteral("baudBox"));
  auto* form = new QFormLayout(settingsGroup_);
  form->addRow(QStringLiteral("串  口"), portBox_);
  form->addRow(QStringLiteral("波特率"), baudBox_);

  // Each port with what the system says about it; a stored port the system
  // does not report is marked. A device path can be typed in.
  portBox_->setEditable(true);
  portBox_->setInsertPolicy(QComboBox::NoInsert);
  portBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  portBox_->setMinimumContentsLength(12);
  for (const PortEntry& entry : logic_->Entries())
    portBox_->addItem(QString::fromStdString(entry.label), QString::fromStdString(entry.name));
  for (const PortSettingsDialog::BaudEntry& entry : PortSettingsDialog::kBaudEntries)
    baudBox_->addItem(QString::fromLatin1(entry.text));
  // Showing the loaded settings is not a change of them.
  portBox_->setCurrentIndex(logic_->SelectedPort());
  baudBox_->setCurrentIndex(logic_->SelectedBaud());
  // A long device path shows from its start.
  portBox_->lineEdit()->setCursorPosition(0);
  connect(portBox_, &QComboBox::activated, this, &SerialSettingsDialog::settingsChosen);
  connect(baudBox_, &QComboBox::activated, this, &SerialSettingsDialog::settingsChosen);
  connect(portBox_->lineEdit(), &QLineEdit::textEdited, this, &SerialSettingsDialog::portTyped);

  okButton_ = new QPushButton(QStringLiteral("确 定"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &SerialSettingsDialog::storeSettings);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(settingsGroup_);
  layout->addLayout(buttons);

  adjustSize();
  CentreOnScreen(*this);
}

SerialSettingsDialog::~SerialSettingsDialog() = default;

void SerialSettingsDialog::settingsChosen() {
  // The box shows either an entry as listed or a port the user typed.
  const int index = portBox_->currentIndex();
  if (index >= 0 && portBox_->currentText() == portBox_->itemText(index)) {
    logic_->SelectPort(index);
  } else {
    logic_->TypePort(portBox_->currentText().toStdString());
  }
  logic_->SelectBaud(baudBox_->currentIndex());
}

void SerialSettingsDialog::portTyped(const QString& text) { logic_->TypePort(text.toStdString()); }

void SerialSettingsDialog::storeSettings() {
  try {
    logic_->Ok();
  } catch (const std::exception& failure) {
    // The settings could not be stored: say so and stay open.
    ShowFailure(QString::fromUtf8(failure.what()));
    return;
  }
  accept();
}

}  // namespace ostrel
