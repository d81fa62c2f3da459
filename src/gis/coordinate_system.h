#pragma once
// Coordinate systems of the points, through PROJ: the list a user chooses
// from, and one chosen system's transformations between the points' grid
// (N northing, E easting) and WGS 84 longitude and latitude.
//
// Axis order is handled here and nowhere else: EPSG defines the Chinese
// Gauss-Krüger systems (and WGS 84) latitude or northing first. Every
// transformation is normalised for visualisation (proj_normalize_for_visualization),
// so that it takes and gives easting (or longitude) first, and this file's
// functions take N and E by name.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::gis {

// A failure of the GIS layer (an unknown system, a file GDAL cannot read or
// write). what() is a UTF-8 text for the user.
class GisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The choice "Local (no system)": the points' N and E are not placed on the
// earth. Written as an empty code.
inline constexpr const char* kLocalSystemCode = "";
// How the choice is shown in lists (UTF-8).
inline constexpr const char* kLocalSystemLabel = "Local (no system) 本地坐标，无坐标系";

// One system of the list. `group` orders the list: the common Chinese
// systems first, then UTM, then everything else EPSG defines.
enum class SystemGroup : int { Local = 0, China = 1, Utm = 2, Other = 3 };

struct SystemEntry {
  std::string code;         // "EPSG:4547"; empty for Local
  std::string name;         // PROJ's name, "CGCS2000 / 3-degree Gauss-Kruger CM 114E"
  std::string description;  // a Chinese description of the common Chinese systems, else empty
  SystemGroup group = SystemGroup::Other;
};

// Local first, then every projected and two-dimensional geographic system
// of the EPSG register that is not deprecated: the Chinese ones (CGCS2000
// 3° and 6° zones without and with the zone number in front of E, its
// geographic system, Xi'an 1980, Beijing 1954, New Beijing), then UTM (WGS
// 84 first), then the others by code. Reads PROJ's database (some tens of
// milliseconds); throws GisError when it cannot.
std::vector<SystemEntry> ListSystems();

// The entries of `list` that match `query`: every word of it (case ignored)
// is found in the code, the name or the description. A query of digits only
// also finds the code that is exactly those digits first. Common Chinese
// short names are understood ("国家2000", "西安80", "北京54"). An empty
// query gives the whole list.
std::vector<SystemEntry> SearchSystems(const std::vector<SystemEntry>& list, std::string_view query);

// A system named on the command line: "EPSG:NNNN" (any case), or "local".
// Returns the code ("EPSG:NNNN", or kLocalSystemCode), nothing when the text
// names neither. Whether EPSG knows the number is told by CoordinateSystem.
std::optional<std::string> ParseSystemArgument(std::string_view text);

// The Chinese description of a common Chinese system from its PROJ name,
// empty for any other.
std::string ChineseDescription(std::string_view name);

struct LonLat {
  double lon = 0;
  double lat = 0;
};

struct GridPos {
  double n = 0;
  double e = 0;
};

// The region a system is meant for, in degrees (west may exceed east
// across the antimeridian).
struct AreaOfUse {
  double west = 0, south = 0, east = 0, north = 0;
  std::string name;
};

// One chosen system, with its transformation to and from WGS 84. Not
// copyable; one object serves one thread.
class CoordinateSystem {
 public:
  // `definition`: "EPSG:NNNN" or any CRS text PROJ takes (WKT). Throws
  // GisError when PROJ does not know it or it is not a horizontal system.
  explicit CoordinateSystem(const std::string& definition);
  ~CoordinateSystem();
  CoordinateSystem(const CoordinateSystem&) = delete;
  CoordinateSystem& operator=(const CoordinateSystem&) = delete;

  // "EPSG:4547" when the system is one of EPSG's, else empty.
  const std::string& Code() const;
  const std::string& Name() const;
  bool IsGeographic() const;
  // The system as WKT (2019), for GDAL.
  std::string Wkt() const;
  std::optional<AreaOfUse> Area() const;

  // The zone number in front of E: a transverse Mercator system whose
  // false easting is zone × 1 000 000 + 500 000 m (the Gauss-Krüger "zone
  // NN" systems). Nothing for any other system.
  std::optional<int> ZonePrefix() const;
  // A transverse Mercator system with a false easting of 500 000 m, whose
  // eastings therefore never reach 1 000 000 m (the "CM" systems, UTM).
  bool HasPlainEastings() const;

  // Grid to WGS 84 longitude and latitude, and back. For a geographic
  // system N is the latitude and E the longitude. Nothing when PROJ cannot
  // transform the position.
  std::optional<LonLat> ToWgs84(GridPos grid) const;
  std::optional<GridPos> FromWgs84(LonLat lonLat) const;
  // Whether PROJ knows no datum shift to WGS 84 for this system (its
  // "ballpark" transformation) although the datum's ellipsoid is neither
  // WGS 84 nor GRS 1980: the longitudes and latitudes are then those of the
  // system's own datum, tens of metres from WGS 84 (Xi'an 1980 and Beijing
  // 1954 on land). CGCS2000's ballpark way to WGS 84 is within about a metre.
  bool DatumShiftUnknown() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel::gis
