#include "app/settings_location.h"

namespace ostrel {

namespace {
std::optional<SettingsDirs>& Override() {
  static std::optional<SettingsDirs> dirs;
  return dirs;
}
}  // namespace

SettingsDirs AppSettingsDirs() {
  if (Override()) return *Override();
  return DefaultSettingsDirs();
}

void SetAppSettingsDirs(std::optional<SettingsDirs> dirs) { Override() = std::move(dirs); }

}  // namespace ostrel
