/*
 * Makes a zero-filled block and lets a test set its fields through chained calls, ending in a
 * plain byte string that the decoder can read. Multi-byte numbers go through the PutRaw writers in
 * the byte order given at construction, so one chain yields the block for either order. Free
 * functions build the INST and UNIT kinds, whose layouts differ from that of the measurement
 * kinds.
 */
#pragma once
// Builds 42-byte raw measurement blocks field by field for tests.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "rawdata/raw_listing.h"
#include "rawdata/raw_number_format.h"

namespace ostrel::test {

class RawBlock {
 public:
  // Accepts any kind byte, named by RawBlockKind or not.
  explicit RawBlock(std::uint8_t kind, ByteOrder order = ByteOrder::MsbFirst)
      : bytes_(kRawBlockSize, '\0'), order_(order) {
    bytes_[0] = static_cast<char>(kind);
  }
  RawBlock(RawBlockKind kind, ByteOrder order = ByteOrder::MsbFirst)
      : RawBlock(static_cast<std::uint8_t>(kind), order) {}

  // Copies `text` into the field at `at`, cut to `width`; the rest of the
  // field keeps its bytes (NUL unless set otherwise).
  RawBlock& Text(std::size_t at, std::size_t width, std::string_view text) {
    // Replaces as many bytes as it inserts, so the block stays 42 bytes long. A text that fills
    // the field leaves no NUL after it.
    bytes_.replace(at, std::min(width, text.size()), text.substr(0, width));
    return *this;
  }
  RawBlock& Name(std::string_view text) { return Text(raw_offset::kName, 9, text); }
  RawBlock& Code(std::string_view text) { return Text(raw_offset::kCode, 9, text); }
  RawBlock& Byte(std::size_t at, std::uint8_t value) {
    bytes_[at] = static_cast<char>(value);
    return *this;
  }
  RawBlock& I16(std::size_t at, std::int16_t value) {
    PutRawU16(bytes_, at, static_cast<std::uint16_t>(value), order_);
    return *this;
  }
  RawBlock& U32(std::size_t at, std::uint32_t value) {
    PutRawU32(bytes_, at, value, order_);
    return *this;
  }
  RawBlock& Float(std::size_t at, float value) {
    PutRawFloat(bytes_, at, value, order_);
    return *this;
  }
  RawBlock& Coord(std::size_t at, std::int32_t whole, std::int16_t thousandths) {
    PutRawCoordinate(bytes_, at, RawCoordinate{whole, thousandths}, order_);
    return *this;
  }
  RawBlock& LengthA(float v) { return Float(raw_offset::kLengthA, v); }
  RawBlock& LengthB(float v) { return Float(raw_offset::kLengthB, v); }
  RawBlock& AngleA(std::uint32_t v) { return U32(raw_offset::kAngleA, v); }
  RawBlock& AngleB(std::uint32_t v) { return U32(raw_offset::kAngleB, v); }
  // Coordinate n (1 to 3) of the coordinate layout (CRD, STN, BS).
  RawBlock& C(int n, std::int32_t whole, std::int16_t thousandths) {
    // Each coordinate takes 6 bytes, a 4-byte whole part and 2-byte thousandths, so C(3, ...)
    // starts 12 bytes after the first.
    return Coord(raw_offset::kCoord1 + 6 * static_cast<std::size_t>(n - 1), whole, thousandths);
  }
  // Coordinate n (1 to 3) of the point layout (PT).
  RawBlock& P(int n, std::int32_t whole, std::int16_t thousandths) {
    return Coord(raw_offset::kPointCoord1 + 6 * static_cast<std::size_t>(n - 1), whole,
                 thousandths);
  }
  RawBlock& Group(std::uint8_t g) { return Byte(raw_offset::kGroup, g); }

  const std::string& Bytes() const { return bytes_; }
  // Copies the bytes, so the result outlives a temporary builder; the reference from Bytes() does
  // not.
  operator std::string() const { return bytes_; }  // NOLINT: convenient in tables

 private:
  std::string bytes_;
  ByteOrder order_;
};

// An INST block; the fields are written as given (pad them to test trimming).
inline std::string InstBlock(std::string_view model, std::string_view version = "1.0",
                             std::string_view number = "123456") {
  return RawBlock(RawBlockKind::Inst).Text(1, 10, model).Text(11, 4, version).Text(15, 8, number);
}

// With the default unit codes, temperature 68 is shown in Fahrenheit and pressure 2992, in
// hundredths of an inch of mercury, as 29.92.
struct UnitFields {
  std::uint8_t distance = 0, angle = 0, temperatureUnit = 1, pressureUnit = 2;
  std::int16_t temperature = 68, pressure = 2992, shortValue = 0;
  std::int8_t signedByte = 0;
  std::uint8_t codeByte = 0;
  float factor = 1.0f;
};

// The signed byte is stored in two's complement, -7 as 0xF9. Multi-byte fields sit at odd offsets
// with no padding: 5, 7, 9 and 13.
inline std::string UnitBlock(const UnitFields& f, ByteOrder order = ByteOrder::MsbFirst) {
  return RawBlock(RawBlockKind::Unit, order)
      .Byte(1, f.distance)
      .Byte(2, f.angle)
      .Byte(3, f.temperatureUnit)
      .Byte(4, f.pressureUnit)
      .I16(5, f.temperature)
      .I16(7, f.pressure)
      .I16(9, f.shortValue)
      .Byte(11, static_cast<std::uint8_t>(f.signedByte))
      .Byte(12, f.codeByte)
      .Float(13, f.factor);
}

inline std::string UnitBlock(std::uint8_t distance, std::uint8_t angle,
                             ByteOrder order = ByteOrder::MsbFirst) {
  UnitFields f;
  f.distance = distance;
  f.angle = angle;
  return UnitBlock(f, order);
}

}  // namespace ostrel::test
