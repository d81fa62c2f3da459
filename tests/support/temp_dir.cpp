#include "support/temp_dir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "base/platform.h"

namespace ostrel::test {

TempDir::TempDir() {
  // A name no other folder has: create_directory says whether it made it.
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "ostrel-test-%08x", static_cast<unsigned>(random()));
    const fs::path folder = base / name;
    std::error_code ec;
    if (fs::create_directory(folder, ec)) {
      fs::permissions(folder, fs::perms::owner_all, ec);
      path_ = platform::PathToString(folder);
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(platform::PathFromString(path_), ec);
}

std::string TempDir::File(std::string_view name) const {
  return platform::PathToString(platform::PathFromString(path_) / platform::PathFromString(name));
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = File(name);
  std::ofstream out(platform::PathFromString(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string TempDir::Read(const std::string& path) {
  std::ifstream in(platform::PathFromString(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace ostrel::test
