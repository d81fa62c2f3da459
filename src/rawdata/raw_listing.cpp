#include "rawdata/raw_listing.h"

#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "base/bytes.h"
#include "rawdata/raw_number_format.h"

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

// Names come from the instrument as they were typed there: a CR or LF in
// them would split the listing line, so they become blanks.
void BlankLineBreaksFrom(std::string& out, std::size_t start) {
  for (std::size_t i = start; i < out.size(); ++i) {
    if (out[i] == '\r' || out[i] == '\n') out[i] = ' ';
  }
}

void AppendCoordinateField(std::string& out, std::string_view block, std::size_t at,
                           const RawDecoderSettings& s) {
  const RawCoordinate c = ReadRawCoordinate(block, at, s.byteOrder);
  out.push_back(',');
  AppendCoordinate(out, c.whole, c.thousandths, s);
}

void AppendLengthField(std::string& out, float metres, const RawDecoderSettings& s) {
  out.push_back(',');
  AppendLength(out, metres, s);
}

void AppendAngleField(std::string& out, std::uint32_t seconds, const RawDecoderSettings& s) {
  out.push_back(',');
  AppendAngle(out, seconds, s);
}

}  // namespace

void AppendRawField(std::string& out, std::string_view text) {
  out.push_back(',');
  out.append(text);
}

void AppendRawNameField(std::string& out, std::string_view block, std::size_t at,
                        std::size_t width) {
  const std::string_view field = block.substr(at, width);
  const std::size_t start = out.size();
  out.append(field.substr(0, field.find('\0')));
  BlankLineBreaksFrom(out, start);
}

void AppendRawCodeIfAny(std::string& out, std::string_view block) {
  const std::string_view field = block.substr(raw_offset::kCode, raw_offset::kCodeWidth);
  const std::string_view code = field.substr(0, field.find('\0'));
  if (code.empty()) return;
  const std::size_t start = out.size();
  AppendRawField(out, code);
  BlankLineBreaksFrom(out, start);
}

void AppendRawCoordinateFields(std::string& out, std::string_view block,
                               const RawDecoderSettings& s,
                               const std::array<std::size_t, 3>& coordinateOrder) {
  using namespace raw_offset;
  AppendRawNameField(out, block, kName, kNameWidth);
  AppendLengthField(out, ReadRawFloat(block, kLengthA, s.byteOrder), s);
  for (const std::size_t at : coordinateOrder) AppendCoordinateField(out, block, at, s);
  AppendRawCodeIfAny(out, block);
}

namespace {

void AppendInt(std::string& out, long long value) { out.append(std::to_string(value)); }

void AppendObservationLine(std::string& out, std::string_view label, std::string_view block,
                           const RawDecoderSettings& s, RawBlockKind kind) {
  using namespace raw_offset;
  const ByteOrder order = s.byteOrder;
  out.append(label);
  AppendRawNameField(out, block, kName, kNameWidth);
  AppendLengthField(out, ReadRawFloat(block, kLengthA, order), s);
  const std::uint32_t angleA = ReadRawU32(block, kAngleA, order);
  const std::uint32_t angleB = ReadRawU32(block, kAngleB, order);
  if (kind == RawBlockKind::Bkb) {
    AppendAngleField(out, angleA, s);
    AppendAngleField(out, angleB, s);
  } else {
    AppendAngleField(out, angleB, s);
    AppendAngleField(out, angleA, s);
  }
  if (kind == RawBlockKind::Dist) AppendLengthField(out, ReadRawFloat(block, kLengthB, order), s);
  AppendRawCodeIfAny(out, block);
}

void AppendCoordinateLine(std::string& out, std::string_view label, std::string_view block,
                          const RawDecoderSettings& s) {
  using namespace raw_offset;
  out.append(label);
  AppendRawCoordinateFields(out, block, s, {kCoord1, kCoord2, kCoord3});
}

void AppendPointLine(std::string& out, std::string_view block, const RawDecoderSettings& s) {
  using namespace raw_offset;
  out.append(kLabelPt);
  AppendRawNameField(out, block, kName, kNameWidth);
  AppendCoordinateField(out, block, kPointCoord1, s);
  AppendCoordinateField(out, block, kPointCoord2, s);
  AppendCoordinateField(out, block, kPointCoord3, s);
  // a point line never carries a code
}

// The trimmed model field of an INST block; switches to least significant
// byte first for the models listed.
std::string InstrumentModel(std::string_view block, RawDecoderSettings& s) {
  std::string model = Trim(block.substr(1, 10));
  for (std::string_view listed : kLsbFirstModels) {
    if (model == listed) s.byteOrder = ByteOrder::LsbFirst;
  }
  return model;
}

void AppendInstrumentLine(std::string& out, std::string_view block, RawDecoderSettings& s) {
  const std::string model = InstrumentModel(block, s);
  const std::size_t start = out.size();
  out.append(kLabelInst);
  out.append(model);
  out.append(",V");
  out.append(Trim(block.substr(11, 4)));
  out.append(",No.");
  out.append(Trim(block.substr(15, 8)));
  BlankLineBreaksFrom(out, start);
}

void AppendJobLine(std::string& out, std::string_view block) {
  const std::size_t start = out.size();
  out.append(kLabelJob);
  out.append(Trim(block.substr(1, 8)));
  BlankLineBreaksFrom(out, start);
}

// The units a UNIT block sets for the blocks after it.
void TakeUnits(std::string_view block, RawDecoderSettings& s) {
  const auto byte1 = static_cast<std::uint8_t>(block[1]);
  const auto byte2 = static_cast<std::uint8_t>(block[2]);
  if (byte1 <= 2) s.distanceUnit = byte1;
  if (byte2 <= 2) s.angleUnit = byte2;
}

void AppendUnitLines(std::string& out, std::string_view block, RawDecoderSettings& s) {
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(block[at]); };
  TakeUnits(block, s);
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

