#include "app/message_box.h"

namespace ostrel {

namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None:
      return QMessageBox::NoIcon;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text,
                                           const QString& caption, MessageIcon icon,
                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(QtIcon(icon), caption, text, buttons, parent);
  for (QMessageBox::StandardButton first :
       {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No, QMessageBox::Cancel}) {
    if (buttons & first) {
      box.setDefaultButton(first);
      break;
    }
  }
  if (buttons & QMessageBox::Cancel) box.setEscapeButton(QMessageBox::Cancel);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void ShowFailure(const QString& text, QWidget* parent) {
  ShowMessageBox(parent, text, QStringLiteral("Ostrel-Com"), MessageIcon::Error, QMessageBox::Ok);
}

}  // namespace ostrel
