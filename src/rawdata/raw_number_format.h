#pragma once
// The binary number forms inside raw measurement blocks and the text each
// value becomes in the listing and in the polar list.
//
// Every multi-byte field is read in the settings' byte order. Lengths are
// single-precision floats in metres, angles unsigned 32-bit whole arc
// seconds, coordinates a signed 32-bit whole-metre part followed by a signed
// 16-bit thousandths part (each read by itself in the byte order).
//
// Two kinds of decimal text are produced here:
// - the patterns "0.00", "0.000" and "0.000000" (lengths, the factor) round
//   half away from zero on the exact binary value; a result that is all
//   zeros carries no minus sign;
// - the printf forms ("%0.2f", "%.4f", "%.3f") round as printf does, which
//   on an exact tie goes to the even neighbour.
// A length that holds no finite number prints as "NAN", "INF" or "-INF".
#include <cstdint>
#include <string>
#include <string_view>

#include "rawdata/raw_decoder_settings.h"

namespace ostrel {

// Feet per metre.
inline constexpr double kInternationalFeetPerMetre = 3.2808398950131232;
inline constexpr double kUsSurveyFeetPerMetre = 3.2808333333333245;

// Field readers over the bytes of a block. `at` is the 0-based offset of
// the field's first byte; the caller guarantees the field lies inside.
std::uint16_t ReadRawU16(std::string_view block, std::size_t at, ByteOrder order);
std::uint32_t ReadRawU32(std::string_view block, std::size_t at, ByteOrder order);
inline std::int16_t ReadRawI16(std::string_view block, std::size_t at, ByteOrder order) {
  return static_cast<std::int16_t>(ReadRawU16(block, at, order));
}
inline std::int32_t ReadRawI32(std::string_view block, std::size_t at, ByteOrder order) {
  return static_cast<std::int32_t>(ReadRawU32(block, at, order));
}
float ReadRawFloat(std::string_view block, std::size_t at, ByteOrder order);

// The inverse of the readers, for building blocks (tests, tools).
void PutRawU16(std::string& block, std::size_t at, std::uint16_t value, ByteOrder order);
void PutRawU32(std::string& block, std::size_t at, std::uint32_t value, ByteOrder order);
void PutRawFloat(std::string& block, std::size_t at, float value, ByteOrder order);

// A Coordinate field: whole metres and thousandths of a metre.
struct RawCoordinate {
  std::int32_t whole = 0;
  std::int16_t thousandths = 0;
};
RawCoordinate ReadRawCoordinate(std::string_view block, std::size_t at, ByteOrder order);
void PutRawCoordinate(std::string& block, std::size_t at, RawCoordinate value, ByteOrder order);

// value x the feet factor of the distance unit: US survey feet for unit 2,
// international feet otherwise. Meant for distance units 1 and 2 only.
double MetresToFeet(double metres, const RawDecoderSettings& settings);

// Fixed-point text with `places` digits after the point, rounded half away
// from zero on the exact binary value (the "0.00"-style patterns).
std::string FormatDecimalPattern(double value, int places);

// Fixed-point text exactly as printf's "%.<places>f" gives it.
std::string FormatPrintfFixed(double value, int places);

std::string FormatLength(float metres, const RawDecoderSettings& settings);
std::string FormatCoordinate(std::int32_t whole, std::int16_t thousandths,
                             const RawDecoderSettings& settings);
std::string FormatAngle(std::uint32_t seconds, const RawDecoderSettings& settings);
// The same texts appended to `out`: a listing builds every line of a file
// with them, and a string made and dropped per field would cost more than
// the formatting.
void AppendLength(std::string& out, float metres, const RawDecoderSettings& settings);
void AppendCoordinate(std::string& out, std::int32_t whole, std::int16_t thousandths,
                      const RawDecoderSettings& settings);
void AppendAngle(std::string& out, std::uint32_t seconds, const RawDecoderSettings& settings);
// `value` in degrees Fahrenheit; unit 0 shows degrees Celsius, 1 Fahrenheit.
std::string FormatTemperature(std::int16_t value, int unit);
// `value` in hundredths of an inch of mercury; unit 0 shows hectopascal,
// 1 millimetres of mercury, 2 inches of mercury.
std::string FormatPressure(std::int16_t value, int unit);
// The UNIT block's scale factor, pattern "0.000000".
std::string FormatFactor(float factor);

}  // namespace ostrel
