// Master list converter: MASTER.FIL -> WORKZ.FIL (consecutive duplicates
// dropped) -> FAXPHONE.LST (one dial list entry per master record).
//
// Invariants:
//  - WORKZ.FIL holds whole master lines, unchanged, each ended by CR LF, in
//    master file order; of each run of consecutive lines with the same FAX #
//    (the text before the first comma) only the first is kept.
//  - FAXPHONE.LST gets no line ends: entries, trailers and the end marker
//    only, through the shared dial list writer.
//  - The class byte of every entry written is remembered in the context, so
//    a later FAX # shorter than 8 characters (in either converter) repeats it.
#include "tools/convert/MasterListConverter.h"

#include <optional>
#include <string>
#include <string_view>

#include "formats/DialList.h"
#include "formats/MasterRecord.h"
#include "formats/Paths.h"
#include "tools/convert/Closing.h"
#include "tools/convert/FileNumbers.h"

namespace tools::convert {

namespace {

using runtime::Mode;
using runtime::Step;

// Blanks after the number on the WORKING line.
constexpr std::size_t kWorkingBlanks = 9;

constexpr std::string_view kDeleting = ".....Deleting Duplicates!.......";
constexpr std::string_view kDeleted = ".....Finished deleting duplicates!.......";

// The duplicate key of a master line: its FAX # field, the text before the
// first comma (the whole line when it has none).
std::string_view duplicate_key(std::string_view line) {
  return line.substr(0, line.find(','));
}

// Copy MASTER.FIL to WORKZ.FIL, dropping every line whose key equals the
// key of the line held before it.
void remove_duplicates(runtime::Files& files) {
  std::string pending = files.read_line(kSource, Step::mconv_read_first_line);
  std::optional<std::string> last_written_key;
  auto write_pending = [&] {
    files.write(kTarget, pending, Step::mconv_write_workz);
    files.write_line_end(kTarget, Step::mconv_write_workz);
    last_written_key = std::string(duplicate_key(pending));
  };
  while (!files.at_end(kSource, Step::mconv_read_line)) {
    std::string line = files.read_line(kSource, Step::mconv_read_line);
    if (duplicate_key(line) == duplicate_key(pending)) continue;
    write_pending();
    pending = std::move(line);
  }
  if (!last_written_key || *last_written_key != duplicate_key(pending)) write_pending();
}

// The entry name: NAME, or FAX ID when NAME is exactly "NAME", "NAME" when
// that is empty; cut to the 42 bytes of the name field.
std::string entry_name(const formats::MasterRecord& record) {
  std::string name = record.name == "NAME" ? record.fax_id : record.name;
  if (name.empty()) name = "NAME";
  if (name.size() > formats::kDialNameMax) name.resize(formats::kDialNameMax);
  return name;
}

// The class byte: "2" for a long-distance FAX #, "1" for a local one of
// exactly 8 characters; a shorter one repeats the class written last, or
// gets "1" when none has been written since the program started.
char class_byte(std::string_view fax_number, char remembered) {
  if (fax_number.size() > formats::kLocalNumberLength) return '2';
  if (fax_number.size() == formats::kLocalNumberLength) return '1';
  return remembered != '\0' ? remembered : '1';
}

// Add one dial list entry per record of WORKZ.FIL to the list.
void write_entries(Context& ctx, formats::DialListWriter& list) {
  runtime::Files& files = ctx.files;
  while (!files.at_end(kSource, Step::mconv_read_record)) {
    const formats::MasterRecord record =
        formats::read_master_record(files, kSource, Step::mconv_read_record);
    show_working(ctx.con, record.fax_number, kWorkingBlanks);

    const char cls = class_byte(record.fax_number, ctx.remembered_class);
    list.add(cls, entry_name(record), formats::kept_fax_number(record.fax_number));
    ctx.remembered_class = cls;
  }
}

}  // namespace

std::vector<std::string> master_closing_texts() {
  std::vector<std::string> texts{std::string(kDeleting), std::string(kDeleted)};
  for (std::string& text : list_done_texts()) texts.push_back(std::move(text));
  return texts;
}

Written run_master(Context& ctx) {
  console::Console& con = ctx.con;
  runtime::Files& files = ctx.files;

  files.open(kSource, formats::kMasterFile, Mode::input, Step::mconv_open_master);
  set_normal_colours(con);
  con.clear();
  files.open(kTarget, formats::kWorkZFile, Mode::output, Step::mconv_create_workz);
  con.line_end();
  con.print_line(kDeleting);

  remove_duplicates(files);
  files.close(kSource, Step::mconv_close);
  files.close(kTarget, Step::mconv_close);
  con.line_end();
  con.print_line(kDeleted);

  files.open(kSource, formats::kWorkZFile, Mode::input, Step::mconv_open_workz);
  formats::DialListWriter list(files, kTarget, Step::mconv_write_entry);
  list.create(formats::kDialListFile, Step::mconv_create_list);
  write_entries(ctx, list);
  files.close(kSource, Step::mconv_close);
  list.finish(Step::mconv_close);
  const Written written{formats::kDialListFile, list.entries()};
  files.remove(formats::kWorkZFile, Step::mconv_delete_workz);

  show_list_done(ctx);
  return written;
}

}  // namespace tools::convert
