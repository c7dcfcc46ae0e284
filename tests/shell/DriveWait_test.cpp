// The words that name the holder of a busy drive: the menu's notice within
// row 24's 79 columns, a command's stderr line in full.
#include "shell/DriveWait.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime::LockHolder;

const std::string kToday = "12-02-2026";

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The notice: the holder when described (since today: the time; earlier:
// the date and time, or the date alone when both do not fit; cut with "..."
// beyond that), the folder otherwise (its tail kept); always 79 columns.
TEST(DriveWait, NoticeFitsTheRow) {
  const std::string long_name(40, 'n');
  const struct {
    const char* name;
    std::string folder;
    LockHolder holder;
    std::string text;
  } cases[] = {
      {"at the harvest's question today",
       "/srv/fax/TELDROP",
       {"ann", "4242", "harvest", true, kToday + " 19:30:05"},
       "Waiting for ann (pid 4242), at the harvest's question since 19:30:05"},
      {"a command since yesterday",
       "/srv/fax/TELDROP",
       {"fax", "77", "report command", false, "12-01-2026 19:30:05"},
       "Waiting for fax (pid 77), running the report command since 12-01-2026 19:30:05"},
      {"too long for the date and time",
       "/srv/fax/TELDROP",
       {"bob", "4242", "dial generator", true, "12-01-2026 19:30:05"},
       "Waiting for bob (pid 4242), at the dial generator's question since 12-01-2026"},
      {"too long even so",
       "/srv/fax/TELDROP",
       {long_name, "123456", "harvest", true, kToday + " 19:30:05"},
       "Waiting for " + long_name + " (pid 123456), at the ha..."},
      {"no description",
       "/srv/fax/TELDROP",
       {},
       "Waiting: another teldrop is working in /srv/fax/TELDROP"},
      {"a long folder",
       "/srv/" + std::string(50, 'f') + "/TELDROP",
       {},
       "Waiting: another teldrop is working in ..." + std::string(29, 'f') + "/TELDROP"},
      {"a folder with a newline and an escape",
       "/srv/a\nb\x1b[2J/TELDROP",
       {},
       "Waiting: another teldrop is working in /srv/a\\nb\\e[2J/TELDROP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = shell::drive_wait_text(c.folder, c.holder, kToday);
    EXPECT_EQ(text.size(), 79u);
    EXPECT_EQ(trimmed(text), c.text);
  }
}

// A command's line names the folder and, when described, every part of the
// holder in full.
TEST(DriveWait, CommandLineNamesTheHolder) {
  EXPECT_EQ(shell::drive_held_text("/srv/fax/TELDROP",
                                   {"ann", "4242", "harvest", true, "12-01-2026 19:30:05"}),
            "another teldrop is working in /srv/fax/TELDROP: ann, process 4242, waiting for an "
            "answer at the harvest's question, since 12-01-2026 19:30:05");
  EXPECT_EQ(shell::drive_held_text("/srv/fax/TELDROP", {"", "", "report command", false, ""}),
            "another teldrop is working in /srv/fax/TELDROP: running the report command");
  EXPECT_EQ(shell::drive_held_text("/srv/a\nb/TELDROP", {}),
            "another teldrop is working in /srv/a\\nb/TELDROP");
}

}  // namespace
