// Field reader, line reader, end test and byte access on files with known
// bytes: quoting, every kind of line end, Ctrl-Z, long fields and lines,
// and data that cross the read-ahead buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Files.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::Failure;
using runtime::Files;
using runtime::Step;

constexpr Step kStep = Step::update_read_record;

struct ReaderCase {
  const char* what;
  std::string data;
  std::vector<std::string> items;  // what the reader returns before it fails with 62
};

struct ReadersTest : ::testing::Test {
  testkit::ScratchDrive drive;
  Files files{runtime::DriveMap(drive.root())};

  // Every item the reader returns until it fails; the failure must be 62.
  template <class Read>
  std::vector<std::string> read_all(const std::string& data, Read read) {
    drive.write("TELDROP/DATA.FIL", data);
    files.open(1, "C:\\TELDROP\\DATA.FIL", runtime::Mode::input, kStep);
    std::vector<std::string> items;
    for (;;) {
      try {
        items.push_back(read());
      } catch (const Failure& f) {
        EXPECT_EQ(f.code_number(), 62);
        EXPECT_EQ(f.step(), kStep);
        break;
      }
      if (items.size() > data.size() + 2) {
        ADD_FAILURE() << "no progress";
        break;
      }
    }
    files.close(1, kStep);
    return items;
  }
};

const std::string k300(300, 'x');
const std::string k255(255, 'x');

// The field reader through the file layer: a Ctrl-Z ends the data, and the
// 62 at the end carries the caller's step.
TEST_F(ReadersTest, FieldReader) {
  const std::vector<ReaderCase> cases = {
      {"spaces dropped before, kept after", "a,  b \r\n", {"a", "b "}},
      {"Ctrl-Z ends the data",
       "a,b,\x1a"
       "c,\r\n",
       {"a", "b"}},
      {"Ctrl-Z inside a field", "a,b\x1a,\r\n", {"a"}},
      {"empty file", "", {}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_all(c.data, [&] { return files.read_field(1, kStep); }), c.items);
  }
}

// Lines: up to CR, LFs after it consumed, LF ordinary, whole lines.
TEST_F(ReadersTest, LineReader) {
  const std::vector<ReaderCase> cases = {
      {"last line without line end", "abc\r\ndef", {"abc", "def"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"every LF after a CR", "a\r\n\n\n\nb\r\n", {"a", "b"}},
      {"LF is an ordinary byte", "a\nb\r\n", {"a\nb"}},
      {"a lone LF line", "\n", {"\n"}},
      {"CR after an LF of the line is taken", "a\n\rb\r\n", {"a\n\rb"}},
      {"only one CR is taken", "a\n\r\rb\r", {"a\n\r", "b"}},
      {"CR alone ends a line", "a\rb", {"a", "b"}},
      {"fields are not split", "a,b,\"c\r\n", {"a,b,\"c"}},
      {"Ctrl-Z ends the data", "a\r\nb\x1a\r\nc", {"a", "b"}},
      {"empty file", "", {}},
      {"Ctrl-Z first",
       "\x1a"
       "abc\r\n",
       {}},
      {"long line kept whole", k300 + "\r\nnext\r\n", {k300, "next"}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_all(c.data, [&] { return files.read_line(1, kStep); }), c.items);
  }
}

// A line end, a quote and a Ctrl-Z straddling the 64 KiB read-ahead
// boundary read as if the data were in one piece; very long lines stay whole.
TEST_F(ReadersTest, DataAcrossTheReadAheadBuffer) {
  const std::string big(65535, 'A');
  EXPECT_EQ(read_all(big + "\r\nB\r\n", [&] { return files.read_line(1, kStep); }),
            (std::vector<std::string>{big, "B"}));
  EXPECT_EQ(read_all(big + "\n\rB\n", [&] { return files.read_field(1, kStep); }),
            (std::vector<std::string>{std::string(255, 'A'), "B"}));
  EXPECT_EQ(read_all(std::string(65535, ' ') + "\"q\r\nq\"\r\n\n",
                     [&] { return files.read_field(1, kStep); }),
            (std::vector<std::string>{"q\r\nq"}));
  const std::string huge(300000, 'L');
  EXPECT_EQ(read_all(huge + "\r\n" + huge +
                         "\x1a"
                         "tail\r\n",
                     [&] { return files.read_line(1, kStep); }),
            (std::vector<std::string>{huge, huge}));
}

// The end test sees a Ctrl-Z or the data end before a read fails.
TEST_F(ReadersTest, EndTestOnInput) {
  drive.write("TELDROP/E.FIL", "x\r\n\x1ajunk\r\n");
  drive.write("TELDROP/EMPTY.FIL", "");
  files.open(1, "C:\\TELDROP\\E.FIL", runtime::Mode::input, kStep);
  files.open(2, "C:\\TELDROP\\EMPTY.FIL", runtime::Mode::input, kStep);
  EXPECT_FALSE(files.at_end(1, kStep));
  EXPECT_EQ(files.read_line(1, kStep), "x");
  EXPECT_TRUE(files.at_end(1, kStep));
  EXPECT_TRUE(files.at_end(2, kStep));
  EXPECT_EQ(files.length(1, kStep), 10);  // the length is the physical size
  files.close_all();
}

// Byte access reads on from where it stopped, Ctrl-Z included, fewer bytes
// at the end; the end test compares with the length at open.
TEST_F(ReadersTest, ByteAccess) {
  drive.write("QL2FAX/FAXSEND.LOG", std::string("01234\x1a"
                                                "6789",
                                                10));
  files.open_bytes_or_empty(1, "C:\\QL2FAX\\FAXSEND.LOG", kStep);
  EXPECT_EQ(files.length(1, kStep), 10);
  EXPECT_EQ(files.read_bytes(1, 3, kStep), "012");
  EXPECT_EQ(files.read_bytes(1, 4, kStep), std::string("34\x1a"
                                                       "6"));
  EXPECT_EQ(files.read_bytes(1, 1, kStep), "7");
  EXPECT_FALSE(files.at_end(1, kStep));
  EXPECT_EQ(files.read_bytes(1, 5, kStep), "89");
  EXPECT_TRUE(files.at_end(1, kStep));
  EXPECT_EQ(files.read_bytes(1, 1, kStep), "");
  files.close(1, kStep);

  files.open_bytes_or_empty(2, "c:\\ql2fax\\faxsend.log", kStep);
  EXPECT_EQ(files.read_bytes(2, 9, kStep).size(), 9u);
  EXPECT_EQ(files.read_bytes(2, 1, kStep), "9");
  EXPECT_TRUE(files.at_end(2, kStep));
  files.close(2, kStep);
}

// Reading byte by byte through a file larger than the block cache returns
// every byte in order.
TEST_F(ReadersTest, ByteByByteOverBlocks) {
  std::string data;
  for (int i = 0; i < 200000; ++i) data.push_back(static_cast<char>(i * 7 % 251));
  drive.write("QL2FAX/FAXSEND.LOG", data);
  files.open_bytes_or_empty(1, "C:\\QL2FAX\\FAXSEND.LOG", kStep);
  std::string got;
  for (std::int64_t pos = 0; pos < files.length(1, kStep); ++pos)
    got += files.read_bytes(1, 1, kStep);
  EXPECT_EQ(got, data);
  EXPECT_TRUE(files.at_end(1, kStep));
  files.close(1, kStep);
}

}  // namespace
