// Menu options 4 and 3 in the real program: the typed list converter and
// then the master list converter from the main menu and back, sharing the
// remembered class byte within one run of the program.
#include <gtest/gtest.h>

#include <string>

#include "support/Tmux.h"

namespace {

// The 129 bytes of an entry before its trailer.
std::string entry_body(char cls, const std::string& name, const std::string& number) {
  return std::string(1, '\0') + cls + name + std::string(42 - name.size(), ' ') + '\0' + number +
         '\0' + std::string(41 - number.size(), ' ') + std::string(42, ' ');
}

const std::string kTrailer(45, ' ');
const std::string kEndMarker = std::string(41, ' ') + std::string(4, '\0');

// Key 4 converts a typed list (spaces become dashes), Y returns to the menu;
// key 3 then converts the master file, its short number repeating the class
// "2" that the typed run wrote last; Y returns to the menu; 6 ends.
TEST(Convert, TypedThenMasterFromTheMenu) {
  testkit::Tmux t;
  t.drive().write("TELDROP/TYPED.LST", "476-0100,Jones\r\n1 276 476 0200,\"Smith, Bob\"\r\n");
  t.drive().write("TELDROP/MASTER.FIL",
                  "4760300,03 07 1991,14:05:09,96,ID,00:45,O,Short,AD1\r\n"
                  "4760300,04 07 1991,14:05:09,96,ID,00:45,O,Again,AD1\r\n"
                  "476-0400,03 07 1991,14:05:09,96,12345,00:45,O,NAME,AD1\r\n");
  t.start_teldrop();
  t.wait_for_text("6 - Exit Program");

  t.type("4");
  t.wait_for_row(4, "If file is there, then press 'Y' to continue, otherwise press 'E' to exit.");
  EXPECT_EQ(t.row(2), "Typed phone list file TYPED.LST must be in TELDROP Directory!");
  t.type("Y");
  t.wait_for_row(16, "Press 'Y' to Continue.");
  EXPECT_EQ(t.row(10), "........ WORKING .........1 276 476 0200");
  EXPECT_EQ(t.row(12), ".............DONE!...........");
  EXPECT_EQ(t.row(14), "You can now copy new TELDROP\\FAXPHONE.LST file to your QL2FAX Directory.");
  EXPECT_EQ(t.drive().read("TELDROP/FAXPHONE.LST"),
            entry_body('1', "Jones", "476-0100") + kTrailer +
                entry_body('2', "Smith, Bob", "1-276-476-0200") + kEndMarker);
  t.type("n");
  t.press("Enter");
  t.type("y");
  t.wait_for_text("6 - Exit Program");

  t.type("3");
  t.wait_for_row(16, "Press 'Y' to Continue.");
  EXPECT_EQ(t.row(2), ".....Deleting Duplicates!.......");
  EXPECT_EQ(t.row(4), ".....Finished deleting duplicates!.......");
  EXPECT_EQ(t.row(10), "........ WORKING .........476-0400");
  EXPECT_EQ(t.row(12), ".............DONE!...........");
  EXPECT_EQ(t.drive().read("TELDROP/FAXPHONE.LST"), entry_body('2', "Short", "4760300") + kTrailer +
                                                        entry_body('1', "12345", "476-0400") +
                                                        kEndMarker);
  EXPECT_FALSE(t.drive().exists("TELDROP/WORKZ.FIL"));
  t.type("Y");
  t.wait_for_text("6 - Exit Program");

  t.type("6");
  EXPECT_EQ(t.wait_for_exit(), 0);
}

}  // namespace
