#include "gis/gis_import.h"

#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "base/gbk.h"
#include "base/line_file.h"
#include "base/platform.h"
#include "base/point_record_line.h"
#include "gis/coordinate_system.h"
#include "gis/gdal_support.h"
#include "gis/grid_points.h"

namespace ostrel::gis {

namespace {

// The bytes a record line keeps of a name or a code.
constexpr std::size_t kTextBytes = 8;

struct DatasetCloser {
  void operator()(GDALDataset* ds) const { GDALClose(GDALDataset::ToHandle(ds)); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

struct TransformDeleter {
  void operator()(OGRCoordinateTransformation* t) const { OGRCoordinateTransformation::DestroyCT(t); }
};

// The drivers that may open a file of `format`: only those, so that a
// file is never read as another format than the one chosen.
std::vector<const char*> DriversOf(GisFormat format) {
  switch (format) {
    case GisFormat::GeoJson:
      return {"GeoJSON"};
    case GisFormat::Kml:
      // libkml's driver reads KML's schema data; the plain one, where
      // libkml is missing, the rest.
      return {"LIBKML", "KML"};
    case GisFormat::Gpx:
      return {"GPX"};
    case GisFormat::GeoPackage:
      return {"GPKG"};
    case GisFormat::Shapefile:
      return {"ESRI Shapefile"};
    case GisFormat::CsvLonLat:
      break;
  }
  return {"CSV"};
}

// ---- what is read ---------------------------------------------------------------

// Refuses what the program never reads as an input, before GDAL sees it: a
// missing file, a device, pipe or folder (a link is followed to what it
// names), and a file past the program's limit on what it reads. A path
// that only GDAL knows (its virtual files, "/vsizip/...") names no file
// here and is refused with the rest.
void CheckInputFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) throw FileError(path, platform::ErrorText(errno), false);
  if (S_ISDIR(st.st_mode)) throw FileError(path, platform::ErrorText(EISDIR), false);
  if (!S_ISREG(st.st_mode)) throw FileError(path, "不是普通文件（是设备或管道）", false);
  if (static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes) throw FileError(path, TooLargeReason(), false);
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The companion of a Shapefile with extension `ext` ("shx"), lower or upper
// case as GDAL looks for it; empty when there is none.
std::string Companion(const std::string& shp, const char* ext) {
  for (bool upper : {false, true}) {
    std::string suffix = ".";
    for (const char* c = ext; *c != '\0'; ++c) {
      suffix += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    }
    const std::string name = std::filesystem::path(shp).replace_extension(suffix).string();
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) return name;
  }
  return {};
}

// A Shapefile's three files must be of one set: the .shp's records, the
// .shx's index of them and the .dbf's rows (the names and codes) agree in
// number and place. GDAL reads a set that does not agree as far as it
// goes, putting the names of one file on the points of another or dropping
// points without a word; such a set is refused.
void CheckShapefileSet(const std::string& path) {
  auto refuse = [&path](const std::string& why) {
    throw GisError("Shapefile " + path + " " + why + "没有导入。");
  };
  const std::string shxPath = Companion(path, "shx");
  const std::string dbfPath = Companion(path, "dbf");
  if (shxPath.empty()) refuse("缺少同名的 .shx 索引文件。");
  if (dbfPath.empty()) refuse("缺少同名的 .dbf 文件（点号和特征码在其中）。");
  for (const std::string& part : {shxPath, dbfPath}) CheckInputFile(part);
  for (const char* ext : {"prj", "cpg"}) {
    if (const std::string part = Companion(path, ext); !part.empty()) CheckInputFile(part);
  }
  const std::string shp = ReadFileBytes(path);
  const std::string shx = ReadFileBytes(shxPath);
  const std::string dbf = ReadFileBytes(dbfPath);

  // The .shp's records: each an 8-byte header (number, length in 16-bit
  // words, big-endian) and its content, one after another from byte 100.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> records;  // offset, length in words
  if (shp.size() < 100) refuse("的 .shp 文件不完整。");
  for (std::uint64_t at = 100; at < shp.size();) {
    if (at + 8 > shp.size()) refuse("的 .shp 文件不完整。");
    const std::uint64_t words = BigEndian32(shp, at + 4);
    records.emplace_back(at / 2, words);
    at += 8 + 2 * words;
    if (at > shp.size()) refuse("的 .shp 文件不完整。");
  }
  // The .shx: from byte 100, an offset and a length (both in words) per record.
  if (shx.size() < 100 || (shx.size() - 100) % 8 != 0) refuse("的 .shx 索引文件不完整。");
  bool indexAgrees = (shx.size() - 100) / 8 == records.size();
  for (std::size_t i = 0; indexAgrees && i < records.size(); ++i) {
    indexAgrees = BigEndian32(shx, 100 + 8 * i) == records[i].first &&
                  BigEndian32(shx, 104 + 8 * i) == records[i].second;
  }
  if (!indexAgrees) refuse("的 .shx 索引与 .shp 不符（不是同一份 Shapefile 的文件）。");
  // The .dbf: the number of rows, the header's and a row's length (little-endian).
  if (dbf.size() < 32) refuse("的 .dbf 文件不完整。");
  const std::uint64_t rows = LittleEndian(dbf, 4, 4);
  const std::uint64_t header = LittleEndian(dbf, 8, 2);
  const std::uint64_t rowLength = LittleEndian(dbf, 10, 2);
  const std::uint64_t held = rowLength == 0 || dbf.size() < header ? 0 : (dbf.size() - header) / rowLength;
  if (held < rows) {
    refuse("的 .dbf 文件不完整：应有 " + std::to_string(rows) + " 行，只有 " + std::to_string(held) + " 行。");
  }
  if (rows != records.size()) {
    refuse("的 .shp 有 " + std::to_string(records.size()) + " 个要素，.dbf 有 " + std::to_string(rows) +
           " 行（不是同一份 Shapefile 的文件）。");
  }
}

DatasetPtr OpenDataset(const std::string& path, GisFormat format) {
  CheckInputFile(path);
  if (format == GisFormat::Shapefile) CheckShapefileSet(path);
  EnsureGdal();
  std::vector<const char*> drivers = DriversOf(format);
  drivers.push_back(nullptr);
  GdalErrorScope errors;
  DatasetPtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers.data(),
                                       nullptr, nullptr));
  if (!dataset) {
    throw GisError("无法以 " + std::string(InfoOf(format).name) + " 格式读取文件 " + path + "：" +
                   errors.Reason("文件不存在或格式不符"));
  }
  return dataset;
}

