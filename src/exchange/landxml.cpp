#include "exchange/landxml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

#include "base/bytes.h"
#include "base/gbk.h"
#include "base/number_text.h"
#include "base/platform.h"
#include "base/point_record_line.h"
#include "exchange/decimal_text.h"

namespace ostrel {

namespace {

constexpr const char* kNamespace = "http://www.landxml.org/schema/LandXML-1.2";
constexpr std::size_t kTextWidth = 8;  // name and code, as in every import

// The name of an element without its namespace prefix.
std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The 1-based line of byte `offset` of the file; the end of the file is on
// its last line, also after a last line end.
std::size_t LineAt(std::string_view bytes, std::ptrdiff_t offset) {
  if (offset < 0) return 0;
  std::size_t end = std::min(static_cast<std::size_t>(offset), bytes.size());
  if (end == bytes.size() && end > 0) --end;
  return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// The first `width` bytes of a GBK text, without cutting a double-byte
// character in half.
std::string CutGbkCharacters(std::string_view gbk, std::size_t width) {
  std::size_t end = 0;
  while (end < gbk.size()) {
    const auto c = static_cast<unsigned char>(gbk[end]);
    const std::size_t step = (c >= 0x81 && end + 1 < gbk.size()) ? 2 : 1;
    if (end + step > width) break;
    end += step;
  }
  return std::string(gbk.substr(0, end));
}

// A job's text for an attribute: UTF-8, and the control bytes that XML 1.0
// cannot carry (not even as references) as '?'.
std::string XmlText(std::string_view gbk) {
  std::string text = GbkToUtf8(gbk);
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t') c = '?';
  }
  return text;
}

std::string GbkField(std::string_view utf8) {
  return CutGbkCharacters(Trim(Utf8ToGbk(utf8)), kTextWidth);
}

class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
  std::string out;
};

void SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name).set_value(value.c_str());
}

// One read point before `pntRef` is followed.
struct ReadPoint {
  std::string name, code;
  std::vector<std::string> coordinates;  // N, E and maybe Z, as written
  std::string reference;                 // pntRef when it has no coordinates
  std::ptrdiff_t offset = -1;            // of its element; its line is counted on a fault only
};

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
    const std::size_t start = i;
    while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

void CheckUnits(const pugi::xml_node& root, std::string_view bytes) {
  for (const pugi::xml_node& units : root.children()) {
    if (LocalName(units) != "Units") continue;
    for (const pugi::xml_node& system : units.children()) {
      const std::string_view kind = LocalName(system);
      if (kind != "Metric" && kind != "Imperial") continue;
      const std::string linear = system.attribute("linearUnit").as_string();
      if (kind == "Metric" && (linear == "meter" || linear.empty())) continue;
      throw LandXmlError(LineAt(bytes, system.offset_debug()),
                         "文件的长度单位是 " + (linear.empty() ? std::string(kind) : linear) +
                             "，本程序只读以米为单位的坐标");
    }
  }
}

void CheckEncoding(const pugi::xml_document& doc) {
  for (const pugi::xml_node& node : doc.children()) {
    if (node.type() != pugi::node_declaration) continue;
    std::string encoding = node.attribute("encoding").as_string();
    std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8" || encoding == "utf-16" ||
        encoding == "us-ascii" || encoding == "iso-8859-1" || encoding == "latin1") {
      return;
    }
    throw LandXmlError(1, "文件声明的编码 " + std::string(node.attribute("encoding").as_string()) +
                              " 无法读取，请存为 UTF-8");
  }
}

}  // namespace

bool LandXmlAvailable() { return true; }

LandXmlStamp LandXmlStampNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm local = platform::LocalTime(now);
  char date[64];
  char time[64];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return {date, time};
}

std::string BuildLandXmlFile(const std::vector<std::string>& lines, const LandXmlStamp& stamp) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("UTF-8");

  pugi::xml_node root = doc.append_child("LandXML");
  root.append_attribute("xmlns").set_value(kNamespace);
  root.append_attribute("xmlns:xsi").set_value("http://www.w3.org/2001/XMLSchema-instance");
  root.append_attribute("xsi:schemaLocation")
      .set_value("http://www.landxml.org/schema/LandXML-1.2 "
                 "http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd");
  SetAttribute(root, "date", stamp.date);
  SetAttribute(root, "time", stamp.time);
  root.append_attribute("version").set_value("1.2");

  pugi::xml_node metric = root.append_child("Units").append_child("Metric");
  metric.append_attribute("areaUnit").set_value("squareMeter");
  metric.append_attribute("linearUnit").set_value("meter");
  metric.append_attribute("volumeUnit").set_value("cubicMeter");
  metric.append_attribute("temperatureUnit").set_value("celsius");
  metric.append_attribute("pressureUnit").set_value("milliBars");
  metric.append_attribute("angularUnit").set_value("decimal degrees");
  metric.append_attribute("directionUnit").set_value("decimal degrees");

  pugi::xml_node application = root.append_child("Application");
  application.append_attribute("name").set_value("Ostrel-Com");

  pugi::xml_node points = root.append_child("CgPoints");
  for (const std::string& line : lines) {
    const RecordLineFields f = ReadRecordLineFields(line);
    pugi::xml_node point = points.append_child("CgPoint");
    SetAttribute(point, "name", XmlText(f.name));
    if (!f.code.empty()) {
      const std::string code = XmlText(f.code);
      SetAttribute(point, "code", code);
      SetAttribute(point, "desc", code);
    }
    std::string text(f.n);
    text += ' ';
    text += f.e;
    if (!f.z.empty()) {
      text += ' ';
      text += f.z;
    }
    point.text().set(text.c_str());
  }

  StringWriter writer;
  doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
  return std::move(writer.out);
}

