#include "app/printing.h"

#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

#include "app/gbk_text.h"
#include "base/progress.h"

namespace ostrel {

TextMeasurer PrinterMeasurer(const QFont& font, QPaintDevice* device) {
  const QFontMetrics metrics(font, device);
  TextMeasurer measurer;
  measurer.width = [metrics](std::string_view text) {
    return metrics.horizontalAdvance(FromGbk(text));
  };
  // The height of a line of text in the font, whatever the characters.
  measurer.height = [metrics](std::string_view) { return metrics.height(); };
  return measurer;
}

PageSize PrinterPage(const QPrinter& printer) {
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  return {area.width(), area.height()};
}

void PaintJobListing(const Job& job, QPrinter& printer, Progress* progress) {
  QPainter painter;
  if (!painter.begin(&printer))
    throw std::runtime_error("打印机无法开始打印。");
  const QFontMetrics metrics(painter.font(), &printer);
  std::vector<PrintedText> texts;
  try {
    if (job.PointMode) StartProgress(progress, "正在排版：行", job.JobLines.size());
    texts = LayoutJobListing(job, PrinterPage(printer), PrinterMeasurer(painter.font(), &printer),
                             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
                             progress);
  } catch (const WorkCancelled&) {
    printer.abort();
    painter.end();
    throw;
  }
  const int pages = PageCount(texts);
  int page = 0;
  try {
    StartProgress(progress, "正在打印：页", static_cast<std::uint64_t>(pages));
  } catch (const WorkCancelled&) {
    printer.abort();
    painter.end();
    throw;
  }
  for (const PrintedText& text : texts) {
    while (page < text.page) {
      try {
        StepProgress(progress, static_cast<std::uint64_t>(page + 1));
      } catch (const WorkCancelled&) {
        // Nothing of the print run goes to the printer.
        printer.abort();
        painter.end();
        throw;
      }
      if (!printer.newPage()) {
        painter.end();
        throw std::runtime_error("打印机无法开始新的一页。");
      }
      ++page;
    }
    // The layout places the top of each text; the painter wants its baseline.
    painter.drawText(QPoint(text.x, text.y + metrics.ascent()), FromGbk(text.text));
  }
  painter.end();
}

QPrinter& ProgramPrinter() {
  // Never destroyed: it outlives the application object.
  static QPrinter* printer = new QPrinter;
  return *printer;
}

PrintDialogFn StandardPrintDialog(QWidget* parent) {
  return [parent](QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printDialog"));
    return dialog.exec() == QDialog::Accepted;
  };
}

bool PrintJob(const Job& job, QPrinter& printer, const PrintDialogFn& dialog, Progress* progress) {
  if (job.JobLines.empty()) return false;
  printer.setDocName(QString::fromStdString(PrintJobTitle(job)));
  if (!dialog(printer)) return false;
  ProgressScope scope(progress);
  PaintJobListing(job, printer, progress);
  return true;
}

}  // namespace ostrel
