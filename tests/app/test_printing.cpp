// Printing to a PDF file and reading the pages back with pdftotext: the
// headings, the numbering and the rows of each page must be those of the
// listing layout, and the Chinese texts must survive.
#include <QDate>
#include <QFont>
#include <QPrinter>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QTest>

#include "app/main_window.h"
#include "app/printing.h"
#include "base/gbk.h"
#include "base/point_record_line.h"
#include "base/progress.h"
#include "support/controls.h"
#include "support/temp_dir.h"

using namespace ostrel;
using ostrel::test::Control;

namespace {

// The pages of a PDF as pdftotext lays them out, each a list of its
// non-blank lines with the trailing blanks removed.
QList<QStringList> PdfPages(const std::string& path) {
  QProcess run;
  run.start("pdftotext", {"-layout", "-enc", "UTF-8", QString::fromStdString(path), "-"});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) return {};
  QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split('\f');
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  QList<QStringList> result;
  for (const QString& page : pages) {
    QStringList lines;
    for (const QString& line : page.split('\n')) {
      if (!line.trimmed().isEmpty()) lines << line.trimmed();
    }
    result << lines;
  }
  return result;
}

// A page's text with runs of blanks shown as one, since the PDF's own
// spacing depends on the font's widths.
QString Words(const QString& line) { return line.simplified(); }

struct PdfPrinter {
  explicit PdfPrinter(const test::TempDir& dir) : path(dir.File("listing.pdf")) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setPageSize(QPageSize(QPageSize::A4));
  }
  int RowsPerPage() {
    return PrintRowsPerPage(PrinterPage(printer), PrinterMeasurer(QFont(), &printer));
  }
  std::string path;
  QPrinter printer;
};

Job PointJob(int count) {
  Job job;
  for (int i = 0; i < count; ++i) {
    const std::string name = i % 2 ? "P" + std::to_string(i + 1) : Utf8ToGbk("点") + std::to_string(i + 1);
    job.JobLines.push_back(BuildPointRecordLine(name, Utf8ToGbk("房角"), std::to_string(1000 + i) + ".000",
                                                "2000.500", "5.250"));
  }
  return job;
}

const QString kStars(58, '*');

// Cancels the work once it starts the step whose text begins with `at`.
class CancellingProgress : public Progress {
 public:
  explicit CancellingProgress(QString at) : at_(std::move(at)) {}

 protected:
  void Changed() override {
    if (!at_.isEmpty() && QString::fromStdString(What()).startsWith(at_)) Cancel();
  }

 private:
  QString at_;
};

}  // namespace

class PrintingTest : public QObject {
  Q_OBJECT

 private slots:
  void pointListingPagesHeadingsAndNumbering() {
    test::TempDir dir;
    PdfPrinter pdf(dir);
    const int perPage = pdf.RowsPerPage() - 6;
    QVERIFY(perPage > 10);
    // Two full pages and three lines on a third.
    const int count = 2 * perPage + 3;
    Job job = PointJob(count);
    job.Caption = "Job1--全站仪坐标记录文件";
    bool asked = false;
    QVERIFY(PrintJob(job, pdf.printer, [&](QPrinter&) { return asked = true; }));
    QVERIFY(asked);
    QCOMPARE(pdf.printer.docName(), QStringLiteral("打印全站仪坐标文件Job1--全站仪坐标记录文件"));

    const QList<QStringList> pages = PdfPages(pdf.path);
    QCOMPARE(pages.size(), 3);
    int number = 1;
    for (int p = 0; p < pages.size(); ++p) {
      // Row 0: the job's name, the date and the page number.
      QString pageLine = pages[p].value(0);
      QVERIFY2(pageLine.startsWith(QStringLiteral("Job1 ")), qPrintable(pageLine));
      QVERIFY2(pageLine.contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
               qPrintable(pageLine));
      QVERIFY2(pageLine.remove(' ').endsWith(QStringLiteral("第%1页/共3页").arg(p + 1)),
               qPrintable(pageLine));
      const QStringList lines = pages[p].mid(1);
      QCOMPARE(lines.value(0), kStars);
      if (p == 0) {
        QCOMPARE(lines.value(1), QStringLiteral("全站仪坐标记录文件"));
      } else {
        QCOMPARE(Words(lines.value(1)), QStringLiteral("* 全站仪坐标记录文件 *"));
      }
      QCOMPARE(lines.value(2), kStars);
      QCOMPARE(Words(lines.value(3)), QStringLiteral("NO. PT CODE N E Z"));
      const int rows = p < 2 ? perPage : 3;
      QCOMPARE(lines.size(), 4 + rows);
      for (int r = 0; r < rows; ++r, ++number) {
        const QString name = number % 2 == 0 ? QStringLiteral("P%1").arg(number)
                                              : QStringLiteral("点%1").arg(number);
        QCOMPARE(Words(lines[4 + r]),
                 QStringLiteral("%1 %2 房角 %3.000 2000.500 5.250").arg(number).arg(name).arg(999 + number));
      }
    }
  }

