#include "observations/gsi_reader.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/line_file.h"
#include "cogo/angles.h"
#include "observations/field_text.h"

namespace ostrel {

namespace {

struct Word {
  int index = 0;      // word index, 11 to 99
  char unit = '.';    // the unit digit (information position 6)
  bool negative = false;
  std::string_view data;
};

// Words GSI words carry as text (names, codes, remarks).
bool IsTextWord(int index) {
  return index == 11 || (index >= 41 && index <= 49) || (index >= 71 && index <= 79);
}
bool IsAngleWord(int index) { return index == 21 || index == 22; }
bool IsLengthWord(int index) {
  return (index >= 31 && index <= 33) || (index >= 81 && index <= 88);
}

// The text of a text word: GSI pads it with leading zeros.
std::string TextOf(std::string_view data) {
  std::string_view t = field_text::Trim(data);
  while (t.size() > 1 && t.front() == '0') t.remove_prefix(1);
  if (t == "0") return {};
  return std::string(t);
}

class GsiReader {
 public:
  FieldBookRead Read(std::string_view bytes) {
    std::size_t lineNumber = 0;
    bool anyBlock = false;
    ForEachLine(bytes, [&](std::string_view line) {
      ++lineNumber;
      if (result_.error) return;
      if (field_text::Trim(line).empty()) return;
      line_ = lineNumber;
      if (!ReadBlock(line)) return;
      anyBlock = true;
    });
    if (!result_.error && !anyBlock) Fail(1, "文件中没有 GSI 数据块");
    if (!result_.error) {
      if (auto error = ResolvePositions(result_.book)) result_.error = error;
    }
    return std::move(result_);
  }

 private:
  void Fail(std::size_t line, std::string reason) {
    if (!result_.error) result_.error = FieldBookError{line, std::move(reason)};
  }

  // Splits the block into words; false (with the error) when a word is
  // not of the block's length or form.
  bool SplitWords(std::string_view line, std::vector<Word>& words) {
    std::string_view rest = field_text::Trim(line);
    const bool wide = !rest.empty() && rest.front() == '*';
    if (wide) rest.remove_prefix(1);
    const std::size_t dataWidth = wide ? 16 : 8;
    const std::size_t wordWidth = 7 + dataWidth;
    std::size_t number = 0;
    while (!rest.empty()) {
      const std::size_t end = rest.find(' ');
      const std::string_view token = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      ++number;
      if (token.size() != wordWidth) {
        Fail(line_, "第 " + std::to_string(number) + " 个字长 " + std::to_string(token.size()) +
                        " 字节，" + (wide ? "GSI-16" : "GSI-8") + " 的字应为 " +
                        std::to_string(wordWidth) + " 字节");
        return false;
      }
      const auto digit = [](char c) { return c >= '0' && c <= '9'; };
      if (!digit(token[0]) || !digit(token[1]) || (token[6] != '+' && token[6] != '-')) {
        Fail(line_, "\"" + std::string(token) + "\" 不是 GSI 字");
        return false;
      }
      Word w;
      w.index = (token[0] - '0') * 10 + (token[1] - '0');
      w.unit = token[5];
      w.negative = token[6] == '-';
      w.data = token.substr(7);
      words.push_back(w);
    }
    return true;
  }

  std::optional<double> Angle(const Word& w, std::string_view what) {
    if (w.data.find_first_not_of("0123456789") != std::string_view::npos) {
      Fail(line_, field_text::NotANumber(what, w.data));
      return std::nullopt;
    }
    const double n = std::stod(std::string(w.data));
    double radians = 0;
    switch (w.unit) {
      case '2':
        radians = RadiansOf(n / 1e5, AngleUnit::Gon);
        result_.book.angleUnit = AngleUnit::Gon;
        break;
      case '3':
        radians = RadiansOf(n / 1e5, AngleUnit::Degrees);
        result_.book.angleUnit = AngleUnit::Degrees;
        break;
      case '4': {
        // DDDMMSSs: the last digit tenths of a second.
        const double whole = std::floor(n / 10.0);
        radians = RadiansOf(whole / 1e4, AngleUnit::Dms) + (n - whole * 10.0) / 10.0 / cogo::kSecondsPerRadian;
        result_.book.angleUnit = AngleUnit::Dms;
        break;
      }
      case '5':
        radians = RadiansOf(n / 1e4, AngleUnit::Mil);
        result_.book.angleUnit = AngleUnit::Mil;
        break;
      default:
        Fail(line_, std::string(what) + "的单位位 '" + std::string(1, w.unit) + "' 不是角度单位");
        return std::nullopt;
    }
    if (w.negative) radians = -radians;
    if (!field_text::IsCircleAngle(radians)) {
      Fail(line_, field_text::AngleOutOfRange(what));
      return std::nullopt;
    }
    return radians;
  }

