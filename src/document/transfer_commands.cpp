#include "document/transfer_commands.h"

#include <span>
#include <string_view>

#include "base/point_record_line.h"
#include "base/gbk.h"
#include "document/job_commands.h"
#include "document/journal_stage.h"
#include "link/observation_listing.h"
#include "link/wire_fields.h"
#include "link/wire_records.h"
#include "rawdata/raw_listing.h"

namespace ostrel {

namespace {

// How many names the send question lists before it only counts the rest.
constexpr std::size_t kNamesShown = 20;

std::string_view PayloadView(const std::uint8_t* payload, const TransferKind& kind) {
  return {reinterpret_cast<const char*>(payload), static_cast<std::size_t>(kind.payloadLength)};
}

}  // namespace

std::string PointLimitMessage(std::size_t points) {
  const std::size_t over = points > static_cast<std::size_t>(kMaxPoints)
                               ? points - static_cast<std::size_t>(kMaxPoints)
                               : 0;
  return "接收到 " + std::to_string(points) + " 个点，超过一个工作文件最多可存的 " +
         std::to_string(kMaxPoints) + " 个点。表格显示全部点；存盘时，其后的 " + std::to_string(over) +
         " 个点可另存到按序编号的文件中（如 文件名_2.BDT）。整理、导出和发送只处理前 " +
         std::to_string(kMaxPoints) + " 个点。";
}

std::string UnfitCoordinatesQuestion(const std::vector<std::string>& pointNames) {
  std::string names;
  for (std::size_t i = 0; i < pointNames.size() && i < kNamesShown; ++i) {
    if (i > 0) names += "、";
    names += GbkToUtf8(pointNames[i]);
  }
  if (pointNames.size() > kNamesShown) {
    names += " 等 " + std::to_string(pointNames.size()) + " 个点";
  }
  return "下列点的坐标超出全站仪编码记录的范围（-999999.999 至 9999999.999）或不是数值：\n" +
         names +
         "\n全站仪若要求以编码格式接收，这些点将得到错误的坐标。是否仍然发送？";
}

std::string ReceiveWaitingText(std::int64_t waitedMs) {
  const std::int64_t seconds = waitedMs < 0 ? 0 : waitedMs / 1000;
  std::string waited;
  if (seconds >= 60) {
    const std::int64_t rest = seconds % 60;
    waited = std::to_string(seconds / 60) + " 分 " + (rest < 10 ? "0" : "") + std::to_string(rest) + " 秒";
  } else {
    waited = std::to_string(seconds) + " 秒";
  }
  return "请在全站仪上选择发送数据并开始发送。已等待 " + waited;
}

std::string PortAndRateText(const PortSettings& settings) {
  return "串口 " + settings.port + "  波特率 " + std::to_string(settings.baudRate);
}

std::string QuietLineChecklist(const PortSettings& settings, TransferDirection direction) {
  const std::string rate = std::to_string(settings.baudRate);
  const std::string instrumentSide = direction == TransferDirection::Receive
                                         ? "已在全站仪上选择发送数据并开始发送"
                                         : "已在全站仪上选择接收数据";
  return "请检查：\n"
         "1. 数据线两端已插好，接在本机的串口 " + settings.port + " 上；\n"
         "2. 全站仪的通讯设置与本机一致：波特率 " + rate + "，8 位数据位，无校验，1 位停止位；\n"
         "3. " + instrumentSide + "；\n"
         "4. 使用 USB 转串口线时，在“通讯设置”的串口列表中（或用命令 ostrel ports）"
         "找到它的串口，拔插后串口名可能改变。";
}

std::string SendCountText(std::int32_t sent, std::size_t total) {
  return std::to_string(sent) + "/" + std::to_string(total);
}

void JobTransferSink::ReceiveStarting() { job_.RawStream.clear(); }

void JobTransferSink::Announced(const TransferKind& kind) {
  if (!kind.pointKind) job_.HasRawData = (kind.typeByte == 0xA8);
}

std::size_t JobTransferSink::LineCount() const { return job_.JobLines.size(); }

const std::string& JobTransferSink::Line(std::size_t index) const { return job_.JobLines[index]; }

void JobTransferSink::Finished(bool pointMode) { job_.PointMode = pointMode; }

TransferProtocol MakeJobProtocol(Job& job, SerialPort& port, TransferRecords& records,
                                 TransferHost& host) {
  const TransferDirectionKind direction = job.Direction == TransferDirection::Send
                                              ? TransferDirectionKind::Send
                                              : TransferDirectionKind::Receive;
  return TransferProtocol(direction, job.PointMode, port, records, host);
}

std::optional<TransferKind> JobTransferRecords::FindKind(std::uint8_t typeByte) const {
  const RecordKindInfo* info = FindRecordKind(typeByte);
  if (info == nullptr) return std::nullopt;
  return TransferKind{info->typeByte, static_cast<int>(info->payloadLength), info->pointKind};
}

void JobTransferRecords::Accept(const TransferKind& kind, const std::uint8_t* payload) {
  Job& job = job_;
  const std::string_view bytes = PayloadView(payload, kind);
  // A record that reached the job is work the surveyor has not saved yet
  // (the instrument's memory may be cleared right after a download): from
  // here on, New, Open, Import, Receive and leaving the program ask first.
  job.Modified = true;
  switch (kind.typeByte) {
    case 0xAA: job.JobLines.push_back(PointRecordToLine(bytes)); break;
    case 0x06: job.JobLines.push_back(PointTextRecordToLine(bytes)); break;
    case 0xAF: ListObservationRecord(bytes, job.JobLines); break;
    case 0xA0: ListTargetCoordRecord(bytes, job.JobLines); break;
    case 0xA1: ListAngleDistanceRecord(bytes, job.JobLines); break;
    case 0xA2: ListAngleRecord(bytes, job.JobLines); break;
    case 0xA3: ListStationRecord(bytes, job.JobLines); break;
    case 0xA8:
      job.RawStream.append(bytes);
      DecodeRawBlock(bytes, job.RawSettings, job.JobLines);
      break;
    default: break;
  }
}

void JobTransferRecords::BuildCoded(const std::string& line, std::uint8_t* buffer) {
  LineToPointRecord(line, std::span<char>(reinterpret_cast<char*>(buffer), kPointRecordLength));
}

void JobTransferRecords::BuildFixedText(const std::string& line, std::uint8_t* buffer) {
  LineToPointFixedText(line, std::span<char>(reinterpret_cast<char*>(buffer), kPointFixedTextLength));
}

TransferResult RunTransferDialog(Job& job, SerialPort& port, TransferHost& host,
                                 const PortSettings& initial) {
  // The records' way: protocol -> journal (a receive that keeps one) -> job.
  JobTransferRecords jobRecords(job);
  std::optional<JournalStage> journal;
  if (job.Journal && job.Direction == TransferDirection::Receive) {
    journal.emplace(*job.Journal, jobRecords);
  }
  TransferRecords& records = journal ? static_cast<TransferRecords&>(*journal) : jobRecords;
  TransferProtocol protocol = MakeJobProtocol(job, port, records, host);
  RunTransfer(protocol, port, host, initial);
  TransferResult result;
  result.outcome = protocol.Outcome();
  result.portOpened = protocol.PortOpened();
  result.recordCount = protocol.RecordCount();
  result.pointsReceived = protocol.PointsReceived();
  result.sendIndex = protocol.SendIndex();
  return result;
}

bool ConfirmAndReceive(Job& job, JobPrompts& prompts, const TransferDialogFn& runDialog) {
  if (!(job.Untitled && !job.Modified) && !ConfirmSaveChanges(job, prompts)) return false;
  // The job as it stands after the save question (written, if the user
  // chose to): a receive that brings nothing gives it back whole, so a
  // receive started without the instrument ready costs nothing.
  Job before = job;
  bool received = false;
  ReceiveIntoNewJob(job, prompts, [&](Job& j) {
    TransferResult result = runDialog(j);
    received = result.recordCount > 0;
    return result;
  });
  if (received) return true;
  job = std::move(before);
  return false;
}

void ReceiveIntoNewJob(Job& job, JobMessages& messages, const TransferDialogFn& runDialog) {
  NewJob(job, messages);
  job.Direction = TransferDirection::Receive;
  runDialog(job);

  if (job.PointMode) {
    LoadLinesIntoTable(job, messages);
    ShowPointView(job);
    job.Panels[1] = std::string(kTotalLabel) + std::to_string(job.JobLines.size());
    SetCurrentCell(job, 0, 1);
    if (job.JobLines.size() > static_cast<std::size_t>(kMaxPoints)) {
      messages.ShowMessage(PointLimitMessage(job.JobLines.size()), kWarningCaption,
                           MessageIcon::Warning);
    }
  } else {
    ShowMeasurementView(job);
    job.Modified = true;
    job.Caption = job.JobTitle + kMeasurementJobSuffix;
  }
}

std::vector<std::string> PointsNotFittingCodedForm(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (!NumberFitsField(RecordLineN(line)) || !NumberFitsField(RecordLineE(line)) ||
        !NumberFitsField(RecordLineZ(line))) {
      names.push_back(RecordLineName(line));
    }
  }
  return names;
}

