#include "document/tsm_seam.h"

#include <utility>

#include "document/line_file.h"
#include "rawdata/TsmFile.h"

namespace ostrel {

void LoadTsmBytesIntoJob(Job& job, std::string&& fileBytes) {
  LoadTsmBytes(job, std::move(fileBytes));
}

// The whole stream, whatever has been read from it since, replacing any
// file of that name.
void WriteRawStreamFile(const Job& job, const std::string& path) {
  WriteFileSafely(path, job.RawStream);
}

}  // namespace ostrel
