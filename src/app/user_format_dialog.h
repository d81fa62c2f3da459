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

  // The controls as the stored format's values: index of the selected item
  // of each list (-1 when the typed text is none of the items), GBK texts.
  UserFormatDialogValues Values() const;

 public slots:
  // OK: stores the definition and closes, or says what is wrong with it
  // (or why it could not be stored) and stays open.
  void storeFormat();

 private:
  SettingsDirs dirs_;
  // Controls; tests find them by their object names, the same words (the
  // field lists are "fieldBox1" to "fieldBox5").
  QGroupBox* formatGroup_ = nullptr;
  // Output positions 1 to 5; the position is also the list's tag (0 to 4).
  QComboBox* fieldBoxes_[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  QLineEdit* formatNameEdit_ = nullptr;  // at most 30 bytes
  QLineEdit* extensionEdit_ = nullptr;   // at most 3 bytes
  QCheckBox* addSequenceCheck_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace ostrel
