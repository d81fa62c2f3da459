#include "plan/plan_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "base/line_file.h"
#include "document/plan_geometry.h"
#include "plan/plan_renderer.h"

namespace ostrel {

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

}  // namespace

PlanFileKind PlanFileKindOf(const std::string& path) {
  if (EndsWithNoCase(path, ".svg")) return PlanFileKind::Svg;
  if (EndsWithNoCase(path, ".png")) return PlanFileKind::Png;
  return PlanFileKind::None;
}

void WritePlanFile(const PointTable& table, const std::string& path, QSize size) {
  const PlanFileKind kind = PlanFileKindOf(path);
  if (kind == PlanFileKind::None) throw std::runtime_error("the picture's name must end in .svg or .png");
  if (size.width() < 1 || size.height() < 1) throw std::runtime_error("the picture has no size");
  RequireGuiApplication();

  PlanRenderer renderer;
  renderer.SetPoints(table);
  const PlanView view = FitAll(renderer.Points().points, size.width(), size.height(),
                               PlanRenderer::kFitMargin);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (kind == PlanFileKind::Svg) {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Ostrel-Com plan"));
    QPainter painter;
    if (!painter.begin(&svg)) throw std::runtime_error("the SVG picture could not be started");
    renderer.Paint(painter, view, {});
    painter.end();
  } else {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw std::runtime_error("not enough memory for a picture of this size");
    {
      QPainter painter(&image);
      renderer.Paint(painter, view, {});
    }
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("the PNG picture could not be made");
  }
  buffer.close();
  WriteFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void RequireGuiApplication() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    throw std::logic_error("drawing needs a Qt GUI application object, and none exists");
}

}  // namespace ostrel
