#include "gis/gis_import.h"

#include <cpl_string.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>

#include "base/gbk.h"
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

DatasetPtr OpenDataset(const std::string& path, GisFormat format) {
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

std::string FeatureLabel(OGRFeature& feature, int nameField) {
  if (nameField >= 0 && feature.IsFieldSetAndNotNull(nameField)) {
    const std::string name = feature.GetFieldAsString(nameField);
    if (!name.empty()) return name;
  }
  return "#" + std::to_string(feature.GetFID());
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
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbPoint ||
          geometry->IsEmpty()) {
        const char* kind = geometry != nullptr ? OGRGeometryTypeToName(geometry->getGeometryType()) : "无几何";
        result.skipped.push_back(FeatureLabel(*feature, nameField) + " (" + kind + ")");
        continue;
      }
      if (result.lines.size() >= static_cast<std::size_t>(kMaxPoints)) {
        ++result.beyondLimit;
        continue;
      }
      const auto* point = geometry->toPoint();
      double x = point->getX();
      double y = point->getY();
      if (transform && !transform->Transform(1, &x, &y)) {
        throw GisError("点 " + FeatureLabel(*feature, nameField) + " 的坐标无法转换到 " + system->Name());
      }
      std::optional<double> z;
      if (point->Is3D()) {
        z = point->getZ();
      } else {
        z = FieldHeight(*feature);
      }
      const std::string nameUtf8 = nameField >= 0 ? feature->GetFieldAsString(nameField) : "";
      const std::string codeUtf8 = codeField >= 0 ? feature->GetFieldAsString(codeField) : "";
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
        positionNames.push_back(nameUtf8.empty() ? FeatureLabel(*feature, nameField) : nameUtf8);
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