std::optional<LandXmlPoints> ReadLandXmlPoints(std::string_view bytes) {
  pugi::xml_document doc;
  const unsigned options = pugi::parse_default | pugi::parse_doctype | pugi::parse_declaration;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), options);
  if (!parsed) {
    throw LandXmlError(LineAt(bytes, parsed.offset),
                       std::string("不是完好的 XML：") + parsed.description());
  }
  for (const pugi::xml_node& node : doc.children()) {
    if (node.type() == pugi::node_doctype) {
      throw LandXmlError(LineAt(bytes, node.offset_debug()),
                         "文件含有文档类型声明（DOCTYPE），为安全起见不予读取");
    }
  }
  CheckEncoding(doc);
  pugi::xml_node root = doc.document_element();
  if (LocalName(root) != "LandXML") return std::nullopt;
  CheckUnits(root, bytes);

  // Every CgPoint below a CgPoints, in document order.
  std::vector<ReadPoint> read;
  struct Walker : pugi::xml_tree_walker {
    std::vector<pugi::xml_node> found;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element && LocalName(node) == "CgPoint" &&
          LocalName(node.parent()) == "CgPoints") {
        found.push_back(node);
      }
      return true;
    }
  } walker;
  root.traverse(walker);

  for (const pugi::xml_node& node : walker.found) {
    ReadPoint point;
    point.offset = node.offset_debug();
    point.name = GbkField(node.attribute("name").as_string());
    if (point.name.empty()) point.name = GbkField(node.attribute("oID").as_string());
    if (point.name.empty()) point.name = std::to_string(read.size() + 1);
    point.code = GbkField(node.attribute("code").as_string());
    if (point.code.empty()) point.code = GbkField(node.attribute("desc").as_string());
    point.coordinates = Words(node.child_value());
    if (point.coordinates.empty()) point.reference = node.attribute("pntRef").as_string();
    read.push_back(std::move(point));
  }

  // The points that a reference may name: those with coordinates, by the
  // name they have in the file (the first of a name counts).
  std::map<std::string, std::size_t> byName;
  for (std::size_t i = 0; i < walker.found.size(); ++i) {
    if (!read[i].coordinates.empty()) {
      byName.emplace(walker.found[i].attribute("name").as_string(), i);
    }
  }

  LandXmlPoints result;
  result.total = read.size();
  const std::size_t kept = std::min<std::size_t>(read.size(), kMaxPoints);
  result.lines.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    const ReadPoint& point = read[i];
    const std::vector<std::string>* coordinates = &point.coordinates;
    if (coordinates->empty() && !point.reference.empty()) {
      const auto target = byName.find(point.reference);
      if (target == byName.end()) {
        throw LandXmlError(LineAt(bytes, point.offset), "点 " + GbkToUtf8(point.name) + " 引用的点 " +
                                           point.reference + " 不存在或没有坐标");
      }
      coordinates = &read[target->second].coordinates;
    }
    if (coordinates->size() < 2 || coordinates->size() > 3) {
      throw LandXmlError(LineAt(bytes, point.offset), "点 " + GbkToUtf8(point.name) +
                                         " 的坐标应为 \"N E Z\" 或 \"N E\"，这里有 " +
                                         std::to_string(coordinates->size()) + " 个数");
    }
    for (const std::string& value : *coordinates) {
      const std::optional<double> number = WholeNumberValue(value, kPlainNumber);
      if (!number || !std::isfinite(*number)) {
        throw LandXmlError(LineAt(bytes, point.offset),
                           "点 " + GbkToUtf8(point.name) + " 的坐标 " + value + " 不是数值");
      }
    }
    const std::string z = coordinates->size() == 3 ? (*coordinates)[2] : "0.000";
    result.lines.push_back(BuildPointRecordLine(
        point.name, point.code, FitCoordinateRounded((*coordinates)[0], kNumberFieldWidth),
        FitCoordinateRounded((*coordinates)[1], kNumberFieldWidth),
        FitCoordinateRounded(z, kNumberFieldWidth)));
  }
  return result;
}

}  // namespace ostrel
