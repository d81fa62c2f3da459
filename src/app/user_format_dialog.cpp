#include "app/user_format_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "app/gbk_limit.h"
#include "app/gbk_text.h"
#include "app/message_box.h"
#include "app/window_place.h"

namespace ostrel {

UserFormatDialog::UserFormatDialog(SettingsDirs dirs, QWidget* parent) : QDialog(parent), dirs_(std::move(dirs)) {
  setObjectName(QStringLiteral("userFormatDialog"));
  setWindowTitle(QStringLiteral("自定义数据格式"));
  setModal(true);

  formatGroup_ = new QGroupBox(QStringLiteral("数据格式"), this);
  formatGroup_->setObjectName(QStringLiteral("formatGroup"));
  auto* grid = new QGridLayout(formatGroup_);

  QStringList items;
  for (std::string_view item : kPointFieldItems) items << FromUtf8(item);
  for (int tag = 0; tag < 5; ++tag) {
    auto* label = new QLabel(QStringLiteral("字段%1").arg(tag + 1), formatGroup_);
    auto* box = new QComboBox(formatGroup_);
    box->setObjectName(QStringLiteral("fieldBox%1").arg(tag + 1));
    box->setProperty("tag", tag);
    box->setEditable(true);
    // Typed text stays typed text: it never becomes a sixth item.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    fieldBoxes_[tag] = box;
    grid->addWidget(label, 0, tag);
    grid->addWidget(box, 1, tag);
  }

  auto* nameLabel = new QLabel(QStringLiteral("数据格式名"), formatGroup_);
  formatNameEdit_ = new QLineEdit(QStringLiteral("自定义1"), formatGroup_);
  formatNameEdit_->setObjectName(QStringLiteral("formatNameEdit"));
  LimitGbkBytes(formatNameEdit_, static_cast<int>(kFormatNameMaxBytes));
  auto* extLabel = new QLabel(QStringLiteral("文件扩展名"), formatGroup_);
  extensionEdit_ = new QLineEdit(QStringLiteral("dat"), formatGroup_);
  extensionEdit_->setObjectName(QStringLiteral("extensionEdit"));
  LimitGbkBytes(extensionEdit_, static_cast<int>(kFileExtMaxBytes));
  addSequenceCheck_ = new QCheckBox(QStringLiteral("添加序号"), formatGroup_);
  addSequenceCheck_->setObjectName(QStringLiteral("addSequenceCheck"));
  grid->addWidget(nameLabel, 2, 0);
  grid->addWidget(formatNameEdit_, 2, 1, 1, 2);
  grid->addWidget(extLabel, 2, 3);
  grid->addWidget(extensionEdit_, 2, 4);
  grid->addWidget(addSequenceCheck_, 3, 0, 1, 2);

  okButton_ = new QPushButton(QStringLiteral("确 定"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("取消"), this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  connect(okButton_, &QPushButton::clicked, this, &UserFormatDialog::storeFormat);
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(formatGroup_);
  layout->addLayout(buttons);

  // The stored definition, or the initial values when there is none.
  const UserFormatDialogValues values = OpenUserFormatDialog(dirs_);
  formatNameEdit_->setText(FromGbk(values.name));
  extensionEdit_->setText(FromGbk(values.ext));
  addSequenceCheck_->setChecked(values.addSequence);
  for (int tag = 0; tag < 5; ++tag) fieldBoxes_[tag]->setCurrentIndex(values.selected[tag]);

  adjustSize();
  CentreOnScreen(*this);
}

UserFormatDialogValues UserFormatDialog::Values() const {
  UserFormatDialogValues values;
  values.name = ToGbk(formatNameEdit_->text());
  values.ext = ToGbk(extensionEdit_->text());
  for (int tag = 0; tag < 5; ++tag) {
    // The shown text decides: text typed over the list selects the item it
    // names, or none.
    const QComboBox* box = fieldBoxes_[tag];
    values.selected[tag] = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  }
  values.addSequence = addSequenceCheck_->isChecked();
  return values;
}

void UserFormatDialog::storeFormat() {
  // A definition that could not be read back is refused here, with what is
  // wrong named, rather than stored for Export to drop silently later.
  const UserFormatProblem problem = CheckUserFormatDialog(Values());
  if (!problem.message.empty()) {
    ShowMessageBox(this, QString::fromUtf8(problem.message), QStringLiteral("提示"),
                   MessageIcon::Information, QMessageBox::Ok);
    QWidget* culprit = problem.position >= 0 ? static_cast<QWidget*>(fieldBoxes_[problem.position])
                                             : static_cast<QWidget*>(formatNameEdit_);
    culprit->setFocus();
    return;
  }
  try {
    WriteUserDefinedFormat(UserFormatFromDialog(Values()), dirs_);
  } catch (const std::exception& failure) {
    // The settings could not be written: say so and leave the dialog open,
    // so the user can try again or cancel.
    ShowFailure(QString::fromUtf8(failure.what()));
    return;
  }
  accept();
}

}  // namespace ostrel
