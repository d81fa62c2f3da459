#pragma once
// Printing the job's listing on a QPrinter: the print dialog, then the texts
// that the listing layout places, painted page by page in the printer's
// default font.
#include <functional>

#include "document/job.h"
#include "document/print_layout.h"

class QFont;
class QPaintDevice;
class QPrinter;
class QString;
class QWidget;

namespace ostrel {

class Progress;

// Text measured in `font` on `device` (its pixels), for GBK texts.
TextMeasurer PrinterMeasurer(const QFont& font, QPaintDevice* device);

// The printable area of `printer` in its pixels.
PageSize PrinterPage(const QPrinter& printer);

// Paints the job's listing on `printer` (begin, pages, end). A printer that
// cannot begin or cannot start a new page ends what was begun and throws
// std::runtime_error with a UTF-8 message.
// Pages done go to `progress` (may be null); cancelled, the print run is
// aborted and WorkCancelled thrown.
void PaintJobListing(const Job& job, QPrinter& printer, Progress* progress = nullptr);

// Runs `paint` (one print run on `printer`). A run into a PDF file is
// written to a temporary file in the same folder and put in place of the
// chosen file only when `paint` returns: a cancel (WorkCancelled) or a
// failure leaves an existing file untouched and no temporary file behind.
void PrintKeepingOldFile(QPrinter& printer, const std::function<void()>& paint);

// Before the print dialog: `proposed` (the job's folder, named after it) as
// the PDF file, when the printer prints to a file (or there is no printer
// to print on) and its file was not already chosen for `job` (a key naming
// the job: its file).
void ProposePdfFile(QPrinter& printer, const QString& job, const QString& proposed);

// The most pages the print dialog's page range offers.
inline constexpr int kMaxPrintPages = 99999;

// The program's printer: the user's choice in the print dialog holds for
// the rest of the run.
QPrinter& ProgramPrinter();

// Asks the user for the printer and its settings; false on Cancel.
using PrintDialogFn = std::function<bool(QPrinter&)>;
// The program's own: a modal QPrintDialog over `parent`.
PrintDialogFn StandardPrintDialog(QWidget* parent);

// The Print command: nothing without lines; the print job's title; the
// dialog; the listing of the job's view. Returns whether it printed.
bool PrintJob(const Job& job, QPrinter& printer, const PrintDialogFn& dialog,
              Progress* progress = nullptr);

}  // namespace ostrel
