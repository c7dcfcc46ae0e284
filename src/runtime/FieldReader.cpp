// The field reader.
//
// - Spaces before a field are dropped; spaces and tabs inside or after an
//   unquoted field are kept.
// - A field starting with a quote runs to the next quote, commas and line
//   ends included; blanks after the closing quote are dropped, then one
//   comma or one line end is taken. Any other byte there starts the next
//   field.
// - An unquoted field runs to a comma or a line end, which is taken.
// - A line end is CR followed by every LF, or LF followed by one CR or LF
//   and then every LF.
// - The data ending before the terminator of an unquoted field, or inside
//   a quoted one, is a failure (code 62); a quoted field may end the data.
#include "runtime/FieldReader.h"

namespace runtime {

namespace {

void keep(std::string& field, int c) {
  if (field.size() < kMaxField) field.push_back(static_cast<char>(c));
}

// Take the line end starting with `first` (peeked, not yet taken).
void take_line_end(ByteSource& in, int first) {
  in.take();
  if (first == '\n' && (in.peek() == '\r' || in.peek() == '\n')) in.take();
  while (in.peek() == '\n') in.take();
}

}  // namespace

std::string read_field(ByteSource& in, Step step) {
  while (in.peek() == ' ') in.take();
  int c = in.peek();
  if (c < 0) throw Failure(Code::input_past_end, step);

  std::string field;
  if (c == '"') {
    in.take();
    for (;;) {
      c = in.peek();
      if (c < 0) throw Failure(Code::input_past_end, step);
      in.take();
      if (c == '"') break;
      keep(field, c);
    }
    while (in.peek() == ' ' || in.peek() == '\t') in.take();
    c = in.peek();
    if (c == ',')
      in.take();
    else if (c == '\r' || c == '\n')
      take_line_end(in, c);
    return field;
  }
  for (;;) {
    c = in.peek();
    if (c < 0) throw Failure(Code::input_past_end, step);
    if (c == ',') {
      in.take();
      return field;
    }
    if (c == '\r' || c == '\n') {
      take_line_end(in, c);
      return field;
    }
    in.take();
    keep(field, c);
  }
}

}  // namespace runtime
