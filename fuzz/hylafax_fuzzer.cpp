// Random bytes as a line of the fax server's transfer log and as a dial
// list, the two formats the fax server's commands read. Invariants: no
// crash; a send record's fields hold only bytes the send log keeps, start
// with no space, hold at most 255 bytes, and come back unchanged through
// WORKY.FIL's line and the field reader; a dial list read without a
// problem is written back by the writer byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzDrive.h"
#include "formats/DialList.h"
#include "formats/TransferLog.h"
#include "runtime/FieldReader.h"
#include "support/ScratchDrive.h"

namespace {

using fuzzkit::check;
using fuzzkit::drive;

// The field reader over a string.
class Bytes final : public runtime::ByteSource {
 public:
  explicit Bytes(const std::string& s) : s_(s) {}
  int peek() override { return at_ < s_.size() ? static_cast<unsigned char>(s_[at_]) : -1; }
  void take() override { ++at_; }

 private:
  const std::string& s_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  formats::SendRecord record;
  if (formats::read_transfer_line(bytes, record) == formats::TransferLine::send) {
    for (const std::string& f : record.fields) {
      check(f.size() <= runtime::kMaxField);
      check(f.empty() || f.front() != ' ');
      for (const char c : f) check(formats::send_log_keeps(static_cast<unsigned char>(c)));
    }
    const std::string line = formats::send_record_line(record);
    Bytes in(line);
    for (const std::string& f : record.fields)
      check(runtime::read_field(in, runtime::Step::update_read_record) == f);
    check(in.peek() < 0);
  }

  const formats::DialListContents list = formats::read_dial_list(bytes);
  check(list.entries.size() <= size / formats::kDialEntrySize);
  if (list.problem.empty()) {
    runtime::Files files{runtime::DriveMap(drive().root())};
    formats::DialListWriter writer(files, 1, runtime::Step::dialgen_write_entry);
    writer.create("C:\\TELDROP\\FUZZ.LST", runtime::Step::dialgen_create_list);
    for (const formats::DialEntry& e : list.entries) writer.add(e.class_byte, e.name, e.number);
    writer.finish(runtime::Step::dialgen_close_list);
    check(drive().read("TELDROP/FUZZ.LST") == bytes);
  }
  return 0;
}
