#pragma once
// What the GIS layer's readers and writers share about GDAL: its drivers
// registered once, its messages kept off standard error and turned into
// the layer's errors.
#include <string>

namespace ostrel::gis {

// Registers GDAL's drivers (once per process).
void EnsureGdal();

// While one lives, GDAL's error messages are collected instead of printed.
class GdalErrorScope {
 public:
  GdalErrorScope();
  ~GdalErrorScope();
  GdalErrorScope(const GdalErrorScope&) = delete;
  GdalErrorScope& operator=(const GdalErrorScope&) = delete;
  // The last error GDAL reported in this scope, or `fallback`.
  std::string Reason(const std::string& fallback) const;
};

}  // namespace ostrel::gis
