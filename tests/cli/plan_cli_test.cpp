// `ostrel plan`, run as the built program: the SVG and PNG it writes are
// read back (labels where the shared renderer puts them, Chinese names as
// text), the exit codes, and that it needs no display.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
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
  EnsureGuiApplication();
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
  EnsureGuiApplication();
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
  for (const char* name : {"out.svg", "out.png", "out.jpg"})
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
        BadRun{"folder missing", {"JOB", "no/such/out.png"}, 1, "no/such/out.png"}),
    [](const testing::TestParamInfo<BadRun>& param) {
      std::string name = param.param.what;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace ostrel
