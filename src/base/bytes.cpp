#include "base/bytes.h"

namespace ostrel {

namespace {
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string_view TrimView(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  while (end > begin && IsTrimmed(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string CutBytes(std::string_view text, std::size_t count) {
  return std::string(text.substr(0, count));
}

std::string SliceBytes(std::string_view text, std::size_t first, std::size_t count) {
  if (first >= text.size()) return {};
  return std::string(text.substr(first, count));
}

std::string BlankLineBreaks(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace ostrel
