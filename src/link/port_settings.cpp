/*
 * Reads the port section of an INI text into PortSettings, writes it back, and keeps the serial
 * settings dialog's state on top of that. Both directions split the text into lines and let
 * FindPortSection give the section's index range; ApplyPortSection then reads entries from it,
 * while StorePortSection edits them in place and joins the lines again. The load and store
 * functions put files around these two. The dialog loads on construction, its handlers write
 * straight into the caller's PortSettings, and Ok stores the result.
 */
#include "link/port_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "base/bytes.h"
#include "base/line_file.h"

namespace ostrel {

namespace {

// Rates the port section may name; anything else (but "Custom") reads as 9600.
constexpr std::array<std::int32_t, 15> kStandardRates{110,   300,   600,   1200,   2400,
                                                      4800,  9600,  14400, 19200,  38400,
                                                      56000, 57600, 115200, 128000, 256000};
constexpr std::int32_t kFallbackRate = 9600;

// Folds ASCII letters only and ignores the locale; the bytes of multi-byte characters pass through
// unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  // The size test must come first: std::equal takes its length from a and would read past the end
  // of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// The section name of a header line "[name]", or nothing.
std::optional<std::string> SectionOf(std::string_view line) {
  // Trimming first accepts an indented header. Text behind the first ']' is ignored, and "[]"
  // gives an empty name that still counts as a header.
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return std::nullopt;
  const auto close = t.find(']');
  if (close == std::string::npos) return std::nullopt;
  return Trim(std::string_view(t).substr(1, close - 1));
}

// The key of an entry line "key=value", or nothing.
std::optional<std::string> KeyOf(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string key = Trim(line.substr(0, eq));
  if (key.empty() || key.front() == ';') return std::nullopt;
  return key;
}

// Needs a line that KeyOf accepted. The split is at the first '=', so "a=b=c" has the value "b=c".
std::string ValueOf(std::string_view line) { return Trim(line.substr(line.find('=') + 1)); }

// Index range [begin, end) of the entry lines of the port section, with
// `header` the index of its header line; header = -1 when it is absent.
struct SectionSpan {
  int header = -1;
  int end = -1;
};

// The first section with the matching name wins. The next header ends its span, even one that
// repeats the name; without one the span runs to the last line.
SectionSpan FindPortSection(const std::vector<std::string>& lines) {
  SectionSpan span;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const auto name = SectionOf(lines[static_cast<std::size_t>(i)]);
    if (!name) continue;
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (SameText(*name, kPortSectionName)) span.header = i;
  }
  if (span.header >= 0) span.end = static_cast<int>(lines.size());
  return span;
}

// The number must fill the whole text: "9600" gives 9600, while "9600x", "+9600", an empty text
// and a value beyond 32 bits give nothing. A minus sign parses, so callers check the range
// themselves.
std::optional<std::int32_t> ParseWhole(std::string_view text) {
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

const char* StopBitsText(StopBits s) {
  switch (s) {
    case StopBits::OneAndHalf: return "1.5";
    case StopBits::Two: return "2";
    case StopBits::One: break;
  }
  return "1";
}

const char* ParityText(Parity p) {
  switch (p) {
    case Parity::Odd: return "Odd";
    case Parity::Even: return "Even";
    case Parity::Mark: return "Mark";
    case Parity::Space: return "Space";
    case Parity::None: break;
  }
  return "None";
}

const char* FlowText(FlowControl f) {
  switch (f) {
    case FlowControl::Hardware: return "Hardware";
    case FlowControl::Software: return "Software";
    case FlowControl::None: break;
  }
  return "None";
}

}  // namespace

std::string BaudRateText(const PortSettings& settings) {
  if (settings.customBaud) return "Custom";
  return std::to_string(settings.baudRate);
}

void ApplyPortSection(std::string_view fileBytes, PortSettings& settings) {
  const std::vector<std::string> lines = SplitLines(fileBytes);
  const SectionSpan span = FindPortSection(lines);
  if (span.header < 0) return;

  // Later entries of the same key are ignored, as INI readers do.
  auto find = [&](std::string_view key) -> std::optional<std::string> {
    for (int i = span.header + 1; i < span.end; ++i) {
      const std::string& line = lines[static_cast<std::size_t>(i)];
      const auto k = KeyOf(line);
      if (k && SameText(*k, key)) return ValueOf(line);
    }
    return std::nullopt;
  };

  if (auto v = find("Port")) settings.port = *v;
  if (auto v = find("BaudRate")) {
    // A custom rate lives in a second key. CustomBaudRate=31250 gives 31250; when that key is
    // missing, unreadable or not positive the rate is 9600, and customBaud is set either way.
    if (SameText(*v, "Custom")) {
      const auto custom = find("CustomBaudRate");
      const auto rate = custom ? ParseWhole(*custom) : std::nullopt;
      settings.baudRate = (rate && *rate > 0) ? *rate : kFallbackRate;
      settings.customBaud = true;
    } else {
      const auto rate = ParseWhole(*v);
      const bool known =
          rate && std::find(kStandardRates.begin(), kStandardRates.end(), *rate) != kStandardRates.end();
      settings.baudRate = known ? *rate : kFallbackRate;
      settings.customBaud = false;
    }
  }
  if (auto v = find("StopBits")) {
    // An unknown text such as "3" means one stop bit.
    settings.stopBits = *v == "1.5" ? StopBits::OneAndHalf : *v == "2" ? StopBits::Two : StopBits::One;
  }
  if (auto v = find("DataBits")) {
    const auto bits = ParseWhole(*v);
    settings.dataBits = (bits && *bits >= 5 && *bits <= 8) ? *bits : 8;
  }
  if (auto v = find("Parity")) {
    settings.parity = SameText(*v, "Odd")     ? Parity::Odd
                      : SameText(*v, "Even")  ? Parity::Even
                      : SameText(*v, "Mark")  ? Parity::Mark
                      : SameText(*v, "Space") ? Parity::Space
                                              : Parity::None;
  }
  if (auto v = find("FlowControl")) {
    // "Custom" and unknown texts leave the flow settings as they are.
    if (SameText(*v, "Hardware")) settings.flowControl = FlowControl::Hardware;
    if (SameText(*v, "Software")) settings.flowControl = FlowControl::Software;
    if (SameText(*v, "None")) settings.flowControl = FlowControl::None;
  }
}

std::string StorePortSection(std::string_view fileBytes, const PortSettings& settings) {
  std::vector<std::pair<std::string, std::string>> entries{{"Port", settings.port},
                                                           {"BaudRate", BaudRateText(settings)}};
  // Without a custom rate an older CustomBaudRate entry stays in the section; it has no effect,
  // because ApplyPortSection reads it only when BaudRate says Custom.
  if (settings.customBaud) entries.emplace_back("CustomBaudRate", std::to_string(settings.baudRate));
  entries.emplace_back("StopBits", StopBitsText(settings.stopBits));
  entries.emplace_back("DataBits", std::to_string(settings.dataBits));
  entries.emplace_back("Parity", ParityText(settings.parity));
  entries.emplace_back("FlowControl", FlowText(settings.flowControl));

  std::vector<std::string> lines = SplitLines(fileBytes);
  SectionSpan span = FindPortSection(lines);
  if (span.header < 0) {
    lines.push_back("[" + std::string(kPortSectionName) + "]");
    // The span must describe the new header, so that the code below finds an empty range and
    // inserts every entry after it.
    span.header = static_cast<int>(lines.size()) - 1;
    span.end = static_cast<int>(lines.size());
  }

  // Each key is replaced where it stands; keys the section lacks go after
  // its last entry. Other entries of the section stay.
  int insertAt = span.header + 1;
  // Insertion goes behind the last entry, not at the section's end, so blank lines before the next
  // header stay there. With the header at 3, entries at 4 and 5 and a blank line at 6, insertAt
  // becomes 6.
  for (int i = span.header + 1; i < span.end; ++i) {
    if (KeyOf(lines[static_cast<std::size_t>(i)])) insertAt = i + 1;
  }
  for (const auto& [key, value] : entries) {
    bool replaced = false;
    for (int i = span.header + 1; i < span.end; ++i) {
      std::string& line = lines[static_cast<std::size_t>(i)];
      const auto k = KeyOf(line);
      // The first match is replaced and later duplicates are left. ApplyPortSection makes the same
      // choice, so the stored value is the one read back.
      if (k && SameText(*k, key)) {
        line = key + "=" + value;
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      lines.insert(lines.begin() + insertAt, key + "=" + value);
      // Both indices move with the inserted line: insertAt keeps new keys in the order of entries,
      // and span.end keeps the section's last line inside later searches.
      ++insertAt;
      ++span.end;
    }
  }
  return JoinLinesCrLf(lines);
}

void LoadPortSettings(const std::string& filePath, PortSettings& settings) {
  std::error_code ec;
  // The error_code overload reports failure as false instead of throwing, so a path that cannot be
  // examined loads nothing, like a missing file.
  if (!std::filesystem::exists(filePath, ec)) return;
  ApplyPortSection(ReadFileBytes(filePath), settings);
}

bool LoadStoredPortSettings(PortSettings& settings, const SettingsDirs& dirs) {
  const auto source = PortSettingsSourceFile(dirs);
  if (!source) return false;
  // A port name no file can hold tells whether the section named a port.
  const std::string before = std::exchange(settings.port, std::string(1, '\n'));
  LoadPortSettings(*source, settings);
  if (settings.port != "\n") return true;
  // The port goes back to its earlier name, but the other settings keep what was loaded.
  settings.port = before;
  return false;
}

void ApplyDefaultPort(PortSettings& settings, const std::vector<PortInfo>& orderedPorts) {
  for (const PortInfo& port : orderedPorts) {
    // An empty path is skipped because it would equal an empty settings.port and pass for a match.
    if (SameText(port.name, settings.port) || (!port.path.empty() && SameText(port.path, settings.port)))
      return;
  }
  const std::string name = DefaultPortName(orderedPorts);
  if (!name.empty()) settings.port = name;
}

namespace {

std::vector<PortInfo> NamedPorts(const std::vector<std::string>& names) {
  std::vector<PortInfo> ports;
  // With the path left empty, these ports can be matched by name alone.
  for (const std::string& name : names) ports.push_back(PortInfo{name, {}, {}, {}, false});
  return ports;
}

}  // namespace

// The text comes from the base file and goes to the target; should the two differ, the target
// takes over the base's other sections too. Without a base file the result holds just the port
// section.
void StoreUserPortSettings(const SettingsDirs& dirs, const PortSettings& settings) {
  const std::string target = PortSettingsTargetFile(dirs);
  const auto base = PortSettingsBaseFile(dirs);
  const std::string old = base ? ReadFileBytes(*base) : std::string();
  WriteFileSafely(target, StorePortSection(old, settings));
}

// The program directory comes first here, but SettingsDirs takes the working directory first;
// swapped strings would still compile.
PortSettingsDialog::PortSettingsDialog(PortSettings& port, std::string programDirectory,
                                       const std::string& workingDirectory,
                                       std::vector<PortInfo> systemPorts)
    : PortSettingsDialog(port, SettingsDirs{workingDirectory, std::move(programDirectory)},
                         std::move(systemPorts)) {}

PortSettingsDialog::PortSettingsDialog(PortSettings& port, std::string programDirectory,
                                       const std::string& workingDirectory,
                                       const std::vector<std::string>& systemPorts)
    : PortSettingsDialog(port, SettingsDirs{workingDirectory, std::move(programDirectory)},
                         NamedPorts(systemPorts)) {}

PortSettingsDialog::PortSettingsDialog(PortSettings& port, SettingsDirs dirs,
                                       const std::vector<std::string>& systemPorts)
    : PortSettingsDialog(port, std::move(dirs), NamedPorts(systemPorts)) {}

PortSettingsDialog::PortSettingsDialog(PortSettings& port, SettingsDirs dirs,
                                       std::vector<PortInfo> systemPorts)
    : port_(port), dirs_(std::move(dirs)) {
  // The order matters: the stored port is loaded before a default is considered, and the list is
  // built last because it depends on the final port name. The ostrel:: prefix reaches the free
  // function, which the member PortEntries would hide.
  if (!LoadStoredPortSettings(port_, dirs_)) ApplyDefaultPort(port_, systemPorts);
  ports_ = ostrel::PortEntries(systemPorts, port_.port);

  // The index found in systemPorts is used for ports_, which relies on ports_ starting with the
  // system ports in the same order.
  for (int i = 0; i < static_cast<int>(systemPorts.size()); ++i) {
    const PortInfo& info = systemPorts[static_cast<std::size_t>(i)];
    if (SameText(info.name, port_.port) || (!info.path.empty() && SameText(info.path, port_.port))) {
      selectedPort_ = i;
      break;
    }
  }
  // The stored port the system does not report: its own entry, at the end.
  if (selectedPort_ < 0 && ports_.size() > systemPorts.size())
    selectedPort_ = static_cast<int>(ports_.size()) - 1;
  for (int i = 0; i < static_cast<int>(kBaudEntries.size()); ++i) {
    // A custom rate, or one outside the list such as 115200, leaves selectedBaud_ at its default
    // entry while port_ keeps its own rate.
    if (!port_.customBaud && kBaudEntries[static_cast<std::size_t>(i)].rate == port_.baudRate) {
      selectedBaud_ = i;
    }
  }
}

void PortSettingsDialog::SelectPort(int index) {
  if (index < 0 || index >= static_cast<int>(ports_.size())) return;
  selectedPort_ = index;
  ApplySelection();
}

std::vector<std::string> PortSettingsDialog::PortEntries() const {
  std::vector<std::string> names;
  for (const PortEntry& entry : ports_) names.push_back(entry.name);
  return names;
}

// Does not go through ApplySelection, so the baud rate stays as it is, custom or not. The text is
// kept as typed: "com3" selects the entry "COM3", yet the port stays "com3".
void PortSettingsDialog::TypePort(const std::string& text) {
  const std::string typed = Trim(text);
  if (typed.empty()) return;
  port_.port = typed;
  selectedPort_ = -1;
  for (int i = 0; i < static_cast<int>(ports_.size()); ++i) {
    if (SameText(ports_[static_cast<std::size_t>(i)].name, typed)) {
      selectedPort_ = i;
      break;
    }
  }
}

void PortSettingsDialog::SelectBaud(int index) {
  if (index < 0 || index >= static_cast<int>(kBaudEntries.size())) return;
  selectedBaud_ = index;
  ApplySelection();
}

// Writes both selections whichever list changed. A port change therefore also takes the rate of
// the baud list and ends a custom rate.
void PortSettingsDialog::ApplySelection() {
  // With no port entry selected the list's text is empty; keep the port
  // rather than open a nameless one.
  if (selectedPort_ >= 0) port_.port = ports_[static_cast<std::size_t>(selectedPort_)].name;
  port_.baudRate = kBaudEntries[static_cast<std::size_t>(selectedBaud_)].rate;
  port_.customBaud = false;
}

void PortSettingsDialog::Ok() { StoreUserPortSettings(dirs_, port_); }

}  // namespace ostrel
