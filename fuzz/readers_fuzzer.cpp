// Random bytes as an input file, read to the end by the field reader and by
// the line reader. Invariants: no crash, the only failure is 62 at the end,
// fields hold at most 255 bytes, every call consumes data (the number of
// items is bounded by the size), and lines never hold more bytes than the
// file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzDrive.h"
#include "runtime/FieldReader.h"
#include "runtime/Files.h"
#include "support/Harness.h"

namespace {

using fuzzkit::check;
using fuzzkit::drive;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  drive().write("TELDROP/FUZZ.FIL", bytes);
  runtime::Files files{runtime::DriveMap(drive().root())};
  const runtime::Step step = runtime::Step::update_read_record;

  files.open(1, "C:\\TELDROP\\FUZZ.FIL", runtime::Mode::input, step);
  std::size_t fields = 0;
  try {
    for (;;) {
      std::string f = files.read_field(1, step);
      check(f.size() <= runtime::kMaxField);
      check(++fields <= size);
    }
  } catch (const runtime::Failure& f) {
    check(f.code() == runtime::Code::input_past_end);
  }
  files.close(1, step);

  files.open(1, "C:\\TELDROP\\FUZZ.FIL", runtime::Mode::input, step);
  std::size_t lines = 0, line_bytes = 0;
  try {
    for (;;) {
      bool end = files.at_end(1, step);
      std::string l = files.read_line(1, step);
      check(!end);
      line_bytes += l.size();
      check(++lines <= size && line_bytes <= size);
    }
  } catch (const runtime::Failure& f) {
    check(f.code() == runtime::Code::input_past_end);
    check(files.at_end(1, step));
  }
  files.close(1, step);
  return 0;
}
