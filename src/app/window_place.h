#pragma once
// Where the program's windows open: the main window and every dialog start
// centred on the screen, and the main window within the screen's free area
// (the task bar's room left out), its title bar and borders included.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace ostrel {

// Moves `window` so that it stands centred in the primary screen's free
// area, at the size it has now (size it first).
void CentreOnScreen(QWidget& window);

// The place and size (without the frame) of a window asked for at `wanted`
// whose frame adds `frame` around it, so that the window with its frame
// lies within `room`: made smaller where it is larger, then moved in where
// it stands out. A window that fits stays as it is.
QRect FitIntoRoom(const QRect& wanted, const QMargins& frame, const QRect& room);

// The place and size (without the frame) of the main window at its first
// start: about 80 % of the width and height of `room`, never smaller than
// `least` where the room holds that, within the room with its frame, and
// centred in it.
QRect FirstWindowPlace(const QSize& least, const QMargins& frame, const QRect& room);

// FitIntoRoom for `window` on its screen's free area, with its frame as the
// window system has it, or as a title bar and borders usually are before
// the window was first shown.
void FitOnScreen(QWidget& window);

}  // namespace ostrel
