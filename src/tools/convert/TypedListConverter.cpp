// Typed list converter: TYPED.LST (number, name; two fields per record) ->
// FAXPHONE.LST, checking every number.
//
// Invariants:
//  - A number is accepted only with 8 to 41 characters, each a digit, a dash
//    or a space; spaces become dashes. Anything else is a format stop, which
//    ends the program and leaves FAXPHONE.LST as it was before the run (the
//    file layer replaces it only when the list is closed complete).
//  - ctx.typed_list_fields always holds the number and name as this
//    converter holds them (two spaces between), so a failing field read is
//    reported with the values it did not reach still from the record before.
//  - The class byte of every entry written is remembered in the context for
//    the master list converter.
#include "tools/convert/TypedListConverter.h"
#include "formats/Paths.h"
#include "tools/convert/Closing.h"

#include <string>
#include <string_view>

#include "formats/DialList.h"

namespace tools::convert {

namespace {

using runtime::Mode;
using runtime::Step;

constexpr std::string_view kTypedFile = formats::kTypedListFile;
constexpr std::string_view kListFile = formats::kDialListFile;

constexpr std::size_t kLocalNumberLength = 8;
constexpr std::size_t kNameMax = 41;

// Ask whether TYPED.LST is in place: Y goes on, E ends the program at once.
void confirm_typed_list(console::Console& con) {
  con.line_end();
  con.print_line("Typed phone list file TYPED.LST must be in TELDROP Directory!");
  con.line_end();
  con.print_line("If file is there, then press 'Y' to continue, otherwise press 'E' to exit.");
  for (;;) {
    const std::string key = con.wait_key();
    if (key == "Y" || key == "y") return;
    if (key == "E" || key == "e") throw runtime::ProgramEnd{runtime::exit_status::normal};
  }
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

// Refuse the number: its message in the error colours, then the program ends;
// the unfinished list is never put in place.
[[noreturn]] void format_stop(Context& ctx, std::string_view number) {
  console::Console& con = ctx.con;
  con.line_end();
  con.beep();
  set_error_colours(con);
  con.print(std::string("Error in format of ").append(number));
  con.line_end();
  throw runtime::ProgramEnd{runtime::exit_status::format_stop};
}

// Show the record being converted on row 10.
void show_working(console::Console& con, std::string_view number) {
  con.place_cursor(10, 1);
  con.print(std::string("........ WORKING .........").append(number).append("          "));
  con.line_end();
}

}  // namespace

void run_typed(Context& ctx) {
  console::Console& con = ctx.con;
  runtime::Files& files = ctx.files;

  set_normal_colours(con);
  con.clear();
  confirm_typed_list(con);

  files.open(1, kTypedFile, Mode::input, Step::tconv_open_typed);
  formats::DialListWriter list(files, 2);
  list.create(kListFile, Step::tconv_create_list);

  std::string number;
  std::string name;
  auto expose = [&] { ctx.typed_list_fields = number + "  " + name; };
  expose();
  while (!files.at_end(1, Step::tconv_read_record)) {
    number = files.read_field(1, Step::tconv_read_record);
    expose();
    name = files.read_field(1, Step::tconv_read_record);
    expose();

    show_working(con, number);
    if (name.empty()) name = "NAME";
    // The fill count (41 minus the length) must not go negative: a number
    // longer than the number field is refused like a short one.
    if (number.size() < kLocalNumberLength || number.size() > formats::kDialNumberMax) {
      format_stop(ctx, number);
    }
    if (name.size() > kNameMax) name.resize(kNameMax);
    const bool good = dash_and_check(number);
    expose();
    if (!good) format_stop(ctx, number);

    const char cls = number.size() > kLocalNumberLength ? '2' : '1';
    list.write_entry_body(cls, name, number, Step::tconv_write_entry);
    ctx.remembered_class = cls;

    if (files.at_end(1, Step::tconv_read_record)) break;
    list.write_trailer(Step::tconv_write_entry);
  }
  list.write_end_marker(Step::tconv_write_entry);
  files.close(1, Step::tconv_close);
  list.close(Step::tconv_close);

  show_list_done(con);
}

}  // namespace tools::convert
