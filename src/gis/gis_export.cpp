#include "gis/gis_export.h"

#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "base/gbk.h"
#include "base/line_file.h"
#include "gis/gdal_support.h"

namespace ostrel::gis {

namespace fs = std::filesystem;

namespace {

// How many names the question lists before it only counts the rest.
constexpr std::size_t kNamesShown = 20;

// The short name of a format in the program's messages.
const char* Title(GisFormat format) {
  switch (format) {
    case GisFormat::GeoJson:
      return "GeoJSON";
    case GisFormat::Kml:
      return "KML";
    case GisFormat::Gpx:
      return "GPX";
    case GisFormat::GeoPackage:
      return "GeoPackage";
    case GisFormat::Shapefile:
      return "Shapefile";
    case GisFormat::CsvLonLat:
      break;
  }
  return "CSV(含经纬度)";
}

std::vector<std::string> Utf8Names(const std::vector<std::string>& gbkNames) {
  std::vector<std::string> names;
  names.reserve(gbkNames.size());
  for (const std::string& name : gbkNames) names.push_back(GbkToUtf8(name));
  return names;
}

double RoundedDegrees(double value) {
  const double scale = std::pow(10.0, kLonLatDecimals);
  return std::round(value * scale) / scale;
}

std::string DegreesText(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", kLonLatDecimals, value);
  return text;
}

struct DatasetCloser {
  void operator()(GDALDataset* ds) const { GDALClose(GDALDataset::ToHandle(ds)); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

struct FeatureDeleter {
  void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};

// The spatial reference of a system with easting (longitude) first, as
// the coordinates are handed over.
std::unique_ptr<OGRSpatialReference> SpatialReference(const std::string& definition) {
  auto srs = std::make_unique<OGRSpatialReference>();
  if (srs->SetFromUserInput(definition.c_str()) != OGRERR_NONE) {
    throw GisError("GDAL 不认识坐标系 " + definition);
  }
  srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

void AddStringField(OGRLayer& layer, const char* name, int width = 0) {
  if (layer.GetLayerDefn()->GetFieldIndex(name) >= 0) return;
  OGRFieldDefn field(name, OFTString);
  if (width > 0) field.SetWidth(width);
  if (layer.CreateField(&field) != OGRERR_NONE) {
    throw GisError(std::string("无法建立字段 ") + name);
  }
}

void SetText(OGRFeature& feature, const char* field, const std::string& utf8) {
  const int index = feature.GetFieldIndex(field);
  if (index >= 0) feature.SetField(index, utf8.c_str());
}

// The description of a placemark: code, N, E and Z as the job holds them.
std::string PlacemarkDescription(const GridPoint& p) {
  return "特征码: " + GbkToUtf8(p.code) + "\nN: " + p.nText + "\nE: " + p.eText + "\nZ: " + p.zText;
}

// Writes the whole file set as `file`, its layer named `layerName`.
void WriteInto(const std::string& file, const std::string& layerName, GisFormat format,
               const std::vector<GridPoint>& points, const std::string& systemCode) {
  const GisFormatInfo& info = InfoOf(format);
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(info.driver);
  if (driver == nullptr) throw GisError(std::string("GDAL 没有 ") + info.driver + " 驱动");

  const bool lonLat = info.needsLonLat;
  const bool local = systemCode.empty();
  std::unique_ptr<CoordinateSystem> system;
  if (!local) system = std::make_unique<CoordinateSystem>(systemCode);

  CPLStringList datasetOptions;
  CPLStringList layerOptions;
  switch (format) {
    case GisFormat::GeoJson:
      layerOptions.SetNameValue("RFC7946", "YES");
      // The values are rounded to kLonLatDecimals already. Asked for just
      // that many decimals, GDAL's writer takes a run of nines or zeros
      // before the last digit for noise and rounds it away (114.299999998
      // became 114.3); with room to spare it writes them as they are.
      layerOptions.SetNameValue("COORDINATE_PRECISION", std::to_string(kLonLatDecimals + 3).c_str());
      layerOptions.SetNameValue("WRITE_NAME", "NO");
      break;
    case GisFormat::Kml:
      datasetOptions.SetNameValue("NameField", "name");
      datasetOptions.SetNameValue("DescriptionField", "description");
      break;
    case GisFormat::Gpx:
      break;
    case GisFormat::GeoPackage:
      break;
    case GisFormat::Shapefile:
      // The .cpg names the encoding of the .dbf.
      layerOptions.SetNameValue("ENCODING", "UTF-8");
      break;
    case GisFormat::CsvLonLat:
      // Spreadsheets take a UTF-8 file with its byte order mark as UTF-8.
      layerOptions.SetNameValue("LINEFORMAT", "CRLF");
      layerOptions.SetNameValue("WRITE_BOM", "YES");
      layerOptions.SetNameValue("STRING_QUOTING", "IF_NEEDED");
      break;
  }

  DatasetPtr dataset(driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, datasetOptions.List()));
  if (!dataset) throw GisError("GDAL 无法建立文件");

  std::unique_ptr<OGRSpatialReference> srs;
  if (lonLat) {
    srs = SpatialReference("EPSG:4326");
  } else if (!local && format != GisFormat::CsvLonLat) {
    srs = SpatialReference(systemCode);
  }
  const bool geometry = format != GisFormat::CsvLonLat;
  // GPX keeps its points in the layer of that name.
  OGRLayer* layer =
      dataset->CreateLayer(format == GisFormat::Gpx ? "waypoints" : layerName.c_str(), srs.get(),
                           geometry ? wkbPoint25D : wkbNone, layerOptions.List());
  if (layer == nullptr) throw GisError("GDAL 无法建立图层");

  switch (format) {
    case GisFormat::Gpx:
      AddStringField(*layer, "name");
      // A waypoint's classification: the point's code.
      AddStringField(*layer, "type");
      break;
    case GisFormat::Kml:
      AddStringField(*layer, "name");
      AddStringField(*layer, "description");
      AddStringField(*layer, "code");
      break;
    case GisFormat::CsvLonLat:
      for (const char* name : {"name", "code", "N", "E", "Z", "longitude", "latitude"}) {
        AddStringField(*layer, name);
      }
      break;
    case GisFormat::Shapefile:
      AddStringField(*layer, "name", 32);
      AddStringField(*layer, "code", 32);
      break;
    case GisFormat::GeoJson:
    case GisFormat::GeoPackage:
      AddStringField(*layer, "name");
      AddStringField(*layer, "code");
      break;
  }

  const bool transaction = layer->StartTransaction() == OGRERR_NONE;
  for (const GridPoint& p : points) {
    std::unique_ptr<OGRFeature, FeatureDeleter> feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
    const std::string name = GbkToUtf8(p.name);
    const std::string code = GbkToUtf8(p.code);
    SetText(*feature, "name", name);
    SetText(*feature, format == GisFormat::Gpx ? "type" : "code", code);
    // Longitude and latitude where the format holds them. A point PROJ
    // cannot place (the user went on past the check) gets none in the CSV.
    std::optional<LonLat> at;
    if (system && (lonLat || format == GisFormat::CsvLonLat)) {
      at = system->ToWgs84({p.n, p.e});
      if (!at && lonLat) throw GisError("点 " + name + " 的坐标无法转换为经纬度");
      if (at) at = LonLat{RoundedDegrees(at->lon), RoundedDegrees(at->lat)};
    }
    if (format == GisFormat::Kml) SetText(*feature, "description", PlacemarkDescription(p));
    // A waypoint's height is its <ele>, a field of GDAL's GPX layer.
    if (const int ele = feature->GetFieldIndex("ele"); format == GisFormat::Gpx && p.z && ele >= 0) {
      feature->SetField(ele, *p.z);
    }
    if (format == GisFormat::CsvLonLat) {
      SetText(*feature, "N", p.nText);
      SetText(*feature, "E", p.eText);
      SetText(*feature, "Z", p.zText);
      SetText(*feature, "longitude", at ? DegreesText(at->lon) : std::string());
      SetText(*feature, "latitude", at ? DegreesText(at->lat) : std::string());
    }
    if (geometry) {
      const double x = lonLat ? at->lon : p.e;
      const double y = lonLat ? at->lat : p.n;
      OGRPoint point = p.z ? OGRPoint(x, y, *p.z) : OGRPoint(x, y);
      feature->SetGeometry(&point);
    }
    if (layer->CreateFeature(feature.get()) != OGRERR_NONE) {
      throw GisError("无法写入点 " + name);
    }
  }
  if (transaction && layer->CommitTransaction() != OGRERR_NONE) throw GisError("无法写完文件");
  // GDAL files a GeoPackage layer without a system under srs_id 0, the
  // "undefined geographic" system, which would make readers take the
  // metres for degrees. Local points are in the "undefined Cartesian" one.
  if (format == GisFormat::GeoPackage && local) {
    for (const char* table : {"gpkg_geometry_columns", "gpkg_contents"}) {
      std::string name = layer->GetName();
      for (std::size_t at = name.find('\''); at != std::string::npos; at = name.find('\'', at + 2)) {
        name.insert(at, 1, '\'');
      }
      const std::string sql =
          std::string("UPDATE ") + table + " SET srs_id = -1 WHERE table_name = '" + name + "'";
      dataset->ExecuteSQL(sql.c_str(), nullptr, nullptr);
    }
  }
  // Closing writes what the driver kept back.
  CPLErrorReset();
  GDALClose(GDALDataset::ToHandle(dataset.release()));
  if (CPLGetLastErrorType() == CE_Failure || CPLGetLastErrorType() == CE_Fatal) {
    throw GisError("无法写完文件");
  }
}

// The files of a Shapefile that a new one replaces even when it has no
// file of that kind itself (an export without a system has no .prj).
constexpr const char* kShapefileCompanions[] = {".prj", ".cpg", ".qix", ".sbn", ".sbx", ".shp.xml"};

// The extension GDAL's driver of `format` wants of the file it writes.
std::string MemoryExtension(GisFormat format) {
  switch (format) {
    case GisFormat::GeoJson:
      return ".geojson";
    case GisFormat::Kml:
      return ".kml";
    case GisFormat::Gpx:
      return ".gpx";
    case GisFormat::GeoPackage:
      return ".gpkg";
    case GisFormat::Shapefile:
      return ".shp";
    case GisFormat::CsvLonLat:
      break;
  }
  return ".csv";
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A folder of GDAL's in-memory file system, removed with its files.
class MemoryFolder {
 public:
  MemoryFolder() {
    static std::atomic<unsigned> count{0};
    path_ = "/vsimem/ostrel-gis-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
    VSIMkdir(path_.c_str(), 0700);
  }
  ~MemoryFolder() { VSIRmdirRecursive(path_.c_str()); }
  MemoryFolder(const MemoryFolder&) = delete;
  MemoryFolder& operator=(const MemoryFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    char** list = VSIReadDir(path_.c_str());
    for (char** at = list; at != nullptr && *at != nullptr; ++at) names.emplace_back(*at);
    CSLDestroy(list);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The bytes of a file in the folder, valid while the folder lives.
  std::string_view Bytes(const std::string& name) const {
    vsi_l_offset length = 0;
    const GByte* data = VSIGetMemFileBuffer(File(name).c_str(), &length, FALSE);
    if (data == nullptr) return {};
    return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)};
  }

 private:
  std::string path_;
};

// GDAL's reason, with the in-memory path put back as the user's and kept to
// a line: some drivers quote a whole SQL statement.
std::string ShortReason(std::string reason, const std::string& memoryFolder, const std::string& path) {
  const fs::path shown = fs::path(path).parent_path();
  const std::string folder = shown.empty() ? "." : shown.string();
  for (std::size_t at = reason.find(memoryFolder); at != std::string::npos;
       at = reason.find(memoryFolder, at + folder.size())) {
    reason.replace(at, memoryFolder.size(), folder);
  }
  constexpr std::size_t kLongest = 200;
  if (reason.size() > kLongest) {
    std::size_t end = kLongest;
    while (end > 0 && (static_cast<unsigned char>(reason[end]) & 0xC0) == 0x80) --end;
    reason = reason.substr(0, end) + "…";
  }
  return reason;
}

// Folders named ".ostrel-gis-" and eight hexadecimal digits, beside a
// target, are where earlier versions of this program let GDAL write before
// moving the files into place; an export killed on the way left its folder.
// Those of this user are removed (nothing writes such folders any more).
void RemoveStaleStagingFolders(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    constexpr std::string_view kMark = ".ostrel-gis-";
    if (name.size() != kMark.size() + 8 || name.compare(0, kMark.size(), kMark) != 0) continue;
    if (!std::all_of(name.begin() + kMark.size(), name.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
      continue;
    }
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace

std::string NeedsSystemMessage(GisFormat format) {
  return std::string(Title(format)) +
         " 文件只能保存 WGS84 经纬度，需要点所在的坐标系：请选择坐标系（不能是“Local (no "
         "system)”本地坐标）。";
}

std::string LeaveOutQuestion(GisFormat format, const std::vector<std::string>& names) {
  return std::string("下列点的坐标不是数值，不能写入 ") + Title(format) + " 文件：\n" +
         NameList(Utf8Names(names), kNamesShown) + "\n是否略去这些点，导出其余的点？选“否”则不导出。";
}

std::string LeftOutMessage(GisFormat format, const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) list += (i > 0 ? "、" : "") + GbkToUtf8(names[i]);
  return std::string("下列点的坐标不是数值，未写入 ") + Title(format) + " 文件：" + list;
}

GisExportPlan PlanGisExport(const std::vector<std::string>& lines, GisFormat format,
                            const std::string& systemCode) {
  GisExportPlan plan;
  plan.points = PointsOfLines(lines);
  if (systemCode.empty()) {
    if (InfoOf(format).needsLonLat) plan.refusal = NeedsSystemMessage(format);
    return plan;
  }
  try {
    const CoordinateSystem system(systemCode);
    plan.misfits = CheckFit(system, plan.points.points);
    if (system.DatumShiftUnknown() &&
        (InfoOf(format).needsLonLat || format == GisFormat::CsvLonLat)) {
      plan.note = "注意：PROJ 没有 " + system.Name() +
                  " 到 WGS84 的转换参数，写出的经纬度是该坐标系自身基准的经纬度，与 WGS84 可相差数十米。";
    }
  } catch (const GisError& e) {
    plan.refusal = e.what();
  }
  return plan;
}

void WriteGisFile(const std::string& path, GisFormat format, const std::vector<GridPoint>& points,
                  const std::string& systemCode) {
  EnsureGdal();
  const fs::path target(path);
  if (target.filename().empty() || target.filename() == "." || target.filename() == "..") {
    throw GisError("文件名无效：" + path);
  }
  const std::string extension = target.extension().string();
  const bool shapefile = format == GisFormat::Shapefile;
  if (shapefile && Lower(extension) != ".shp") {
    throw GisError("Shapefile 由同名的 .shp、.shx、.dbf 等文件组成，文件名须以 .shp 结尾：" + path +
                   "。没有写入文件。");
  }
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  RemoveStaleStagingFolders(folder);

  // GDAL writes into memory, where nothing can fail half way unnoticed;
  // the files then go to the disk through the program's own safe writer.
  // The layer is named for the file, as GDAL names it itself.
  const std::string stem = target.stem().string();
  MemoryFolder memory;
  const std::string written = memory.File(stem + MemoryExtension(format));
  {
    GdalErrorScope errors;
    try {
      WriteInto(written, stem, format, points, systemCode);
    } catch (const GisError& e) {
      throw GisError(std::string(e.what()) + "：" + ShortReason(errors.Reason(path), memory.Path(), path));
    }
  }
  // The files of the set, each with the name of its target: OUTPUT itself
  // whatever its extension, and for a Shapefile the others beside it.
  const bool upper = shapefile && extension == ".SHP";
  auto companion = [&](std::string ext) {
    if (upper) ext = Upper(ext);
    fs::path other = target;
    other.replace_extension(ext);
    return other.string();
  };
  std::vector<std::string> names = memory.Names();
  std::vector<FileBytes> files;
  std::vector<std::string> kinds;
  for (const std::string& name : names) {
    if (name.compare(0, stem.size(), stem) != 0) continue;
    const std::string ext = name.substr(stem.size());
    if (!shapefile && ext != MemoryExtension(format)) continue;
    files.push_back({ext == MemoryExtension(format) ? path : companion(ext), memory.Bytes(name)});
    kinds.push_back(Lower(ext));
  }
  if (files.empty()) throw GisError("GDAL 没有写出文件：" + path);
  std::vector<std::string> removed;
  if (shapefile) {
    for (const char* ext : kShapefileCompanions) {
      if (std::find(kinds.begin(), kinds.end(), ext) == kinds.end()) removed.push_back(companion(ext));
    }
  }
  WriteFileSetSafely(files, removed);
}

}  // namespace ostrel::gis
