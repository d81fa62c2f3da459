// A build without the XML library (the Windows cross build: Debian builds
// pugixml for Linux only). Every other format stays; LandXML says why it
// is missing.
#include "exchange/landxml.h"

namespace ostrel {

namespace {

[[noreturn]] void Unavailable() {
  throw std::runtime_error("此版本的程序不含 LandXML 格式（构建时没有 XML 库 pugixml）");
}

}  // namespace

bool LandXmlAvailable() { return false; }

LandXmlStamp LandXmlStampNow() { return {}; }

std::string BuildLandXmlFile(const std::vector<std::string>&, const LandXmlStamp&) { Unavailable(); }

std::optional<LandXmlPoints> ReadLandXmlPoints(std::string_view) { Unavailable(); }

}  // namespace ostrel
