#include "document/recent_jobs.h"

#include <algorithm>

#include "document/job_commands.h"

namespace ostrel {

std::string RecentJobGoneMessage(std::string_view path) {
  return "文件已不存在：\n" + std::string(path) + "\n已把它从最近的工作文件中删去。";
}

bool OpenJobPath(Job& job, JobPrompts& prompts, const std::string& path) {
  if (!ConfirmSaveChanges(job, prompts)) return false;
  OpenJobFile(job, prompts, path);
  return true;
}

bool IsJobFileToOpen(std::string_view path) {
  std::string ext = FileExtension(path);
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext == ".BDT" || ext == ".TXT" || ext == ".TSM";
}

std::vector<std::string> AddRecentJob(std::vector<std::string> recent, const std::string& path) {
  recent = RemoveRecentJob(std::move(recent), path);
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentJobsKept) recent.resize(kRecentJobsKept);
  return recent;
}

std::vector<std::string> RemoveRecentJob(std::vector<std::string> recent, const std::string& path) {
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  return recent;
}

}  // namespace ostrel
