#include "tools/convert/Closing.h"

#include <string>

namespace tools::convert {

void show_working(console::Console& con, std::string_view number, std::size_t blanks) {
  con.place_cursor(10, 1);
  con.print(std::string("........ WORKING .........").append(number).append(blanks, ' '));
  con.line_end();
}

void show_list_done(console::Console& con) {
  con.line_end();
  con.print_line(".............DONE!...........");
  con.line_end();
  con.print_line("You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.");
  con.beep();
  con.line_end();
  con.print_line("Press 'Y' to Continue.");
  con.wait_for_yes();
}

}  // namespace tools::convert
