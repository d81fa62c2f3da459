#include "app/coordinate_system_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/gbk_text.h"

namespace ostrel {

namespace {

// The list item's role that holds the system's code.
constexpr int kCodeRole = Qt::UserRole;
// A search that matches most of the register shows this many at most.
constexpr std::size_t kMostShown = 3000;
const char* const kAutomaticField = "(自动)";

QString ItemText(const gis::SystemEntry& entry) {
  if (entry.code.empty()) return FromUtf8(entry.name);
  QString text = FromUtf8(entry.code) + QStringLiteral("  ") + FromUtf8(entry.name);
  if (!entry.description.empty()) text += QStringLiteral("  —  ") + FromUtf8(entry.description);
  return text;
}

QComboBox* FieldBox(const QString& objectName, const QStringList& fields, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(objectName);
  box->addItem(QString::fromUtf8(kAutomaticField));
  box->addItems(fields);
  return box;
}

}  // namespace

CoordinateSystemDialog::CoordinateSystemDialog(const std::string& current, const QString& purpose,
                                               const QStringList& fields, QWidget* parent, bool offerLocal)
    : QDialog(parent), systems_(gis::ListSystems()), offerLocal_(offerLocal) {
  setObjectName(QStringLiteral("CoordinateSystemDialog"));
  setWindowTitle(QStringLiteral("坐标系"));
  setModal(true);
  // Wide enough for the descriptions of the common systems, within the screen.
  QSize size(900, 520);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);

  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(purpose, this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("SystemSearch"));
  search_->setPlaceholderText(QStringLiteral("EPSG 代码或名称，如 4547、国家2000 114、西安80、UTM 50N"));
  search_->setClearButtonEnabled(true);
  layout->addWidget(search_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("SystemList"));
  list_->setUniformItemSizes(true);
  // Descriptions are read whole: a long one scrolls sideways rather than
  // being cut ("3度带 中…"), and its item's tip holds it all.
  list_->setTextElideMode(Qt::ElideNone);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(list_, 1);

  if (!fields.isEmpty()) {
    auto* form = new QFormLayout;
    nameField_ = FieldBox(QStringLiteral("NameField"), fields, this);
    codeField_ = FieldBox(QStringLiteral("CodeField"), fields, this);
    form->addRow(QStringLiteral("点号字段"), nameField_);
    form->addRow(QStringLiteral("特征码字段"), codeField_);
    layout->addLayout(form);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(search_, &QLineEdit::textChanged, this, &CoordinateSystemDialog::Search);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { ok_->setEnabled(row >= 0); });

  Search(QString());
  SelectCode(current);
  search_->setFocus();
}

void CoordinateSystemDialog::Search(const QString& text) {
  const std::string selected = SystemCode();
  const bool hadSelection = list_->currentRow() >= 0;
  const std::vector<gis::SystemEntry> found = gis::SearchSystems(systems_, text.toStdString());
  list_->clear();
  std::size_t shown = 0;
  for (std::size_t i = 0; i < found.size() && shown < kMostShown; ++i) {
    if (!offerLocal_ && found[i].code.empty()) continue;
    auto* item = new QListWidgetItem(ItemText(found[i]), list_);
    item->setData(kCodeRole, FromUtf8(found[i].code));
    item->setToolTip(item->text());
    ++shown;
  }
  // The first match is the one Enter takes; a selection still listed stays.
  if (!text.isEmpty() || !hadSelection) {
    list_->setCurrentRow(list_->count() > 0 ? 0 : -1);
  } else {
    SelectCode(selected);
  }
  ok_->setEnabled(list_->currentRow() >= 0);
}

void CoordinateSystemDialog::SelectCode(const std::string& code) {
  const QString wanted = FromUtf8(code);
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->data(kCodeRole).toString() == wanted) {
      list_->setCurrentRow(row);
      list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtCenter);
      return;
    }
  }
}

std::string CoordinateSystemDialog::SystemCode() const {
  const QListWidgetItem* item = list_->currentItem();
  return item != nullptr ? item->data(kCodeRole).toString().toStdString() : std::string();
}

QString CoordinateSystemDialog::NameField() const {
  return nameField_ != nullptr && nameField_->currentIndex() > 0 ? nameField_->currentText() : QString();
}

QString CoordinateSystemDialog::CodeField() const {
  return codeField_ != nullptr && codeField_->currentIndex() > 0 ? codeField_->currentText() : QString();
}

}  // namespace ostrel