  // A listing that ends on the last row of a page prints no further page.
  void lastLineOnTheLastRowEndsThePrint() {
    test::TempDir dir;
    PdfPrinter pdf(dir);
    const Job job = PointJob(pdf.RowsPerPage() - 6);
    QVERIFY(PrintJob(job, pdf.printer, [](QPrinter&) { return true; }));
    QCOMPARE(PdfPages(pdf.path).size(), 1);
  }

  void measurementListingIsPlain() {
    test::TempDir dir;
    PdfPrinter pdf(dir);
    const int rows = pdf.RowsPerPage();
    Job job;
    job.PointMode = false;
    job.Caption = "Job1--全站仪测量数据文件";
    for (int i = 0; i < rows + 1; ++i) job.JobLines.push_back(Utf8ToGbk("测站点: S") + std::to_string(i));
    QVERIFY(PrintJob(job, pdf.printer, [](QPrinter&) { return true; }));
    QCOMPARE(pdf.printer.docName(), QStringLiteral("打印文件Job1--全站仪测量数据文件"));
    const QList<QStringList> pages = PdfPages(pdf.path);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].size(), rows);
    QVERIFY(pages[0].first().startsWith(QStringLiteral("Job1")));
    QCOMPARE(Words(pages[0][1]), QStringLiteral("测站点: S0"));
    QCOMPARE(pages[1].size(), 3);
    QVERIFY(QString(pages[1][0]).remove(' ').endsWith(QStringLiteral("第2页/共2页")));
    QCOMPARE(pages[1].mid(1), (QStringList{QStringLiteral("测站点: S%1").arg(rows - 1),
                                           QStringLiteral("测站点: S%1").arg(rows)}));
  }

  // Five-digit row numbers stand apart from the names, and numbers with
  // as many decimals line up on their right edges, so on their points (the
  // words' boxes as pdftotext -bbox gives them).
  void columnsStandApartAndNumbersAlignOnTheirPoints() {
    test::TempDir dir;
    PdfPrinter pdf(dir);
    Job job;
    const char* ns[] = {"7.500", "12345.125", "-3.000", "100.250"};
    for (int i = 0; i < 10003; ++i) {
      job.JobLines.push_back(BuildPointRecordLine("P" + std::to_string(i), "", ns[i % 4],
                                                  "2000.500", "5.250"));
    }
    QVERIFY(PrintJob(job, pdf.printer, [](QPrinter&) { return true; }));
    const QList<QStringList> pages = PdfPages(pdf.path);
    QVERIFY(!pages.isEmpty());
    bool seen = false;
    for (const QString& line : pages.last()) {
      if (line.startsWith(QStringLiteral("10000"))) {
        QVERIFY2(line.simplified().startsWith(QStringLiteral("10000 P9999 ")), qPrintable(line));
        seen = true;
      }
    }
    QVERIFY(seen);
    QProcess run;
    run.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", QString::fromStdString(pdf.path), "-"});
    QVERIFY(run.waitForFinished(60000));
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    QList<double> nRight;
    QList<double> numberRight;
    double nameLeft = 1e9;
    for (auto m = word.globalMatch(html); m.hasNext();) {
      const auto match = m.next();
      const QString text = match.captured(3);
      if (std::find(std::begin(ns), std::end(ns), text.toStdString()) != std::end(ns))
        nRight << match.captured(2).toDouble();
      if (text == QStringLiteral("2") || text == QStringLiteral("12")) numberRight << match.captured(2).toDouble();
      if (text.startsWith('P') && text.size() > 1) nameLeft = std::min(nameLeft, match.captured(1).toDouble());
    }
    QVERIFY(nRight.size() > 10);
    for (double x : nRight) QVERIFY2(std::abs(x - nRight.first()) < 0.5, qPrintable(QString::number(x)));
    // Row numbers right-aligned: 2 and 12 end at the same x, before the names.
    QVERIFY(numberRight.size() >= 2);
    QVERIFY(std::abs(numberRight[0] - numberRight[1]) < 0.5);
    QVERIFY(numberRight[0] < nameLeft);
  }

  void nothingWithoutLinesOrOnCancel() {
    test::TempDir dir;
    PdfPrinter pdf(dir);
    Job empty;
    bool asked = false;
    QVERIFY(!PrintJob(empty, pdf.printer, [&](QPrinter&) { return asked = true; }));
    QVERIFY(!asked);
    QVERIFY(!PrintJob(PointJob(3), pdf.printer, [](QPrinter&) { return false; }));
    QVERIFY(!QFile::exists(QString::fromStdString(pdf.path)));
  }

  // From the window's menu: the real print dialog, answered with OK, prints
  // the job's lines on the program's printer.
  void printFromTheMenu() {
    test::TempDir dir;
    const QString path = QString::fromStdString(dir.File("menu.pdf"));
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    MainWindow window(StartOptions{false, {}});
    window.CurrentJob().JobLines = PointJob(3).JobLines;
    LoadLinesIntoTable(window.CurrentJob());
    QString title;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        title = dialog->printer()->docName();
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }
    });
    answer.start();
    Control<QAction>(window, "printAction")->trigger();
    QCOMPARE(title, QStringLiteral("打印全站仪坐标文件Job1--全站仪坐标记录文件"));
    const QList<QStringList> pages = PdfPages(path.toStdString());
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0].size(), 5 + 3);
  }

  // Print sees the table: points typed since the last load are printed,
  // and a job of typed points only prints at all.
  void printsWhatTheTableShows() {
    struct Case {
      const char* name;
      int loaded;  // points in JobLines and the table before typing
    };
    for (const Case& c : {Case{"typed points only", 0}, Case{"typed after a load", 2}}) {
      test::TempDir dir;
      const QString path = QString::fromStdString(dir.File("typed.pdf"));
      QPrinter& printer = ProgramPrinter();
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      MainWindow window(StartOptions{false, {}});
      Job& job = window.CurrentJob();
      job.JobLines = PointJob(c.loaded).JobLines;
      LoadLinesIntoTable(job);
      const int row = c.loaded + 1;
      job.Table.SetCell(kColName, row, "T1");
      job.Table.SetCell(kColN, row, "10.5");
      job.Table.SetCell(kColE, row, "20.25");
      QTimer answer;
      answer.setInterval(20);
      connect(&answer, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
          QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      });
      answer.start();
      Control<QAction>(window, "printAction")->trigger();
      const QList<QStringList> pages = PdfPages(path.toStdString());
      QVERIFY2(pages.size() == 1, c.name);
      QCOMPARE(pages[0].size(), 5 + c.loaded + 1);
      QCOMPARE(Words(pages[0].last()), QStringLiteral("%1 T1 10.5 20.25 0.000").arg(c.loaded + 1));
      job.Modified = false;
    }
  }

  // Printing over an existing PDF writes beside it and puts the new file
  // in place only when the print is complete: a cancel while laying out or
  // while printing the pages leaves the old file byte for byte (it used to
  // leave an empty one-page PDF), and nothing else stays in the folder.
  void anExistingPdfIsReplacedOnlyByACompletePrint_data() {
    QTest::addColumn<QString>("cancelAt");
    QTest::newRow("cancelled while laying out") << QStringLiteral("正在排版");
    QTest::newRow("cancelled while printing the pages") << QStringLiteral("正在打印");
    QTest::newRow("completed") << QString();
  }
  void anExistingPdfIsReplacedOnlyByACompletePrint() {
    QFETCH(QString, cancelAt);
    test::TempDir dir;
    PdfPrinter pdf(dir);
    const std::string old = "%PDF-1.4\n% the listing printed yesterday, 348 pages\n";
    dir.Write("listing.pdf", old);
    const Job job = PointJob(pdf.RowsPerPage() * 3);
    CancellingProgress progress(cancelAt);
    if (cancelAt.isEmpty()) {
      QVERIFY(PrintJob(job, pdf.printer, [](QPrinter&) { return true; }, &progress));
      QVERIFY(PdfPages(pdf.path).size() >= 3);
    } else {
      QVERIFY_THROWS_EXCEPTION(WorkCancelled, PrintJob(job, pdf.printer, [](QPrinter&) { return true; }, &progress));
      QCOMPARE(test::TempDir::Read(pdf.path), old);
    }
    QCOMPARE(QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("listing.pdf")});
    // The next print goes to the file chosen, as before.
    QCOMPARE(pdf.printer.outputFileName(), QString::fromStdString(pdf.path));
  }

  // Pages 3 to 5 of a listing of 6 or more: three sheets, those pages as
  // the whole print has them.
  void aPageRangePrintsThosePagesOnly() {
    test::TempDir dir;
    PdfPrinter whole(dir);
    const Job job = PointJob(whole.RowsPerPage() * 6);
    QVERIFY(PrintJob(job, whole.printer, [](QPrinter&) { return true; }));
    const QList<QStringList> all = PdfPages(whole.path);
    QVERIFY(all.size() >= 6);
    PdfPrinter some(dir);
    some.path = dir.File("some.pdf");
    some.printer.setOutputFileName(QString::fromStdString(some.path));
    QVERIFY(PrintJob(job, some.printer, [](QPrinter& printer) {
      printer.setPrintRange(QPrinter::PageRange);
      printer.setFromTo(3, 5);
      return true;
    }));
    const QList<QStringList> pages = PdfPages(some.path);
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) QCOMPARE(pages[i], all[i + 2]);
  }

  // From the menu, the print dialog proposes the PDF in the job's folder,
  // named after the job (it proposed the place of an earlier print), and
  // offers the page range.
  void thePdfIsProposedBesideTheJob() {
    test::TempDir dir;
    test::TempDir elsewhere;
    std::string bytes;
    for (const std::string& line : PointJob(3).JobLines) bytes += line + "\r\n";
    const std::string job = dir.Write("SITE.BDT", bytes);
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(elsewhere.File("earlier.pdf")));
    MainWindow window(StartOptions{false, {QString::fromStdString(job)}});
    QString proposed;
    bool pageRange = false;
    int lastPage = 0;
    QTimer answer;
    answer.setInterval(20);
    connect(&answer, &QTimer::timeout, this, [&] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        proposed = dialog->printer()->outputFileName();
        pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        lastPage = dialog->maxPage();
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }
    });
    answer.start();
    Control<QAction>(window, "printAction")->trigger();
    const QString beside = QString::fromStdString(dir.File("SITE.pdf"));
    QCOMPARE(proposed, beside);
    QVERIFY(pageRange);
    QVERIFY(lastPage >= 348);
    QCOMPARE(PdfPages(beside.toStdString()).size(), 1);
    QVERIFY(!QFile::exists(QString::fromStdString(elsewhere.File("earlier.pdf"))));
  }

  void aPrinterThatCannotBeginFails() {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("/nonexistent-folder/listing.pdf");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             PrintJob(PointJob(2), printer, [](QPrinter&) { return true; }));
  }
};

QTEST_MAIN(PrintingTest)
#include "test_printing.moc"
