#pragma once
// The command-line tool's names of the field-book formats.
#include <array>

#include "cli/cli_job.h"
#include "observations/field_book.h"

namespace ostrel::cli {

// The formats whose coordinate records `ostrel import` takes.
inline constexpr std::array<FormatName<FieldBookFormat>, 3> kFieldBookImportFormats{{
    {"gsi", FieldBookFormat::Gsi},
    {"sdr", FieldBookFormat::Sdr33},
    {"rw5", FieldBookFormat::Rw5},
}};

// The formats `ostrel compute` computes from.
inline constexpr std::array<FormatName<FieldBookFormat>, 4> kFieldBookComputeFormats{{
    {"gsi", FieldBookFormat::Gsi},
    {"sdr", FieldBookFormat::Sdr33},
    {"rw5", FieldBookFormat::Rw5},
    {"tsm", FieldBookFormat::Tsm},
}};

// `ostrel import gsi|sdr|rw5 INPUT OUTPUT`: the file's coordinate records
// saved as a point job.
int RunFieldBookImport(FieldBookFormat format, const std::string& input, const std::string& output,
                       bool failPastLimit, Streams io);

}  // namespace ostrel::cli
