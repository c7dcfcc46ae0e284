// Master file update: asks NEW or append, reads WORKY.FIL as send records,
// reports each one and collects the master lines of the connected sends.
//
// MASTER.FIL itself is not written here: the lines are kept for the sort
// stage, which builds the new master beside the old one and replaces it in
// one rename, so that a harvest that fails or is killed leaves MASTER.FIL as
// it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/SendRecord.h"
#include "tools/Context.h"

namespace tools::harvest {

enum class MasterChoice {
  start_new,   // Y: the old lines are dropped
  add_to_old,  // N: the old lines stay
};

struct UpdateResult {
  MasterChoice choice = MasterChoice::add_to_old;
  std::vector<std::string> lines;  // the saved master lines, in log order
  std::int32_t found = 0;
  std::int32_t read = 0;
};

// Applies the repeat rule across the saved records of one harvest: a FAX ID
// equal to the one written last is written as "NAME".
class RepeatRule {
 public:
  // The FAX ID to write for `fax_id`; remembers it as the last one written.
  std::string apply(const std::string& fax_id);

 private:
  std::string last_;
};

// The closing line of the stage: how many records were saved of how many
// read, as the screen shows it.
std::string completed_text(std::int32_t found, std::int32_t read);

// The update stage. Fails with Step::update_open_master when MASTER.FIL can
// be neither created nor appended to, and with Step::update_read_record when
// WORKY.FIL ends inside a record.
UpdateResult update_master(Context& ctx);

}  // namespace tools::harvest
