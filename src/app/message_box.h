#pragma once
// The program's message boxes, built in one place so that the commands'
// questions and notices and the failures the program reports all look alike:
// fixed caption, icon and buttons, the first button the default.
#include <QMessageBox>

#include "document/job_prompts.h"

namespace ostrel {

// A message box over `parent`. Returns the button pressed.
QMessageBox::StandardButton ShowMessageBox(QWidget* parent, const QString& text,
                                           const QString& caption, MessageIcon icon,
                                           QMessageBox::StandardButtons buttons);

// A failure with its own text: an error box captioned with the program's
// title, over `parent` (on its own when there is none).
void ShowFailure(const QString& text, QWidget* parent = nullptr);

}  // namespace ostrel
