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
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("通讯设置"));
  // A dialog border with the close box only.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);

  GroupBox1 = new QGroupBox(QStringLiteral("设  置"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox2 = new QComboBox(GroupBox1);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  auto* form = new QFormLayout(GroupBox1);
  form->addRow(QStringLiteral("串  口"), ComboBox1);
  form->addRow(QStringLiteral("波特率"), ComboBox2);

  // Each port with what the system says about it; a stored port the system
  // does not report is marked. A device path can be typed in.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  ComboBox1->setMinimumContentsLength(12);
  for (const PortEntry& entry : logic_->Entries())
    ComboBox1->addItem(QString::fromStdString(entry.label), QString::fromStdString(entry.name));
  for (const PortSettingsDialog::BaudEntry& entry : PortSettingsDialog::kBaudEntries)
    ComboBox2->addItem(QString::fromLatin1(entry.text));
  // Showing the loaded settings is not a change of them.
  ComboBox1->setCurrentIndex(logic_->SelectedPort());
  ComboBox2->setCurrentIndex(logic_->SelectedBaud());
  connect(ComboBox1, &QComboBox::activated, this, &SerialSettingsDialog::ComboBox1Change);
  connect(ComboBox2, &QComboBox::activated, this, &SerialSettingsDialog::ComboBox1Change);
  connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, &SerialSettingsDialog::ComboBox1Typed);

  Button1 = new QPushButton(QStringLiteral("确 定"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &SerialSettingsDialog::Button1Click);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);

  adjustSize();
  CentreOnScreen(*this);
}

SerialSettingsDialog::~SerialSettingsDialog() = default;

void SerialSettingsDialog::ComboBox1Change() {
  // The box shows either an entry as listed or a port the user typed.
  const int index = ComboBox1->currentIndex();
  if (index >= 0 && ComboBox1->currentText() == ComboBox1->itemText(index)) {
    logic_->SelectPort(index);
  } else {
    logic_->TypePort(ComboBox1->currentText().toStdString());
  }
  logic_->SelectBaud(ComboBox2->currentIndex());
}

void SerialSettingsDialog::ComboBox1Typed(const QString& text) {
  logic_->TypePort(text.toStdString());
}

void SerialSettingsDialog::Button1Click() {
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
