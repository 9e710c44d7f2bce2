// The report that ends a failed run: formatted without fresh memory, so that it can
// still be written when memory is exhausted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace support {

constexpr std::size_t kReportCapacity = 512;

// The text the user reads for a file failure code.
const char* ErrorText(platform::Code code, char (&scratch)[32]);

// Formats "Exception CLASS in Modul MODULE bei OFFSET.\r\nTEXT[.]\r\n" into `out`
// (truncated to its capacity) and returns its length.
std::size_t FormatReport(char (&out)[kReportCapacity], const char* class_name, const char* module,
                         std::uint32_t offset, const char* text);

// Flushes standard output, writes the report to standard error.
void ReportInOutError(platform::Code code, std::uintptr_t where);
void ReportOutOfMemory(std::uintptr_t where);

}  // namespace support
