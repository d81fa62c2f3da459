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

 public slots:
  // A port or baud rate chosen from its list.
  void settingsChosen();
  // A port typed into the port list's box.
  void portTyped(const QString& text);
  // OK: stores the settings and closes, or says why they could not be
  // stored and stays open.
  void storeSettings();

 private:
  // Controls; tests find them by their object names, the same words.
  QGroupBox* settingsGroup_ = nullptr;
  QComboBox* portBox_ = nullptr;
  QComboBox* baudBox_ = nullptr;
  QPushButton* okButton_ = nullptr;
  std::unique_ptr<PortSettingsDialog> logic_;
};

}  // namespace ostrel
