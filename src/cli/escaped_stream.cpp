#include "cli/escaped_stream.h"

#include <sstream>

namespace ostrel::cli {

namespace {

void AppendEscaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// Bytes below 0x20 but for the line end and the tab, and DEL.
bool IsControl(unsigned char byte) { return (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F; }

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
  std::ostringstream out;
  {
    EscapedStream escaped(out);
    escaped << text;
  }
  return out.str();
}

EscapingBuffer::~EscapingBuffer() {
  EscapePending();
  Send();
}

EscapingBuffer::int_type EscapingBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  Put(static_cast<unsigned char>(traits_type::to_char_type(c)));
  if (c == '\n') Send();
  return c;
}

std::streamsize EscapingBuffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) Put(static_cast<unsigned char>(s[i]));
  return n;
}

int EscapingBuffer::sync() {
  Send();
  return 0;
}

void EscapingBuffer::EscapePending() {
  for (const char b : pending_) AppendEscaped(out_, static_cast<unsigned char>(b));
  pending_.clear();
  needed_ = 0;
}

void EscapingBuffer::Put(unsigned char byte) {
  if (needed_ > 0) {
    // The second byte of some leads has a narrower range: no overlong
    // forms, no surrogates, nothing past U+10FFFF.
    const auto lead = static_cast<unsigned char>(pending_[0]);
    unsigned char low = 0x80, high = 0xBF;
    if (pending_.size() == 1) {
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (byte >= low && byte <= high) {
      pending_.push_back(static_cast<char>(byte));
      if (--needed_ == 0) {
        // U+0080 to U+009F are control characters too (CSI among them).
        if (lead == 0xC2 && static_cast<unsigned char>(pending_[1]) < 0xA0) {
          EscapePending();
        } else {
          out_ += pending_;
          pending_.clear();
        }
      }
      return;
    }
    EscapePending();
  }
  if (byte < 0x80) {
    if (IsControl(byte)) {
      AppendEscaped(out_, byte);
    } else {
      out_.push_back(static_cast<char>(byte));
    }
    return;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 2;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 3;
  } else {
    AppendEscaped(out_, byte);
    return;
  }
  pending_.assign(1, static_cast<char>(byte));
}

void EscapingBuffer::Send() {
  if (!out_.empty()) {
    target_.write(out_.data(), static_cast<std::streamsize>(out_.size()));
    out_.clear();
  }
  target_.flush();
}

}  // namespace ostrel::cli
