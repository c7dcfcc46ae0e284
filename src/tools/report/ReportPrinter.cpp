// The report printer: MASTER.FIL, nine fields at a time, into REPORT.TXT.
//
// It streams: one master record is held at a time, and each record block is
// built as one text and handed to the file layer in one write. Page and
// record numbers are 32-bit, so a master file of any realistic length is
// printed without an overflow.
//
// It checks nothing itself: every failure passes to the error handler, with
// one exception handled at the one read of a record. When MASTER.FIL's data
// end inside a record (an incomplete last record, an empty last line), the
// failure flash shows and the report ends normally with what it wrote.
#include "tools/report/ReportPrinter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/Paths.h"
#include "runtime/Numbers.h"
#include "tools/report/ReportLayout.h"

namespace tools::report {

namespace {

using runtime::Step;

// The file numbers: MASTER.FIL is read as the source, REPORT.TXT written as
// the target.
constexpr int kSource = 1;
constexpr int kTarget = 2;

// True when MASTER.FIL has no record data left (end of data or Ctrl-Z).
bool master_at_end(Context& ctx) {
  return ctx.files.at_end(kSource, Step::report_read_record);
}

// The next master record; none when MASTER.FIL's data end inside it, after
// the failure flash and a cleared screen in the normal colours.
std::optional<formats::MasterRecord> read_record(Context& ctx) {
  try {
    return formats::read_master_record(ctx.files, kSource, Step::report_read_record);
  } catch (const runtime::Failure& failure) {
    if (failure.code() != runtime::Code::input_past_end) throw;
  }
  flash_failure(ctx.con);
  set_normal_colours(ctx.con);
  ctx.con.clear();
  return std::nullopt;
}

// Pages of up to six record blocks until MASTER.FIL is at its end; the
// pages and records written are counted in the result as they go.
Result write_pages(Context& ctx) {
  std::int32_t page = 0;
  std::int32_t record = 0;
  std::string text;
  Result result{{formats::kReportFile}};
  while (!master_at_end(ctx)) {
    runtime::count_up(page, Step::report_count);
    text.clear();
    append_page_header(text, page, ctx.con.local_time());
    ctx.files.write(kTarget, text, Step::report_write);
    result.written.pages = page;
    for (int on_page = 1; on_page <= kRecordsPerPage; ++on_page) {
      runtime::count_up(record, Step::report_count);
      const std::optional<formats::MasterRecord> fields = read_record(ctx);
      if (!fields) {
        result.cut_short = true;
        return result;
      }
      text.clear();
      append_record_block(text, record, *fields);
      const bool done = master_at_end(ctx);
      if (!done && on_page == kRecordsPerPage) append_page_break(text);
      ctx.files.write(kTarget, text, Step::report_write);
      result.written.entries = record;
      if (done) return result;
    }
  }
  return result;
}

constexpr std::string_view kWriting = "Writing report file C:\\TELDROP\\REPORT.TXT.";
constexpr std::string_view kDone = "......Report Done!......";

}  // namespace

std::vector<std::string> closing_texts(const Result& result) {
  if (result.cut_short) return {std::string(kDone)};
  return {std::string(kWriting), std::string(kDone)};
}

Result run(Context& ctx) {
  console::Console& con = ctx.con;
  set_normal_colours(con);
  con.clear();
  con.line_end();
  con.print_line(kWriting);

  ctx.files.open(kSource, formats::kMasterFile, runtime::Mode::input, Step::report_open_master);
  ctx.files.open(kTarget, formats::kReportFile, runtime::Mode::output, Step::report_create_report);
  const Result result = write_pages(ctx);

  ctx.files.close(kSource, Step::report_close);
  ctx.files.close(kTarget, Step::report_close);

  con.line_end();
  con.print_line(kDone);
  con.beep();
  con.line_end();
  con.print_line("Press 'Y' to Continue.");
  ctx.questions.closing_prompt(con);
  return result;
}

}  // namespace tools::report
