// The field reader on bytes held in memory: spaces, quotes, commas, every
// kind of line end, long fields, and the failure at the data end.
#include "runtime/FieldReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using runtime::Failure;
using runtime::Step;

constexpr Step kStep = Step::update_read_record;

// The bytes of a string, one at a time.
class StringSource final : public runtime::ByteSource {
 public:
  explicit StringSource(std::string data) : data_(std::move(data)) {}
  int peek() override { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_]) : -1; }
  void take() override { ++pos_; }

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

// Every field read until the reader fails; the failure must be 62 with the
// caller's step.
std::vector<std::string> read_all(const std::string& data) {
  StringSource in(data);
  std::vector<std::string> fields;
  for (;;) {
    try {
      fields.push_back(runtime::read_field(in, kStep));
    } catch (const Failure& f) {
      EXPECT_EQ(f.code_number(), 62);
      EXPECT_EQ(f.step(), kStep);
      return fields;
    }
    if (fields.size() > data.size() + 2) {
      ADD_FAILURE() << "no progress";
      return fields;
    }
  }
}

const std::string k300(300, 'x');
const std::string k255(255, 'x');

// Fields: spaces dropped in front, kept behind; quotes; commas; line ends.
TEST(FieldReader, Rules) {
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> fields;  // what the reader returns before it fails with 62
  };
  const std::vector<Case> cases = {
      {"spaces dropped before, kept after", "a,  b \r\n", {"a", "b "}},
      {"two commas give an empty field", "a,,b\r\n", {"a", "", "b"}},
      {"an empty line is one empty field", "\r\n", {""}},
      {"tabs are kept", "\tx\t,y\r\n", {"\tx\t", "y"}},
      {"quotes hold commas and line ends", "\"x,y\r\nz\",next\r\n", {"x,y\r\nz", "next"}},
      {"blanks after the closing quote", "\"q\" \t ,r\r\n", {"q", "r"}},
      {"a byte after the quote starts the next field", "\"q\"x,\r\n", {"q", "x", ""}},
      {"quoted field at the data end", "\"q\"", {"q"}},
      {"quoted field ending at a line end", "\"q\"\r\n\"r\"\n", {"q", "r"}},
      {"CR then every LF", "a\r\n\n\nb\r\n", {"a", "b"}},
      {"LF then one CR", "a\n\rb\n", {"a", "b"}},
      {"LF then LFs", "a\n\n\nb\n", {"a", "b"}},
      {"LF CR then only LFs", "a\n\r\rb\n", {"a", "", "b"}},
      {"CR CR is an empty field", "a\r\rb\r", {"a", "", "b"}},
      {"a last field needs a terminator", "a,b", {"a"}},
      {"a quote left open", "\"abc", {}},
      {"only spaces", "   ", {}},
      {"no data", "", {}},
      {"long field cut, next field intact", k300 + ",next\r\n", {k255, "next"}},
      {"long quoted field cut", "\"" + k300 + "\",next\r\n", {k255, "next"}},
      {"long field at a line end", k300 + "\r\nnext,", {k255, "next"}},
      {"long field without terminator", k300, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_all(c.data), c.fields);
  }
}

}  // namespace
