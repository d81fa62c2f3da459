#include "app/gis_exchange.h"

#include <QSettings>
#include <cstdio>
#include <memory>

#include "app/coordinate_system_dialog.h"
#include "app/gbk_text.h"
#include "app/main_window.h"
#include "app/plan_widget.h"
#include "app/qt_job_prompts.h"
#include "document/job_commands.h"
#include "gis/coordinate_system.h"
#include "gis/gis_export.h"
#include "gis/gis_format.h"
#include "gis/gis_import.h"
#include "gis/gis_job.h"

namespace ostrel {

namespace {

// How many entries the program's own dialogs have before the GIS ones.
constexpr int kOwnExportEntries = 8;
constexpr int kOwnImportEntries = 5;

const char* const kSystemKey = "Gis/System";

std::string Entries(const std::vector<gis::GisFormat>& formats) {
  std::string text;
  for (gis::GisFormat format : formats) text += std::string("|") + gis::InfoOf(format).entry;
  return text;
}

std::optional<int> EntryOf(int filterIndex, int own, std::size_t count) {
  const int entry = filterIndex - own - 1;
  if (entry < 0 || entry >= static_cast<int>(count)) return std::nullopt;
  return entry;
}

// The GIS entry the window's own prompts kept from the last dialog.
std::optional<GisFileChoice> TakeChoice(MainWindow& window) {
  auto* own = dynamic_cast<QtJobPrompts*>(&window.Prompts());
  return own != nullptr ? own->TakeGisChoice() : std::nullopt;
}

// Asks for the system (and, for an import, the fields); remembers it.
// Nothing when cancelled.
std::optional<std::string> AskSystem(QWidget* parent, const QString& purpose, const QStringList& fields,
                                     gis::GisFields* chosenFields, bool offerLocal = true) {
  CoordinateSystemDialog dialog(RememberedSystem(), purpose, fields, parent, offerLocal);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const std::string code = dialog.SystemCode();
  RememberSystem(code);
  if (chosenFields != nullptr) {
    chosenFields->name = ToUtf8(dialog.NameField());
    chosenFields->code = ToUtf8(dialog.CodeField());
  }
  return code;
}

// Tells what does not fit; Yes goes on anyway.
bool AcceptMisfits(JobPrompts& prompts, const std::vector<std::string>& misfits, const char* goOn) {
  if (misfits.empty()) return true;
  std::string text;
  for (const std::string& misfit : misfits) text += misfit + "\n\n";
  text += goOn;
  return prompts.AskYesNo(text, kWarningCaption, MessageIcon::Warning);
}

}  // namespace

FileDialogRequest ExportDialogOfferingGis(const UserDefinedFormat& user) {
  FileDialogRequest request = ExportDialogRequest(user);
  request.filter += Entries(gis::GisExportFormats());
  return request;
}

FileDialogRequest ImportDialogOfferingGis() {
  FileDialogRequest request = ImportDialogRequest();
  request.filter += Entries(gis::GisImportFormats());
  return request;
}

std::optional<int> GisExportEntry(int filterIndex) {
  return EntryOf(filterIndex, kOwnExportEntries, gis::GisExportFormats().size());
}

std::optional<int> GisImportEntry(int filterIndex) {
  return EntryOf(filterIndex, kOwnImportEntries, gis::GisImportFormats().size());
}

bool ExportChosenGisFile(MainWindow& window, JobPrompts& prompts) {
  const std::optional<GisFileChoice> choice = TakeChoice(window);
  if (!choice) return false;
  const gis::GisFormat format = gis::GisExportFormats().at(static_cast<std::size_t>(choice->entry));
  const std::optional<std::string> system =
      AskSystem(&window, QStringLiteral("导出的点的 N、E 在哪个坐标系中？"), {}, nullptr,
                !gis::InfoOf(format).needsLonLat);
  if (!system) return false;

  // JobLines were rebuilt from the table by the Export command.
  const gis::GisExportPlan plan = gis::PlanGisExport(window.CurrentJob().JobLines, format, *system);
  if (!plan.refusal.empty()) {
    prompts.ShowMessage(plan.refusal, kWarningCaption, MessageIcon::Warning);
    return false;
  }
  if (!AcceptMisfits(prompts, plan.misfits, "是否仍然导出？")) return false;
  if (!plan.points.leftOut.empty() &&
      !prompts.AskYesNo(gis::LeaveOutQuestion(format, plan.points.leftOut), kWarningCaption,
                        MessageIcon::Warning)) {
    return false;
  }
  gis::WriteGisFile(choice->path, format, plan.points.points, *system);
  if (!plan.note.empty()) prompts.ShowMessage(plan.note, kInfoCaption, MessageIcon::Information);
  ShowLonLatUnderCursor(*window.findChild<PlanWidget*>(QStringLiteral("planView")));
  return true;
}

bool ImportChosenGisFile(MainWindow& window, JobPrompts& prompts) {
  const std::optional<GisFileChoice> choice = TakeChoice(window);
  if (!choice) return false;
  const gis::GisFormat format = gis::GisImportFormats().at(static_cast<std::size_t>(choice->entry));
  QStringList fields;
  for (const std::string& field : gis::GisFileFields(choice->path, format)) fields << FromUtf8(field);
  gis::GisFields chosen;
  const std::optional<std::string> system =
      AskSystem(&window, QStringLiteral("导入的点放到哪个坐标系中？"), fields, &chosen);
  if (!system) return false;
  ShowLonLatUnderCursor(*window.findChild<PlanWidget*>(QStringLiteral("planView")));

  const gis::GisImportResult result = gis::ReadGisFile(choice->path, format, *system, chosen);
  if (!AcceptMisfits(prompts, result.misfits, "是否仍然导入？")) return false;
  gis::TakeImportedPoints(window.CurrentJob(), prompts, result.lines);
  if (const std::string report = gis::ImportReport(result); !report.empty()) {
    prompts.ShowMessage(report, kWarningCaption, MessageIcon::Warning);
  }
  return true;
}

void ShowLonLatUnderCursor(PlanWidget& plan) {
  const std::string code = RememberedSystem();
  std::shared_ptr<gis::CoordinateSystem> system;
  if (!code.empty()) {
    try {
      system = std::make_shared<gis::CoordinateSystem>(code);
    } catch (const gis::GisError&) {
      // A remembered system this PROJ does not know: N and E only.
    }
  }
  if (!system) {
    plan.SetCursorExtraText({});
    return;
  }
  plan.SetCursorExtraText([system](GroundPos at) {
    const std::optional<gis::LonLat> lonLat = system->ToWgs84({at.n, at.e});
    if (!lonLat) return QString();
    char text[96];
    std::snprintf(text, sizeof text, "经度 %.8f°  纬度 %.8f°", lonLat->lon, lonLat->lat);
    return QString::fromUtf8(text);
  });
}

std::string RememberedSystem() {
  return QSettings(WindowStateFile(), QSettings::IniFormat)
      .value(QString::fromLatin1(kSystemKey))
      .toString()
      .toStdString();
}

void RememberSystem(const std::string& code) {
  QSettings(WindowStateFile(), QSettings::IniFormat).setValue(QString::fromLatin1(kSystemKey), FromUtf8(code));
}

}  // namespace ostrel