// GPX's route and track points repeat the routes and tracks: not points of
// their own.
bool DerivedLayer(GisFormat format, OGRLayer& layer) {
  if (format != GisFormat::Gpx) return false;
  const std::string name = layer.GetName();
  return name == "route_points" || name == "track_points";
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The index of the field to read: the chosen one (which must be there), or
// the first of `usual` present (case ignored), or -1.
int FieldIndex(OGRFeatureDefn& defn, const std::string& chosen, std::initializer_list<const char*> usual,
               const char* what) {
  if (!chosen.empty()) {
    const int index = defn.GetFieldIndex(chosen.c_str());
    if (index < 0) {
      throw GisError(std::string("图层 ") + defn.GetName() + " 没有" + what + "字段 " + chosen);
    }
    return index;
  }
  for (const char* name : usual) {
    for (int i = 0; i < defn.GetFieldCount(); ++i) {
      if (Lower(defn.GetFieldDefn(i)->GetNameRef()) == Lower(name)) return i;
    }
  }
  return -1;
}

// A height given as a field where the geometry has none.
std::optional<double> FieldHeight(OGRFeature& feature) {
  OGRFeatureDefn& defn = *feature.GetDefnRef();
  for (const char* name : {"ele", "z", "elevation", "height", "高程"}) {
    for (int i = 0; i < defn.GetFieldCount(); ++i) {
      if (Lower(defn.GetFieldDefn(i)->GetNameRef()) != name) continue;
      if (!feature.IsFieldSetAndNotNull(i)) continue;
      const OGRFieldType type = defn.GetFieldDefn(i)->GetType();
      if (type == OFTReal || type == OFTInteger || type == OFTInteger64) return feature.GetFieldAsDouble(i);
    }
  }
  return std::nullopt;
}

// `utf8` as the GBK bytes of a record line's field: at most eight bytes,
// never half a character.
std::string FieldBytes(const std::string& utf8, bool& cut) {
  std::string gbk = Utf8ToGbk(utf8);
  cut = false;
  if (gbk.size() <= kTextBytes) return gbk;
  std::size_t end = 0;
  while (end < gbk.size()) {
    const std::size_t step = static_cast<unsigned char>(gbk[end]) >= 0x81 ? 2 : 1;
    if (end + step > kTextBytes) break;
    end += step;
  }
  cut = true;
  return gbk.substr(0, end);
}

// The number `value` as its text: whole numbers without decimals.
std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// The text of a name or code field (UTF-8): a number as its number text, a
// list (GeoJSON's [12345]) as its items joined by commas.
std::string FieldText(OGRFeature& feature, int index) {
  if (index < 0 || !feature.IsFieldSetAndNotNull(index)) return {};
  int count = 0;
  std::string text;
  auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ",") + item; };
  switch (feature.GetFieldDefnRef(index)->GetType()) {
    case OFTReal:
      return NumberText(feature.GetFieldAsDouble(index));
    case OFTRealList: {
      const double* values = feature.GetFieldAsDoubleList(index, &count);
      for (int i = 0; i < count; ++i) add(NumberText(values[i]));
      return text;
    }
    case OFTIntegerList: {
      const int* values = feature.GetFieldAsIntegerList(index, &count);
      for (int i = 0; i < count; ++i) add(std::to_string(values[i]));
      return text;
    }
    case OFTInteger64List: {
      const GIntBig* values = feature.GetFieldAsInteger64List(index, &count);
      for (int i = 0; i < count; ++i) add(std::to_string(values[i]));
      return text;
    }
    case OFTStringList: {
      char** values = feature.GetFieldAsStringList(index);
      for (char** at = values; at != nullptr && *at != nullptr; ++at) add(*at);
      return text;
    }
    default:
      return feature.GetFieldAsString(index);
  }
}

