// Fields of a line typed at the keyboard (the dial generator's answers).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tools::dialgen {

// Text field of a typed line from `pos`: leading blanks skipped, a quoted
// field up to its closing quote, otherwise up to a comma; `pos` moves past
// the field and one comma.
std::string text_field(std::string_view line, std::size_t& pos);
// Number field of a typed line: the longest beginning that forms a number by
// the text-to-number rule (0 when none); `pos` moves on as for a text field.
double number_field(std::string_view line, std::size_t& pos);

}  // namespace tools::dialgen
