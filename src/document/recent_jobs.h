#pragma once
// Opening a job that is named without the file dialog (a recent job, a file
// dropped on the window), and the list of recent jobs the file menu shows.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"

namespace ostrel {

inline constexpr std::size_t kRecentJobsKept = 8;

// Shown (caption "提示") when a recent job's file has gone (UTF-8).
std::string RecentJobGoneMessage(std::string_view path);

// Open with the file already chosen: the save question (Cancel ends it:
// false), then OpenJobFile as Open does after its dialog.
bool OpenJobPath(Job& job, JobPrompts& prompts, const std::string& path);

// Whether a file dropped on the window is one Open takes: ".BDT", ".TXT" or
// ".TSM", in any case (Open then decides the kind as it always does).
bool IsJobFileToOpen(std::string_view path);

// `path` first, an earlier entry of the same path dropped, at most
// kRecentJobsKept entries.
std::vector<std::string> AddRecentJob(std::vector<std::string> recent, const std::string& path);
std::vector<std::string> RemoveRecentJob(std::vector<std::string> recent, const std::string& path);

}  // namespace ostrel
