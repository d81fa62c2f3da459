#include "exchange/user_defined_format.h"

#include "base/bytes.h"
#include "base/line_file.h"

namespace ostrel {

namespace {

constexpr std::string_view kSectionHeader = "[UserDefFormat1]";
constexpr std::string_view kNameKey = "DefName=";
constexpr std::string_view kExtKey = "DefFileExt=";
constexpr std::string_view kOrderKey = "DefOrderWord=";

// "自定义数据格式" and "自定义1" in GBK: they are stored in the settings file.
constexpr std::string_view kFallbackName = "\xD7\xD4\xB6\xA8\xD2\xE5\xCA\xFD\xBE\xDD\xB8\xF1\xCA\xBD";
constexpr std::string_view kDialogInitialName = "\xD7\xD4\xB6\xA8\xD2\xE5" "1";
constexpr std::string_view kInitialExt = "dat";

bool Contains(std::string_view text, std::string_view key) {
  return text.find(key) != std::string_view::npos;
}

// The value of a key line: the bytes after the key's length, counted from
// the start of the line whatever stands there (the key belongs at the start).
std::string ValueAfter(std::string_view trimmedLine, std::string_view key) {
  if (trimmedLine.size() <= key.size()) return {};
  return std::string(trimmedLine.substr(key.size()));
}

}  // namespace

UserDefinedFormat ExportFallbackFormat() {
  UserDefinedFormat format;
  format.FormatName = std::string(kFallbackName);
  format.FileExt = std::string(kInitialExt);
  return format;
}

bool ParseUserDefinedSection(const std::vector<std::string>& lines, UserDefinedFormat& format) {
  std::size_t header = 0;
  while (header < lines.size() && Trim(lines[header]) != kSectionHeader) ++header;
  if (header == lines.size()) return false;
  // Only the three lines right after the first header count.
  if (lines.size() - header - 1 < 3) return false;
  const std::string nameLine = Trim(lines[header + 1]);
  const std::string extLine = Trim(lines[header + 2]);
  const std::string orderLine = Trim(lines[header + 3]);

  if (!Contains(nameLine, kNameKey)) return false;
  const std::string name = ValueAfter(nameLine, kNameKey);
  if (Trim(name).empty()) return false;
  format.FormatName = name;

  if (!Contains(extLine, kExtKey)) return false;
  const std::string ext = ValueAfter(extLine, kExtKey);
  format.FileExt = Trim(ext).empty() ? std::string() : CutBytes(ext, kFileExtMaxBytes);

  if (!Contains(orderLine, kOrderKey)) return false;
  const std::string order = ValueAfter(orderLine, kOrderKey);
  if (Trim(order).empty() || order.size() != 6) return false;
  for (std::size_t k = 0; k < 6; ++k) {
    const char c = order[k];
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (k < 5) {
      if (digit > 4) return false;
      format.FieldOrder[k] = digit;
    } else {
      if (digit > 1) return false;
      format.AddSequence = digit;
    }
  }
  return true;
}

std::vector<std::string> ReplaceUserDefinedSection(const std::vector<std::string>& lines,
                                                   const UserDefinedFormat& format) {
  std::vector<std::string> out;
  out.reserve(lines.size() + 5);
  for (const std::string& line : lines) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed == kSectionHeader || Contains(trimmed, kNameKey) ||
        Contains(trimmed, kExtKey) || Contains(trimmed, kOrderKey)) {
      continue;
    }
    out.push_back(line);
  }
  std::string order(kOrderKey);
  for (int field : format.FieldOrder) order += std::to_string(field);
  order += std::to_string(format.AddSequence);
  out.emplace_back();
  out.emplace_back(kSectionHeader);
  out.push_back(std::string(kNameKey) + format.FormatName);
  out.push_back(std::string(kExtKey) + format.FileExt);
  out.push_back(std::move(order));
  return out;
}

bool ReadUserDefinedFormat(UserDefinedFormat& format, const SettingsDirs& dirs) {
  const std::optional<std::string> path = LocateSettingsFile(dirs);
  if (!path) return false;
  return ParseUserDefinedSection(ReadLineFile(*path), format);
}

void WriteUserDefinedFormat(const UserDefinedFormat& format, const SettingsDirs& dirs) {
  std::vector<std::string> lines;
  if (const std::optional<std::string> path = LocateSettingsFile(dirs)) {
    lines = ReadLineFile(*path);
  }
  WriteLineFile(UserFormatTargetFile(dirs), ReplaceUserDefinedSection(lines, format));
}

UserFormatDialogValues OpenUserFormatDialog(const SettingsDirs& dirs) {
  UserFormatDialogValues values;
  values.name = std::string(kDialogInitialName);
  values.ext = std::string(kInitialExt);
  UserDefinedFormat stored;
  if (ReadUserDefinedFormat(stored, dirs)) {
    values.name = stored.FormatName;
    values.ext = stored.FileExt;
    values.selected = stored.FieldOrder;
    values.addSequence = stored.AddSequence == 1;
  }
  return values;
}

UserDefinedFormat UserFormatFromDialog(const UserFormatDialogValues& values) {
  UserDefinedFormat format;
  format.FormatName = values.name;
  format.FileExt = values.ext;
  format.FieldOrder = values.selected;
  format.AddSequence = values.addSequence ? 1 : 0;
  return format;
}

UserFormatProblem CheckUserFormatDialog(const UserFormatDialogValues& values) {
  UserFormatProblem problem;
  if (Trim(values.name).empty()) {
    problem.message = kUserFormatNameMissing;
    return problem;
  }
  for (int k = 0; k < 5; ++k) {
    const int field = values.selected[static_cast<std::size_t>(k)];
    if (field < kFieldName || field > kFieldCode) {
      problem.position = k;
      problem.message = "字段" + std::to_string(k + 1) +
                        "的内容不是可选的数据项，请从列表中选择：点号、N、E、Z、特征码。";
      return problem;
    }
  }
  // Whatever else the section's reader would refuse.
  UserDefinedFormat readBack;
  if (!ParseUserDefinedSection(ReplaceUserDefinedSection({}, UserFormatFromDialog(values)),
                               readBack)) {
    problem.message = "该数据格式无法保存，请检查数据格式名和文件扩展名。";
  }
  return problem;
}

}  // namespace ostrel
