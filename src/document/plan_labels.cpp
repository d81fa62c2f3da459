#include "document/plan_labels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ostrel {

namespace {

// floor and ceil of values already within a small range of whole numbers,
// without the library call (many of them a frame).
int FloorInt(double v) {
  const int i = static_cast<int>(v);
  return i > v ? i - 1 : i;
}
int CeilInt(double v) {
  const int i = static_cast<int>(v);
  return i < v ? i + 1 : i;
}

constexpr std::array<LabelSide, 8> kSides{LabelSide::East,      LabelSide::West,      LabelSide::NorthEast,
                                          LabelSide::SouthEast, LabelSide::NorthWest, LabelSide::SouthWest,
                                          LabelSide::North,     LabelSide::South};

// A grid of buckets over the view and a border around it, so that a box is
// checked only against what lies near it. Positions beyond the grid fall in
// its edge buckets.
class Grid {
 public:
  Grid(double x0, double y0, double x1, double y1, double cell)
      : x0_(x0), y0_(y0), cell_(cell),
        cols_(std::max(1, static_cast<int>(std::ceil((x1 - x0) / cell)))),
        rows_(std::max(1, static_cast<int>(std::ceil((y1 - y0) / cell)))) {}

  int Cells() const { return cols_ * rows_; }
  // The buckets a box (grown by `grow`) touches: columns c0..c1, rows r0..r1.
  void Span(const LabelBox& b, double grow, int& c0, int& c1, int& r0, int& r1) const {
    c0 = Col(b.x - grow);
    c1 = Col(b.x + b.w + grow);
    r0 = Row(b.y - grow);
    r1 = Row(b.y + b.h + grow);
  }
  int Index(int c, int r) const { return r * cols_ + c; }

 private:
  int Col(double x) const {
    return std::clamp(FloorInt(std::clamp((x - x0_) / cell_, -1.0, static_cast<double>(cols_))), 0, cols_ - 1);
  }
  int Row(double y) const {
    return std::clamp(FloorInt(std::clamp((y - y0_) / cell_, -1.0, static_cast<double>(rows_))), 0, rows_ - 1);
  }
  double x0_, y0_, cell_;
  int cols_, rows_;
};

// Pixels of the region surely covered by something, one bit each, row by
// row. A box is marked and looked up by the pixels wholly inside it, so a
// pixel set in both the stored and the asked box proves that they overlap;
// where none is set, the exact test decides. In a crowd, where most places
// are taken, this answers most questions in a few word operations.
class BitRows {
 public:
  BitRows(double x0, double y0, double x1, double y1)
      : x0_(x0), y0_(y0), cols_(std::max(1, static_cast<int>(std::ceil(x1 - x0)))),
        rows_(std::max(1, static_cast<int>(std::ceil(y1 - y0)))), words_((cols_ + 63) / 64),
        bits_(static_cast<std::size_t>(words_) * static_cast<std::size_t>(rows_), 0) {}

  // The open box (x0, x1) x (y0, y1).
  void Set(double bx0, double by0, double bx1, double by1) {
    int c0, c1, r0, r1;
    if (!Cells(bx0, by0, bx1, by1, c0, c1, r0, r1)) return;
    for (int r = r0; r <= r1; ++r) {
      std::uint64_t* row = &bits_[static_cast<std::size_t>(r) * static_cast<std::size_t>(words_)];
      for (int w = c0 / 64; w <= c1 / 64; ++w) row[w] |= Mask(w, c0, c1);
    }
  }
  bool Any(double bx0, double by0, double bx1, double by1) const {
    int c0, c1, r0, r1;
    if (!Cells(bx0, by0, bx1, by1, c0, c1, r0, r1)) return false;
    const int w0 = c0 / 64, w1 = c1 / 64;
    const std::size_t words = static_cast<std::size_t>(words_);
    const std::uint64_t* row = &bits_[static_cast<std::size_t>(r0) * words];
    if (w0 == w1) {
      const std::uint64_t mask = Mask(w0, c0, c1);
      for (int r = r0; r <= r1; ++r, row += words) {
        if (row[w0] & mask) return true;
      }
      return false;
    }
    const std::uint64_t first = Mask(w0, c0, c1), last = Mask(w1, c0, c1);
    for (int r = r0; r <= r1; ++r, row += words) {
      if ((row[w0] & first) || (row[w1] & last)) return true;
      for (int w = w0 + 1; w < w1; ++w) {
        if (row[w]) return true;
      }
    }
    return false;
  }

