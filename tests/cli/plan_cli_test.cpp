// `ostrel plan`, run as the built program: the SVG and PNG it writes are
// read back (labels where the shared renderer puts them, Chinese names as
// text), the PDF page with pdftotext and pdfinfo (title block, scale,
// paper), the exit codes, and that it needs no display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QDate>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/point_record_line.h"
#include "document/job_commands.h"
#include "base/line_file.h"
#include "plan/plan_file.h"
#include "plan/plan_renderer.h"
#include "cli/run_tool.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

// `ostrel plan args...` run in the test's folder after the environment
// settings `env`.
test::ToolRun RunPlan(const test::TempDir& dir, std::vector<std::string> args,
                      const std::string& env = "") {
  args.insert(args.begin(), "plan");
  return test::RunTool(dir, args, {dir.Path(), env});
}

const std::string kControlPoint = "\xbf\xd8\xd6\xc6\xb5\xe3";  // 控制点 in GBK

// A few points well apart, one with a Chinese name.
std::string JobBytes() {
  std::string bytes;
  bytes += BuildPointRecordLine(kControlPoint, "K1", "3456100.000", "512000.000", "10.000") + "\r\n";
  bytes += BuildPointRecordLine("A1", "", "3456000.000", "512000.000", "11.000") + "\r\n";
  bytes += BuildPointRecordLine("B2", "TREE", "3456000.000", "512150.000", "12.000") + "\r\n";
  bytes += BuildPointRecordLine("C3", "", "3456050.000", "512075.000", "12.000") + "\r\n";
  return bytes;
}

// The labels as the renderer places them in a fitted picture of this size.
std::vector<PlacedLabel> ExpectedLabels(const std::string& jobPath, int width, int height) {
  Job job;
  struct Quiet : JobMessages {
    void ShowMessage(std::string_view, std::string_view, MessageIcon) override {}
    void ShowProgress(std::string_view) override {}
    void ProcessEvents() override {}
  } prompts;
  OpenJobFile(job, prompts, jobPath);
  PlanRenderer renderer;
  renderer.SetPoints(job.Table);
  return renderer.PlaceLabels(renderer.FitAll(width, height), {});
}

struct SvgText {
  QString text;
  QPointF at;  // in the picture's coordinates
};

QTransform ParseTransform(const QString& attribute) {
  static const QRegularExpression matrix(QStringLiteral(R"(matrix\(([^)]*)\))"));
  const QRegularExpressionMatch m = matrix.match(attribute);
  if (!m.hasMatch()) return {};
  const QStringList v = m.captured(1).split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
  if (v.size() != 6) return {};
  return QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                    v[5].toDouble());
}

std::vector<SvgText> ReadSvgTexts(const std::string& path, QSize& size) {
  QFile file(QString::fromStdString(path));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::vector<QTransform> transforms{QTransform()};
  std::vector<SvgText> texts;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QXmlStreamAttributes a = xml.attributes();
      if (xml.name() == QLatin1String("svg")) {
        size = QSize(a.value(QLatin1String("width")).toString().remove(QStringLiteral("mm")).toInt(),
                     a.value(QLatin1String("height")).toString().remove(QStringLiteral("mm")).toInt());
      }
      const QTransform own = ParseTransform(a.value(QLatin1String("transform")).toString());
      if (xml.name() == QLatin1String("text")) {
        const QPointF at(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble());
        const QPointF mapped = (own * transforms.back()).map(at);
        texts.push_back({xml.readElementText(QXmlStreamReader::IncludeChildElements), mapped});
        continue;  // readElementText consumed the end element
      }
      transforms.push_back(own * transforms.back());
    } else if (xml.isEndElement()) {
      transforms.pop_back();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return texts;
}

