// What the GIS writers and readers do with the files around them: a write
// that fails leaves the old files as they were, the targets are treated as
// every other output of the program treats them, and what is read is read
// whole or refused with a reason, never in part without a word.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "base/line_file.h"
#include "base/point_record_line.h"
#include "gis/gis_export.h"
#include "gis/gis_import.h"
#include "gis/grid_points.h"
#include "support/temp_dir.h"
#include "support/write_fault.h"

namespace ostrel::gis {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr const char* kSystem = "EPSG:4547";

// `count` points near Wuhan in EPSG:4547, named P1, P2, ...
std::vector<GridPoint> Points(int count) {
  std::vector<GridPoint> points;
  for (int i = 1; i <= count; ++i) {
    GridPoint p;
    p.name = "P" + std::to_string(i);
    p.code = "KZD";
    p.n = 3375580.0 + i;
    p.e = 528799.0 + i;
    p.z = 20.0;
    p.nText = CoordinateText(p.n);
    p.eText = CoordinateText(p.e);
    p.zText = "20.000";
    points.push_back(p);
  }
  return points;
}

// Every file of the folder with its bytes (the name of a folder or other
// non-regular file maps to a mark of its kind).
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      files[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      files[name] = TempDir::Read(entry.path().string());
    } else {
      files[name] = "(not a regular file)";
    }
  }
  return files;
}