 private:
  // The pixels wholly inside the box, within the region; false for none.
  bool Cells(double bx0, double by0, double bx1, double by1, int& c0, int& c1, int& r0, int& r1) const {
    // Held to just beyond the region first, so the whole numbers stay small.
    auto across = [this](double v) { return std::clamp(v - x0_, -2.0, cols_ + 2.0); };
    auto down = [this](double v) { return std::clamp(v - y0_, -2.0, rows_ + 2.0); };
    c0 = std::max(CeilInt(across(bx0)), 0);
    c1 = std::min(FloorInt(across(bx1)) - 1, cols_ - 1);
    r0 = std::max(CeilInt(down(by0)), 0);
    r1 = std::min(FloorInt(down(by1)) - 1, rows_ - 1);
    return c0 <= c1 && r0 <= r1;
  }
  static std::uint64_t Mask(int w, int c0, int c1) {
    const int lo = std::max(c0 - w * 64, 0);
    const int hi = std::min(c1 - w * 64, 63);
    const std::uint64_t upper = hi == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (hi + 1)) - 1;
    return upper & ~((std::uint64_t{1} << lo) - 1);
  }
  double x0_, y0_;
  int cols_, rows_, words_;
  std::vector<std::uint64_t> bits_;
};

LabelBox MarkBox(ScreenPos p, double arm) { return {p.x - arm, p.y - arm, 2 * arm, 2 * arm}; }

}  // namespace

bool BoxesOverlap(const LabelBox& a, const LabelBox& b, double gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap &&
         b.y < a.y + a.h + gap;
}

LabelBox LabelBoxAt(ScreenPos at, double w, double h, LabelSide side, const LabelRules& rules) {
  // Diagonal places start just past the corner of the mark.
  const double d = rules.offset;
  const double a = rules.markArm + rules.markGap;
  switch (side) {
    case LabelSide::East: return {at.x + d, at.y - h / 2, w, h};
    case LabelSide::West: return {at.x - d - w, at.y - h / 2, w, h};
    case LabelSide::NorthEast: return {at.x + a, at.y - a - h, w, h};
    case LabelSide::SouthEast: return {at.x + a, at.y + a, w, h};
    case LabelSide::NorthWest: return {at.x - a - w, at.y - a - h, w, h};
    case LabelSide::SouthWest: return {at.x - a - w, at.y + a, w, h};
    case LabelSide::North: return {at.x - w / 2, at.y - d - h, w, h};
    case LabelSide::South: return {at.x - w / 2, at.y + d, w, h};
  }
  return {at.x + d, at.y - h / 2, w, h};
}

