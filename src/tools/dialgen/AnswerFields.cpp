// Fields of a typed line: the text field and the number field that the
// tools take from what line input returned. Neither ever fails; `pos` only
// moves forward and never past the end of the line.
#include "tools/dialgen/AnswerFields.h"

#include <algorithm>

#include "runtime/Numbers.h"

namespace tools::dialgen {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

void skip_blanks(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
}

// After a field: blanks, then one comma.
void skip_separator(std::string_view line, std::size_t& pos) {
  skip_blanks(line, pos);
  if (pos < line.size() && line[pos] == ',') ++pos;
}

}  // namespace

std::string text_field(std::string_view line, std::size_t& pos) {
  pos = std::min(pos, line.size());
  skip_blanks(line, pos);
  if (pos < line.size() && line[pos] == '"') {
    const std::size_t start = pos + 1;
    const std::size_t close = line.find('"', start);
    if (close == std::string_view::npos) {
      pos = line.size();
      return std::string(line.substr(start));
    }
    pos = close + 1;
    skip_separator(line, pos);
    return std::string(line.substr(start, close - start));
  }
  const std::size_t start = pos;
  const std::size_t comma = line.find(',', start);
  const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
  pos = comma == std::string_view::npos ? end : comma + 1;
  return std::string(line.substr(start, end - start));
}

double number_field(std::string_view line, std::size_t& pos) {
  pos = std::min(pos, line.size());
  skip_blanks(line, pos);
  std::size_t consumed = 0;
  const double value = runtime::numeric_value(line.substr(pos), &consumed);
  pos = std::min(pos + consumed, line.size());
  skip_separator(line, pos);
  return value;
}

}  // namespace tools::dialgen