const char* Extension(GisFormat format) {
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

// ---- writing ---------------------------------------------------------------------

// A disk that fills up half way through: the export fails, and the old file
// (for a Shapefile, every old file of the set) is as it was.
TEST(GisWriteSafety, AFullDiskFailsAndLeavesTheOldFiles) {
  for (const GisFormat format : GisExportFormats()) {
    SCOPED_TRACE(Extension(format));
    TempDir dir;
    const std::string target = dir.File(std::string("points") + Extension(format));
    WriteGisFile(target, format, Points(3), kSystem);
    const auto before = Contents(dir.Path());
    {
      test::WriteFault full(target, 4096);
      EXPECT_THROW(WriteGisFile(target, format, Points(400), kSystem), std::exception);
    }
    EXPECT_EQ(Contents(dir.Path()), before);
  }
}

struct TargetCase {
  const char* what;
  GisFormat format;
  // Makes what lies at the target's place (given the target's path and
  // the folder); nothing for a target that is not there yet.
  std::function<void(const std::string& target, const TempDir& dir)> make;
  bool written;  // else refused, with everything left as it was
  // Checks after a write (the target and the folder).
  std::function<void(const std::string& target, const TempDir& dir)> check;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.what; }

void Nothing(const std::string&, const TempDir&) {}

class GisTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(GisTargets, AreTreatedAsEveryOutputIs) {
  const TargetCase& c = GetParam();
  SCOPED_TRACE(c.what);
  TempDir dir;
  const std::string target = dir.File(std::string("t") + Extension(c.format));
  c.make(target, dir);
  const auto before = Contents(dir.Path());
  if (!c.written) {
    EXPECT_THROW(WriteGisFile(target, c.format, Points(2), kSystem), std::exception);
    EXPECT_EQ(Contents(dir.Path()), before);
    return;
  }
  WriteGisFile(target, c.format, Points(2), kSystem);
  if (InfoOf(c.format).importable) {
    EXPECT_EQ(ReadGisFile(target, c.format, kSystem).lines.size(), 2u);
  }
  c.check(target, dir);
  // No temporary file or folder is left beside it.
  for (const auto& [name, bytes] : Contents(dir.Path())) {
    EXPECT_EQ(name.find(".ostrel"), std::string::npos) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GisTargets,
    ::testing::Values(
        TargetCase{"a link is followed: the file it names is replaced, the link stays", GisFormat::GeoJson,
                   [](const std::string& target, const TempDir& dir) {
                     fs::create_directory(dir.File("real"));
                     dir.Write("real/t.geojson", "old");
                     fs::create_symlink("real/t.geojson", target);
                   },
                   true,
                   [](const std::string& target, const TempDir& dir) {
                     EXPECT_TRUE(fs::is_symlink(target));
                     EXPECT_NE(TempDir::Read(dir.File("real/t.geojson")), "old");
                   }},
        TargetCase{"a read-only file is refused", GisFormat::Kml,
                   [](const std::string& target, const TempDir& dir) {
                     dir.Write("t.kml", "old");
                     ::chmod(target.c_str(), 0444);
                   },
                   false, Nothing},
        TargetCase{"a pipe is refused", GisFormat::Gpx,
                   [](const std::string& target, const TempDir&) { ::mkfifo(target.c_str(), 0600); },
                   false, Nothing},
        TargetCase{"a link to a device is refused", GisFormat::GeoJson,
                   [](const std::string& target, const TempDir&) { fs::create_symlink("/dev/null", target); },
                   false, Nothing},
        TargetCase{"a Shapefile with one read-only member is refused whole", GisFormat::Shapefile,
                   [](const std::string& target, const TempDir& dir) {
                     WriteGisFile(target, GisFormat::Shapefile, Points(5), kSystem);
                     ::chmod(dir.File("t.dbf").c_str(), 0444);
                   },
                   false, Nothing},
        TargetCase{"the owner, group and permissions of the old file are kept", GisFormat::GeoPackage,
                   [](const std::string& target, const TempDir& dir) {
                     dir.Write("t.gpkg", "old");
                     ::chmod(target.c_str(), 0640);
                     // Only root may give a file away.
                     if (::geteuid() == 0) (void)!::chown(target.c_str(), 4321, 4321);
                   },
                   true,
                   [](const std::string& target, const TempDir&) {
                     struct stat st {};
                     ASSERT_EQ(::stat(target.c_str(), &st), 0);
                     EXPECT_EQ(st.st_mode & 07777, 0640u);
                     if (::geteuid() == 0) {
                       EXPECT_EQ(st.st_uid, 4321u);
                     }
                   }},
        TargetCase{"a stale temporary file of the target is removed", GisFormat::CsvLonLat,
                   [](const std::string&, const TempDir& dir) { dir.Write(".t.csv.ostrel-Ab12Cd", "half"); },
                   true, Nothing},
        TargetCase{"a Shapefile's old .prj goes when the new set has none", GisFormat::Shapefile,
                   [](const std::string&, const TempDir& dir) { dir.Write("t.prj", "old"); }, true,
                   [](const std::string&, const TempDir& dir) {
                     // Written with a system: a new .prj, not the old one.
                     EXPECT_NE(TempDir::Read(dir.File("t.prj")), "old");
                   }}));

// An export killed on the way by earlier versions left a folder
// ".ostrel-gis-" and eight hexadecimal digits beside its target; the next
// export into that folder removes it, and nothing that only looks alike.
TEST(GisWriteSafety, StaleStagingFoldersAreRemoved) {
  struct Left {
    const char* name;
    bool folder;
    bool removed;
  };
  const Left cases[] = {
      {".ostrel-gis-0a1b2c3d", true, true},
      {".ostrel-gis-FFFFFFFF", true, true},
      {".ostrel-gis-0a1b2c3", true, false},
      {".ostrel-gis-0a1b2c3g", true, false},
      {".ostrel-gis-0a1b2c3e", false, false},
  };
  TempDir dir;
  for (const Left& left : cases) {
    if (left.folder) {
      fs::create_directory(dir.File(left.name));
      dir.Write(std::string(left.name) + "/points.geojson", "half");
    } else {
      dir.Write(left.name, "a file of the user's");
    }
  }
  WriteGisFile(dir.File("points.geojson"), GisFormat::GeoJson, Points(2), kSystem);
  for (const Left& left : cases) EXPECT_EQ(fs::exists(dir.File(left.name)), !left.removed) << left.name;
}

// The longest names a folder takes: the write works (GDAL no longer writes
// beside the target, where its journal's longer name did not fit), or a
// failure says so in a line, never with GDAL's SQL statement.
TEST(GisWriteSafety, LongGeoPackageNamesAreWrittenOrRefusedShortly) {
  for (const std::size_t length : {248u, 251u, 255u}) {
    TempDir dir;
    const std::string name = std::string(length - 5, 'g') + ".gpkg";
    const std::string target = dir.File(name);
    try {
      WriteGisFile(target, GisFormat::GeoPackage, Points(2), kSystem);
      EXPECT_EQ(ReadGisFile(target, GisFormat::GeoPackage, kSystem).lines.size(), 2u) << length;
    } catch (const std::exception& e) {
      ADD_FAILURE() << length << ": " << e.what();
      EXPECT_LT(std::strlen(e.what()), 600u);
    }
  }
}

// OUTPUT is the file written whatever its extension; a Shapefile, which is
// several files named after the .shp, needs that extension and says so.
TEST(GisWriteSafety, OutputIsTheFileWrittenWhateverItsExtension) {
  struct Case {
    GisFormat format;
    const char* output;
    const char* begins;  // the file's first bytes, or nullptr: refused
    std::vector<const char*> beside;
  };
  const Case cases[] = {
      {GisFormat::CsvLonLat, "pts.txt", "\xEF\xBB\xBFname,code", {}},
      {GisFormat::GeoJson, "pts.json", "{", {}},
      {GisFormat::GeoPackage, "pts.dat", "SQLite format 3", {}},
      {GisFormat::Kml, "pts", "<?xml", {}},
      {GisFormat::Shapefile, "x.dat", nullptr, {}},
      {GisFormat::Shapefile, "X.SHP", "\x00\x00\x27\x0a", {"X.SHX", "X.DBF", "X.PRJ", "X.CPG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    TempDir dir;
    const std::string target = dir.File(c.output);
    if (c.begins == nullptr) {
      try {
        WriteGisFile(target, c.format, Points(2), kSystem);
        ADD_FAILURE() << "written";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(".shp"), std::string::npos) << e.what();
      }
      EXPECT_TRUE(fs::is_empty(dir.Path()));
      continue;
    }
    WriteGisFile(target, c.format, Points(2), kSystem);
    ASSERT_TRUE(fs::is_regular_file(target));
    const std::string begins(c.begins, c.format == GisFormat::Shapefile ? 4 : std::strlen(c.begins));
    EXPECT_EQ(TempDir::Read(target).substr(0, begins.size()), begins);
    std::size_t files = 1;
    for (const char* name : c.beside) {
      EXPECT_TRUE(fs::is_regular_file(dir.File(name))) << name;
      ++files;
    }
    EXPECT_EQ(Contents(dir.Path()).size(), files);
  }
}

// ---- reading ---------------------------------------------------------------------

std::string Feature(const std::string& properties, const std::string& coordinates) {
  return R"({"type":"Feature","properties":{)" + properties +
         R"(},"geometry":{"type":"Point","coordinates":[)" + coordinates + "]}}";
}

std::string GeoJson(const std::vector<std::string>& features) {
  std::string text = R"({"type":"FeatureCollection","features":[)";
  for (std::size_t i = 0; i < features.size(); ++i) text += (i > 0 ? "," : "") + features[i];
  return text + "]}";
}

std::string Kml(const std::vector<std::string>& names) {
  std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<kml xmlns="http://www.opengis.net/kml/2.2"><Document>)";
  for (const std::string& name : names) {
    text += "<Placemark><name>" + name + "</name><Point><coordinates>114.3,30.5,10</coordinates></Point></Placemark>";
  }
  return text + "</Document></kml>";
}

// Names and codes as the job gets them: control characters (a line end
// would split the record line and make a point of its own) become spaces
// and are told; a feature without a name gets its number and is told;
// numbers keep their number text.
TEST(GisReadSafety, NamesAndCodesAsTheJobGetsThem) {
  struct Case {
    const char* what;
    const char* file;  // name in the folder
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> points;  // name, code (UTF-8)
    const char* told;  // in the report, or "" for nothing told
  };
  const Case cases[] = {
      {"a line end inside a code", "a.geojson",
       GeoJson({Feature(R"("name":"K1","code":"K\r\nEVIL")", "114.3,30.5")}), {{"K1", "K  EVIL"}},
       "控制字符"},
      {"line ends as character references in a name", "b.kml", Kml({"A&#13;&#10;EVIL"}), {{"A  EVIL", ""}},
       "控制字符"},
      {"an escape and a C1 control in a name", "c.geojson",
       GeoJson({Feature(R"("name":"\u001b]0;\u0085X")", "114.3,30.5")}), {{"]0; X", ""}}, "控制字符"},
      {"names null, missing, empty and only a line end", "d.geojson",
       GeoJson({Feature(R"("name":null)", "114.3,30.5"), Feature("", "114.3,30.5"),
                Feature(R"("name":"")", "114.3,30.5"), Feature(R"("name":"\n")", "114.3,30.5"),
                Feature(R"("name":"A")", "114.3,30.5")}),
       {{"#1", ""}, {"#2", ""}, {"#3", ""}, {"#4", ""}, {"A", ""}},
       "#1、#2、#3、#4"},
      {"numbers in lists", "e.geojson",
       GeoJson({Feature(R"("name":[12345])", "114.3,30.5"), Feature(R"("name":[1.5])", "114.3,30.5")}),
       {{"12345", ""}, {"1.5", ""}}, ""},
      {"numbers among texts", "f.geojson",
       GeoJson({Feature(R"("name":12345,"code":7)", "114.3,30.5"),
                Feature(R"("name":"N","code":"K")", "114.3,30.5")}),
       {{"12345", "7"}, {"N", "K"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.Write(c.file, c.bytes);
    const GisFormat format = fs::path(c.file).extension() == ".kml" ? GisFormat::Kml : GisFormat::GeoJson;
    const GisImportResult read = ReadGisFile(path, format, kSystem);
    ASSERT_EQ(read.lines.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(GbkToUtf8(RecordLineName(read.lines[i])), c.points[i].first);
      EXPECT_EQ(GbkToUtf8(RecordLineCode(read.lines[i])), c.points[i].second);
      for (const char byte : read.lines[i]) EXPECT_GE(static_cast<unsigned char>(byte), 0x20u) << read.lines[i];
    }
    const std::string report = ImportReport(read);
    if (*c.told == '\0') {
      EXPECT_EQ(report, "");
    } else {
      EXPECT_NE(report.find(c.told), std::string::npos) << report;
    }
  }
}

// Coordinates that are not finite numbers are refused, the point named.
TEST(GisReadSafety, NonFiniteCoordinatesAreRefusedWithThePointNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"NaN,30.5", "坏经度"},
      {"114.3,NaN", "坏纬度"},
      {"114.3,30.5,Infinity", "无穷高"},
      {"114.3,30.5,-1e999", "负无穷"},
  };
  for (const auto& [coordinates, name] : cases) {
    SCOPED_TRACE(coordinates);
    TempDir dir;
    const std::string path = dir.Write(
        "n.geojson", GeoJson({Feature(R"("name":"好点")", "114.3,30.5"),
                              Feature(std::string(R"("name":")") + name + "\"", coordinates)}));
    try {
      ReadGisFile(path, GisFormat::GeoJson, kSystem);
      ADD_FAILURE() << "read";
    } catch (const GisError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

// A Shapefile is three files that must be of one set: any of them missing,
// cut short or taken from another set is refused, not read in part.
TEST(GisReadSafety, AShapefileWhoseFilesDisagreeIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> damage;
    const char* said;
  };
  auto copyFrom = [](const char* ext) {
    return [ext](const TempDir& dir) {
      fs::copy_file(dir.File(std::string("other") + ext), dir.File(std::string("pts") + ext),
                    fs::copy_options::overwrite_existing);
    };
  };
  auto cut = [](const char* ext, std::size_t keep) {
    return [ext, keep](const TempDir& dir) { fs::resize_file(dir.File(std::string("pts") + ext), keep); };
  };
  const Case cases[] = {
      {"no .dbf", [](const TempDir& dir) { fs::remove(dir.File("pts.dbf")); }, ".dbf"},
      {"no .shx", [](const TempDir& dir) { fs::remove(dir.File("pts.shx")); }, ".shx"},
      {"the .dbf of another set", copyFrom(".dbf"), ".dbf"},
      {"the .shx of another set", copyFrom(".shx"), ".shx"},
      {"a .dbf cut short", cut(".dbf", 600), ".dbf"},
      {"a .shp cut short", cut(".shp", 400), ".shp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteGisFile(dir.File("pts.shp"), GisFormat::Shapefile, Points(100), kSystem);
    WriteGisFile(dir.File("other.shp"), GisFormat::Shapefile, Points(3), kSystem);
    ASSERT_EQ(ReadGisFile(dir.File("pts.shp"), GisFormat::Shapefile, kSystem).lines.size(), 100u);
    c.damage(dir);
    try {
      ReadGisFile(dir.File("pts.shp"), GisFormat::Shapefile, kSystem);
      ADD_FAILURE() << "read";
    } catch (const GisError& e) {
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
    }
  }
}

// What the program reads from no file, and files past its limit, are
// refused before GDAL reads a byte: a link to an endless device, a pipe, a
// file of more than 256 MiB, a Shapefile whose .dbf is such a link, and a
// path of GDAL's own virtual files.
TEST(GisReadSafety, InputsPastTheLimitOrNoFilesAreRefused) {
  struct Case {
    const char* what;
    GisFormat format;
    std::function<std::string(const TempDir&)> make;  // the path to read
    const char* said;
  };
  const Case cases[] = {
      {"a link to /dev/zero", GisFormat::Kml,
       [](const TempDir& dir) {
         fs::create_symlink("/dev/zero", dir.File("z.kml"));
         return dir.File("z.kml");
       },
       "不是普通文件"},
      {"a pipe", GisFormat::GeoJson,
       [](const TempDir& dir) {
         ::mkfifo(dir.File("p.geojson").c_str(), 0600);
         return dir.File("p.geojson");
       },
       "不是普通文件"},
      {"a file one byte past the limit", GisFormat::Gpx,
       [](const TempDir& dir) {
         const std::string path = dir.Write("big.gpx", "<?xml version=\"1.0\"?><gpx>");
         fs::resize_file(path, kMaxReadBytes + 1);  // sparse: takes no room on the disk
         return path;
       },
       "256 MiB"},
      {"a Shapefile's .dbf linked to /dev/zero", GisFormat::Shapefile,
       [](const TempDir& dir) {
         WriteGisFile(dir.File("s.shp"), GisFormat::Shapefile, Points(2), kSystem);
         fs::remove(dir.File("s.dbf"));
         fs::create_symlink("/dev/zero", dir.File("s.dbf"));
         return dir.File("s.shp");
       },
       "s.dbf"},
      {"a path of GDAL's virtual files", GisFormat::GeoJson,
       [](const TempDir&) { return std::string("/vsigzip//dev/zero"); }, "/vsigzip//dev/zero"}, 
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = c.make(dir);
    for (const bool fields : {false, true}) {
      try {
        if (fields) {
          GisFileFields(path, c.format);
        } else {
          ReadGisFile(path, c.format, kSystem);
        }
        ADD_FAILURE() << "read";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace ostrel::gis
