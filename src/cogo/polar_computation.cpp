#include "cogo/polar_computation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "cogo/angles.h"

namespace ostrel::cogo {

namespace {

// One target's pointings of a set-up reduced to face one (two faces meaned).
struct Reduced {
  const Pointing* first = nullptr;
  double hz = 0.0;
  std::optional<double> zenith;
  std::optional<double> slope;
  std::optional<double> horizontal;
  std::optional<double> heightDiff;
  std::optional<FaceCheck> faces;
};

Face FaceOf(const Pointing& p) {
  if (p.face != Face::Unknown) return p.face;
  return p.zenith && *p.zenith > kPi ? Face::Two : Face::One;
}

std::optional<double> MeanOf(std::optional<double> a, std::optional<double> b) {
  if (a && b) return (*a + *b) / 2.0;
  return a ? a : b;
}

Reduced Single(const Pointing& p) {
  Reduced r{&p, p.hz, p.zenith, p.slope, p.horizontal, p.heightDiff, std::nullopt};
  if (FaceOf(p) == Face::Two) {
    // Face two looks through the other side: its Hz is half a circle
    // round and its zenith angle is 360 degrees less face one's.
    r.hz = NormalizeAngle(p.hz - kPi);
    if (p.zenith) r.zenith = kFullCircle - *p.zenith;
  }
  return r;
}

// Face one and face two of a target: collimation c = (Hz1 - (Hz2 - 180)) / 2
// and the mean Hz1 - c; index i = (Z1 + Z2 - 360) / 2 and the mean Z1 - i.
Reduced Pair(const Pointing& one, const Pointing& two, const Tolerances& tol) {
  Reduced r{&one, 0.0, std::nullopt, MeanOf(one.slope, two.slope),
            MeanOf(one.horizontal, two.horizontal), MeanOf(one.heightDiff, two.heightDiff),
            FaceCheck{}};
  const double c = AngleDifference(one.hz - (two.hz - kPi)) / 2.0;
  r.hz = NormalizeAngle(one.hz - c);
  r.faces->collimationSeconds = c * kSecondsPerRadian;
  r.faces->collimationFlagged = std::abs(r.faces->collimationSeconds) > tol.collimationSeconds;
  if (one.zenith && two.zenith) {
    const double i = (*one.zenith + *two.zenith - kFullCircle) / 2.0;
    r.zenith = *one.zenith - i;
    r.faces->indexSeconds = i * kSecondsPerRadian;
    r.faces->indexFlagged = std::abs(*r.faces->indexSeconds) > tol.indexSeconds;
  } else if (one.zenith) {
    r.zenith = one.zenith;
  } else if (two.zenith) {
    r.zenith = kFullCircle - *two.zenith;
  }
  return r;
}

// The set-up's pointings, target by target in the order first met; the
// n-th face-one pointing of a target meaned with its n-th face-two one.
std::vector<Reduced> ReducePointings(const StationSetup& s, const Tolerances& tol) {
  std::vector<std::string_view> order;
  std::map<std::string_view, std::pair<std::vector<const Pointing*>, std::vector<const Pointing*>>>
      byTarget;
  for (const Pointing& p : s.pointings) {
    auto [it, added] = byTarget.try_emplace(p.target);
    if (added) order.push_back(p.target);
    (FaceOf(p) == Face::Two ? it->second.second : it->second.first).push_back(&p);
  }
  std::vector<Reduced> out;
  for (std::string_view target : order) {
    const auto& [ones, twos] = byTarget[target];
    const std::size_t pairs = std::min(ones.size(), twos.size());
    for (std::size_t i = 0; i < pairs; ++i) out.push_back(Pair(*ones[i], *twos[i], tol));
    for (std::size_t i = pairs; i < ones.size(); ++i) out.push_back(Single(*ones[i]));
    for (std::size_t i = pairs; i < twos.size(); ++i) out.push_back(Single(*twos[i]));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Reduced& a, const Reduced& b) { return a.first->line < b.first->line; });
  return out;
}

// The horizontal distance a reduced pointing gives, if any.
std::optional<double> HorizontalOf(const Reduced& r) {
  if (r.slope && r.zenith) return *r.slope * std::sin(*r.zenith);
  return r.horizontal;
}

const Reduced* PointingAt(const std::vector<Reduced>& reduced, std::string_view name) {
  for (const Reduced& r : reduced) {
    if (r.first->target == name) return &r;
  }
  return nullptr;
}

bool IsBacksight(const StationSetup& s, std::string_view name) {
  return std::any_of(s.backsights.begin(), s.backsights.end(),
                     [&](const Backsight& b) { return b.name == name; });
}

std::optional<ComputeError> Orient(const StationSetup& s, const std::vector<Reduced>& reduced,
                                   const Tolerances& tol, StationResult& out) {
  if (s.backsights.empty()) {
    out.assumedOriented = true;
    out.orientation = 0.0;
    return std::nullopt;
  }
  for (const Backsight& b : s.backsights) {
    BacksightCheck check;
    check.name = b.name;
    check.line = b.line;
    if (b.position) {
      const double dn = b.position->n - out.position.n;
      const double de = b.position->e - out.position.e;
      check.distance = std::hypot(dn, de);
      if (*check.distance == 0.0) {
        return ComputeError{b.line, "后视点 " + b.name + " 与测站 " + s.name + " 坐标相同"};
      }
      check.azimuth = AzimuthOf(dn, de);
    } else if (b.azimuth) {
      check.azimuth = NormalizeAngle(*b.azimuth);
    } else {
      return ComputeError{b.line, "后视点 " + b.name + " 既无坐标也无方位角"};
    }
    const Reduced* pointing = PointingAt(reduced, b.name);
    if (b.circle) {
      check.reading = NormalizeAngle(*b.circle);
    } else if (pointing) {
      check.reading = pointing->hz;
    } else {
      return ComputeError{b.line, "后视点 " + b.name + " 没有水平度盘读数"};
    }
    if (pointing) check.measured = HorizontalOf(*pointing);
    if (check.measured && check.distance) {
      check.distanceFlagged = std::abs(*check.measured - *check.distance) > tol.backsightDistanceMetres;
    }
    check.orientation = NormalizeAngle(check.azimuth - check.reading);
    out.backsights.push_back(check);
  }
  // Distance-weighted when every backsight has a distance; else equal.
  const bool weighByDistance =
      std::all_of(out.backsights.begin(), out.backsights.end(),
                  [](const BacksightCheck& c) { return c.distance.has_value(); });
  const double base = out.backsights.front().orientation;
  double sum = 0.0, weights = 0.0;
  for (BacksightCheck& c : out.backsights) {
    c.weight = weighByDistance ? *c.distance : 1.0;
    sum += c.weight * AngleDifference(c.orientation - base);
    weights += c.weight;
  }
  out.orientation = NormalizeAngle(base + sum / weights);
  for (BacksightCheck& c : out.backsights) {
    const double v = AngleDifference(c.orientation - out.orientation);
    c.residualSeconds = v * kSecondsPerRadian;
    if (c.distance) c.residualMillimetres = v * *c.distance * 1000.0;
    c.residualFlagged = std::abs(c.residualSeconds) > tol.orientationSeconds;
  }
  return std::nullopt;
}

std::size_t FlagsOf(const StationResult& s) {
  std::size_t n = 0;
  for (const BacksightCheck& c : s.backsights) n += c.residualFlagged + c.distanceFlagged;
  for (const ComputedPoint& p : s.points) {
    if (p.faces) n += p.faces->collimationFlagged + p.faces->indexFlagged;
  }
  return n;
}

// Targets computed more than once: meaned when every result lies within
// the tolerance of their mean, else the first kept and flagged.
void GatherPoints(Computation& c, const Tolerances& tol) {
  std::vector<std::string_view> order;
  std::map<std::string_view, std::vector<const ComputedPoint*>> byName;
  for (const StationResult& s : c.stations) {
    for (const ComputedPoint& p : s.points) {
      auto [it, added] = byName.try_emplace(p.name);
      if (added) order.push_back(p.name);
      it->second.push_back(&p);
    }
  }
  for (std::string_view name : order) {
    const std::vector<const ComputedPoint*>& all = byName[name];
    FinalPoint point{all.front()->name, all.front()->code, all.front()->position};
    if (all.size() > 1) {
      Position mean{0.0, 0.0, 0.0, true};
      std::size_t heights = 0;
      for (const ComputedPoint* p : all) {
        mean.n += p->position.n;
        mean.e += p->position.e;
        if (p->position.hasZ) {
          mean.z += p->position.z;
          ++heights;
        }
      }
      mean.n /= static_cast<double>(all.size());
      mean.e /= static_cast<double>(all.size());
      mean.hasZ = heights > 0;
      if (heights > 0) mean.z /= static_cast<double>(heights);
      RepeatCheck check{point.name, all.size(), 0.0, false, mean};
      for (const ComputedPoint* p : all) {
        const double dz = p->position.hasZ && mean.hasZ ? p->position.z - mean.z : 0.0;
        const double spread =
            std::sqrt(std::pow(p->position.n - mean.n, 2) + std::pow(p->position.e - mean.e, 2) + dz * dz);
        check.spreadMetres = std::max(check.spreadMetres, spread);
      }
      check.flagged = check.spreadMetres > tol.repeatMetres;
      if (check.flagged) {
        check.kept = point.position;
        ++c.flagCount;
      } else {
        point.position = mean;
      }
      c.repeats.push_back(check);
    }
    c.points.push_back(point);
  }
}

}  // namespace

