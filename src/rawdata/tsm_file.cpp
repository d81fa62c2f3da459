#include "rawdata/tsm_file.h"

#include <optional>

#include "base/line_file.h"
#include "base/progress.h"
#include "rawdata/raw_listing.h"

namespace ostrel {

TsmCheck CheckTsmBytes(std::string_view fileBytes) {
  if (fileBytes.size() % kRawBlockSize != 0) return TsmCheck::SizeNotWholeBlocks;
  if (!fileBytes.empty() &&
      RawKindByte(fileBytes) != static_cast<std::uint8_t>(RawBlockKind::Inst)) {
    return TsmCheck::FirstBlockNotInst;
  }
  return TsmCheck::Accepted;
}

std::string TsmCheckText(TsmCheck check) {
  switch (check) {
    case TsmCheck::Accepted:
      return "";
    case TsmCheck::SizeNotWholeBlocks:
      return "not a raw measurement file: its size is not a multiple of 42 bytes";
    case TsmCheck::FirstBlockNotInst:
      return "not a raw measurement file: it does not begin with an INST block";
  }
  return "";
}

namespace {

// The output of the listing is written in pieces of about this size.
constexpr std::size_t kListingPiece = std::size_t{1} << 20;

}  // namespace

bool DecodeTsmBytes(std::string_view fileBytes, RawDecoderSettings& settings,
                    std::vector<std::string>& lines, Progress* progress) {
  if (CheckTsmBytes(fileBytes) != TsmCheck::Accepted) return false;
  const std::size_t blocks = fileBytes.size() / kRawBlockSize;
  lines.reserve(lines.size() + blocks);
  if (!progress) {
    for (std::size_t at = 0; at < fileBytes.size(); at += kRawBlockSize) {
      DecodeRawBlock(fileBytes.substr(at, kRawBlockSize), settings, lines);
    }
    return true;
  }
  // Told every few hundred blocks: often enough for a window to answer,
  // rarely enough to cost nothing.
  constexpr std::size_t kStep = 256;
  progress->Start("正在解码原始数据：记录", blocks);
  for (std::size_t block = 0; block < blocks; ++block) {
    DecodeRawBlock(fileBytes.substr(block * kRawBlockSize, kRawBlockSize), settings, lines);
    if ((block + 1) % kStep == 0) progress->SetDone(block + 1);
  }
  progress->SetDone(blocks);
  return true;
}

void WriteTsmListingFile(const std::string& path, std::string_view fileBytes,
                         RawDecoderSettings& settings) {
  SafeFileWriter writer(path);
  std::string piece;
  // A listing line is about as long as its block; leave room for the
  // longest lines of a piece so that it is never grown.
  piece.reserve(kListingPiece + 64 * kRawBlockSize);
  const std::size_t whole = fileBytes.size() - fileBytes.size() % kRawBlockSize;
  for (std::size_t at = 0; at < whole; at += kRawBlockSize) {
    AppendRawBlockListing(piece, fileBytes.substr(at, kRawBlockSize), settings);
    if (piece.size() >= kListingPiece) {
      writer.Write(piece);
      piece.clear();
    }
  }
  writer.Write(piece);
  writer.Commit();
}

TsmCheck WriteTsmListingFileFrom(const std::string& path, const std::string& inputPath,
                                 RawDecoderSettings& settings) {
  // Pieces small enough to stay in the processor's cache: the input's in
  // whole blocks, the listing's written when it has grown this long.
  constexpr std::size_t kStreamPiece = std::size_t{64} << 10;
  constexpr std::size_t kInputPiece = kStreamPiece / kRawBlockSize * kRawBlockSize;
  std::optional<SafeFileWriter> writer;
  std::string piece;
  // A listing line is about as long as its block: room for the longest
  // lines of a piece of input, so that it is never grown.
  piece.reserve(2 * kStreamPiece + 64 * kRawBlockSize);
  std::size_t total = 0;
  bool firstIsInst = true;
  ReadFileInPieces(inputPath, kInputPiece, [&](std::string_view bytes) {
    if (total == 0) {
      firstIsInst = RawKindByte(bytes) == static_cast<std::uint8_t>(RawBlockKind::Inst);
      // Nothing is written for a file that is no raw data: the output is
      // begun only once its first block says it is.
      if (firstIsInst) writer.emplace(path);
    }
    total += bytes.size();
    if (!writer) return;
    const std::size_t whole = bytes.size() - bytes.size() % kRawBlockSize;
    for (std::size_t at = 0; at < whole; at += kRawBlockSize) {
      AppendRawBlockListing(piece, bytes.substr(at, kRawBlockSize), settings);
    }
    if (piece.size() >= kStreamPiece) {
      writer->Write(piece);
      piece.clear();
    }
  });
  // The checks CheckTsmBytes makes, in its order.
  if (total % kRawBlockSize != 0) return TsmCheck::SizeNotWholeBlocks;
  if (!firstIsInst) return TsmCheck::FirstBlockNotInst;
  if (!writer) writer.emplace(path);  // an empty file: an empty listing
  writer->Write(piece);
  writer->Commit();
  return TsmCheck::Accepted;
}

void TakeRawStreamSettings(std::string_view fileBytes, RawDecoderSettings& settings) {
  const std::size_t whole = fileBytes.size() - fileBytes.size() % kRawBlockSize;
  for (std::size_t at = 0; at < whole; at += kRawBlockSize) {
    TakeRawBlockSettings(fileBytes.substr(at, kRawBlockSize), settings);
  }
}

}  // namespace ostrel
