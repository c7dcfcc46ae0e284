// Send log conversion.
//
// Design: the walk conceptually converts one byte per step and redraws the
// progress line with the next spinner pattern at every step; a 50 MB log is
// millions of steps. Instead the log is read in blocks of kBlock bytes
// through the byte access of the file layer, each block is converted in one
// pass (LogConverter) and written to WORKC.FIL in one write, and the
// progress line is redrawn once per block with the pattern of the last step
// done. The screen model therefore always holds exactly what a redraw per
// step would have left at that step, and frames taken during the walk show
// the spinner moving. WORKC.FIL is then read back in blocks and split into
// whole lines (WORKC.FIL holds CR and LF only as CR LF pairs, so a line is
// the text up to a CR, exactly as the line reader returns it); the blanked
// lines go to WORKY.FIL in large writes.
//
// The log is opened read-only and never written: a missing FAXSEND.LOG in
// an existing C:\QL2FAX reads as empty and is not created.
//
// The transfer log takes the same path in blocks: each block's whole lines
// are read as transfer log records and the send records among them written
// to WORKY.FIL as its lines; the spinner counts one step per log byte. The
// transfer log must exist: a missing one fails.
#include "tools/harvest/LogConversion.h"

#include <array>
#include <cstring>

#include "formats/Paths.h"
#include "formats/SendRecord.h"
#include "formats/TransferLog.h"
#include "tools/harvest/FileNumbers.h"
#include "tools/harvest/Spinner.h"

namespace tools::harvest {

namespace {

using runtime::Mode;
using runtime::Step;

constexpr std::size_t kBlock = std::size_t{256} * 1024;
constexpr std::string_view kConverting = ".......... Converting File ..... Please be patient! ";
// The same message without its trailing space and 13 spaces: 64 characters,
// covering the 61-character progress line.
constexpr std::string_view kConverted =
    ".......... Converting File ..... Please be patient!             ";
constexpr std::size_t kLongLine = 120;

constexpr std::array<char, 256> make_table() {
  std::array<char, 256> t{};
  for (int b = 0; b < 256; ++b) {
    t[b] = formats::send_log_keeps(static_cast<unsigned char>(b)) ? static_cast<char>(b) : ' ';
  }
  t['\t'] = ',';
  return t;
}
constexpr std::array<char, 256> kTable = make_table();

void show_progress(console::Console& con, int row, std::int64_t steps) {
  con.place_cursor(row, 1);
  con.print(progress_text(steps));
  con.line_end();
}

// The screen after the walk: the closing text covers the progress line.
void end_walk(console::Console& con, int progress_row) {
  con.place_cursor(progress_row, 1);
  con.print(kConverted);
  con.line_end();
}

void end_screen(console::Console& con) {
  con.line_end();
  con.print_line("END OF CONVERTING FILE!");
}

// Appends the WORKY.FIL line of one transfer log line (none for a record
// that is not a send record); a bad SEND record fails, naming the log and
// the line.
void convert_transfer_line(std::string_view line, std::int64_t number,
                           const std::filesystem::path& path, std::string& out) {
  formats::SendRecord record;
  switch (formats::read_transfer_line(line, record)) {
    case formats::TransferLine::send:
      out.append(formats::send_record_line(record));
      return;
    case formats::TransferLine::skipped:
      return;
    case formats::TransferLine::cut:
      throw runtime::Failure(runtime::Code::input_past_end, Step::harvest_transfer_log_cut,
                             path.string() + ", line " + std::to_string(number));
    case formats::TransferLine::bad_params:
      throw runtime::Failure(runtime::Code::input_past_end, Step::harvest_transfer_log_params,
                             path.string() + ", line " + std::to_string(number));
  }
}

// WORKC.FIL -> WORKY.FIL: whole lines, blanked when long, each ended by
// CR LF (a last line without a line end gets one).
void blank_long_lines(runtime::Files& files) {
  files.open_bytes_or_empty(kSource, formats::kWorkCFile, Step::harvest_open_workc);
  files.open(kTarget, formats::kWorkYFile, Mode::output, Step::harvest_create_worky);
  std::string out;        // finished lines, then the line being taken
  std::size_t line = 0;   // where the line being taken starts in `out`
  bool after_cr = false;  // LFs after a CR are consumed, even across blocks
  for (;;) {
    const std::string block = files.read_bytes(kSource, kBlock, Step::harvest_read_workc);
    if (block.empty()) break;
    std::size_t i = 0;
    while (i < block.size()) {
      if (after_cr) {
        while (i < block.size() && block[i] == '\n') ++i;
        if (i == block.size()) break;
        after_cr = false;
      }
      // Bytes, not a C string: the search stops at the block's end.
      // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
      const void* cr = std::memchr(block.data() + i, '\r', block.size() - i);
      const std::size_t end =
          cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - block.data()) : block.size();
      out.append(block, i, end - i);
      i = end;
      if (cr) {
        blank_long_line(out.data() + line, out.size() - line);
        out.append("\r\n");
        line = out.size();
        after_cr = true;
        ++i;
      }
    }
    if (line >= kBlock) {
      files.write(kTarget, std::string_view(out).substr(0, line), Step::harvest_write_worky);
      out.erase(0, line);
      line = 0;
    }
  }
  if (out.size() > line) {
    blank_long_line(out.data() + line, out.size() - line);
    out.append("\r\n");
  }
  if (!out.empty()) files.write(kTarget, out, Step::harvest_write_worky);
  files.close(kSource, Step::harvest_close_conversion);
  files.close(kTarget, Step::harvest_close_conversion);
}

}  // namespace

