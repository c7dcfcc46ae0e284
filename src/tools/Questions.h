// Where a tool's questions get their answers. The menu asks each on the
// screen when the tool comes to it (OnScreen); a command hands over the
// answers it was given (Given) and waits at no prompt. The tool prints the
// question and the closing texts either way: only the wait differs.
#pragma once

#include "console/Console.h"

namespace tools {

class Questions {
 public:
  virtual ~Questions() = default;
  // The harvest's "start a NEW file?": true to start MASTER.FIL anew,
  // false to add to it.
  virtual bool start_new_master(console::Console& con) = 0;
  // The typed list converter's "is TYPED.LST there?": true to go on, false
  // to exit the program.
  virtual bool typed_list_in_place(console::Console& con) = 0;
  // The closing prompt "Press 'Y' to Continue." is on the screen: returns
  // once the user has read the closing texts.
  virtual void closing_prompt(console::Console& con) = 0;
};

// Asks on the screen: Y or N, Y or E, and Y at the closing prompt, in
// either case; every other key is dropped.
class OnScreen final : public Questions {
 public:
  bool start_new_master(console::Console& con) override { return con.wait_for_one_of("YN") == 'Y'; }
  bool typed_list_in_place(console::Console& con) override {
    return con.wait_for_one_of("YE") == 'Y';
  }
  void closing_prompt(console::Console& con) override { con.wait_for_yes(); }
};

// The answers of a command line: the harvest's choice as given, TYPED.LST
// taken to be in place, and no wait at the closing prompt.
class Given final : public Questions {
 public:
  explicit Given(bool start_new_master = false) : start_new_master_(start_new_master) {}
  bool start_new_master(console::Console&) override { return start_new_master_; }
  bool typed_list_in_place(console::Console&) override { return true; }
  void closing_prompt(console::Console&) override {}

 private:
  bool start_new_master_;
};

}  // namespace tools
