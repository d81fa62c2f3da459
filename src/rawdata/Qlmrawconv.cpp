#include "rawdata/Qlmrawconv.h"

#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "document/bytes.h"
#include "rawdata/RawNumberFormat.h"

namespace ostrel {

namespace {

// Listing labels, written into the listing (GBK bytes; these are plain
// ASCII, identical in UTF-8). Every label is six bytes except "BS:  ".
constexpr std::string_view kLabelCrd = "CRD:  ";
constexpr std::string_view kLabelDist = "DIST: ";
constexpr std::string_view kLabelAng = "ANG:  ";
constexpr std::string_view kLabelStn = "STN:  ";
constexpr std::string_view kLabelPt = "PT:   ";
constexpr std::string_view kLabelBkb = "BKB:  ";
constexpr std::string_view kLabelBs = "BS:  ";
constexpr std::string_view kLabelInst = "INST: ";
constexpr std::string_view kLabelJob = "JOB:  ";
constexpr std::string_view kLabelUnit = "UNIT: ";
constexpr std::string_view kLabelEdm = "EDM:  ";

// Models whose numbers come least significant byte first. Compared whole
// and case-sensitive with the trimmed model field of an INST block.
constexpr std::array<std::string_view, 6> kLsbFirstModels = {
    "QLM417", "QLM239", "VXR512", "VXR586", "VXR6400", "ZK-P"};

// Lines are built in place; one allocation of this size holds any of them.
constexpr std::size_t kLineCapacity = 80;

std::string StartLine(std::string_view label) {
  std::string line;
  line.reserve(kLineCapacity);
  line.append(label);
  return line;
}

void AppendField(std::string& line, std::string_view text) {
  line.push_back(',');
  line.append(text);
}

void AppendInt(std::string& line, long long value) { line.append(std::to_string(value)); }

void AppendCodeIfAny(std::string& line, std::string_view block) {
  const std::string code = RawNameField(block, raw_offset::kCode, raw_offset::kCodeWidth);
  if (!code.empty()) AppendField(line, code);
}

std::string ObservationLine(std::string_view label, std::string_view block,
                            const RawDecoderSettings& s, RawBlockKind kind) {
  using namespace raw_offset;
  const ByteOrder order = s.byteOrder;
  std::string line = StartLine(label);
  line.append(RawNameField(block, kName, kNameWidth));
  AppendField(line, FormatLength(ReadRawFloat(block, kLengthA, order), s));
  const std::string angleA = FormatAngle(ReadRawU32(block, kAngleA, order), s);
  const std::string angleB = FormatAngle(ReadRawU32(block, kAngleB, order), s);
  if (kind == RawBlockKind::Bkb) {
    AppendField(line, angleA);
    AppendField(line, angleB);
  } else {
    AppendField(line, angleB);
    AppendField(line, angleA);
  }
  if (kind == RawBlockKind::Dist) {
    AppendField(line, FormatLength(ReadRawFloat(block, kLengthB, order), s));
  }
  AppendCodeIfAny(line, block);
  return line;
}

std::string CoordinateText(std::string_view block, std::size_t at, const RawDecoderSettings& s) {
  const RawCoordinate c = ReadRawCoordinate(block, at, s.byteOrder);
  return FormatCoordinate(c.whole, c.thousandths, s);
}

std::string CoordinateLine(std::string_view label, std::string_view block,
                           const RawDecoderSettings& s) {
  using namespace raw_offset;
  std::string line = StartLine(label);
  line.append(RawNameField(block, kName, kNameWidth));
  AppendField(line, FormatLength(ReadRawFloat(block, kLengthA, s.byteOrder), s));
  AppendField(line, CoordinateText(block, kCoord1, s));
  AppendField(line, CoordinateText(block, kCoord2, s));
  AppendField(line, CoordinateText(block, kCoord3, s));
  AppendCodeIfAny(line, block);
  return line;
}

std::string PointLine(std::string_view block, const RawDecoderSettings& s) {
  using namespace raw_offset;
  std::string line = StartLine(kLabelPt);
  line.append(RawNameField(block, kName, kNameWidth));
  AppendField(line, CoordinateText(block, kPointCoord1, s));
  AppendField(line, CoordinateText(block, kPointCoord2, s));
  AppendField(line, CoordinateText(block, kPointCoord3, s));
  return line;  // a point line never carries a code
}

std::string InstrumentLine(std::string_view block, RawDecoderSettings& s) {
  const std::string model = Trim(block.substr(1, 10));
  for (std::string_view listed : kLsbFirstModels) {
    if (model == listed) s.byteOrder = ByteOrder::LsbFirst;
  }
  std::string line(kLabelInst);
  line.append(model);
  line.append(",V");
  line.append(Trim(block.substr(11, 4)));
  line.append(",No.");
  line.append(Trim(block.substr(15, 8)));
  return BlankLineBreaks(std::move(line));
}

std::string JobLine(std::string_view block) {
  std::string line(kLabelJob);
  line.append(Trim(block.substr(1, 8)));
  return BlankLineBreaks(std::move(line));
}

std::string UnitLines(std::string_view block, RawDecoderSettings& s) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(block[at]); };
  if (byte(1) <= 2) s.distanceUnit = byte(1);
  if (byte(2) <= 2) s.angleUnit = byte(2);
  const int temperatureUnit = byte(3) <= 1 ? byte(3) : 1;
  const int pressureUnit = byte(4) <= 2 ? byte(4) : 2;
  const ByteOrder order = s.byteOrder;
  const std::int16_t temperature = ReadRawI16(block, 5, order);
  const std::int16_t pressure = ReadRawI16(block, 7, order);
  const std::int16_t shortValue = ReadRawI16(block, 9, order);
  int signedByte = static_cast<std::int8_t>(byte(11));
  if (signedByte < -99 || signedByte > 99) signedByte = 0;
  const int codeByte = byte(12) <= 2 ? byte(12) : 0;
  float factor = ReadRawFloat(block, 13, order);
  // Written so that a NaN, which fails every comparison, falls back too.
  if (!(factor >= 0.98 && factor <= 1.02)) factor = 1.0f;