std::string progress_text(std::int64_t steps) {
  std::string line(kConverting);
  line.append(spinner_pattern(phase_of_step(steps)));
  return line;
}

char substitute_log_byte(unsigned char byte) {
  return kTable[byte];
}

void LogConverter::feed(std::string_view in, std::string& out) {
  const std::size_t n = in.size();
  const std::size_t start = out.size();
  out.resize(start + n + 1);
  char* o = out.data() + start;
  std::size_t i = 0;
  if (cr_held_ && n > 0) {
    cr_held_ = false;
    ++steps_;
    if (in[0] == '\n') {
      *o++ = '\r';
      *o++ = '\n';
      i = 1;
    } else {
      *o++ = ' ';
    }
  }
  const std::size_t first = i;
  std::int64_t pairs = 0;
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c != '\r') {
      *o++ = substitute_log_byte(c);
    } else if (i + 1 == n) {
      cr_held_ = true;  // what follows is in the next block
      break;
    } else if (in[i + 1] == '\n') {
      *o++ = '\r';
      *o++ = '\n';
      ++i;
      ++pairs;
    } else {
      *o++ = ' ';
    }
  }
  steps_ += static_cast<std::int64_t>(i - first) - pairs;
  out.resize(static_cast<std::size_t>(o - out.data()));
}

void LogConverter::finish(std::string& out) {
  if (!cr_held_) return;
  cr_held_ = false;
  ++steps_;
  out.push_back(' ');
}

void blank_long_line(char* line, std::size_t length) {
  if (length >= kLongLine) std::memset(line + length - 19, ' ', 9);
}

void convert_log(Context& ctx) {
  console::Console& con = ctx.con;
  runtime::Files& files = ctx.files;
  set_normal_colours(con);
  con.clear();
  files.open_bytes_or_empty(kSource, formats::kSendLogFile, Step::harvest_open_log);
  files.open(kTarget, formats::kWorkCFile, Mode::output, Step::harvest_create_workc);
  const std::int64_t length = files.length(kSource, Step::harvest_log_length);
  con.line_end();
  const int progress_row = con.cursor_row();

  LogConverter converter;
  std::string out;
  std::int64_t position = 0;
  while (position < length) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(kBlock), length - position));
    const std::string block = files.read_bytes(kSource, want, Step::harvest_read_log);
    if (block.empty()) break;  // the log shrank while it was read: it ends here
    position += static_cast<std::int64_t>(block.size());
    out.clear();
    converter.feed(block, out);
    if (position >= length) converter.finish(out);
    files.write(kTarget, out, Step::harvest_write_workc);
    if (converter.steps() > 0) show_progress(con, progress_row, converter.steps());
  }
  out.clear();
  converter.finish(out);
  if (!out.empty()) {
    files.write(kTarget, out, Step::harvest_write_workc);
    show_progress(con, progress_row, converter.steps());
  }

  end_walk(con, progress_row);
  files.close(kSource, Step::harvest_close_conversion);
  files.close(kTarget, Step::harvest_close_conversion);

  blank_long_lines(files);
  files.remove(formats::kWorkCFile, Step::harvest_delete_workc);
  end_screen(con);
}

void convert_transfer_log(Context& ctx, const std::filesystem::path& path) {
  console::Console& con = ctx.con;
  runtime::Files& files = ctx.files;
  set_normal_colours(con);
  con.clear();
  try {
    files.open_host_bytes(kSource, path, Step::harvest_open_transfer_log);
  } catch (const runtime::Failure& failure) {
    // The error handler names the log.
    throw runtime::Failure(failure.code(), failure.step(), path.string());
  }
  files.open(kTarget, formats::kWorkYFile, Mode::output, Step::harvest_create_worky);
  con.line_end();
  const int progress_row = con.cursor_row();

  std::string line;  // the line being taken, across blocks
  std::string out;
  std::int64_t number = 0;  // lines taken so far
  std::int64_t steps = 0;
  for (;;) {
    const std::string block = files.read_bytes(kSource, kBlock, Step::harvest_read_transfer_log);
    if (block.empty()) break;
    out.clear();
    std::size_t i = 0;
    while (i < block.size()) {
      const std::size_t lf = block.find('\n', i);
      if (lf == std::string::npos) {
        line.append(block, i);
        break;
      }
      line.append(block, i, lf - i);
      convert_transfer_line(line, ++number, path, out);
      line.clear();
      i = lf + 1;
    }
    files.write(kTarget, out, Step::harvest_write_worky);
    steps += static_cast<std::int64_t>(block.size());
    show_progress(con, progress_row, steps);
  }
  if (!line.empty()) {
    out.clear();
    convert_transfer_line(line, ++number, path, out);
    files.write(kTarget, out, Step::harvest_write_worky);
  }

  end_walk(con, progress_row);
  files.close(kSource, Step::harvest_close_conversion);
  files.close(kTarget, Step::harvest_close_conversion);
  end_screen(con);
}

}  // namespace tools::harvest
