#include "observations/tsm_observations.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "cogo/angles.h"
#include "observations/field_text.h"
#include "rawdata/raw_listing.h"
#include "rawdata/raw_number_format.h"
#include "rawdata/tsm_file.h"

namespace ostrel {

namespace {

struct Block {
  std::string_view bytes;
  std::size_t number = 0;  // 1-based
  ByteOrder order = ByteOrder::MsbFirst;
};

std::string BlockName(std::string_view b) {
  return RawNameField(b, raw_offset::kName, raw_offset::kNameWidth);
}
std::string BlockCode(std::string_view b) {
  return RawNameField(b, raw_offset::kCode, raw_offset::kCodeWidth);
}

double CoordinateOf(const Block& b, std::size_t at) {
  const RawCoordinate c = ReadRawCoordinate(b.bytes, at, b.order);
  return static_cast<double>(c.whole) + static_cast<double>(c.thousandths) / 1000.0;
}

cogo::Position PositionOf(const Block& b) {
  return cogo::Position{CoordinateOf(b, raw_offset::kCoord1), CoordinateOf(b, raw_offset::kCoord2),
                        CoordinateOf(b, raw_offset::kCoord3), true};
}

class TsmReader {
 public:
  FieldBookRead Read(std::string_view bytes) {
    result_.book.format = FieldBookFormat::Tsm;
    result_.book.angleUnit = AngleUnit::Seconds;
    result_.book.distanceUnit = DistanceUnit::Metre;
    switch (CheckTsmBytes(bytes)) {
      case TsmCheck::Accepted:
        break;
      case TsmCheck::SizeNotWholeBlocks:
        Fail(bytes.size() / kRawBlockSize + 1, "不是全站仪测量数据文件：文件大小不是 42 字节的整数倍");
        return std::move(result_);
      case TsmCheck::FirstBlockNotInst:
        Fail(1, "不是全站仪测量数据文件：第一块不是 INST 块");
        return std::move(result_);
    }
    if (bytes.empty()) {
      Fail(1, "文件是空的");
      return std::move(result_);
    }
    RawDecoderSettings settings;
    std::vector<Block> blocks;
    blocks.reserve(bytes.size() / kRawBlockSize);
    for (std::size_t at = 0; at < bytes.size(); at += kRawBlockSize) {
      const std::string_view b = bytes.substr(at, kRawBlockSize);
      TakeRawBlockSettings(b, settings);
      blocks.push_back(Block{b, at / kRawBlockSize + 1, settings.byteOrder});
    }
    std::map<std::uint8_t, std::vector<const Block*>> byGroup;
    for (const Block& b : blocks) {
      const auto kind = RawKindByte(b.bytes);
      if (kind == static_cast<std::uint8_t>(RawBlockKind::Crd)) {
        result_.book.points.push_back(KnownPoint{BlockName(b.bytes), BlockCode(b.bytes), PositionOf(b), b.number});
      }
      if (kind != static_cast<std::uint8_t>(RawBlockKind::Stn)) byGroup[RawGroupByte(b.bytes)].push_back(&b);
    }
    for (const Block& b : blocks) {
      if (RawKindByte(b.bytes) != static_cast<std::uint8_t>(RawBlockKind::Stn)) continue;
      if (!ReadStation(b, byGroup[RawGroupByte(b.bytes)])) break;
    }
    if (!result_.error && result_.book.stations.empty() && result_.book.points.empty()) {
      Fail(1, "文件中没有测站块（STN）");
    }
    return std::move(result_);
  }

 private:
  void Fail(std::size_t block, std::string reason) {
    if (!result_.error) result_.error = FieldBookError{block, std::move(reason)};
  }

  std::optional<double> Angle(const Block& b, std::size_t at, std::string_view what) {
    const std::uint32_t seconds = ReadRawU32(b.bytes, at, b.order);
    if (seconds >= 1296000u) {
      Fail(b.number, field_text::AngleOutOfRange(what));
      return std::nullopt;
    }
    return RadiansOf(static_cast<double>(seconds), AngleUnit::Seconds);
  }

  std::optional<double> Length(const Block& b, std::size_t at, std::string_view what) {
    const float v = ReadRawFloat(b.bytes, at, b.order);
    if (!std::isfinite(v)) {
      Fail(b.number, std::string(what) + "不是有限数值");
      return std::nullopt;
    }
    return static_cast<double>(v);
  }

  cogo::Backsight& BacksightNamed(cogo::StationSetup& s, const std::string& name, std::size_t number) {
    for (cogo::Backsight& b : s.backsights) {
      if (b.name == name) return b;
    }
    cogo::Backsight& b = s.backsights.emplace_back();
    b.name = name;
    b.line = number;
    return b;
  }

  bool ReadStation(const Block& stn, const std::vector<const Block*>& group) {
    cogo::StationSetup s;
    s.name = BlockName(stn.bytes);
    s.code = BlockCode(stn.bytes);
    s.line = stn.number;
    s.position = PositionOf(stn);
    const auto ih = Length(stn, raw_offset::kLengthA, "仪器高");
    if (!ih) return false;
    s.instrumentHeight = *ih;
    for (const Block* b : group) {
      const auto kind = static_cast<RawBlockKind>(RawKindByte(b->bytes));
      if (kind == RawBlockKind::Bs) {
        BacksightNamed(s, BlockName(b->bytes), b->number).position = PositionOf(*b);
      } else if (kind == RawBlockKind::Bkb) {
        const auto azimuth = Angle(*b, raw_offset::kAngleA, "后视方位角");
        const auto circle = Angle(*b, raw_offset::kAngleB, "后视水平度盘读数");
        if (!azimuth || !circle) return false;
        cogo::Backsight& back = BacksightNamed(s, BlockName(b->bytes), b->number);
        back.azimuth = azimuth;
        back.circle = circle;
      } else if (kind == RawBlockKind::Dist || kind == RawBlockKind::Ang) {
        cogo::Pointing p;
        p.target = BlockName(b->bytes);
        p.code = BlockCode(b->bytes);
        p.line = b->number;
        const auto t = Length(*b, raw_offset::kLengthA, "目标高");
        const auto hz = Angle(*b, raw_offset::kAngleB, "水平角");
        const auto zenith = hz ? Angle(*b, raw_offset::kAngleA, "天顶距") : std::nullopt;
        if (!t || !hz || !zenith) return false;
        p.targetHeight = *t;
        p.hz = *hz;
        p.zenith = zenith;
        if (kind == RawBlockKind::Dist) {
          p.slope = Length(*b, raw_offset::kLengthB, "斜距");
          if (!p.slope) return false;
          if (*p.slope <= 0) {
            Fail(b->number, field_text::DistanceNotPositive("斜距"));
            return false;
          }
        }
        s.pointings.push_back(std::move(p));
      }
    }
    // A backsight by coordinates takes its azimuth from them; the BKB
    // azimuth stands only where no coordinates came.
    for (cogo::Backsight& b : s.backsights) {
      if (b.position) b.azimuth.reset();
    }
    result_.book.stations.push_back(std::move(s));
    return true;
  }

  FieldBookRead result_;
};

}  // namespace

FieldBookRead ReadTsmObservations(std::string_view bytes) {
  TsmReader reader;
  return reader.Read(bytes);
}

}  // namespace ostrel