  out.append(kLabelUnit);
  AppendInt(out, s.distanceUnit);
  out.push_back(',');
  AppendInt(out, s.angleUnit);
  out.push_back(',');
  AppendInt(out, temperatureUnit);
  out.push_back(',');
  AppendInt(out, pressureUnit);
  out.append("\r\n");
  out.append(kLabelEdm);
  out.append(FormatTemperature(temperature, temperatureUnit));
  AppendRawField(out, FormatPressure(pressure, pressureUnit));
  out.push_back(',');
  AppendInt(out, shortValue);
  out.push_back(',');
  AppendInt(out, codeByte);
  out.push_back(',');
  AppendInt(out, signedByte);
  AppendRawField(out, FormatFactor(factor));
}

// Appends the text of one block (FormatRawBlockLine); throws as it does.
void AppendBlockText(std::string& out, std::string_view block, RawDecoderSettings& settings) {
  if (block.size() != kRawBlockSize) {
    throw std::invalid_argument("a raw block must be 42 bytes long");
  }
  switch (static_cast<RawBlockKind>(RawKindByte(block))) {
    case RawBlockKind::Crd:
      return AppendCoordinateLine(out, kLabelCrd, block, settings);
    case RawBlockKind::Dist:
      return AppendObservationLine(out, kLabelDist, block, settings, RawBlockKind::Dist);
    case RawBlockKind::Ang:
      return AppendObservationLine(out, kLabelAng, block, settings, RawBlockKind::Ang);
    case RawBlockKind::Stn:
      return AppendCoordinateLine(out, kLabelStn, block, settings);
    case RawBlockKind::Pt:
      return AppendPointLine(out, block, settings);
    case RawBlockKind::Bkb:
      return AppendObservationLine(out, kLabelBkb, block, settings, RawBlockKind::Bkb);
    case RawBlockKind::Bs:
      return AppendCoordinateLine(out, kLabelBs, block, settings);
    case RawBlockKind::Inst:
      return AppendInstrumentLine(out, block, settings);
    case RawBlockKind::Job:
      return AppendJobLine(out, block);
    case RawBlockKind::Unit:
      return AppendUnitLines(out, block, settings);
  }
  // a kind the decoder does not know: no text
}

}  // namespace

std::string RawNameField(std::string_view block, std::size_t at, std::size_t width) {
  std::string text;
  AppendRawNameField(text, block, at, width);
  return text;
}

std::string FormatRawBlockLine(std::string_view block, RawDecoderSettings& settings) {
  std::string text;
  AppendBlockText(text, block, settings);
  return text;
}

void DecodeRawBlock(std::string_view block, RawDecoderSettings& settings,
                    std::vector<std::string>& lines) {
  const std::size_t before = lines.size();
  try {
    // Built in place in the string the line list keeps; one allocation of
    // this size holds any line.
    std::string text;
    text.reserve(kLineCapacity);
    AppendBlockText(text, block, settings);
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

void AppendRawBlockListing(std::string& out, std::string_view block, RawDecoderSettings& settings) {
  const std::size_t before = out.size();
  try {
    AppendBlockText(out, block, settings);
    if (out.size() != before) out.append("\r\n");
  } catch (const std::exception&) {
    out.resize(before);
  }
}

void TakeRawBlockSettings(std::string_view block, RawDecoderSettings& settings) {
  if (block.size() != kRawBlockSize) return;
  switch (static_cast<RawBlockKind>(RawKindByte(block))) {
    case RawBlockKind::Inst:
      InstrumentModel(block, settings);
      break;
    case RawBlockKind::Unit:
      TakeUnits(block, settings);
      break;
    default:
      break;
  }
}

}  // namespace ostrel
