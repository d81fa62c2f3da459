// A build without the GIS layer: Export and Import offer the program's own
// entries only, and the plan view shows N and E alone.
#include "app/gis_exchange.h"

namespace ostrel {

FileDialogRequest ExportDialogOfferingGis(const UserDefinedFormat& user) { return ExportDialogRequest(user); }
FileDialogRequest ImportDialogOfferingGis() { return ImportDialogRequest(); }
std::optional<int> GisExportEntry(int) { return std::nullopt; }
std::optional<int> GisImportEntry(int) { return std::nullopt; }
bool ExportChosenGisFile(MainWindow&, JobPrompts&) { return false; }
bool ImportChosenGisFile(MainWindow&, JobPrompts&) { return false; }
void ShowLonLatUnderCursor(PlanWidget&) {}
std::string RememberedSystem() { return {}; }
void RememberSystem(const std::string&) {}

}  // namespace ostrel
