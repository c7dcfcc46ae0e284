// The dial generator's second half: the summary, the list written entry by
// entry with its progress line, the closing texts and the wait for Y.
//
// All counting is 32-bit: the entry count reaches 100000 and the running
// number 99999 + 10.
#pragma once

#include <cstdint>
#include <string>

#include "formats/Paths.h"
#include "tools/Context.h"
#include "tools/dialgen/Dialogue.h"

namespace tools::dialgen {

// The list the generator writes.

// Number of entries: (last - start) / increment, rounded down, plus 1.
std::int32_t entry_count(const Answers& answers);

// The running number in decimal, zero-padded to `digit_width` digits; a
// number with more digits is left as it is.
std::string variable_digits(std::int32_t running, int digit_width);

// Show the summary, write C:\TELDROP\FAXPHONE.LST with its progress line,
// show the closing texts and wait for Y or y.
void generate(Context& ctx, const Answers& answers);

}  // namespace tools::dialgen