double CurvatureAndRefraction(double d, std::optional<double> k, double earthRadius) {
  if (!k) return 0.0;
  return (1.0 - *k) * d * d / (2.0 * earthRadius);
}

PolarResult PolarPoint(const Position& station, double instrumentHeight, double azimuth,
                       double zenith, double slope, double targetHeight,
                       std::optional<double> k, double earthRadius) {
  PolarResult r;
  r.d = slope * std::sin(zenith);
  r.dh = slope * std::cos(zenith) + CurvatureAndRefraction(r.d, k, earthRadius);
  r.position.n = station.n + r.d * std::cos(azimuth);
  r.position.e = station.e + r.d * std::sin(azimuth);
  r.position.hasZ = station.hasZ;
  r.position.z = station.z + instrumentHeight + r.dh - targetHeight;
  return r;
}

ComputeOutcome Compute(const std::vector<StationSetup>& stations, const ComputeOptions& options) {
  ComputeOutcome outcome;
  Computation& c = outcome.computation;
  c.stations.reserve(stations.size());
  for (const StationSetup& s : stations) {
    if (!s.position) {
      outcome.error = ComputeError{s.line, "测站 " + s.name + " 没有坐标"};
      return outcome;
    }
    StationResult& out = c.stations.emplace_back();
    out.name = s.name;
    out.line = s.line;
    out.position = *s.position;
    out.instrumentHeight = s.instrumentHeight;
    const std::vector<Reduced> reduced = ReducePointings(s, options.tolerances);
    if (auto error = Orient(s, reduced, options.tolerances, out)) {
      outcome.error = error;
      return outcome;
    }
    out.points.reserve(reduced.size());
    for (const Reduced& r : reduced) {
      if (IsBacksight(s, r.first->target)) continue;
      const double azimuth = NormalizeAngle(out.orientation + r.hz);
      ComputedPoint p;
      p.name = r.first->target;
      p.code = r.first->code;
      p.line = r.first->line;
      p.hz = r.hz;
      p.zenith = r.zenith;
      p.slope = r.slope;
      p.azimuth = azimuth;
      p.faces = r.faces;
      if (r.slope && r.zenith) {
        const PolarResult polar = PolarPoint(out.position, s.instrumentHeight, azimuth, *r.zenith,
                                             *r.slope, r.first->targetHeight, options.refraction,
                                             options.earthRadius);
        p.d = polar.d;
        p.dh = polar.dh;
        p.position = polar.position;
      } else if (r.horizontal) {
        p.d = *r.horizontal;
        p.position.n = out.position.n + p.d * std::cos(azimuth);
        p.position.e = out.position.e + p.d * std::sin(azimuth);
        p.dh = r.heightDiff;
        p.position.hasZ = out.position.hasZ && r.heightDiff.has_value();
        if (p.position.hasZ) {
          p.position.z = out.position.z + s.instrumentHeight + *r.heightDiff - r.first->targetHeight;
        }
      } else {
        out.directions.push_back(Direction{p.name, p.line, azimuth});
        continue;
      }
      out.points.push_back(std::move(p));
    }
    c.flagCount += FlagsOf(out);
  }
  GatherPoints(c, options.tolerances);
  return outcome;
}

}  // namespace ostrel::cogo
