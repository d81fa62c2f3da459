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
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("自定义数据格式"));
  setModal(true);

  GroupBox1 = new QGroupBox(QStringLiteral("数据格式"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);

  QStringList items;
  for (std::string_view item : kPointFieldItems) items << FromUtf8(item);
  for (int tag = 0; tag < 5; ++tag) {
    auto* label = new QLabel(QStringLiteral("字段%1").arg(tag + 1), GroupBox1);
    auto* box = new QComboBox(GroupBox1);
    box->setObjectName(QStringLiteral("ComboBox%1").arg(tag + 1));
    box->setProperty("tag", tag);
    box->setEditable(true);
    // Typed text stays typed text: it never becomes a sixth item.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    ComboBox[tag] = box;
    grid->addWidget(label, 0, tag);
    grid->addWidget(box, 1, tag);
  }

  auto* nameLabel = new QLabel(QStringLiteral("数据格式名"), GroupBox1);
  Edit1 = new QLineEdit(QStringLiteral("自定义1"), GroupBox1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  LimitGbkBytes(Edit1, static_cast<int>(kFormatNameMaxBytes));
  auto* extLabel = new QLabel(QStringLiteral("文件扩展名"), GroupBox1);
  Edit2 = new QLineEdit(QStringLiteral("dat"), GroupBox1);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  LimitGbkBytes(Edit2, static_cast<int>(kFileExtMaxBytes));
  CheckBox1 = new QCheckBox(QStringLiteral("添加序号"), GroupBox1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  grid->addWidget(nameLabel, 2, 0);
  grid->addWidget(Edit1, 2, 1, 1, 2);
  grid->addWidget(extLabel, 2, 3);
  grid->addWidget(Edit2, 2, 4);
  grid->addWidget(CheckBox1, 3, 0, 1, 2);

  BitBtn1 = new QPushButton(QStringLiteral("确 定"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  connect(BitBtn1, &QPushButton::clicked, this, &UserFormatDialog::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);

  // The stored definition, or the initial values when there is none.
  const UserFormatDialogValues values = OpenUserFormatDialog(dirs_);
  Edit1->setText(FromGbk(values.name));
  Edit2->setText(FromGbk(values.ext));
  CheckBox1->setChecked(values.addSequence);
  for (int tag = 0; tag < 5; ++tag) ComboBox[tag]->setCurrentIndex(values.selected[tag]);

  adjustSize();
  CentreOnScreen(*this);
}

UserFormatDialogValues UserFormatDialog::Values() const {
  UserFormatDialogValues values;
  values.name = ToGbk(Edit1->text());
  values.ext = ToGbk(Edit2->text());
  for (int tag = 0; tag < 5; ++tag) {
    // The shown text decides: text typed over the list selects the item it
    // names, or none.
    const QComboBox* box = ComboBox[tag];
    values.selected[tag] = box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  }
  values.addSequence = CheckBox1->isChecked();
  return values;
}

void UserFormatDialog::BitBtn1Click() {
  // A definition that could not be read back is refused here, with what is
  // wrong named, rather than stored for Export to drop silently later.
  const UserFormatProblem problem = CheckUserFormatDialog(Values());
  if (!problem.message.empty()) {
    ShowMessageBox(this, QString::fromUtf8(problem.message), QStringLiteral("提示"),
                   MessageIcon::Information, QMessageBox::Ok);
    QWidget* culprit = problem.position >= 0 ? static_cast<QWidget*>(ComboBox[problem.position])
                                             : static_cast<QWidget*>(Edit1);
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
