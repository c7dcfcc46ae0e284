// Master file update.
//
// Counts are 32-bit. A record is announced ("Found One"), counted and saved
// exactly when its BAUD value is greater than 0; every other record prints
// only its "Looking at" line.
#include "tools/harvest/MasterUpdate.h"

#include "formats/MasterRecord.h"
#include "formats/Paths.h"
#include "runtime/Numbers.h"
#include "tools/harvest/FileNumbers.h"

namespace tools::harvest {

namespace {

using runtime::Mode;
using runtime::Step;

constexpr std::string_view kQuestion =
    "Do you want to start a NEW file (otherwise it will add to old file)? (Y/N)";

MasterChoice ask_choice(Context& ctx) {
  return ctx.questions.start_new_master(ctx.con) ? MasterChoice::start_new
                                                 : MasterChoice::add_to_old;
}

// The found and read counts as "<found> of <read>" in the number form.
std::string counts_text(std::int32_t found, std::int32_t read) {
  return runtime::number_form(found) + " of " + runtime::number_form(read);
}

}  // namespace

std::string completed_text(std::int32_t found, std::int32_t read) {
  return "....... COMPLETED!!!!........." + counts_text(found, read);
}

std::string RepeatRule::apply(const std::string& fax_id) {
  last_ = fax_id == last_ ? std::string("NAME") : fax_id;
  return last_;
}

UpdateResult update_master(Context& ctx) {
  console::Console& con = ctx.con;
  runtime::Files& files = ctx.files;
  UpdateResult result;

  files.open(kSource, formats::kWorkYFile, Mode::input, Step::update_open_worky);
  con.beep();
  con.line_end();
  con.print_line(kQuestion);
  result.choice = ask_choice(ctx);
  // MASTER.FIL must be writable now, as it would be when created anew or
  // opened for appending; it is not changed here (a missing one stays
  // missing until the sort writes it). Adding to a missing master is
  // starting a new one.
  if (!files.exists_if_writable(formats::kMasterFile, Step::update_open_master)) {
    result.choice = MasterChoice::start_new;
  }

  set_normal_colours(con);
  con.clear();
  con.line_end();
  con.line_end();
  con.print_line("Setting-up for log stripping.");

  RepeatRule repeat;
  while (!files.at_end(kSource, Step::update_read_record)) {
    runtime::count_up(result.read, Step::update_count);
    const formats::SendRecord record =
        formats::read_send_record(files, kSource, Step::update_read_record);
    const std::string fax = formats::normalise_fax_number(record.fax_number());
    if (!(formats::baud_value(record) > 0)) {
      con.print("......Looking at....");
      con.print(fax);
      con.line_end();
      continue;
    }
    runtime::count_up(result.found, Step::update_count);
    con.print("............Found One......Saving......");
    con.print(fax);
    con.print("....");
    con.print(counts_text(result.found, result.read));
    con.line_end();
    formats::MasterRecord master = formats::master_from_send(record, repeat.apply(record.fax_id()));
    result.lines.push_back(formats::master_line(master));
  }

  clear_when_past(con, 20);
  con.line_end();
  con.print(completed_text(result.found, result.read));
  con.line_end();
  files.close(kSource, Step::update_close);
  files.remove(formats::kWorkYFile, Step::update_delete_worky);
  return result;
}

}  // namespace tools::harvest
