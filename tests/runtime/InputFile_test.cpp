// The input file: fields and lines from files with known bytes (quoting,
// every kind of line end, Ctrl-Z, long fields and lines, data that cross
// the read-ahead buffer), the end test, and a read failure at the open.
#include "runtime/InputFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "runtime/WorkFiles.h"
#include "support/ScratchDrive.h"

namespace {

using runtime::Failure;
using runtime::InputFile;
using runtime::Step;

constexpr Step kStep = Step::update_read_record;

struct ReaderCase {
  const char* what;
  std::string data;
  std::vector<std::string> items;  // what the reader returns before it fails with 62
};

struct InputFileTest : ::testing::Test {
  testkit::ScratchDrive drive;
  runtime::SystemCalls calls;
  runtime::WorkFiles made;

  // TELDROP/`name` holding `data`, open for input.
  std::unique_ptr<InputFile> open(const std::string& data, const char* name = "DATA.FIL") {
    drive.write(std::string("TELDROP/") + name, data);
    auto file = std::make_unique<InputFile>(drive.path("TELDROP") / name, calls);
    file->open(made, kStep);
    return file;
  }

  // Every item the reader returns until it fails; the failure must be 62.
  template <class Read>
  std::vector<std::string> read_all(const std::string& data, Read read) {
    const std::unique_ptr<InputFile> file = open(data);
    std::vector<std::string> items;
    for (;;) {
      try {
        items.push_back(read(*file));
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
    file->close(kStep);
    return items;
  }
};

const std::string k300(300, 'x');
const std::string k255(255, 'x');

// The field reader through the file layer: a Ctrl-Z ends the data, and the
// 62 at the end carries the caller's step.
TEST_F(InputFileTest, FieldReader) {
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
    EXPECT_EQ(read_all(c.data, [](InputFile& f) { return f.read_field(kStep); }), c.items);
  }
}

// Lines: up to CR, LFs after it consumed, LF ordinary, whole lines.
TEST_F(InputFileTest, LineReader) {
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
    EXPECT_EQ(read_all(c.data, [](InputFile& f) { return f.read_line(kStep); }), c.items);
  }
}

// A line end, a quote and a Ctrl-Z straddling the 64 KiB read-ahead
// boundary read as if the data were in one piece; very long lines stay whole.
TEST_F(InputFileTest, DataAcrossTheReadAheadBuffer) {
  const std::string big(65535, 'A');
  EXPECT_EQ(read_all(big + "\r\nB\r\n", [](InputFile& f) { return f.read_line(kStep); }),
            (std::vector<std::string>{big, "B"}));
  EXPECT_EQ(read_all(big + "\n\rB\n", [](InputFile& f) { return f.read_field(kStep); }),
            (std::vector<std::string>{std::string(255, 'A'), "B"}));
  EXPECT_EQ(read_all(std::string(65535, ' ') + "\"q\r\nq\"\r\n\n",
                     [](InputFile& f) { return f.read_field(kStep); }),
            (std::vector<std::string>{"q\r\nq"}));
  const std::string huge(300000, 'L');
  EXPECT_EQ(read_all(huge + "\r\n" + huge +
                         "\x1a"
                         "tail\r\n",
                     [](InputFile& f) { return f.read_line(kStep); }),
            (std::vector<std::string>{huge, huge}));
}

// The end test sees a Ctrl-Z or the data end before a read fails; the
// length is the physical size.
TEST_F(InputFileTest, EndTest) {
  const auto file = open("x\r\n\x1ajunk\r\n");
  const auto empty = open("", "EMPTY.FIL");
  EXPECT_FALSE(file->at_end(kStep));
  EXPECT_EQ(file->read_line(kStep), "x");
  EXPECT_TRUE(file->at_end(kStep));
  EXPECT_TRUE(empty->at_end(kStep));
  EXPECT_EQ(file->length(kStep), 10);
}

// The first block is read at the open: a file that cannot be read fails
// there, with the open's step.
TEST_F(InputFileTest, ReadFailureIsTheOpens) {
  calls.set_fault_injector([](runtime::FileOp op, const std::filesystem::path&) {
    return op == runtime::FileOp::read ? EIO : 0;
  });
  try {
    open("abc\r\n");
    ADD_FAILURE() << "opened";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code_number(), 72);
    EXPECT_EQ(f.step(), kStep);
  }
}

}  // namespace
