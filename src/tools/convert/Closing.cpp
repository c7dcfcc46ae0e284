/*
 * Prints the converters' progress line and their closing texts, ending with the closing prompt.
 * list_done_texts returns the same two texts show_list_done prints, so a front end without a
 * screen can report them.
 */
#include "tools/convert/Closing.h"

#include <string>

namespace tools::convert {

namespace {

constexpr std::string_view kDone = ".............DONE!...........";
constexpr std::string_view kCopyHint =
    "You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.";

}  // namespace

void show_working(console::Console& con, std::string_view number, std::size_t blanks) {
  con.place_cursor(10, 1);
  // Each call overwrites row 10, so the trailing blanks must cover any extra length of the number
  // shown before.
  con.print(std::string("........ WORKING .........").append(number).append(blanks, ' '));
  con.line_end();
}

void show_list_done(Context& ctx) {
  console::Console& con = ctx.con;
  con.line_end();
  con.print_line(kDone);
  con.line_end();
  con.print_line(kCopyHint);
  con.beep();
  con.line_end();
  con.print_line("Press 'Y' to Continue.");
  // With Given answers this returns at once; OnScreen waits for Y.
  ctx.questions.closing_prompt(con);
}

std::vector<std::string> list_done_texts() {
  return {std::string(kDone), std::string(kCopyHint)};
}

}  // namespace tools::convert