// Control characters (C0, DEL and C1) become spaces, as the point table
// turns a typed tab or line end into one: a line end inside a name would
// split its record line in two. True when there were any.
bool ReplaceControlCharacters(std::string& utf8) {
  bool replaced = false;
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F) {
      out += ' ';
      replaced = true;
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      out += ' ';
      ++i;
      replaced = true;
    } else {
      out += utf8[i];
    }
  }
  utf8 = std::move(out);
  return replaced;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// How a feature is named in messages: its name, or "#" and its number in
// the file (1 for the first feature read), which is also the name a point
// without one is given.
std::string FeatureLabel(OGRFeature& feature, int nameField, std::size_t number) {
  std::string name = FieldText(feature, nameField);
  ReplaceControlCharacters(name);
  name = Trimmed(name);
  return name.empty() ? "#" + std::to_string(number) : name;
}

// A layer's spatial reference with easting (longitude) first; none for a
// layer without a system, also one in a local (engineering) system such as
// GeoPackage's "undefined Cartesian" one, which this program's own export
// without a system writes.
std::unique_ptr<OGRSpatialReference> EastingFirst(const OGRSpatialReference* srs) {
  if (srs == nullptr || srs->IsLocal()) return nullptr;
  auto copy = std::unique_ptr<OGRSpatialReference>(srs->Clone());
  copy->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return copy;
}

}  // namespace

std::vector<std::string> GisFileFields(const std::string& path, GisFormat format) {
  DatasetPtr dataset = OpenDataset(path, format);
  std::vector<std::string> fields;
  for (OGRLayer* layer : dataset->GetLayers()) {
    if (DerivedLayer(format, *layer)) continue;
    OGRFeatureDefn& defn = *layer->GetLayerDefn();
    for (int i = 0; i < defn.GetFieldCount(); ++i) {
      const std::string name = defn.GetFieldDefn(i)->GetNameRef();
      if (std::find(fields.begin(), fields.end(), name) == fields.end()) fields.push_back(name);
    }
  }
  return fields;
}

