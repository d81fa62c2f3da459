#include "plan/plan_svg.h"

#include <stdexcept>

namespace ostrel {

void PaintSvgPicture(QIODevice&, QSize, const std::function<void(QPainter&)>&) {
  throw std::runtime_error("SVG pictures are not made on Windows; name a .png or .pdf file");
}

}  // namespace ostrel
