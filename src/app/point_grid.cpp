#include "app/point_grid.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace ostrel {

// ---- CellDelegate -------------------------------------------------------------

CellDelegate::CellDelegate(PointGridView* view) : QStyledItemDelegate(view), view_(view) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  editor->setAttribute(Qt::WA_InputMethodEnabled, false);
  editor->setContextMenuPolicy(Qt::NoContextMenu);
  QPersistentModelIndex cell(index);
  QAbstractItemModel* model = view_->model();
  connect(editor, &QLineEdit::textEdited, editor, [model, cell](const QString& text) {
    if (cell.isValid()) model->setData(cell, text, Qt::EditRole);
  });
  view_->EditorCreated(editor);
  if (view_->editorOpened) view_->editorOpened(index.column(), index.row() + 1);
  return editor;
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QLineEdit*>(object);
  if (editor && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                 event->type() == QEvent::Drop)) {
    // A job file is the window's to open, not text for the cell.
    if (view_->fileDrop && view_->fileDrop(static_cast<QDropEvent*>(event))) return true;
  }
  if (editor && event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Left unaccepted, the key goes on to the menu command.
    if (view_->isCommandShortcut && view_->isCommandShortcut(key)) return true;
  }
  if (editor && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (view_->keyDown && view_->keyDown(key)) return true;
    if (view_->IsCellNavigation(key)) {
      view_->NavigateFromEditor(key);
      return true;
    }
    // Escape would close the editor; the editor stays open in a grid and
    // its cell gets back what it held.
    if (key->key() == Qt::Key_Escape) {
      if (view_->editCancelled) view_->editCancelled();
      return true;
    }
    if (view_->keyPressRefused && view_->keyPressRefused(key)) return true;
    return false;  // the line edit takes the key
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- GatedSelectionModel ----------------------------------------------------------

GatedSelectionModel::GatedSelectionModel(QAbstractItemModel* model, PointGridView* view)
    : QItemSelectionModel(model, view), view_(view) {}

void GatedSelectionModel::setCurrentIndex(const QModelIndex& index,
                                          QItemSelectionModel::SelectionFlags command) {
  if (!view_->bypassGate_ && index.isValid() && currentIndex().isValid() &&
      index != currentIndex() && !view_->AllowMove(index))
    return;
  QItemSelectionModel::setCurrentIndex(index, command);
}

// ---- PointGridView --------------------------------------------------------------

PointGridView::PointGridView(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new CellDelegate(this));
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setTabKeyNavigation(true);
  setWordWrap(false);
  // Row numbers down the side, the data rows counted from 1.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  verticalHeader()->setSectionsClickable(false);
  verticalHeader()->setHighlightSections(false);
  verticalHeader()->setMinimumSectionSize(8);
  verticalHeader()->setDefaultSectionSize(22);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(false);
}

void PointGridView::SetPointModel(QAbstractItemModel* model) {
  QItemSelectionModel* old = selectionModel();
  setModel(model);
  setSelectionModel(new GatedSelectionModel(model, this));
  delete old;
  // A reset of the model resets the header's sections too.
  connect(model, &QAbstractItemModel::modelReset, this, &PointGridView::FitColumns);
}

void PointGridView::EditorCreated(QLineEdit* editor) { editor_ = editor; }

void PointGridView::SetBaseColumnWidths(const std::array<int, 5>& widths) {
  baseWidths_ = widths;
  FitColumns();
}

bool PointGridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) FitColumns();
  return QTableView::viewportEvent(event);
}

void PointGridView::FitColumns() {
  if (!model()) return;
  int base = 0;
  for (const int w : baseWidths_) base += w;
  if (base <= 0) return;
  const int available = viewport()->width();
  const int columns = std::min<int>(model()->columnCount(), static_cast<int>(baseWidths_.size()));
  int used = 0;
  for (int col = 0; col < columns; ++col) {
    int width = baseWidths_[static_cast<std::size_t>(col)];
    if (available > base) {
      // The last column takes what rounding leaves, so the columns end
      // exactly at the table's right edge.
      width = col == columns - 1 ? available - used
                                 : width * available / base;
    }
    used += width;
    if (columnWidth(col) != width) setColumnWidth(col, width);
  }
}

