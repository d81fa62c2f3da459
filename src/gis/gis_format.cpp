#include "gis/gis_format.h"

namespace ostrel::gis {

const std::vector<GisFormatInfo>& GisFormats() {
  static const std::vector<GisFormatInfo> formats{
      {GisFormat::GeoJson, "geojson", "GeoJSON 文件(WGS84 经纬度)(*.geojson)|*.geojson", "GeoJSON", true,
       true},
      {GisFormat::Kml, "kml", "KML 文件(Google Earth)(*.kml)|*.kml", "KML", true, true},
      {GisFormat::Gpx, "gpx", "GPX 航点文件(*.gpx)|*.gpx", "GPX", true, true},
      {GisFormat::GeoPackage, "gpkg", "GeoPackage 文件(*.gpkg)|*.gpkg", "GPKG", false, true},
      {GisFormat::Shapefile, "shp", "ESRI Shapefile 文件(*.shp)|*.shp", "ESRI Shapefile", false, true},
      {GisFormat::CsvLonLat, "csv-lonlat", "CSV文件(含经纬度)(*.csv)|*.csv", "CSV", false, false},
  };
  return formats;
}

const GisFormatInfo& InfoOf(GisFormat format) {
  for (const GisFormatInfo& info : GisFormats()) {
    if (info.format == format) return info;
  }
  return GisFormats().front();
}

std::optional<GisFormat> GisExportFormatNamed(std::string_view name) {
  for (const GisFormatInfo& info : GisFormats()) {
    if (name == info.name) return info.format;
  }
  return std::nullopt;
}

std::optional<GisFormat> GisImportFormatNamed(std::string_view name) {
  for (const GisFormatInfo& info : GisFormats()) {
    if (info.importable && name == info.name) return info.format;
  }
  return std::nullopt;
}

std::vector<GisFormat> GisExportFormats() {
  std::vector<GisFormat> formats;
  for (const GisFormatInfo& info : GisFormats()) formats.push_back(info.format);
  return formats;
}

std::vector<GisFormat> GisImportFormats() {
  std::vector<GisFormat> formats;
  for (const GisFormatInfo& info : GisFormats()) {
    if (info.importable) formats.push_back(info.format);
  }
  return formats;
}

}  // namespace ostrel::gis
