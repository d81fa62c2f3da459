#include "plan/plan_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "base/line_file.h"
#include "document/plan_geometry.h"
#include "plan/plan_page.h"
#include "plan/plan_renderer.h"
#include "plan/plan_svg.h"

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
  if (EndsWithNoCase(path, ".pdf")) return PlanFileKind::Pdf;
  return PlanFileKind::None;
}

void WritePlanFile(const PointTable& table, const std::string& path, QSize size, bool colourByCode) {
  const PlanFileKind kind = PlanFileKindOf(path);
  if (kind != PlanFileKind::Svg && kind != PlanFileKind::Png) throw std::runtime_error("the picture's name must end in .svg or .png");
  if (size.width() < 1 || size.height() < 1) throw std::runtime_error("the picture has no size");
  RequireGuiApplication();

  PlanRenderer renderer;
  renderer.SetPoints(table);
  PlanPaintOptions options;
  options.colourByCode = colourByCode;
  const PlanView view = renderer.FitAll(size.width(), size.height(), options);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (kind == PlanFileKind::Svg) {
    PaintSvgPicture(buffer, size, [&](QPainter& painter) { renderer.Paint(painter, view, options); });
  } else {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw std::runtime_error("not enough memory for a picture of this size");
    {
      QPainter painter(&image);
      renderer.Paint(painter, view, options);
    }
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("the PNG picture could not be made");
  }
  buffer.close();
  WriteFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

namespace {

// The paper's margins, kept clear by the printer as by the PDF.
constexpr double kPaperMarginMm = 10;

QPageLayout PaperLayout(Paper paper, QPageLayout::Orientation orientation) {
  return QPageLayout(QPageSize(paper == Paper::A3 ? QPageSize::A3 : QPageSize::A4), orientation,
                     QMarginsF(kPaperMarginMm, kPaperMarginMm, kPaperMarginMm, kPaperMarginMm),
                     QPageLayout::Millimeter);
}

const char* PaperName(Paper paper) { return paper == Paper::A3 ? "A3" : "A4"; }

}  // namespace

double WritePlanPdf(const PointTable& table, const std::string& path, const PlanPdfRequest& request) {
  RequireGuiApplication();
  PlanRenderer renderer(PlanLabelFont(kPageLabelSize));
  renderer.SetPoints(table);
  PlanPaintOptions options;
  options.colourByCode = request.colourByCode;
  // Upright or across: whichever takes the job at the larger scale.
  QPageLayout layout = PaperLayout(request.paper, QPageLayout::Portrait);
  PageFit fit = FitPlanPage(renderer, layout.paintRect(QPageLayout::Millimeter).size(), options);
  const QPageLayout across = PaperLayout(request.paper, QPageLayout::Landscape);
  const PageFit acrossFit = FitPlanPage(renderer, across.paintRect(QPageLayout::Millimeter).size(), options);
  if (acrossFit.scale > fit.scale * (1 + 1e-9)) {
    layout = across;
    fit = acrossFit;
  }
  const bool anyPoint = !renderer.Points().points.empty();
  // The largest map scale that fits: 1:N with the smallest such N.
  const double fitting = anyPoint ? StandardScaleDenominator(PageScale(1) / fit.scale) : 1000;
  double denominator = fitting;
  if (request.denominator > 0) {
    denominator = request.denominator;
    if (anyPoint && PageScale(denominator) > fit.scale * (1 + 1e-9)) {
      throw PlanDoesNotFit("at " + ScaleText(denominator).toStdString() + " the job does not fit on " +
                           PaperName(request.paper) + "; it fits at " + ScaleText(fitting).toStdString() +
                           " or any smaller scale");
    }
  }

  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(layout);
    pdf.setTitle(request.jobName.isEmpty() ? QStringLiteral("Ostrel-Com plan") : request.jobName);
    pdf.setCreator(QStringLiteral("Ostrel-Com"));
    QPainter painter;
    if (!painter.begin(&pdf)) throw std::runtime_error("the PDF could not be started");
    // Page units (quarter millimetres) from the printable area's corner.
    const double perUnit = pdf.resolution() / 25.4 / kPageUnitsPerMm;
    painter.scale(perUnit, perUnit);
    PaintPlanPage(painter, renderer, layout.paintRect(QPageLayout::Millimeter).size(), fit.centre, denominator,
                  {request.jobName, request.date}, options);
    painter.end();
  }
  buffer.close();
  WriteFileSafely(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return denominator;
}

void RequireGuiApplication() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
    throw std::logic_error("drawing needs a Qt GUI application object, and none exists");
}

}  // namespace ostrel
