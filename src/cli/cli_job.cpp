#include "cli/cli_job.h"

#include "document/job_commands.h"

namespace ostrel::cli {

void StreamMessages::PointsLeftOut(std::string_view source, std::size_t dropped) {
  leftOut_ += dropped;
  err_ << (prefix_.empty() ? std::string("ostrel: ") : prefix_) << PointsLeftOutText(source, dropped) << "。\n";
}

bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
  const auto before = args.size();
  std::erase(args, std::string(flag));
  return args.size() != before;
}

bool StopForPointsLeftOut(const StreamMessages& messages, bool failPastLimit, std::ostream& err) {
  if (!failPastLimit || messages.PointsLeftOutCount() == 0) return false;
  err << "ostrel: 有点超出上限，按 " << kFailPastLimitOption << " 的要求停止，未写入或发送任何数据\n";
  return true;
}

bool IsPointJobInput(const std::string& input, Streams io) {
  if (JobFileKindOf(input) == JobFileKind::CoordinateRecord) return true;
  io.err << "ostrel: " << input << " is not a point job (.BDT or .bdt)\n";
  return false;
}

bool OpenPointJob(Job& job, JobMessages& messages, const std::string& input, Streams io) {
  if (!IsPointJobInput(input, io)) return false;
  OpenJobFile(job, messages, input);
  return true;
}

}  // namespace ostrel::cli
