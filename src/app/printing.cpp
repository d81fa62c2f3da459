#include "app/printing.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "app/gbk_text.h"
#include "app/native_path.h"
#include "base/platform.h"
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

namespace {

// The pages of the print run the printer asks for: a page range chosen in
// the print dialog, else all (0-based, `last` inclusive).
struct PageSpan {
  int first = 0;
  int last = std::numeric_limits<int>::max();
  bool Holds(int page) const { return page >= first && page <= last; }
};

PageSpan ChosenPages(const QPrinter& printer) {
  PageSpan span;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    span.first = printer.fromPage() - 1;
    if (printer.toPage() >= printer.fromPage()) span.last = printer.toPage() - 1;
  }
  return span;
}

// The job a PDF name was last proposed (or chosen) for.
QString& PdfNameOwner() {
  static QString owner;
  return owner;
}

}  // namespace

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
  // Only the pages asked for are printed, each on a sheet of its own: pages
  // 3 to 5 of 348 come out as three sheets.
  const PageSpan chosen = ChosenPages(printer);
  const int firstPage = std::min(chosen.first, std::max(pages - 1, 0));
  const int lastPage = std::min(chosen.last, pages - 1);
  try {
    StartProgress(progress, "正在打印：页", static_cast<std::uint64_t>(std::max(lastPage - firstPage + 1, 0)));
  } catch (const WorkCancelled&) {
    printer.abort();
    painter.end();
    throw;
  }
  int page = firstPage;  // the page the painter is on
  for (const PrintedText& text : texts) {
    if (text.page < firstPage) continue;
    if (text.page > lastPage) break;
    while (page < text.page) {
      try {
        StepProgress(progress, static_cast<std::uint64_t>(page - firstPage + 1));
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

void PrintKeepingOldFile(QPrinter& printer, const std::function<void()>& paint) {
  const QString target = printer.outputFileName();
  if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty()) {
    paint();
    return;
  }
  // The print run goes to a new file beside the chosen one, which takes
  // its place only once the run is complete: a cancel or a failure leaves
  // the old file as it was, byte for byte.
  QTemporaryFile temp(target + QStringLiteral(".XXXXXX.part"));
  if (!temp.open()) throw std::runtime_error("打印机无法开始打印。无法写入 " + ToUtf8(target));
  const QString tempPath = temp.fileName();
  temp.close();
  // The replacing file keeps what the replaced one allowed, or is readable
  // as any new file.
  const QFileInfo old(target);
  temp.setPermissions(old.exists() ? old.permissions()
                                   : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                         QFile::ReadOther);
  printer.setOutputFileName(tempPath);
  try {
    paint();
  } catch (...) {
    printer.setOutputFileName(target);
    throw;
  }
  printer.setOutputFileName(target);
  if (platform::RenameReplacing(PathFromQString(tempPath), PathFromQString(target)) != 0)
    throw std::runtime_error("无法用打印的结果替换 " + ToUtf8(target));
  temp.setAutoRemove(false);
}

void ProposePdfFile(QPrinter& printer, const QString& job, const QString& proposed) {
  // A PDF name already chosen for this job stays; and where a printer is
  // there to print on, the dialog is not turned to a file unasked.
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat ||
                      QPrinterInfo::availablePrinterNames().isEmpty();
  if (!toFile || proposed.isEmpty()) return;
  if (printer.outputFileName().isEmpty() || PdfNameOwner() != job) {
    printer.setOutputFileName(proposed);
  }
  PdfNameOwner() = job;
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
    // Some pages of a long listing can be printed again.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, kMaxPrintPages);
    return dialog.exec() == QDialog::Accepted;
  };
}

bool PrintJob(const Job& job, QPrinter& printer, const PrintDialogFn& dialog, Progress* progress) {
  if (job.JobLines.empty()) return false;
  printer.setDocName(QString::fromStdString(PrintJobTitle(job)));
  if (!dialog(printer)) return false;
  ProgressScope scope(progress);
  PrintKeepingOldFile(printer, [&] { PaintJobListing(job, printer, progress); });
  return true;
}

}  // namespace ostrel
