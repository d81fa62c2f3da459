#include "link/observation_listing.h"

#include <array>
#include <cstddef>
#include <initializer_list>

#include "base/bytes.h"
#include "link/wire_fields.h"

namespace ostrel {

namespace {

// Listing labels, GBK bytes (the colons are full-width).
constexpr std::string_view kLabelName = "  \xB5\xE3\xBA\xC5\xC3\xFB\xA3\xBA ";  // "  点号名： "
constexpr std::string_view kLabelIdent = "  \xB1\xEA\xCA\xB6\xB7\xFB\xA3\xBA ";  // "  标识符： "
constexpr std::string_view kLabelHorizontal =
    "  \xCB\xAE\xC6\xBD\xBD\xC7\xA3\xBA ";  // "  水平角： "
constexpr std::string_view kLabelVertical = " \xB4\xB9\xD6\xB1\xBD\xC7\xA3\xBA ";  // " 垂直角： "
constexpr std::string_view kLabelSlope = " \xD0\xB1\xBE\xE0\xA3\xBA ";             // " 斜距： "
constexpr std::string_view kLabelStation =
    "  \xB2\xE2\xD5\xBE\xD7\xF8\xB1\xEA\xA3\xBA N: ";        // "  测站坐标： N: "
constexpr std::string_view kLabelStationE = "   E\xA3\xBA";  // "   E："
constexpr std::string_view kLabelStationZ = "   Z\xA3\xBA";  // "   Z："
constexpr std::string_view kLabelInstrumentHeight =
    "  \xD2\xC7\xC6\xF7\xB8\xDF\xA3\xBA ";  // "  仪器高： "
constexpr std::string_view kLabelTargetHeight =
    "  \xC0\xE2\xBE\xB5\xB8\xDF\xA3\xBA ";  // "  棱镜高： "

std::string Concat(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view p : pieces) size += p.size();
  std::string out;
  out.reserve(size);
  for (std::string_view p : pieces) out.append(p);
  return out;
}

// The text of a text record: up to its first zero byte.
std::string_view RecordText(std::string_view payload) {
  return payload.substr(0, payload.find('\0'));
}

// Column [offset, offset + width) of the text, trimmed; empty beyond its end.
// A CR or LF inside it becomes a blank: the listing line must stay one line.
std::string Column(std::string_view text, std::size_t offset, std::size_t width) {
  return BlankLineBreaks(Trim(SliceBytes(text, offset, width)));
}

// Bytes of the coded record; a short view reads missing bytes as zero.
std::string_view Bytes(const std::string& rec, std::size_t offset, std::size_t n) {
  return std::string_view(rec).substr(offset, n);
}

}  // namespace

void ListObservationRecord(std::string_view payload, std::vector<std::string>& lines) {
  std::string rec(payload.substr(0, 49));
  rec.resize(49, '\0');
  const std::string name = DecodeCharField(Bytes(rec, 0, 8));
  const std::string ident = DecodeCharField(Bytes(rec, 8, 8));
  const std::string horizontal = DecodeAngleField(Bytes(rec, 16, 4));
  const std::string vertical = DecodeAngleField(Bytes(rec, 20, 4));
  const std::string slope = DecodeNumberField(Bytes(rec, 24, 4));
  const std::string n = DecodeNumberField(Bytes(rec, 28, 5));
  const std::string e = DecodeNumberField(Bytes(rec, 33, 5));
  const std::string z = DecodeNumberField(Bytes(rec, 38, 5));
  const std::string instrumentHeight = DecodeNumberField(Bytes(rec, 43, 3));
  const std::string targetHeight = DecodeNumberField(Bytes(rec, 46, 3));

  lines.emplace_back(kListingSeparator);
  lines.push_back(Concat({kLabelName, name}));
  lines.push_back(Concat({kLabelIdent, ident}));
  lines.push_back(
      Concat({kLabelHorizontal, horizontal, kLabelVertical, vertical, kLabelSlope, slope, "m"}));
  lines.push_back(Concat({kLabelStation, n, "m", kLabelStationE, e, "m", kLabelStationZ, z, "m"}));
  lines.push_back(Concat({kLabelInstrumentHeight, instrumentHeight, "m"}));
  lines.push_back(Concat({kLabelTargetHeight, targetHeight, "m"}));
}

void ListTargetCoordRecord(std::string_view payload, std::vector<std::string>& lines) {
  const std::string_view t = RecordText(payload);
  lines.emplace_back(kListingSeparator);
  lines.push_back(
      Concat({"Pt.:", Column(t, 0, 8), " Tgt.h:", Column(t, 49, 7), "m N:", Column(t, 16, 11),
              "m E:", Column(t, 27, 11), "m Z:", Column(t, 38, 11), "m Code:", Column(t, 8, 8)}));
}

void ListAngleDistanceRecord(std::string_view payload, std::vector<std::string>& lines) {
  const std::string_view t = RecordText(payload);
  lines.emplace_back(kListingSeparator);
  lines.push_back(
      Concat({"Pt.:", Column(t, 0, 8), " Tgt.h:", Column(t, 40, 7), "m HAR:", Column(t, 32, 8),
              " ZA:", Column(t, 24, 8), " Sdist:", Column(t, 16, 8), "m Code:", Column(t, 8, 8)}));
}

void ListAngleRecord(std::string_view payload, std::vector<std::string>& lines) {
  const std::string_view t = RecordText(payload);
  lines.emplace_back(kListingSeparator);
  lines.push_back(Concat({"Pt.:", Column(t, 0, 8), " Tgt.h:", Column(t, 32, 7), "m HAR:",
                          Column(t, 24, 8), " ZA:", Column(t, 16, 8), " Code:", Column(t, 8, 8)}));
}

void ListStationRecord(std::string_view payload, std::vector<std::string>& lines) {
  const std::string_view t = RecordText(payload);
  lines.emplace_back(kListingSeparator);
  lines.push_back(
      Concat({"Pt.:", Column(t, 0, 8), " Ins.h:", Column(t, 49, 7), "m N0:", Column(t, 16, 11),
              "m E0:", Column(t, 27, 11), "m Z0:", Column(t, 38, 11), "m Code:", Column(t, 8, 8)}));
}

}  // namespace ostrel