namespace {

// Whether one of the bytes the coded form sends (the first 8) has no
// character of the instrument: it would show as '#'.
bool HasUnshownByte(std::string_view text) {
  for (const char c : text.substr(0, 8)) {
    if (c != '#' && InstrumentCharCode(static_cast<unsigned char>(c)) == kUnknownCharCode) return true;
  }
  return false;
}

}  // namespace

std::vector<UnshownCharactersPoint> PointsWithUnshownCharacters(const std::vector<std::string>& lines) {
  std::vector<UnshownCharactersPoint> points;
  for (const std::string& line : lines) {
    const std::string name = RecordLineName(line);
    const std::string code = RecordLineCode(line);
    if (!HasUnshownByte(name) && !HasUnshownByte(code)) continue;
    const std::string record = LineToPointRecord(line);
    points.push_back({name, code, DecodeCharField(std::string_view(record).substr(0, 8)),
                      DecodeCharField(std::string_view(record).substr(8, 8))});
  }
  return points;
}

std::string UnshownCharactersList(const std::vector<UnshownCharactersPoint>& points) {
  std::string list;
  for (std::size_t i = 0; i < points.size() && i < kNamesShown; ++i) {
    const UnshownCharactersPoint& p = points[i];
    if (i > 0) list += "、";
    list += GbkToUtf8(p.name) + "（";
    if (HasUnshownByte(p.name)) list += "点号发送为 " + GbkToUtf8(p.sentName);
    if (HasUnshownByte(p.name) && HasUnshownByte(p.code)) list += "，";
    if (HasUnshownByte(p.code)) list += "特征码发送为 " + GbkToUtf8(p.sentCode);
    list += "）";
  }
  if (points.size() > kNamesShown) list += " 等 " + std::to_string(points.size()) + " 个点";
  return list;
}