  std::optional<double> Length(const Word& w, std::string_view what) {
    if (w.data.find_first_not_of("0123456789") != std::string_view::npos) {
      Fail(line_, field_text::NotANumber(what, w.data));
      return std::nullopt;
    }
    const double n = std::stod(std::string(w.data));
    double metres = 0;
    switch (w.unit) {
      case '.':  // no unit given: millimetres, as the first instruments wrote
      case '0':
        metres = n / 1e3;
        result_.book.distanceUnit = DistanceUnit::Metre;
        break;
      case '1':
        metres = MetresOf(n / 1e3, DistanceUnit::InternationalFoot);
        result_.book.distanceUnit = DistanceUnit::InternationalFoot;
        break;
      case '6':
        metres = n / 1e4;
        result_.book.distanceUnit = DistanceUnit::Metre;
        break;
      case '7':
        metres = MetresOf(n / 1e4, DistanceUnit::InternationalFoot);
        result_.book.distanceUnit = DistanceUnit::InternationalFoot;
        break;
      case '8':
        metres = n / 1e5;
        result_.book.distanceUnit = DistanceUnit::Metre;
        break;
      default:
        Fail(line_, std::string(what) + "的单位位 '" + std::string(1, w.unit) + "' 不是长度单位");
        return std::nullopt;
    }
    return w.negative ? -metres : metres;
  }

  // One block; false when it is refused (the error is set).
  bool ReadBlock(std::string_view line) {
    std::vector<Word> words;
    if (!SplitWords(line, words)) return false;
    std::string name, code, info1;
    std::optional<double> hz, zenith, slope, horizontal, heightDiff;
    std::optional<double> te, tn, th, se, sn, sh, reflector, instrument;
    for (const Word& w : words) {
      const std::string what = "字 " + std::to_string(w.index);
      if (IsTextWord(w.index)) {
        if (w.index == 11) name = TextOf(w.data);
        if (w.index == 71 || (w.index == 41 && code.empty())) code = TextOf(w.data);
        if (w.index == 42) info1 = TextOf(w.data);
        continue;
      }
      if (IsAngleWord(w.index)) {
        auto a = Angle(w, w.index == 21 ? "水平角" : "天顶距");
        if (!a) return false;
        (w.index == 21 ? hz : zenith) = a;
        continue;
      }
      if (!IsLengthWord(w.index)) continue;  // words this reading needs not
      auto v = Length(w, what);
      if (!v) return false;
      switch (w.index) {
        case 31: slope = v; break;
        case 32: horizontal = v; break;
        case 33: heightDiff = v; break;
        case 81: te = v; break;
        case 82: tn = v; break;
        case 83: th = v; break;
        case 84: se = v; break;
        case 85: sn = v; break;
        case 86: sh = v; break;
        case 87: reflector = v; break;
        case 88: instrument = v; break;
        default: break;
      }
    }
    if ((slope && *slope <= 0) || (horizontal && *horizontal <= 0)) {
      Fail(line_, field_text::DistanceNotPositive(slope && *slope <= 0 ? "斜距" : "平距"));
      return false;
    }
    if (reflector) targetHeight_ = *reflector;
    FieldBook& book = result_.book;
    const bool startsWithCode = words.front().index == 41;
    const bool setsUp = se || sn || sh || instrument;
    if (startsWithCode) {
      cogo::StationSetup& s = book.stations.emplace_back();
      s.name = info1.empty() ? code : info1;
      s.line = line_;
      codeStationOpen_ = true;
    }
    if (setsUp) {
      // The set-up block right after the code block that opened a set-up
      // completes that one; any other opens a new set-up.
      if (!codeStationOpen_) {
        cogo::StationSetup& s = book.stations.emplace_back();
        s.line = line_;
      }
      codeStationOpen_ = false;
      cogo::StationSetup& s = book.stations.back();
      if (s.name.empty()) s.name = name;
      if (s.name.empty()) {
        Fail(line_, "测站没有点号（字 11）");
        return false;
      }
      if (se || sn || sh) {
        if (!se || !sn) {
          Fail(line_, "测站坐标不全（需要字 84 和 85）");
          return false;
        }
        s.position = cogo::Position{*sn, *se, sh.value_or(0.0), sh.has_value()};
      }
      if (instrument) s.instrumentHeight = *instrument;
      return true;
    }
    if (startsWithCode) return true;
    if (hz) {
      if (book.stations.empty()) {
        Fail(line_, "观测之前没有设站（字 84-86 或 88）");
        return false;
      }
      codeStationOpen_ = false;
      cogo::Pointing p;
      p.target = name;
      p.code = code;
      p.hz = *hz;
      p.zenith = zenith;
      p.slope = slope;
      p.horizontal = horizontal;
      p.heightDiff = heightDiff;
      p.targetHeight = targetHeight_;
      p.line = line_;
      if (p.target.empty()) {
        Fail(line_, "观测没有点号（字 11）");
        return false;
      }
      book.stations.back().pointings.push_back(std::move(p));
    }
    if (te && tn) {
      book.points.push_back(KnownPoint{name, code, cogo::Position{*tn, *te, th.value_or(0.0), th.has_value()}, line_});
    } else if (te || tn) {
      Fail(line_, "点坐标不全（需要字 81 和 82）");
      return false;
    }
    return true;
  }

  FieldBookRead result_;
  std::size_t line_ = 0;
  double targetHeight_ = 0.0;
  bool codeStationOpen_ = false;
};

}  // namespace

FieldBookRead ReadGsi(std::string_view bytes) {
  GsiReader reader;
  FieldBookRead result = reader.Read(bytes);
  result.book.format = FieldBookFormat::Gsi;
  return result;
}

}  // namespace ostrel
