// The dial generator's second half: the summary, the list written entry by
// entry with its progress line, the closing texts and the wait for Y.
//
// All counting is 32-bit: the entry count reaches 100000 and the running
// number 99999 + 10.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What a run of the generator did.
struct Result {
  Answers answers;
  Written written;  // FAXPHONE.LST and its entries
};

// Show the summary, write C:\TELDROP\FAXPHONE.LST with its progress line,
// show the closing texts and the closing prompt.
Result generate(Context& ctx, const Answers& answers);

// The summary's lines: the first and the last number, and how many.
std::string starting_number_text(const Answers& answers);
std::string last_number_text(const Answers& answers);
std::string count_text(std::int32_t count);

// The texts left on the screen at the end of a run, in order, without the
// empty lines and the closing prompt: what a command prints.
std::vector<std::string> closing_texts(const Result& result);

}  // namespace tools::dialgen
