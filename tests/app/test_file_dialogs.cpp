// The job commands' file dialogs: the titles, filters and default
// extensions they show, and which choice each filter entry stands for.
#include <QTest>
#include <string>
#include <vector>

#include "app/file_filters.h"

using namespace ostrel;

namespace {

// The text has no trailing "|" because the pieces added after it, the user-defined entry and the
// header DXF entry, each bring their own leading one.
const std::string kExportSixEntries =
    "拓普康 GTS700/600/800 Points(*.pts)|*.pts|SCS2002 坐标文件(*.dat)|*.dat|"
    "SV300坐标文件(*.dat)|*.dat|CASS5.X文件(*.DAT)|*.DAT|CSV文件(逗号分隔)(*.CSV)|*.CSV|"
    "AutoCAD DXF 文件(*.DXF)|*.DXF";
// The first five export entries in the same order, without DXF, so entry 5 is CSV in both lists.
const std::string kImportEntries =
    "拓普康 GTS700/600/800 Points(*.pts)|*.pts|SCS2002 坐标文件(*.dat)|*.dat|"
    "SV300坐标文件(*.dat)|*.dat|CASS5.X文件(*.DAT)|*.DAT|CSV文件(逗号分隔)(*.CSV)|*.CSV";

// A failed QCOMPARE returns from this helper only: the test is marked failed, but its caller runs
// on to the next check or case.
void CompareRequest(const FileDialogRequest& r, const char* title, const std::string& filter,
                    const char* defaultExtension, bool confirmOverwrite) {
  // QCOMPARE needs one type on both sides, and std::string compares the text where two char
  // pointers would compare addresses.
  QCOMPARE(r.title, std::string(title));
  QCOMPARE(r.filter, filter);
  QCOMPARE(r.defaultExtension, std::string(defaultExtension));
  QCOMPARE(r.confirmOverwrite, confirmOverwrite);
}

}  // namespace

// The requests are compared as plain data and no dialog opens, so a changed label, pattern or
// entry order shows up here as a text difference.
class TestFileDialogs : public QObject {
  Q_OBJECT

 private slots:
  void openDialog() {
    CompareRequest(OpenDialogRequest(), "打开",
                   "全站仪坐标记录文件(*.BDT)|*.BDT|全站仪测量数据文件(*.TSM)|*.TSM|"
                   "文本文件(*.TXT)|*.TXT",
                   "*.BDT", false);
  }

  // One entry per kind Save As offers, in that order, and back.
  void saveAsDialogForEachView() {
    using K = JobFileKind;
    struct Case {
      std::vector<JobFileKind> kinds;
      std::string filter;
    };
    const Case cases[] = {
        {{K::CoordinateRecord, K::Text}, "全站仪坐标记录文件(*.BDT)|*.BDT|文本文件(*.TXT)|*.TXT"},
        {{K::MeasurementData, K::Text}, "全站仪测量数据文件(*.TSM)|*.TSM|文本文件(*.TXT)|*.TXT"},
        {{K::Text}, "文本文件(*.TXT)|*.TXT"},
    };
    for (const Case& c : cases) {
      const FileDialogRequest r = SaveAsDialogRequest(c.kinds, "Job7");
      // The default extension is "*.BDT" for each list of kinds, even the one that offers only
      // text.
      CompareRequest(r, "另存为", c.filter, "*.BDT", true);
      QCOMPARE(r.fileName, std::string("Job7"));
      // Entries count from 1 and the vector from 0: with two kinds, i = 0 and 1 ask for entries 1
      // and 2.
      for (std::size_t i = 0; i < c.kinds.size(); ++i) {
        QCOMPARE(SaveAsKindOfEntry(c.kinds, static_cast<int>(i) + 1), c.kinds[i]);
      }
      // An entry the dialog does not have falls back to the usual kind.
      QCOMPARE(SaveAsKindOfEntry(c.kinds, 0), c.kinds.front());
      // One past the last entry: 3 for two kinds, 2 for the text-only list.
      QCOMPARE(SaveAsKindOfEntry(c.kinds, static_cast<int>(c.kinds.size()) + 1),
               c.kinds.front());
    }
  }

  void importDialogAndItsEntries() {
    CompareRequest(ImportDialogRequest(), "导入", kImportEntries, "*.pts", false);
    // In the order of kImportEntries. Entries 2 and 3 share the pattern *.dat, so only the entry
    // number tells Scs2002 from Sv300.
    const ImportFormat formats[] = {ImportFormat::Pts, ImportFormat::Scs2002, ImportFormat::Sv300,
                                    ImportFormat::Cass, ImportFormat::Csv};
    for (int entry = 1; entry <= 5; ++entry) {
      QCOMPARE(ImportFormatOfEntry(entry), std::optional(formats[entry - 1]));
    }
    // Unlike Save As, an entry outside 1 to 5 gives an empty optional, not a fallback format.
    QVERIFY(!ImportFormatOfEntry(0));
    QVERIFY(!ImportFormatOfEntry(6));
  }

  // The seventh entry shows the user-defined format; the DXF with a header
  // stays the eighth whatever the seventh is.
  void exportDialogWithTheUserDefinedFormat() {
    struct Case {
      UserDefinedFormat user;
      std::string seventh;
      const char* defaultExtension;
    };
    // The user's extension changes only the seventh pattern, while the default stays "*.pts". An
    // empty extension gives the pattern "*.*" and an empty default.
    const Case cases[] = {
        {ExportFallbackFormat(), "|自定义数据格式(自定义)|*.dat", "*.pts"},
        {UserDefinedFormat{"My Fmt", "txt", {0, 1, 2, 3, 4}, 0}, "|My Fmt(自定义)|*.txt", "*.pts"},
        // The GBK name is shown as the person reads it.
        {UserDefinedFormat{"\xB2\xE2\xC1\xBF", "xyz", {0, 1, 2, 3, 4}, 0}, "|测量(自定义)|*.xyz",
         "*.pts"},
        {UserDefinedFormat{"Any", "", {0, 1, 2, 3, 4}, 0}, "|Any(自定义)|*.*", ""},
    };
    for (const Case& c : cases) {
      CompareRequest(ExportDialogRequest(c.user), "导出为",
                     kExportSixEntries + c.seventh +
                         "|AutoCAD R12 DXF 文件(含文件头)(*.DXF)|*.DXF",
                     c.defaultExtension, true);
    }
  }

  void exportEntries() {
    // Same order as the filter text: entry 6 is the plain DXF, 7 the user-defined format and 8 the
    // DXF with a header.
    const ExportFormat formats[] = {ExportFormat::Pts,  ExportFormat::Scs2002,
                                    ExportFormat::Sv300, ExportFormat::Cass,
                                    ExportFormat::Csv,  ExportFormat::Dxf,
                                    ExportFormat::UserDefined, ExportFormat::DxfHeader};
    for (int entry = 1; entry <= 8; ++entry) {
      QCOMPARE(ExportFormatOfEntry(entry), std::optional(formats[entry - 1]));
    }
    QVERIFY(!ExportFormatOfEntry(0));
    QVERIFY(!ExportFormatOfEntry(9));
  }

  void polarExportDialog() {
    CompareRequest(PolarExportDialogRequest(), "导出为", "极坐标格式数据(*.dat)|*.dat", "*.dat",
                   true);
  }
};

// No application object is created, which is enough while the tests only compare strings and
// enums; a test that makes a widget would need QTEST_MAIN.
QTEST_APPLESS_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
