#pragma once
// UserFormatDialog: the dialog that defines the user's own export format. It opens
// with the stored definition (or its initial values) and stores the
// controls as they stand on OK; Cancel stores nothing.
#include <QDialog>

#include "exchange/user_defined_format.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ostrel {

class UserFormatDialog : public QDialog {
  Q_OBJECT

 public:
  // `dirs`: where the settings file is read from and written to.
  explicit UserFormatDialog(SettingsDirs dirs, QWidget* parent = nullptr);

  // ---- controls (their designer names) ----
  QGroupBox* GroupBox1 = nullptr;
  // Output positions 1 to 5; the position is also the list's tag (0 to 4).
  QComboBox* ComboBox[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  QLineEdit* Edit1 = nullptr;  // format name, at most 30 bytes
  QLineEdit* Edit2 = nullptr;  // file extension, at most 3 bytes
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel

  // The controls as the stored format's values: index of the selected item
  // of each list (-1 when the typed text is none of the items), GBK texts.
  UserFormatDialogValues Values() const;

 public slots:
  void BitBtn1Click();

 private:
  SettingsDirs dirs_;
};

}  // namespace ostrel
