#include "gis/coordinate_system.h"

#include <proj.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <tuple>

namespace ostrel::gis {

namespace {

// The WGS 84 longitude and latitude every export that needs them uses.
constexpr const char* kWgs84 = "EPSG:4326";

// A PROJ context of its own, so that a system's objects never meet another
// thread's.
struct Context {
  PJ_CONTEXT* ctx = proj_context_create();
  Context() {
    // PROJ's messages would go to standard error; its errors are read from
    // the objects instead.
    proj_log_level(ctx, PJ_LOG_NONE);
  }
  ~Context() { proj_context_destroy(ctx); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

struct PjDeleter {
  void operator()(PJ* pj) const { proj_destroy(pj); }
};
using PjPtr = std::unique_ptr<PJ, PjDeleter>;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a system of the Chinese group stands in the list: CGCS2000 before
// Xi'an 1980 before Beijing 1954, and within each, the 3° zones without the
// zone number (the form most used on site) before those with it, then 6°.
int ChinaRank(std::string_view name) {
  static const char* const kPrefixes[] = {
      "CGCS2000 / 3-degree Gauss-Kruger CM",     "CGCS2000 / 3-degree Gauss-Kruger zone",
      "CGCS2000 / Gauss-Kruger CM",              "CGCS2000 / Gauss-Kruger zone",
      "China Geodetic Coordinate System 2000",   "Xian 1980 / 3-degree Gauss-Kruger CM",
      "Xian 1980 / 3-degree Gauss-Kruger zone",  "Xian 1980 / Gauss-Kruger CM",
      "Xian 1980 / Gauss-Kruger zone",           "Xian 1980",
      "Beijing 1954 / 3-degree Gauss-Kruger CM", "Beijing 1954 / 3-degree Gauss-Kruger zone",
      "Beijing 1954 / Gauss-Kruger CM",          "Beijing 1954 / Gauss-Kruger zone",
      "Beijing 1954",                            "New Beijing / 3-degree Gauss-Kruger CM",
      "New Beijing / 3-degree Gauss-Kruger zone", "New Beijing / Gauss-Kruger CM",
      "New Beijing / Gauss-Kruger zone",         "New Beijing",
  };
  int rank = 0;
  for (const char* prefix : kPrefixes) {
    if (name.rfind(prefix, 0) == 0) return rank;
    ++rank;
  }
  return -1;
}

// UTM systems of WGS 84 first, then those of the other datums.
int UtmRank(std::string_view name) {
  if (name.find("UTM zone") == std::string_view::npos) return -1;
  return name.rfind("WGS 84 / UTM zone", 0) == 0 ? 0 : 1;
}

// A numbered zone is sorted by its number, so that zone 38 follows zone 37.
int TrailingNumber(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && !std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
  std::size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(name[begin - 1]))) --begin;
  return begin < end ? std::atoi(std::string(name.substr(begin, end - begin)).c_str()) : 0;
}

}  // namespace

std::string ChineseDescription(std::string_view name) {
  static const std::regex kProjected(
      R"(^(CGCS2000|Xian 1980|Beijing 1954|New Beijing) / (3-degree )?Gauss-Kruger (CM (\d+)E|zone (\d+))$)");
  static const std::regex kGeographic(
      R"(^(China Geodetic Coordinate System 2000|Xian 1980|Beijing 1954|New Beijing)$)");
  auto datum = [](const std::string& d) -> std::string {
    if (d == "CGCS2000" || d == "China Geodetic Coordinate System 2000") return "2000国家大地坐标系";
    if (d == "Xian 1980") return "1980西安坐标系";
    if (d == "Beijing 1954") return "1954北京坐标系";
    return "新1954北京坐标系";
  };
  const std::string text(name);
  std::smatch m;
  if (std::regex_match(text, m, kProjected)) {
    std::string out = datum(m[1]) + (m[2].matched ? " 3度带" : " 6度带");
    if (m[4].matched) return out + " 中央子午线 " + m[4].str() + "°E（E 不带带号）";
    return out + " 第 " + m[5].str() + " 带（E 带带号）";
  }
  if (std::regex_match(text, m, kGeographic)) return datum(m[1]) + " 经纬度";
  return {};
}

std::vector<SystemEntry> ListSystems() {
  Context context;
  PROJ_CRS_LIST_PARAMETERS* params = proj_get_crs_list_parameters_create();
  const PJ_TYPE types[] = {PJ_TYPE_PROJECTED_CRS, PJ_TYPE_GEOGRAPHIC_2D_CRS};
  params->types = types;
  params->typesCount = 2;
  params->allow_deprecated = 0;
  int count = 0;
  PROJ_CRS_INFO** infos = proj_get_crs_info_list_from_database(context.ctx, "EPSG", params, &count);
  proj_get_crs_list_parameters_destroy(params);
  if (infos == nullptr) throw GisError("PROJ 的坐标系数据库无法读取");

  struct Sorted {
    SystemEntry entry;
    std::tuple<int, int, int, int> key;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const PROJ_CRS_INFO& info = *infos[i];
    SystemEntry entry;
    entry.code = std::string("EPSG:") + info.code;
    entry.name = info.name;
    const int code = std::atoi(info.code);
    const int china = ChinaRank(entry.name);
    const int utm = UtmRank(entry.name);
    std::tuple<int, int, int, int> key;
    if (china >= 0) {
      entry.group = SystemGroup::China;
      entry.description = ChineseDescription(entry.name);
      key = {1, china, TrailingNumber(entry.name), code};
    } else if (utm >= 0) {
      entry.group = SystemGroup::Utm;
      // North before south, by zone.
      const bool south = !entry.name.empty() && entry.name.back() == 'S';
      key = {2, utm * 2 + (south ? 1 : 0), TrailingNumber(entry.name), code};
    } else {
      entry.group = SystemGroup::Other;
      key = {3, 0, 0, code};
    }
    sorted.push_back({std::move(entry), key});
  }
  proj_crs_info_list_destroy(infos);
  std::sort(sorted.begin(), sorted.end(),
            [](const Sorted& a, const Sorted& b) { return a.key < b.key; });

  std::vector<SystemEntry> list;
  list.reserve(sorted.size() + 1);
  list.push_back({kLocalSystemCode, kLocalSystemLabel, {}, SystemGroup::Local});
  for (Sorted& s : sorted) list.push_back(std::move(s.entry));
  return list;
}

std::vector<SystemEntry> SearchSystems(const std::vector<SystemEntry>& list, std::string_view query) {
  // The short names surveyors use for the Chinese systems.
  static const std::pair<const char*, const char*> kAliases[] = {
      {"国家2000", "2000国家大地坐标系"}, {"cgcs2000", "2000国家大地坐标系"},
      {"西安80", "1980西安坐标系"},       {"西安1980", "1980西安坐标系"},
      {"北京54", "1954北京坐标系"},       {"北京1954", "1954北京坐标系"},
  };
  std::vector<std::string> words;
  std::string current;
  for (char c : Lower(query)) {
    if (c == ' ' || c == '\t') {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  if (words.empty()) return list;

  // "EPSG:4547" and "4547" alike.
  for (std::string& word : words) {
    if (word.rfind("epsg:", 0) == 0 && word.size() > 5) word.erase(0, 5);
  }

  std::vector<SystemEntry> exact;
  std::vector<SystemEntry> found;
  for (const SystemEntry& entry : list) {
    const std::string haystack = Lower(entry.code + " " + entry.name + " " + entry.description);
    bool all = true;
    for (const std::string& word : words) {
      bool hit = haystack.find(word) != std::string::npos;
      for (const auto& [alias, meaning] : kAliases) {
        if (!hit && word == alias) hit = haystack.find(Lower(meaning)) != std::string::npos;
      }
      if (!hit) {
        all = false;
        break;
      }
    }
    if (!all) continue;
    if (words.size() == 1 && AllDigits(words[0]) && entry.code == "EPSG:" + words[0]) {
      exact.push_back(entry);
    } else {
      found.push_back(entry);
    }
  }
  exact.insert(exact.end(), found.begin(), found.end());
  return exact;
}

std::optional<std::string> ParseSystemArgument(std::string_view text) {
  const std::string lower = Lower(text);
  if (lower == "local") return std::string(kLocalSystemCode);
  if (lower.rfind("epsg:", 0) == 0 && AllDigits(std::string_view(lower).substr(5))) {
    return "EPSG:" + lower.substr(5);
  }
  return std::nullopt;
}

// ---- one system ------------------------------------------------------------------

struct CoordinateSystem::Impl {
  Context context;
  PjPtr crs;
  PjPtr toWgs84;
  std::string code;
  std::string name;
  bool geographic = false;
  std::optional<double> falseEasting;  // metres, transverse Mercator only
};

namespace {

// The false easting of a transverse Mercator system, in metres.
std::optional<double> TransverseMercatorFalseEasting(PJ_CONTEXT* ctx, PJ* crs) {
  PjPtr conversion(proj_crs_get_coordoperation(ctx, crs));
  if (!conversion) return std::nullopt;
  const char* method = nullptr;
  proj_coordoperation_get_method_info(ctx, conversion.get(), &method, nullptr, nullptr);
  if (method == nullptr || std::string_view(method) != "Transverse Mercator") return std::nullopt;
  const int index = proj_coordoperation_get_param_index(ctx, conversion.get(), "False easting");
  if (index < 0) return std::nullopt;
  double value = 0;
  double toMetres = 0;
  if (!proj_coordoperation_get_param(ctx, conversion.get(), index, nullptr, nullptr, nullptr, &value,
                                     nullptr, &toMetres, nullptr, nullptr, nullptr, nullptr)) {
    return std::nullopt;
  }
  return value * toMetres;
}

}  // namespace

CoordinateSystem::CoordinateSystem(const std::string& definition) : impl_(std::make_unique<Impl>()) {
  PJ_CONTEXT* ctx = impl_->context.ctx;
  impl_->crs.reset(proj_create(ctx, definition.c_str()));
  const PJ_TYPE type = impl_->crs ? proj_get_type(impl_->crs.get()) : PJ_TYPE_UNKNOWN;
  const bool projected = type == PJ_TYPE_PROJECTED_CRS;
  impl_->geographic = type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
  if (!projected && !impl_->geographic) {
    throw GisError("未知的坐标系：" + definition.substr(0, 80));
  }
  if (const char* name = proj_get_name(impl_->crs.get())) impl_->name = name;
  const char* auth = proj_get_id_auth_name(impl_->crs.get(), 0);
  const char* code = proj_get_id_code(impl_->crs.get(), 0);
  if (auth != nullptr && code != nullptr && std::string_view(auth) == "EPSG") {
    impl_->code = std::string("EPSG:") + code;
  }
  if (projected) impl_->falseEasting = TransverseMercatorFalseEasting(ctx, impl_->crs.get());

  PjPtr wgs84(proj_create(ctx, kWgs84));
  PjPtr raw(proj_create_crs_to_crs_from_pj(ctx, impl_->crs.get(), wgs84.get(), nullptr, nullptr));
  if (!raw) throw GisError("PROJ 无法在 " + impl_->name + " 与 WGS 84 之间转换");
  // Easting (longitude) first on both sides, whatever EPSG's order.
  impl_->toWgs84.reset(proj_normalize_for_visualization(ctx, raw.get()));
  if (!impl_->toWgs84) throw GisError("PROJ 无法在 " + impl_->name + " 与 WGS 84 之间转换");
}

CoordinateSystem::~CoordinateSystem() = default;

const std::string& CoordinateSystem::Code() const { return impl_->code; }
const std::string& CoordinateSystem::Name() const { return impl_->name; }
bool CoordinateSystem::IsGeographic() const { return impl_->geographic; }

std::string CoordinateSystem::Wkt() const {
  const char* wkt = proj_as_wkt(impl_->context.ctx, impl_->crs.get(), PJ_WKT2_2019, nullptr);
  return wkt != nullptr ? wkt : std::string();
}

std::optional<AreaOfUse> CoordinateSystem::Area() const {
  AreaOfUse area;
  const char* name = nullptr;
  if (!proj_get_area_of_use(impl_->context.ctx, impl_->crs.get(), &area.west, &area.south, &area.east,
                            &area.north, &name) ||
      area.west == -1000) {
    return std::nullopt;
  }
  if (name != nullptr) area.name = name;
  return area;
}

std::optional<int> CoordinateSystem::ZonePrefix() const {
  if (!impl_->falseEasting) return std::nullopt;
  const double fe = *impl_->falseEasting;
  const double zone = std::floor(fe / 1e6);
  if (zone < 1 || std::abs(fe - (zone * 1e6 + 500000.0)) > 1e-6) return std::nullopt;
  return static_cast<int>(zone);
}

bool CoordinateSystem::HasPlainEastings() const {
  return impl_->falseEasting && std::abs(*impl_->falseEasting - 500000.0) < 1e-6;
}

std::optional<LonLat> CoordinateSystem::ToWgs84(GridPos grid) const {
  PJ_COORD c = proj_coord(grid.e, grid.n, 0, HUGE_VAL);
  proj_errno_reset(impl_->toWgs84.get());
  const PJ_COORD out = proj_trans(impl_->toWgs84.get(), PJ_FWD, c);
  if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || proj_errno(impl_->toWgs84.get()) != 0) {
    return std::nullopt;
  }
  return LonLat{out.xy.x, out.xy.y};
}

std::optional<GridPos> CoordinateSystem::FromWgs84(LonLat lonLat) const {
  PJ_COORD c = proj_coord(lonLat.lon, lonLat.lat, 0, HUGE_VAL);
  proj_errno_reset(impl_->toWgs84.get());
  const PJ_COORD out = proj_trans(impl_->toWgs84.get(), PJ_INV, c);
  if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || proj_errno(impl_->toWgs84.get()) != 0) {
    return std::nullopt;
  }
  return GridPos{out.xy.y, out.xy.x};
}

bool CoordinateSystem::DatumShiftUnknown() const {
  PJ_CONTEXT* ctx = impl_->context.ctx;
  // WGS 84, GRS 1980 and CGCS2000's own ellipsoid (GRS 1980's size under
  // another name) belong to datums within about a metre of WGS 84.
  PjPtr ellipsoid(proj_get_ellipsoid(ctx, impl_->crs.get()));
  double semiMajor = 0;
  double inverseFlattening = 0;
  if (ellipsoid && proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &semiMajor, nullptr, nullptr,
                                                 &inverseFlattening) &&
      std::abs(semiMajor - 6378137.0) < 1e-3 && std::abs(inverseFlattening - 298.2572) < 1e-3) {
    return false;
  }
  const std::optional<AreaOfUse> area = Area();
  if (!area) return false;
  // The operation PROJ picks in the middle of the system's area.
  const double lon = area->west <= area->east ? (area->west + area->east) / 2 : area->west;
  const double lat = (area->south + area->north) / 2;
  if (!FromWgs84({lon, lat})) return false;
  PjPtr used(proj_trans_get_last_used_operation(impl_->toWgs84.get()));
  return used && proj_coordoperation_has_ballpark_transformation(ctx, used.get()) != 0;
}

}  // namespace ostrel::gis
