#pragma once
// Standard error as people read it: messages name points, codes and files
// taken from the user's files, and such a name may hold terminal control
// sequences (ESC ] 0; retitles the window, ESC [ 2 J clears it) or bytes
// that are not UTF-8. Every byte that a terminal would act on rather than
// show, and every byte that is not part of a whole UTF-8 character, is
// written as \xHH instead; line ends and tabs stay.
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace ostrel::cli {

// The escaping of a whole text at once.
std::string EscapeForTerminal(std::string_view text);

class EscapingBuffer : public std::streambuf {
 public:
  explicit EscapingBuffer(std::ostream& target) : target_(target) {}
  ~EscapingBuffer() override;
  EscapingBuffer(const EscapingBuffer&) = delete;
  EscapingBuffer& operator=(const EscapingBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Put(unsigned char byte);
  // The bytes of a character begun but not finished, escaped.
  void EscapePending();
  void Send();

  std::ostream& target_;
  std::string out_;      // escaped, not yet written to the target
  std::string pending_;  // the first bytes of a UTF-8 character
  std::size_t needed_ = 0;  // its bytes still to come
};

// An output stream over `target` that escapes what is written to it.
class EscapedStream : public std::ostream {
 public:
  explicit EscapedStream(std::ostream& target) : std::ostream(nullptr), buffer_(target) {
    rdbuf(&buffer_);
    setf(std::ios_base::unitbuf);
  }

 private:
  EscapingBuffer buffer_;
};

}  // namespace ostrel::cli
