#include "exchange/dxf_header.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/number_text.h"
#include "base/point_record_line.h"
#include "exchange/data_format.h"

namespace ostrel {

namespace {

constexpr double kPlainTextHeight = 0.2;

// The whole text as a finite number, as strtod reads it (in every locale).
std::optional<double> NumberOf(const std::string& text) {
  const std::optional<double> value = WholeNumberValue(text, kStrtodNumber);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

void AddGroup(std::string& out, std::string_view code, std::string_view value) {
  out += code;
  out += "\r\n";
  out += value;
  out += "\r\n";
}

void AddPointVariable(std::string& out, std::string_view name, double x, double y, double z) {
  AddGroup(out, "9", name);
  AddGroup(out, "10", DxfNumber(x));
  AddGroup(out, "20", DxfNumber(y));
  AddGroup(out, "30", DxfNumber(z));
}

}  // namespace

std::optional<DxfExtents> DxfPointExtents(const std::vector<std::string>& lines) {
  std::optional<DxfExtents> box;
  for (const std::string& line : lines) {
    const std::optional<double> x = NumberOf(RecordLineE(line));
    const std::optional<double> y = NumberOf(RecordLineN(line));
    const std::string zText = RecordLineZ(line);
    const std::optional<double> z = zText.empty() ? std::optional<double>(0.0) : NumberOf(zText);
    if (!x || !y || !z) continue;
    if (!box) {
      box = DxfExtents{*x, *y, *z, *x, *y, *z};
      continue;
    }
    box->minX = std::min(box->minX, *x);
    box->minY = std::min(box->minY, *y);
    box->minZ = std::min(box->minZ, *z);
    box->maxX = std::max(box->maxX, *x);
    box->maxY = std::max(box->maxY, *y);
    box->maxZ = std::max(box->maxZ, *z);
  }
  return box;
}

double DxfTextHeight(const std::optional<DxfExtents>& extents) {
  if (!extents) return kPlainTextHeight;
  const double side = std::max(extents->maxX - extents->minX, extents->maxY - extents->minY);
  if (!(side > 0) || !std::isfinite(side)) return kPlainTextHeight;
  const double wanted = side / 100 * (1 + 1e-12);  // 200 wide gives 2, not 1
  // 1, 2 or 5 times a power of ten, so the height reads as a round figure;
  // built from its decimal text so that 0.005 is the double nearest 0.005.
  int exponent = static_cast<int>(std::floor(std::log10(wanted)));
  if (std::pow(10.0, exponent + 1) <= wanted) ++exponent;
  int mantissa = 1;
  for (const int factor : {2, 5}) {
    if (factor * std::pow(10.0, exponent) <= wanted) mantissa = factor;
  }
  const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

std::string DxfNumber(double value) {
  if (value == 0) return "0";  // also for -0
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string BuildDxfWithHeader(const std::vector<std::string>& lines) {
  const std::optional<DxfExtents> box = DxfPointExtents(lines);
  const DxfExtents extents = box.value_or(DxfExtents{});
  const std::string height = DxfNumber(DxfTextHeight(box));

  std::string out;
  out.reserve(lines.size() * 170 + 400);
  AddGroup(out, "0", "SECTION");
  AddGroup(out, "2", "HEADER");
  AddGroup(out, "9", "$ACADVER");
  AddGroup(out, "1", "AC1009");
  AddGroup(out, "9", "$DWGCODEPAGE");
  AddGroup(out, "3", "ANSI_936");
  AddPointVariable(out, "$EXTMIN", extents.minX, extents.minY, extents.minZ);
  AddPointVariable(out, "$EXTMAX", extents.maxX, extents.maxY, extents.maxZ);
  AddGroup(out, "0", "ENDSEC");
  out += kDxfHead;
  for (const std::string& line : lines) {
    out += FormatDxfPoint(line, height);
    out += "\r\n";
  }
  out += kDxfTail;
  return out;
}

}  // namespace ostrel