TEST(PlanCli, SvgLabelsAreTextWhereTheRendererPutsThem) {
  test::TempDir dir;
  const std::string job = dir.Write("job.BDT", JobBytes());
  const std::string out = dir.File("plan.svg");
  const test::ToolRun r = RunPlan(dir, {job, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  QSize size;
  const std::vector<SvgText> texts = ReadSvgTexts(out, size);
  const std::vector<PlacedLabel> expected = ExpectedLabels(job, 1600, 1200);
  ASSERT_EQ(expected.size(), 4u);  // nothing overlaps at this size
  bool chinese = false;
  for (const PlacedLabel& label : expected) {
    bool found = false;
    for (const SvgText& t : texts) {
      if (t.text == label.text && std::abs(t.at.x() - label.baseline.x()) < 0.5 &&
          std::abs(t.at.y() - label.baseline.y()) < 0.5)
        found = true;
    }
    EXPECT_TRUE(found) << label.text.toStdString() << " at " << label.baseline.x() << ","
                       << label.baseline.y();
    chinese = chinese || label.text == QStringLiteral("控制点");
  }
  EXPECT_TRUE(chinese);
  // The scale bar and the north arrow are text too.
  bool north = false;
  for (const SvgText& t : texts) north = north || t.text == QStringLiteral("N");
  EXPECT_TRUE(north);
}

// How much two images differ inside a box: the share of its pixels.
double Difference(const QImage& a, const QImage& b, const QRect& box) {
  int differing = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return static_cast<double>(differing) / (box.width() * box.height());
}

TEST(PlanCli, PngDrawsTheLabelsWhereTheRendererPutsThem) {
  test::TempDir dir;
  const std::string job = dir.Write("job.BDT", JobBytes());
  const std::string out = dir.File("plan.PNG");
  const test::ToolRun r = RunPlan(dir, {job, out, "--size", "800x600"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QImage image(QString::fromStdString(out));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(800, 600));

  // Each label alone, drawn where the renderer places it, gives the same
  // pixels as the picture inside the label's box; drawn a few pixels off,
  // it does not.
  const QFont font = PlanLabelFont();
  const QImage picture = image.convertToFormat(QImage::Format_RGB32);
  auto alone = [&](const PlacedLabel& label, QPointF shift) {
    QImage drawn(image.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(label.baseline + shift, label.text);
    return drawn;
  };
  for (const PlacedLabel& label : ExpectedLabels(job, 800, 600)) {
    const QRect box = label.box.toAlignedRect().intersected(image.rect());
    EXPECT_LT(Difference(picture, alone(label, {}), box), 0.01) << label.text.toStdString();
    EXPECT_GT(Difference(picture, alone(label, {3, 2}), box), 0.05) << label.text.toStdString();
  }
  // The Chinese name is drawn with a face that has its characters (not
  // empty boxes).
  const QRawFont raw = QRawFont::fromFont(font);
  for (const char32_t c : {U'控', U'制', U'点'}) EXPECT_TRUE(raw.supportsCharacter(c));
}

TEST(PlanCli, DefaultSizeAndNoDisplayNeeded) {
  test::TempDir dir;
  const std::string job = dir.Write("job.bdt", JobBytes());
  // No display and a platform that would need one: the tool draws offscreen.
  const test::ToolRun r = RunPlan(dir, {job, "plan.png"}, "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QImage image(QString::fromStdString(dir.File("plan.png")));
  EXPECT_EQ(image.size(), QSize(1600, 1200));
}

TEST(PlanCli, AnEmptyJobStillGivesAPicture) {
  test::TempDir dir;
  const std::string job = dir.Write("empty.BDT", "");
  ASSERT_EQ(RunPlan(dir, {job, "e.svg", "--size", "300x200"}).exitCode, 0);
  QSize size;
  ReadSvgTexts(dir.File("e.svg"), size);
}

TEST(PlanCli, TwoPointsApartAreBothNamed) {
  // A1 at N 1000 E 2000 and B2 at N 1100 E 2100: the picture's corners,
  // next to the scale bar and the north arrow.
  test::TempDir dir;
  const std::string job =
      dir.Write("two.BDT", BuildPointRecordLine("A1", "", "1000.000", "2000.000", "0.000") + "\r\n" +
                               BuildPointRecordLine("B2", "", "1100.000", "2100.000", "0.000") + "\r\n");
  ASSERT_EQ(RunPlan(dir, {job, "two.svg"}).exitCode, 0);
  QSize size;
  QStringList names;
  for (const SvgText& t : ReadSvgTexts(dir.File("two.svg"), size)) names << t.text;
  EXPECT_TRUE(names.contains(QStringLiteral("A1"))) << names.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(names.contains(QStringLiteral("B2"))) << names.join(QLatin1Char(' ')).toStdString();
}

// What poppler reads from a PDF: its text, or its page size and count.
std::string Poppler(const std::string& tool, const std::string& pdf) {
  std::string out;
  const std::string command = tool + (tool == "pdftotext" ? " -enc UTF-8 " : " ") + test::Quote(pdf) +
                              (tool == "pdftotext" ? " -" : "");
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

struct PageCase {
  const char* what;
  std::vector<std::string> flags;
  const char* scale;  // as the title block gives it
  const char* pageSize;  // as pdfinfo gives it
};

class PlanCliPdf : public testing::TestWithParam<PageCase> {};

// The job's extent is 150 m east by 100 m north. At 1:500 that is 300 by
// 200 mm, more than A4's printable 277 by 190 mm across, and fits A3's
// 400 by 277; at 1:1000 (150 by 100 mm) it fits A4, and across the sheet
// it could be drawn larger than upright.
TEST_P(PlanCliPdf, PageWithTitleBlockReadBack) {
  const PageCase& c = GetParam();
  test::TempDir dir;
  const std::string job = dir.Write("site.BDT", JobBytes());
  const std::string out = dir.File("site plan.PDF");
  std::vector<std::string> args{job, out};
  args.insert(args.end(), c.flags.begin(), c.flags.end());
  const std::string before = QDate::currentDate().toString(Qt::ISODate).toStdString();
  const test::ToolRun r = RunPlan(dir, args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string after = QDate::currentDate().toString(Qt::ISODate).toStdString();
  const std::string text = Poppler("pdftotext", out);
  for (const std::string part : {"工程", "site.BDT", "日期", "比例", "控制点", "A1", "B2", "C3", "N"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
  EXPECT_NE(text.find(c.scale), std::string::npos) << text;
  EXPECT_TRUE(text.find(before) != std::string::npos || text.find(after) != std::string::npos) << text;
  const std::string info = Poppler("pdfinfo", out);
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  EXPECT_NE(info.find(c.pageSize), std::string::npos) << info;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PlanCliPdf,
    testing::Values(PageCase{"largest scale that fits A4", {}, "1:1000", "842 x 595 pts (A4)"},
                    PageCase{"asked scale", {"--scale", "1:2000"}, "1:2000", "842 x 595 pts (A4)"},
                    PageCase{"A3 takes 1 to 500", {"--paper", "a3", "--scale", "1:500"}, "1:500",
                             "1191 x 842 pts (A3)"}),
    [](const testing::TestParamInfo<PageCase>& param) {
      std::string name = param.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

// The seven codes that once came out in three colours (GX, 控制点, 房屋
// and O0 the same green) get seven colours of the palette, each once.
TEST(PlanCodeColours, TheCodesOfOneJobNeverShareAColour) {
  const std::string kHouse = "\xb7\xbf\xce\xdd";  // 房屋
  struct Case {
    const char* what;
    std::vector<std::string> codes;
    std::size_t colours;  // told apart
  };
  std::vector<std::string> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back("C" + std::to_string(i));
  std::vector<std::string> thirteen = twelve;
  thirteen.push_back("C12");
  const Case cases[] = {
      {"seven codes", {"GX", kControlPoint, kHouse, "O0", "K1", "TREE", "JD"}, 7},
      {"the same code with spaces and repeated", {" GX ", "GX", "GX  ", "K1"}, 2},
      {"twelve codes", twelve, 12},
      {"thirteen codes: all twelve colours", thirteen, 12},
  };
  for (const Case& c : cases) {
    const std::map<std::string, QRgb> colours = JobCodeColours(c.codes);
    std::set<QRgb> distinct;
    for (const auto& [code, colour] : colours) {
      distinct.insert(colour);
      EXPECT_NE(colour, PlainMarkColour().rgb()) << c.what;
    }
    EXPECT_EQ(distinct.size(), c.colours) << c.what;
  }
  // A code alone keeps its own colour; points without a code are grey.
  EXPECT_EQ(JobCodeColours({"GX"}).at("GX"), CodeColour("GX").rgb());
  EXPECT_EQ(JobCodeColours({"", "GX"}).at(""), CodeColour("").rgb());
}

// With --colour-by-code the marks take their codes' colours and a legend
// names each code: as SVG text, on the PNG, and on the PDF page.
TEST(PlanCli, ColourByCodeDrawsTheLegend) {
  test::TempDir dir;
  const std::string job = dir.Write("job.BDT", JobBytes());
  ASSERT_EQ(RunPlan(dir, {job, "plan.svg", "--colour-by-code"}).exitCode, 0);
  QSize size;
  QStringList texts;
  for (const SvgText& t : ReadSvgTexts(dir.File("plan.svg"), size)) texts << t.text;
  for (const char* code : {"K1", "TREE", "无特征码"}) EXPECT_TRUE(texts.contains(QString::fromUtf8(code))) << code;
  // Without the flag, no legend.
  ASSERT_EQ(RunPlan(dir, {job, "plain.svg"}).exitCode, 0);
  texts.clear();
  for (const SvgText& t : ReadSvgTexts(dir.File("plain.svg"), size)) texts << t.text;
  EXPECT_FALSE(texts.contains(QStringLiteral("无特征码")));

  ASSERT_EQ(RunPlan(dir, {job, "plan.png", "--size", "800x600", "--colour-by-code"}).exitCode, 0);
  const QImage image(QString::fromStdString(dir.File("plan.png")));
  ASSERT_FALSE(image.isNull());
  // The legend's swatches in the top left corner, each code's colour.
  const std::map<std::string, QRgb> colours = JobCodeColours({"K1", "TREE", ""});
  for (const auto& [code, colour] : colours) {
    bool found = false;
    for (int y = 0; y < 120 && !found; ++y) {
      for (int x = 0; x < 40 && !found; ++x) found = image.pixel(x, y) == colour;
    }
    EXPECT_TRUE(found) << "swatch of " << code;
  }

  ASSERT_EQ(RunPlan(dir, {job, "plan.pdf", "--colour-by-code"}).exitCode, 0);
  const std::string text = Poppler("pdftotext", dir.File("plan.pdf"));
  for (const std::string part : {"K1", "TREE", "无特征码"}) EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST(PlanCli, AJobTooLargeForThePaperAtThatScaleIsAnError) {
  test::TempDir dir;
  const std::string job = dir.Write("site.BDT", JobBytes());
  const test::ToolRun r = RunPlan(dir, {job, "site.pdf", "--scale", "1:500"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("at 1:500 the job does not fit on A4; it fits at 1:1000"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("site.pdf")));
}

struct BadRun {
  const char* what;
  std::vector<std::string> args;  // "JOB" stands for a valid point job
  int exitCode;
  const char* message;  // part of standard error
};

class PlanCliErrors : public testing::TestWithParam<BadRun> {};

TEST_P(PlanCliErrors, ExitCodeMessageAndNoOutput) {
  test::TempDir dir;
  const std::string job = dir.Write("job.BDT", JobBytes());
  dir.Write("job.TXT", "listing\r\n");
  std::vector<std::string> args;
  for (const std::string& a : GetParam().args) args.push_back(a == "JOB" ? job : a);
  const test::ToolRun r = RunPlan(dir, args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  for (const char* name : {"out.svg", "out.png", "out.jpg", "out.pdf"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanCliErrors,
    testing::Values(
        BadRun{"no output", {"JOB"}, 2, "usage"},
        BadRun{"three files", {"JOB", "out.svg", "more.svg"}, 2, "usage"},
        BadRun{"other picture kind", {"JOB", "out.jpg"}, 2, "must end in .svg or .png"},
        BadRun{"size without height", {"JOB", "out.png", "--size", "800"}, 2, "--size"},
        BadRun{"size zero", {"JOB", "out.png", "--size", "0x600"}, 2, "--size"},
        BadRun{"size too large", {"JOB", "out.png", "--size", "80000x600"}, 2, "--size"},
        BadRun{"size missing", {"JOB", "out.png", "--size"}, 2, "--size"},
        BadRun{"input missing", {"none.BDT", "out.png"}, 1, "none.BDT"},
        BadRun{"input not a point job", {"job.TXT", "out.svg"}, 1, "not a point job"},
        BadRun{"folder missing", {"JOB", "no/such/out.png"}, 1, "no/such/out.png"},
        BadRun{"size for a PDF", {"JOB", "out.pdf", "--size", "800x600"}, 2, "--size is for a picture"},
        BadRun{"scale for a picture", {"JOB", "out.png", "--scale", "1:500"}, 2, "--scale and --paper are for a PDF"},
        BadRun{"paper for a picture", {"JOB", "out.svg", "--paper", "A3"}, 2, "--scale and --paper are for a PDF"},
        BadRun{"scale without one to", {"JOB", "out.pdf", "--scale", "500"}, 2, "--scale takes 1:N"},
        BadRun{"scale zero", {"JOB", "out.pdf", "--scale", "1:0"}, 2, "--scale takes 1:N"},
        BadRun{"scale not whole", {"JOB", "out.pdf", "--scale", "1:50.5"}, 2, "--scale takes 1:N"},
        BadRun{"paper unknown", {"JOB", "out.pdf", "--paper", "A5"}, 2, "--paper takes A4 or A3"},
        BadRun{"PDF of no point job", {"job.TXT", "out.pdf"}, 1, "not a point job"}),
    [](const testing::TestParamInfo<BadRun>& param) {
      std::string name = param.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace ostrel
