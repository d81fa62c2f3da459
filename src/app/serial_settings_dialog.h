#pragma once
// SerialSettingsDialog: the serial settings dialog run before every transfer. It works
// directly on the transfer's port settings: the stored settings are loaded
// when it is created, a change of either list takes effect at once, and OK
// also stores them in the settings file of the program's directory.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "link/port_settings.h"

class QComboBox;
class QGroupBox;
class QPushButton;

namespace ostrel {

class SerialSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `systemPorts`: the serial ports the system lists, in the order they are
  // offered. The port list shows each with its description, the stored port
  // even when it is absent, and takes a typed device path.
  SerialSettingsDialog(PortSettings& port, const std::string& programDirectory,
         const std::string& workingDirectory, std::vector<PortInfo> systemPorts,
         QWidget* parent = nullptr);
  // The same with every place of the settings file, the user's folder too.
  SerialSettingsDialog(PortSettings& port, const SettingsDirs& dirs, std::vector<PortInfo> systemPorts,
         QWidget* parent = nullptr);
  ~SerialSettingsDialog() override;

  // ---- controls (their designer names) ----
  QGroupBox* GroupBox1 = nullptr;
  QComboBox* ComboBox1 = nullptr;  // port
  QComboBox* ComboBox2 = nullptr;  // baud rate
  QPushButton* Button1 = nullptr;  // OK

 public slots:
  void ComboBox1Change();
  // A port typed into the port list's box.
  void ComboBox1Typed(const QString& text);
  void Button1Click();

 private:
  std::unique_ptr<PortSettingsDialog> logic_;
};

}  // namespace ostrel