std::vector<PlacedBox> PlaceLabels(const std::vector<ScreenPos>& marks,
                                   const std::vector<LabelRequest>& requests,
                                   const std::vector<LabelBox>& reserved, double width,
                                   double height, const LabelRules& rules) {
  std::vector<PlacedBox> placed(requests.size());
  if (requests.empty()) return placed;

  // Only labels that can reach into the view are placed; the grid covers
  // the view and as far around it as such a label reaches.
  double largest = 1;
  for (const LabelRequest& r : requests) largest = std::max({largest, r.width, r.height});
  const double reach = largest + rules.offset + rules.markArm + rules.gap + rules.markGap + 1;
  const double x0 = -reach, y0 = -reach, x1 = width + reach, y1 = height + reach;
  // Buckets about as large as a label's height: a label spans a few.
  double cell = 16;
  while (((x1 - x0) / cell) * ((y1 - y0) / cell) > 200000.0) cell *= 2;
  const Grid grid(x0, y0, x1, y1, cell);
  const int cells = grid.Cells();
  // What surely overlaps: marks grown by their gap, and placed labels and
  // reserved boxes grown by theirs.
  BitRows taken(x0, y0, x1, y1);
  const double markReach = rules.markArm + rules.markGap;
  for (const ScreenPos& m : marks) taken.Set(m.x - markReach, m.y - markReach, m.x + markReach, m.y + markReach);

  // Marks, filed once per bucket they touch (counting sort into one array).
  const LabelBox region{x0, y0, x1 - x0, y1 - y0};
  std::vector<int> markStart(static_cast<std::size_t>(cells) + 1, 0);
  std::vector<int> markItems;
  {
    auto forEachCell = [&](int m, auto&& f) {
      const LabelBox b = MarkBox(marks[static_cast<std::size_t>(m)], rules.markArm);
      if (!BoxesOverlap(b, region)) return;
      int c0, c1, r0, r1;
      grid.Span(b, 0, c0, c1, r0, r1);
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) f(grid.Index(c, r));
    };
    const int count = static_cast<int>(marks.size());
    for (int m = 0; m < count; ++m) forEachCell(m, [&](int i) { ++markStart[static_cast<std::size_t>(i) + 1]; });
    for (int i = 0; i < cells; ++i) markStart[static_cast<std::size_t>(i) + 1] += markStart[static_cast<std::size_t>(i)];
    markItems.resize(static_cast<std::size_t>(markStart.back()));
    std::vector<int> fill(markStart.begin(), markStart.end() - 1);
    for (int m = 0; m < count; ++m)
      forEachCell(m, [&](int i) { markItems[static_cast<std::size_t>(fill[static_cast<std::size_t>(i)]++)] = m; });
  }

  // Placed labels and reserved boxes: a list per bucket, linked through one
  // array, as they are added.
  std::vector<LabelBox> kept;
  std::vector<int> head(static_cast<std::size_t>(cells), -1);
  struct Link {
    int box;
    int next;
  };
  std::vector<Link> links;
  auto keep = [&](const LabelBox& b) {
    taken.Set(b.x - rules.gap, b.y - rules.gap, b.x + b.w + rules.gap, b.y + b.h + rules.gap);
    const int index = static_cast<int>(kept.size());
    kept.push_back(b);
    int c0, c1, r0, r1;
    grid.Span(b, 0, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        int& first = head[static_cast<std::size_t>(grid.Index(c, r))];
        links.push_back({index, first});
        first = static_cast<int>(links.size()) - 1;
      }
    }
  };
  for (const LabelBox& b : reserved) keep(b);

  // How many things a box would overlap, counting no further than `limit`.
  // A thing filed in several buckets is counted once.
  std::vector<int> seen;
  auto conflicts = [&](const LabelBox& b, int ownMark, int limit) {
    // A place never overlaps its own mark, so any mark surely under it is
    // another's.
    if (limit == 1 && taken.Any(b.x, b.y, b.x + b.w, b.y + b.h)) return 1;
    seen.clear();
    int c0, c1, r0, r1;
    grid.Span(b, std::max(rules.gap, rules.markGap), c0, c1, r0, r1);
    auto found = [&](int id) {
      if (std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
      return static_cast<int>(seen.size()) >= limit;
    };
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        const int i = grid.Index(c, r);
        for (int l = head[static_cast<std::size_t>(i)]; l >= 0; l = links[static_cast<std::size_t>(l)].next) {
          const int box = links[static_cast<std::size_t>(l)].box;
          if (BoxesOverlap(b, kept[static_cast<std::size_t>(box)], rules.gap) && found(-1 - box))
            return static_cast<int>(seen.size());
        }
        for (int k = markStart[static_cast<std::size_t>(i)]; k < markStart[static_cast<std::size_t>(i) + 1]; ++k) {
          const int m = markItems[static_cast<std::size_t>(k)];
          if (m != ownMark &&
              BoxesOverlap(b, MarkBox(marks[static_cast<std::size_t>(m)], rules.markArm), rules.markGap) &&
              found(m))
            return static_cast<int>(seen.size());
        }
      }
    }
    return static_cast<int>(seen.size());
  };
  auto inside = [&](const LabelBox& b) {
    return b.x >= 0 && b.y >= 0 && b.x + b.w <= width && b.y + b.h <= height;
  };

  for (std::size_t q = 0; q < requests.size(); ++q) {
    const LabelRequest& r = requests[q];
    if (r.mark < 0 || static_cast<std::size_t>(r.mark) >= marks.size()) continue;
    const ScreenPos at = marks[static_cast<std::size_t>(r.mark)];
    if (at.x < -reach || at.y < -reach || at.x > width + reach || at.y > height + reach) continue;
    std::array<LabelBox, kSides.size()> boxes;
    for (std::size_t s = 0; s < kSides.size(); ++s) boxes[s] = LabelBoxAt(at, r.width, r.height, kSides[s], rules);
    int chosen = -1;
    // Places inside the view first, then those the edge cuts.
    for (const bool wantInside : {true, false}) {
      for (std::size_t s = 0; s < kSides.size() && chosen < 0; ++s) {
        if (inside(boxes[s]) == wantInside && conflicts(boxes[s], r.mark, 1) == 0) chosen = static_cast<int>(s);
      }
      if (chosen >= 0) break;
    }
    if (chosen < 0 && r.mustShow) {
      int fewest = 0;
      for (std::size_t s = 0; s < kSides.size(); ++s) {
        // An edge that cuts the label counts as one more overlap.
        const int limit = chosen < 0 ? 1 << 20 : fewest;
        const int n = conflicts(boxes[s], r.mark, limit) + (inside(boxes[s]) ? 0 : 1);
        if (chosen < 0 || n < fewest) {
          chosen = static_cast<int>(s);
          fewest = n;
        }
      }
    }
    if (chosen < 0) continue;
    placed[q] = {true, boxes[static_cast<std::size_t>(chosen)], kSides[static_cast<std::size_t>(chosen)]};
    keep(placed[q].box);
  }
  return placed;
}

}  // namespace ostrel
