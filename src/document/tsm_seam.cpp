#include "document/tsm_seam.h"

#include "document/line_file.h"

namespace ostrel {

// Until raw blocks can be decoded, every ".TSM" file opens as rejected: an
// empty listing without raw data. The file must still be readable.
void LoadTsmIntoJob(Job& job, const std::string& path) {
  (void)ReadFileBytes(path);
  job.RawStream.clear();
  job.JobLines.clear();
  job.HasRawData = false;
}

void WriteRawStreamFile(const Job& job, const std::string& path) {
  WriteFileSafely(path, job.RawStream);
}

}  // namespace ostrel