std::string UnshownCharactersQuestion(const std::vector<UnshownCharactersPoint>& points) {
  return "下列点的点号或特征码含有全站仪不能显示的字符（如汉字），全站仪若要求以编码格式接收，"
         "这些字符将以 # 代替：\n" +
         UnshownCharactersList(points) + "\n是否仍然发送？";
}

std::string UnshownCharactersNotice(const std::vector<UnshownCharactersPoint>& points) {
  return "下列点的点号或特征码含有全站仪不能显示的字符（如汉字），全站仪若要求以编码格式接收，"
         "这些字符将以 # 代替：\n" +
         UnshownCharactersList(points);
}

namespace {

// Send's first steps: only in the point view, the lines rebuilt from the
// table, and at least one point to send.
bool BuildLinesToSend(Job& job, JobMessages& messages) {
  if (!job.PointMode) return false;
  BuildLinesFromTable(job, messages);
  return !job.JobLines.empty();
}

// Send's work once the lines are built: what the choices say about points
// that cannot go out faithfully, then the dialog.
bool SendBuiltLines(Job& job, JobMessages& messages, const TransferDialogFn& runDialog,
                    SendChoices choices) {
  if (choices.unfit == UnfitCoordinates::Refuse) {
    const std::vector<std::string> unfit = PointsNotFittingCodedForm(job.JobLines);
    if (!unfit.empty()) {
      // Told in the question's own words, so a script reads what a user is asked.
      messages.ShowMessage(UnfitCoordinatesQuestion(unfit), kWarningCaption, MessageIcon::Warning);
      return false;
    }
  }
  if (choices.unshown == UnshownCharacters::ReportAndSend) {
    const std::vector<UnshownCharactersPoint> odd = PointsWithUnshownCharacters(job.JobLines);
    if (!odd.empty()) {
      messages.ShowMessage(UnshownCharactersNotice(odd), kWarningCaption, MessageIcon::Warning);
    }
  }
  job.Direction = TransferDirection::Send;
  runDialog(job);
  return true;
}

}  // namespace

bool ConfirmAndSendJob(Job& job, JobPrompts& prompts, const TransferDialogFn& runDialog) {
  if (!BuildLinesToSend(job, prompts)) return false;
  const std::vector<std::string> unfit = PointsNotFittingCodedForm(job.JobLines);
  if (!unfit.empty() &&
      !prompts.AskYesNo(UnfitCoordinatesQuestion(unfit), kWarningCaption, MessageIcon::Warning)) {
    return false;
  }
  const std::vector<UnshownCharactersPoint> odd = PointsWithUnshownCharacters(job.JobLines);
  if (!odd.empty() && !prompts.AskYesNo(UnshownCharactersQuestion(odd), kWarningCaption,
                                        MessageIcon::Warning)) {
    return false;
  }
  // Whatever was asked was answered Yes: the lines just built go out.
  return SendBuiltLines(job, prompts, runDialog, {UnfitCoordinates::Send, UnshownCharacters::Send});
}

bool SendJob(Job& job, JobMessages& messages, const TransferDialogFn& runDialog,
             SendChoices choices) {
  if (!BuildLinesToSend(job, messages)) return false;
  return SendBuiltLines(job, messages, runDialog, choices);
}

}  // namespace ostrel
