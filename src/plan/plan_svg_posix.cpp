#include "plan/plan_svg.h"

#include <QSvgGenerator>
#include <stdexcept>

namespace ostrel {

void PaintSvgPicture(QIODevice& out, QSize size, const std::function<void(QPainter&)>& paint) {
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QStringLiteral("Ostrel-Com plan"));
  QPainter painter;
  if (!painter.begin(&svg)) throw std::runtime_error("the SVG picture could not be started");
  paint(painter);
  painter.end();
}

}  // namespace ostrel
