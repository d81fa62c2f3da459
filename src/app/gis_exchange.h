#pragma once
// The GIS formats in the window: their entries in Export's and Import's
// file dialogs, after the program's own entries (which stay exactly as they
// are), and the work that follows the choice of one: the coordinate system
// asked (and remembered in the window's state file), the points checked
// against it, the file written or read. A build without the GIS layer
// offers no such entry (gis_absent.cpp).
#include <optional>
#include <string>

#include "app/file_filters.h"
#include "document/job.h"
#include "document/job_prompts.h"

class QWidget;

namespace ostrel {

class MainWindow;
class PlanWidget;

// A GIS entry chosen in Export's or Import's dialog.
struct GisFileChoice {
  std::string path;
  int entry = 0;  // 0-based among the GIS entries of that dialog
};

// Export's dialog: ExportDialogRequest(user) byte for byte, then one entry
// per GIS format.
FileDialogRequest ExportDialogOfferingGis(const UserDefinedFormat& user);
// Import's dialog: ImportDialogRequest() byte for byte, then the GIS formats
// that can be read.
FileDialogRequest ImportDialogOfferingGis();
// The GIS entry that filter entry `filterIndex` (1-based) stands for, or
// nothing for the program's own entries.
std::optional<int> GisExportEntry(int filterIndex);
std::optional<int> GisImportEntry(int filterIndex);

// After the program's Export command: when its dialog chose a GIS entry
// (the window's prompts keep it), asks for the system and writes the
// job's points (JobLines, which the command has just rebuilt). Returns
// whether a file was written.
bool ExportChosenGisFile(MainWindow& window, JobPrompts& prompts);
// After the program's Import command: when its dialog chose a GIS entry,
// asks for the system and the fields, reads the file and makes its points
// the job (changed, untitled). Returns whether the job was replaced.
bool ImportChosenGisFile(MainWindow& window, JobPrompts& prompts);

// The plan view shows the longitude and latitude under the cursor in the
// remembered system (nothing more when that is "Local (no system)").
void ShowLonLatUnderCursor(PlanWidget& plan);

// The system remembered in the window's state file: "EPSG:NNNN", or empty
// for "Local (no system)" (also when none was chosen yet).
std::string RememberedSystem();
void RememberSystem(const std::string& code);

}  // namespace ostrel
