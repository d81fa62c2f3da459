#include "app/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ostrel {

void CentreOnScreen(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window.move(screen->availableGeometry().center() - window.rect().center());
}

QRect FitIntoRoom(const QRect& wanted, const QMargins& frame, const QRect& room) {
  const int width = std::min(wanted.width(), room.width() - frame.left() - frame.right());
  const int height = std::min(wanted.height(), room.height() - frame.top() - frame.bottom());
  QRect fitted(wanted.topLeft(), QSize(std::max(width, 1), std::max(height, 1)));
  // The frame's outer edges within the room, the top-left corner first so
  // that the title bar stays reachable.
  const int right = room.right() - frame.right() - fitted.width() + 1;
  const int bottom = room.bottom() - frame.bottom() - fitted.height() + 1;
  fitted.moveLeft(std::max(std::min(fitted.left(), right), room.left() + frame.left()));
  fitted.moveTop(std::max(std::min(fitted.top(), bottom), room.top() + frame.top()));
  return fitted;
}

QRect FirstWindowPlace(const QSize& least, const QMargins& frame, const QRect& room) {
  const int roomWidth = room.width() - frame.left() - frame.right();
  const int roomHeight = room.height() - frame.top() - frame.bottom();
  const int width = std::max(1, std::min(std::max(room.width() * 4 / 5, least.width()), roomWidth));
  const int height = std::max(1, std::min(std::max(room.height() * 4 / 5, least.height()), roomHeight));
  // The frame's outer edges centred in the room.
  const int left = room.left() + (room.width() - width - frame.left() - frame.right()) / 2 + frame.left();
  const int top = room.top() + (room.height() - height - frame.top() - frame.bottom()) / 2 + frame.top();
  return QRect(left, top, width, height);
}

void FitOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                 outer.right() - inner.right(), outer.bottom() - inner.bottom());
  // Not yet framed by the window system: room for a usual title bar and
  // borders (a little more costs only a few pixels of the table).
  if (frame.isNull() && !window.isVisible()) frame = QMargins(4, 32, 4, 4);
  // A window's position is its frame's; the frame goes around the inside.
  const QPoint corner(frame.left(), frame.top());
  const QRect wanted(window.pos() + corner, window.size());
  const QRect fitted = FitIntoRoom(wanted, frame, screen->availableGeometry());
  if (fitted.size() != window.size()) window.resize(fitted.size());
  if (fitted.topLeft() != wanted.topLeft()) window.move(fitted.topLeft() - corner);
}

}  // namespace ostrel
