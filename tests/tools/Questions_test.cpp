// Where the tools' questions get their answers: on the screen (the keys
// each question takes, in either case, every other key dropped) or given
// by a command line (no key read); and every tool waits at its closing
// prompt on the screen.
#include "tools/Questions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/Harness.h"
#include "tools/convert/MasterListConverter.h"
#include "tools/convert/TypedListConverter.h"
#include "tools/dialgen/DialGenerator.h"
#include "tools/harvest/Harvester.h"
#include "tools/report/ReportPrinter.h"

namespace {

using console::Console;

// Each question on the screen: the keys typed, what it answers, and the
// keys it leaves for what follows.
TEST(OnScreen, TakesItsKeysAndDropsTheRest) {
  struct Case {
    const char* what;
    std::function<std::string(tools::Questions&, Console&)> ask;
    std::string keys;
    std::string answer;
    std::size_t left;
  };
  const auto yes_no = [](tools::Questions& q, Console& c) {
    return std::string(q.start_new_master(c) ? "new" : "add");
  };
  const auto in_place = [](tools::Questions& q, Console& c) {
    return std::string(q.typed_list_in_place(c) ? "go on" : "exit");
  };
  const auto closing = [](tools::Questions& q, Console& c) {
    q.closing_prompt(c);
    return std::string("seen");
  };
  const Case cases[] = {
      {"Y starts anew", yes_no, "xY1", "new", 1},
      {"n adds", yes_no, "\re n", "add", 0},
      {"y goes on", in_place, "Ny", "go on", 0},
      {"E exits", in_place, "nE", "exit", 0},
      {"y leaves the closing prompt", closing, "nN\r yq", "seen", 1},
      {"Y leaves the closing prompt", closing, "EY", "seen", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::Harness h;
    h.terminal.press(console::keys::kF1);
    h.terminal.press(console::keys::kEscape);
    h.terminal.type(c.keys);
    tools::OnScreen on_screen;
    EXPECT_EQ(c.ask(on_screen, h.con), c.answer);
    EXPECT_EQ(h.terminal.keys_left(), c.left);
  }
}

// Without its key the closing prompt keeps waiting.
TEST(OnScreen, ClosingPromptWaitsForY) {
  testkit::Harness h;
  h.terminal.type("nN\r ");
  tools::OnScreen on_screen;
  EXPECT_THROW(on_screen.closing_prompt(h.con), testkit::ScriptExhausted);
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

// Given answers read no key: the harvest's choice as given, TYPED.LST in
// place, no wait at the closing prompt.
TEST(Given, ReadsNoKey) {
  for (const bool start_new : {true, false}) {
    testkit::Harness h;
    tools::Given given(start_new);
    EXPECT_EQ(given.start_new_master(h.con), start_new);
    EXPECT_TRUE(given.typed_list_in_place(h.con));
    given.closing_prompt(h.con);
    EXPECT_EQ(h.terminal.frames(), 0);
  }
}

// Every tool shows its closing prompt last and waits there on the screen.
TEST(ClosingPrompt, EveryToolWaitsThere) {
  struct Case {
    const char* tool;
    const char* keys;  // the tool's keys before its closing prompt
    std::function<void(tools::Context&)> run;
  };
  const Case cases[] = {
      {"dial generator", "276-476-\r0000\r0001\r1\r", [](auto& c) { tools::dialgen::run(c); }},
      {"harvest", "N", [](auto& c) { tools::harvest::run(c); }},
      {"master list converter", "", [](auto& c) { tools::convert::run_master(c); }},
      {"typed list converter", "Y", [](auto& c) { tools::convert::run_typed(c); }},
      {"report", "", [](auto& c) { tools::report::run(c); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    testkit::Harness h;
    h.drive.write("TELDROP/MASTER.FIL", "476-0100,a,b,96,c,d,O,e,f\r\n");
    h.drive.write("TELDROP/TYPED.LST", "476-0100,Jones\r\n");
    h.drive.write("QL2FAX/FAXSEND.LOG", "");
    h.terminal.type(c.keys);
    EXPECT_THROW(c.run(h.ctx), testkit::ScriptExhausted);
    EXPECT_EQ(h.row(h.con.cursor_row() - 1), "Press 'Y' to Continue.");
  }
}

}  // namespace
