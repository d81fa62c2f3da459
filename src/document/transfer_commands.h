#pragma once
// The Receive and Send commands of the main window, and the record table
// that ties the transfer protocol to the wire layouts, the observation
// listing and the raw decoder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/job.h"
#include "document/job_prompts.h"
#include "link/serial_port.h"
#include "link/transfer_protocol.h"

namespace ostrel {

// Display texts (UTF-8) of the commands' own messages.
// Shown when a receive ends with more points than a job holds.
std::string PointLimitMessage(std::size_t points);
// Asked before a send when some coordinates do not fit the 32-byte form.
std::string UnfitCoordinatesQuestion(const std::vector<std::string>& pointNames);

// What the receive dialog says while it waits for the instrument's first
// record: the next step for the user and the time waited so far.
std::string ReceiveWaitingText(std::int64_t waitedMs);

// The port and rate a transfer uses, as the status bar and the transfer
// dialog name them: "串口 COM3  波特率 9600".
std::string PortAndRateText(const PortSettings& settings);

// What to check when the line has stayed quiet (after the dialog's notice
// of it): the cable, the instrument's settings against `settings`, the
// instrument's side of the transfer, the port of a USB adapter.
std::string QuietLineChecklist(const PortSettings& settings, TransferDirection direction);

// The send dialog's count: records sent of the points to send, "3/10".
std::string SendCountText(std::int32_t sent, std::size_t total);

// The job's side of a transfer, whatever the records mean: a send takes
// the job's lines; a receive empties the raw stream as it starts, notes raw
// data when a raw block is announced, and hands the job its mode at the end.
class JobTransferSink : public TransferRecords {
 public:
  explicit JobTransferSink(Job& job) : job_(job) {}
  void ReceiveStarting() override;
  void Announced(const TransferKind& kind) override;
  std::size_t LineCount() const override;
  const std::string& Line(std::size_t index) const override;
  void Finished(bool pointMode) override;

 protected:
  Job& job_;
};

// The record kinds as the job takes them: points become record lines,
// observations listing text, raw blocks go to the raw stream and through
// the raw decoder (with the job's program-wide decoder settings).
class JobTransferRecords : public JobTransferSink {
 public:
  using JobTransferSink::JobTransferSink;
  std::optional<TransferKind> FindKind(std::uint8_t typeByte) const override;
  void Accept(const TransferKind& kind, const std::uint8_t* payload) override;
  void BuildCoded(const std::string& line, std::uint8_t* buffer) override;
  void BuildFixedText(const std::string& line, std::uint8_t* buffer) override;
};

// The protocol over a job: its direction and mode taken from the job.
TransferProtocol MakeJobProtocol(Job& job, SerialPort& port, TransferRecords& records,
                                 TransferHost& host);

// What a finished transfer dialog reports.
struct TransferResult {
  bool portOpened = false;
  std::int32_t recordCount = 0;
  std::int32_t pointsReceived = 0;
  std::int32_t sendIndex = 0;
  TransferOutcome outcome = TransferOutcome::UnderWay;
};

// One transfer dialog: created, run modally until it closes (which closes
// the port), destroyed. The job's Direction says which way. A receive into a
// job that holds a journal (WithReceiveJournal) passes its records through
// a JournalStage before they reach the job.
TransferResult RunTransferDialog(Job& job, SerialPort& port, TransferHost& host,
                                 const PortSettings& initial = PortSettings{});

// How a command opens its transfer dialog (the window or the command-line
// tool supplies the port and the dialog).
using TransferDialogFn = std::function<TransferResult(Job&)>;

// Receive: New's save question first (Cancel ends the command), then
// ReceiveIntoNewJob. A receive that accepts no record (cancelled, failed,
// the port not opened, or ended by the instrument at once) gives back the
// job that was open, as it was after the question. Returns whether the
// job was replaced by what was received.
bool ConfirmAndReceive(Job& job, JobPrompts& prompts, const TransferDialogFn& runDialog);
// Receive's work after New's question: NewJob (the job's changes given up),
// the dialog, then the point or measurement outcome (a point job past the
// point limit is told through ShowMessage).
void ReceiveIntoNewJob(Job& job, JobMessages& messages, const TransferDialogFn& runDialog);

// The names of the points (GBK) whose N, E or Z the 32-byte form cannot
// carry faithfully.
std::vector<std::string> PointsNotFittingCodedForm(const std::vector<std::string>& lines);

// A point whose name or code holds characters the instrument cannot show:
// in the 32-byte form they go out as '#'. Texts GBK, as in the record line
// and as the instrument will show them.
struct UnshownCharactersPoint {
  std::string name, code;
  std::string sentName, sentCode;
};
std::vector<UnshownCharactersPoint> PointsWithUnshownCharacters(const std::vector<std::string>& lines);
// The list of such points (UTF-8), as the send question and `ostrel send` name them.
std::string UnshownCharactersList(const std::vector<UnshownCharactersPoint>& points);
// Asked before a send when some names or codes hold such characters.
std::string UnshownCharactersQuestion(const std::vector<UnshownCharactersPoint>& points);
// Said instead when nobody is asked (the send goes on).
std::string UnshownCharactersNotice(const std::vector<UnshownCharactersPoint>& points);

// Send: only in the point view; rebuilds the lines from the table; nothing
// when no point is left. Before the dialog opens, points whose coordinates
// the 32-byte form cannot carry are named and the user is asked whether to
// send anyway; then points whose names or codes would go out with '#', the
// same way. No to either sends nothing. Returns whether the dialog ran.
bool ConfirmAndSendJob(Job& job, JobPrompts& prompts, const TransferDialogFn& runDialog);

// The answers Send's two questions stand for, when nobody is asked.
enum class UnfitCoordinates {
  Refuse,  // nothing is sent; the question's text is shown as a message
  Send,
};
enum class UnshownCharacters {
  Send,
  ReportAndSend,  // the points are named through ShowMessage first
};
struct SendChoices {
  UnfitCoordinates unfit;
  UnshownCharacters unshown;
};

// Send's work with those answers given: as ConfirmAndSendJob, each question
// replaced by its choice. Returns whether the dialog ran.
bool SendJob(Job& job, JobMessages& messages, const TransferDialogFn& runDialog,
             SendChoices choices);

}  // namespace ostrel
