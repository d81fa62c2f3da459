#pragma once
// The plan as an SVG picture, one file per system: Qt Svg's generator on
// Linux (plan_svg_posix.cpp); the Windows build of Qt has no Svg module,
// so there a plan is a PNG or a PDF only and an SVG is refused with a word
// (plan_svg_win32.cpp).
#include <QIODevice>
#include <QPainter>
#include <QSize>
#include <functional>

namespace ostrel {

// Paints a picture of `size` pixels with `paint` as SVG into `out`. Throws
// std::runtime_error with a sentence for the user when it cannot.
void PaintSvgPicture(QIODevice& out, QSize size, const std::function<void(QPainter&)>& paint);

}  // namespace ostrel