void PointGridView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  KeepWholeColumnAtLeft();
}

void PointGridView::updateGeometries() {
  QTableView::updateGeometries();
  KeepWholeColumnAtLeft();
}

void PointGridView::KeepWholeColumnAtLeft() {
  if (horizontalScrollMode() != QAbstractItemView::ScrollPerItem || !model()) return;
  QHeaderView* header = horizontalHeader();
  // Scrolled by whole columns, the scroll bar's value is the first column shown.
  const int first = horizontalScrollBar()->value();
  if (first < 0 || first >= header->count()) return;
  const int position = header->sectionPosition(header->logicalIndex(first));
  if (header->offset() == position) return;
  header->setOffset(position);
  viewport()->update();
  updateEditorGeometries();
}

QLineEdit* PointGridView::Editor() const { return editor_.data(); }

int PointGridView::CurrentCol() const { return currentIndex().isValid() ? currentIndex().column() : 0; }
int PointGridView::CurrentRow() const { return currentIndex().isValid() ? currentIndex().row() + 1 : 1; }

void PointGridView::ShowCurrentCell(int col, int row) {
  if (!model()) return;
  const QModelIndex target = model()->index(row - 1, col);
  if (!target.isValid()) return;
  if (target == currentIndex()) return;
  DropEditor();
  bypassGate_ = true;
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  bypassGate_ = false;
}

void PointGridView::DropEditor() {
  if (QLineEdit* editor = editor_.data()) {
    editor_.clear();
    ++holdEditor_;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    --holdEditor_;
  }
}

void PointGridView::OpenEditor() {
  if (!isVisible() || !currentIndex().isValid()) return;
  if (editor_ && state() == QAbstractItemView::EditingState) return;
  edit(currentIndex(), QAbstractItemView::AllEditTriggers, nullptr);
}

void PointGridView::FocusCell() {
  if (QLineEdit* editor = editor_.data()) {
    editor->setFocus();
    return;
  }
  setFocus();
  OpenEditor();
}

bool PointGridView::AllowMove(const QModelIndex& to) {
  DropEditor();
  ++holdEditor_;
  const bool allowed = !selectCell || selectCell(to.column(), to.row() + 1);
  --holdEditor_;
  if (!allowed) OpenEditor();
  return allowed;
}

bool PointGridView::IsCellNavigation(const QKeyEvent* event) const {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    case Qt::Key_Home:
    case Qt::Key_End:
      return ctrl;
    case Qt::Key_Left: {
      // At the left end of the text (or with all of it selected) the arrow
      // leaves the cell; elsewhere it moves the text cursor.
      if (!editor_) return true;
      const int start = editor_->hasSelectedText() ? editor_->selectionStart() : editor_->cursorPosition();
      return start == 0;
    }
    case Qt::Key_Right: {
      if (!editor_) return true;
      if (editor_->hasSelectedText())
        return editor_->selectionStart() == 0 && editor_->selectedText().size() == editor_->text().size();
      return editor_->cursorPosition() == editor_->text().size();
    }
    default:
      return false;
  }
}

void PointGridView::NavigateFromEditor(QKeyEvent* event) { QTableView::keyPressEvent(event); }

void PointGridView::keyPressEvent(QKeyEvent* event) {
  if (keyDown && keyDown(event)) return;
  if (keyPressRefused && keyPressRefused(event)) return;
  QTableView::keyPressEvent(event);
}

void PointGridView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex target = indexAt(event->position().toPoint());
  if (target.isValid() && currentIndex().isValid() && target != currentIndex()) {
    if (!AllowMove(target)) {
      event->accept();
      return;
    }
    bypassGate_ = true;
    QTableView::mousePressEvent(event);
    bypassGate_ = false;
    return;
  }
  QTableView::mousePressEvent(event);
}

void PointGridView::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  if (!editor_ && holdEditor_ == 0) OpenEditor();
}

void PointGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (editor == editor_.data()) editor_.clear();
  QTableView::closeEditor(editor, hint);
}

bool PointGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (editingSuspended_) return false;
  return QTableView::edit(index, trigger, event);
}

void PointGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (current.isValid() && cellMoved) cellMoved(current.column(), current.row() + 1);
}

}  // namespace ostrel
