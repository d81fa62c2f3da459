#pragma once
// Where the program's windows open: the main window and every dialog start
// centred on the screen.
class QWidget;

namespace ostrel {

// Moves `window` so that it stands centred in the primary screen's free
// area, at the size it has now (size it first).
void CentreOnScreen(QWidget& window);

}  // namespace ostrel
