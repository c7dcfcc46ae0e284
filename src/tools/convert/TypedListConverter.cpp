// Typed list converter: TYPED.LST (number, name; two fields per record) ->
// FAXPHONE.LST, checking every number.
//
// Invariants:
//  - A number is accepted only with 8 to 41 characters, each a digit, a dash
//    or a space; spaces become dashes. Anything else is a format stop, after
//    which the program ends with FAXPHONE.LST as it was before the run (the
//    file layer replaces it only when the list is closed complete).
//  - A record that cannot be read fails with the number and the name as the
//    converter holds them (two spaces between) in the failure's detail: the
//    values the read did not reach are still those of the record before.
//  - The class byte of every entry written is remembered in the context for
//    the master list converter.
#include "tools/convert/TypedListConverter.h"

#include <string>
#include <string_view>

#include "formats/DialList.h"
#include "formats/Paths.h"
#include "tools/convert/Closing.h"
#include "tools/convert/FileNumbers.h"

namespace tools::convert {

namespace {

using runtime::Mode;
using runtime::Step;

// A typed name keeps its first 41 characters, one fewer than the dial
// list's name field holds: the entry always has at least one space between
// the name and its terminator, as users have always seen it.
constexpr std::size_t kNameMax = formats::kDialNameMax - 1;
// Blanks after the number on the WORKING line.
constexpr std::size_t kWorkingBlanks = 10;

// Ask whether TYPED.LST is in place: true to go on, false to exit.
bool confirm_typed_list(Context& ctx) {
  console::Console& con = ctx.con;
  con.line_end();
  con.print_line("Typed phone list file TYPED.LST must be in TELDROP Directory!");
  con.line_end();
  con.print_line("If file is there, then press 'Y' to continue, otherwise press 'E' to exit.");
  return ctx.questions.typed_list_in_place(con);
}

// Turn spaces into dashes from the left; false at the first character that
// is then neither a digit nor a dash (the dashes to its left stay put in).
bool dash_and_check(std::string& number) {
  for (char& c : number) {
    if (c == ' ') c = '-';
    if (!((c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

// Refuse the number: its message in the error colours.
TypedResult format_stop(Context& ctx, std::string_view number) {
  console::Console& con = ctx.con;
  con.line_end();
  con.beep();
  set_error_colours(con);
  con.print(format_stop_text(number));
  con.line_end();
  return {TypedResult::End::format_stop, std::string(number), {}};
}

// The number is refused: too short or too long for the number field (the
// fill count, 41 minus the length, must not go negative).
bool wrong_length(std::string_view number) {
  return number.size() < formats::kLocalNumberLength || number.size() > formats::kDialNumberMax;
}

}  // namespace

std::string format_stop_text(std::string_view number) {
  return std::string("Error in format of ").append(number);
}

std::vector<std::string> typed_closing_texts() {
  return list_done_texts();
}

TypedResult run_typed(Context& ctx) {
  console::Console& con = ctx.con;
  runtime::Files& files = ctx.files;

  set_normal_colours(con);
  con.clear();
  if (!confirm_typed_list(ctx)) return {TypedResult::End::exited, {}, {}};

  files.open(kSource, formats::kTypedListFile, Mode::input, Step::tconv_open_typed);
  formats::DialListWriter list(files, kTarget, Step::tconv_write_entry);
  list.create(formats::kDialListFile, Step::tconv_create_list);

  std::string number;
  std::string name;
  try {
    while (!files.at_end(kSource, Step::tconv_read_record)) {
      number = files.read_field(kSource, Step::tconv_read_record);
      name = files.read_field(kSource, Step::tconv_read_record);

      show_working(con, number, kWorkingBlanks);
      if (name.empty()) name = "NAME";
      if (wrong_length(number)) return format_stop(ctx, number);
      if (name.size() > kNameMax) name.resize(kNameMax);
      if (!dash_and_check(number)) return format_stop(ctx, number);

      const char cls = number.size() > formats::kLocalNumberLength ? '2' : '1';
      list.add(cls, name, number);
      ctx.remembered_class = cls;
    }
  } catch (const runtime::Failure& failure) {
    if (failure.step() != Step::tconv_read_record) throw;
    throw runtime::Failure(failure.code(), failure.step(), number + "  " + name);
  }
  list.finish(Step::tconv_close);
  const Written written{formats::kDialListFile, list.entries()};
  files.close(kSource, Step::tconv_close);

  show_list_done(ctx);
  return {TypedResult::End::written, {}, written};
}

}  // namespace tools::convert