  std::string text = StartLine(kLabelUnit);
  AppendInt(text, s.distanceUnit);
  text.push_back(',');
  AppendInt(text, s.angleUnit);
  text.push_back(',');
  AppendInt(text, temperatureUnit);
  text.push_back(',');
  AppendInt(text, pressureUnit);
  text.append("\r\n");
  text.append(kLabelEdm);
  text.append(FormatTemperature(temperature, temperatureUnit));
  AppendField(text, FormatPressure(pressure, pressureUnit));
  text.push_back(',');
  AppendInt(text, shortValue);
  text.push_back(',');
  AppendInt(text, codeByte);
  text.push_back(',');
  AppendInt(text, signedByte);
  AppendField(text, FormatFactor(factor));
  return text;
}

}  // namespace

std::string RawNameField(std::string_view block, std::size_t at, std::size_t width) {
  const std::string_view field = block.substr(at, width);
  return BlankLineBreaks(std::string(field.substr(0, field.find('\0'))));
}

std::string FormatRawBlockLine(std::string_view block, RawDecoderSettings& settings) {
  if (block.size() != kRawBlockSize) {
    throw std::invalid_argument("a raw block must be 42 bytes long");
  }
  switch (static_cast<RawBlockKind>(RawKindByte(block))) {
    case RawBlockKind::Crd:
      return CoordinateLine(kLabelCrd, block, settings);
    case RawBlockKind::Dist:
      return ObservationLine(kLabelDist, block, settings, RawBlockKind::Dist);
    case RawBlockKind::Ang:
      return ObservationLine(kLabelAng, block, settings, RawBlockKind::Ang);
    case RawBlockKind::Stn:
      return CoordinateLine(kLabelStn, block, settings);
    case RawBlockKind::Pt:
      return PointLine(block, settings);
    case RawBlockKind::Bkb:
      return ObservationLine(kLabelBkb, block, settings, RawBlockKind::Bkb);
    case RawBlockKind::Bs:
      return CoordinateLine(kLabelBs, block, settings);
    case RawBlockKind::Inst:
      return InstrumentLine(block, settings);
    case RawBlockKind::Job:
      return JobLine(block);
    case RawBlockKind::Unit:
      return UnitLines(block, settings);
  }
  return std::string();  // a kind the decoder does not know
}

void DecodeRawBlock(std::string_view block, RawDecoderSettings& settings,
                    std::vector<std::string>& lines) {
  const std::size_t before = lines.size();
  try {
    std::string text = FormatRawBlockLine(block, settings);
    if (text.empty()) return;
    // Only a UNIT text holds two lines; any other block is one line even
    // when its name bytes happen to contain a line break.
    const std::size_t split = RawKindByte(block) == static_cast<std::uint8_t>(RawBlockKind::Unit)
                                  ? text.find("\r\n")
                                  : std::string::npos;
    if (split == std::string::npos) {
      lines.push_back(std::move(text));
    } else {
      std::string second = text.substr(split + 2);
      text.resize(split);
      lines.push_back(std::move(text));
      lines.push_back(std::move(second));
    }
  } catch (const std::exception&) {
    // One bad block must not cost the blocks after it their lines, nor
    // leave half of its own.
    lines.resize(before);
  }
}

}  // namespace ostrel