GisImportResult ReadGisFile(const std::string& path, GisFormat format, const std::string& systemCode,
                            const GisFields& fields) {
  DatasetPtr dataset = OpenDataset(path, format);
  std::unique_ptr<CoordinateSystem> system;
  std::unique_ptr<OGRSpatialReference> target;
  if (!systemCode.empty()) {
    system = std::make_unique<CoordinateSystem>(systemCode);
    target = std::make_unique<OGRSpatialReference>();
    if (target->SetFromUserInput(systemCode.c_str()) != OGRERR_NONE) {
      throw GisError("GDAL 不认识坐标系 " + systemCode);
    }
    target->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  }

  GisImportResult result;
  std::vector<LonLat> positions;
  std::vector<std::string> positionNames;
  GdalErrorScope errors;
  std::size_t featureNumber = 0;
  for (OGRLayer* layer : dataset->GetLayers()) {
    if (DerivedLayer(format, *layer)) continue;
    OGRFeatureDefn& defn = *layer->GetLayerDefn();
    const int nameField = FieldIndex(defn, fields.name, {"name", "点号", "点名"}, "点号");
    const int codeField = FieldIndex(defn, fields.code, {"code", "特征码", "编码", "type"}, "特征码");

    std::unique_ptr<OGRSpatialReference> source = EastingFirst(layer->GetSpatialRef());
    if (!system && source && source->IsGeographic()) {
      throw GisError("文件 " + path + " 中的点是经纬度，导入需要点所在的坐标系：请选择坐标系（不能是“Local (no system)”本地坐标）。");
    }
    if (!system && InfoOf(format).needsLonLat) {
      throw GisError(std::string(InfoOf(format).name) +
                     " 文件中的点是经纬度，导入需要点所在的坐标系：请选择坐标系（不能是“Local (no system)”本地坐标）。");
    }
    std::unique_ptr<OGRCoordinateTransformation, TransformDeleter> transform;
    if (system && source && !source->IsSame(target.get())) {
      transform.reset(OGRCreateCoordinateTransformation(source.get(), target.get()));
      if (!transform) {
        throw GisError("无法把图层 " + std::string(layer->GetName()) + " 的坐标转换到 " + system->Name() +
                       "：" + errors.Reason(""));
      }
    }

    layer->ResetReading();
    while (OGRFeature* raw = layer->GetNextFeature()) {
      std::unique_ptr<OGRFeature, void (*)(OGRFeature*)> feature(raw, OGRFeature::DestroyFeature);
      const std::size_t number = ++featureNumber;
      const OGRGeometry* geometry = feature->GetGeometryRef();
      const bool isPoint = geometry != nullptr && wkbFlatten(geometry->getGeometryType()) == wkbPoint;
      // GDAL takes a point with a coordinate that is not a number for an
      // empty one: told apart here by its coordinates.
      const auto* point = isPoint ? geometry->toPoint() : nullptr;
      const bool notANumber = point != nullptr && (std::isnan(point->getX()) || std::isnan(point->getY()));
      if (!isPoint || (geometry->IsEmpty() && !notANumber)) {
        const char* kind = geometry != nullptr ? OGRGeometryTypeToName(geometry->getGeometryType()) : "无几何";
        result.skipped.push_back(FeatureLabel(*feature, nameField, number) + " (" + kind + ")");
        continue;
      }
      if (result.lines.size() >= static_cast<std::size_t>(kMaxPoints)) {
        ++result.beyondLimit;
        continue;
      }
      auto refuseNonFinite = [&] {
        throw GisError("点 " + FeatureLabel(*feature, nameField, number) +
                       " 的坐标不是有限的数（NaN 或无穷大），没有导入。");
      };
      double x = point->getX();
      double y = point->getY();
      std::optional<double> z;
      if (point->Is3D()) {
        z = point->getZ();
      } else {
        z = FieldHeight(*feature);
      }
      if (!std::isfinite(x) || !std::isfinite(y) || (z && !std::isfinite(*z))) refuseNonFinite();
      if (transform && !transform->Transform(1, &x, &y)) {
        throw GisError("点 " + FeatureLabel(*feature, nameField, number) + " 的坐标无法转换到 " +
                       system->Name());
      }
      if (!std::isfinite(x) || !std::isfinite(y)) refuseNonFinite();
      std::string nameUtf8 = FieldText(*feature, nameField);
      std::string codeUtf8 = FieldText(*feature, codeField);
      const bool nameControlled = ReplaceControlCharacters(nameUtf8);
      const bool codeControlled = ReplaceControlCharacters(codeUtf8);
      nameUtf8 = Trimmed(nameUtf8);
      codeUtf8 = Trimmed(codeUtf8);
      if (nameUtf8.empty()) {
        nameUtf8 = "#" + std::to_string(number);
        result.unnamed.push_back(nameUtf8);
      }
      if (nameControlled || codeControlled) {
        result.controlled.push_back(codeControlled ? nameUtf8 + " (" + codeUtf8 + ")" : nameUtf8);
      }
      bool nameCut = false;
      bool codeCut = false;
      const std::string name = FieldBytes(nameUtf8, nameCut);
      const std::string code = FieldBytes(codeUtf8, codeCut);
      if (nameCut || codeCut) result.shortened.push_back(nameCut ? nameUtf8 : nameUtf8 + " (" + codeUtf8 + ")");
      result.lines.push_back(BuildPointRecordLine(name, code, CoordinateText(y), CoordinateText(x),
                                                  z ? CoordinateText(*z) : std::string()));
      if (system) {
        const std::optional<LonLat> at = system->ToWgs84({y, x});
        positions.push_back(at.value_or(LonLat{1e9, 1e9}));
        positionNames.push_back(nameUtf8);
      }
    }
  }
  if (system) result.misfits = CheckArea(*system, positions, positionNames);
  return result;
}

std::string ImportReport(const GisImportResult& result) {
  std::string text;
  auto add = [&text](const std::string& part) {
    if (!text.empty()) text += "\n";
    text += part;
  };
  if (!result.skipped.empty()) {
    add("未导入 " + std::to_string(result.skipped.size()) + " 个不是点的要素：" + NameList(result.skipped));
  }
  if (!result.unnamed.empty()) {
    add("下列要素没有点号，以它在文件中的序号为点号：" + NameList(result.unnamed));
  }
  if (!result.controlled.empty()) {
    add("下列点的点号或特征码含控制字符（如换行），已换成空格：" + NameList(result.controlled));
  }
  if (!result.shortened.empty()) {
    add("下列点的点号或特征码超过 8 个字节，已截短：" + NameList(result.shortened));
  }
  if (result.beyondLimit > 0) {
    add("只导入了前 " + std::to_string(kMaxPoints) + " 个点，其余 " + std::to_string(result.beyondLimit) +
        " 个点未导入。");
  }
  return text;
}

}  // namespace ostrel::gis
