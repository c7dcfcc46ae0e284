#include "formats/TransferLog.h"

#include <gtest/gtest.h>

#include "support/ScratchDrive.h"
#include "support/TransferLogLines.h"

namespace {

namespace lines = testkit::xferfaxlog;
using formats::TransferLine;

// The nine fields the harvest reads, in the order of a master record's
// sources: FAX #, DATE, TIME, BAUD, FAX ID, CONNECT, STATUS, NAME, AD(s).
std::vector<std::string> read_fields(const formats::SendRecord& r) {
  return {r.fax_number(), r.date(),   r.time(), r.baud(), r.fax_id(),
          r.connect(),    r.status(), r.name(), r.ads()};
}

// Every SEND line layout gives its send record: tag split at the first bar,
// quotes and \" undone, bytes the send log does not keep as spaces, BAUD
// only for a call that connected.
TEST(TransferLog, SendRecordsOfEachLayout) {
  struct Case {
    std::string what, line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"busy call, Debian",
       lines::kBusy,
       {"555-0001", "12 13 26", "07:58", "0", "", "0:00:00", "E", "A", "doc.txt"}},
      {"sent, Debian",
       lines::kSent,
       {"4760100", "06 14 24", "10:02", "144", "1 555 476 0100", "0:00:52", "O", "Jones Printing",
        "offer.pdf price.ps"}},
      {"older server",
       lines::kOlder,
       {"2764760100", "03 02 05", "16:41", "96", "SMITH CO", "0:58", "O", "Smith   Co", "menu.ps"}},
      {"HylaFAX+",
       lines::kPlus,
       {"1.276.476.0300", "11 30 23", "09:15", "144", "ACME SALES", "0:01:40", "E", "Acme",
        "a.pdf b.pdf"}},
      {"quote in the tag",
       lines::kQuote,
       {"4760101", "06 14 24", "10:05", "144", "SAY HI", "0:00:31", "O", "Say  hi  Ltd", "x.txt"}},
      {"tag without a bar",
       lines::kNoBar,
       {"4760102", "06 14 24", "10:07", "144", "", "0:00:30", "O", "NAME", "invoice 42"}},
  };
  for (const Case& c : cases) {
    formats::SendRecord record;
    ASSERT_EQ(formats::read_transfer_line(c.line, record), TransferLine::send) << c.what;
    EXPECT_EQ(read_fields(record), c.fields) << c.what;
    // The fields the harvest does not read stay empty.
    for (const int unused : {4, 5, 6, 10, 11, 14}) EXPECT_EQ(record.field(unused), "") << c.what;
  }
}

// Lines that are not send records are skipped; a SEND line cut short or
// with a field 10 that is not a number is told apart.
TEST(TransferLog, LineKinds) {
  for (const std::string& line : lines::kSkipped) {
    formats::SendRecord record;
    EXPECT_EQ(formats::read_transfer_line(line, record), TransferLine::skipped) << line;
  }
  const auto with_field = [](int position, const std::string& text) {
    std::string line;
    std::size_t start = 0;
    for (int i = 1; i < position; ++i) start = lines::kSent.find('\t', start) + 1;
    const std::size_t end = lines::kSent.find('\t', start);
    return line.append(lines::kSent.substr(0, start)).append(text).append(lines::kSent.substr(end));
  };
  const auto first_fields = [](int n) {
    std::size_t end = 0;
    for (int i = 0; i < n; ++i) end = lines::kSent.find('\t', end + 1);
    return lines::kSent.substr(0, end);
  };
  const std::pair<std::string, TransferLine> cases[] = {
      {first_fields(18), TransferLine::cut},
      {first_fields(14), TransferLine::cut},  // the layout of servers before 4.2
      {"06/14/24 10:02\tSEND", TransferLine::cut},
      {first_fields(19), TransferLine::send},
      {with_field(10, ""), TransferLine::bad_params},
      {with_field(10, "34161x5"), TransferLine::bad_params},
      {with_field(10, "-1"), TransferLine::bad_params},
      {with_field(10, "\"3416105\""), TransferLine::send},
      {with_field(10, "99999999999999999999"), TransferLine::bad_params},
      {with_field(2, "send"), TransferLine::skipped},
  };
  for (const auto& [line, kind] : cases) {
    formats::SendRecord record;
    EXPECT_EQ(formats::read_transfer_line(line, record), kind) << line;
  }
}

// The signalling rate from the session parameters, in both layouts.
TEST(TransferLog, SignallingRate) {
  const std::pair<std::uint64_t, int> cases[] = {
      {2220072, 14400},                           // Debian 6.0.7, as logged
      {3416105, 14400},                           // bit 21, index 5
      {262, 9600},                                // old layout: bits 1-3 = 3
      {0, 2400},                                  // old layout, index 0
      {14, 19200},                                // old layout, index 7
      {(1u << 25) | (13u << 3), 33600},           // bit 25, last index
      {(1u << 21) | (14u << 3), 0},               // beyond the table
      {(1u << 21) | (15u << 3) | 0x7, 0},         // beyond the table
      {(1u << 21) | (3u << 3) | (7u << 1), 9600}  // new layout ignores bits 1-3
  };
  for (const auto& [params, rate] : cases)
    EXPECT_EQ(formats::signalling_rate(params), rate) << params;
}

// Quotes come off only when they enclose the field; \" inside stands for ".
TEST(TransferLog, Unquote) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("abc")", "abc"},        {R"("")", ""},           {R"(")", R"(")"},
      {R"(abc)", "abc"},          {R"("a\"b")", R"(a"b)"}, {R"("a\\"b")", R"(a\"b)"},
      {R"("ends\")", R"(ends\)"}, {R"("a\b")", R"(a\b)"},  {R"("open)", R"("open)"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(formats::unquote_field(in), out) << in;
}

// The send log's substitution, then the field reader's rules.
TEST(TransferLog, FieldText) {
  const std::pair<std::string, std::string> cases[] = {
      {"  Jones", "Jones"},
      {"+1 (555) 476", "1  555  476"},
      {"a,b\"c/d@e|f_g~h\x82i\ri", "a b c d e f g h i i"},
      {"trail  ", "trail  "},
      {"-.:09AZaz", "-.:09AZaz"},
      {std::string(300, 'x'), std::string(255, 'x')},
      {"\"\"x", "x"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(formats::send_field_text(in), out) << in;
}

// The drive's setting: the path on the first line, a relative one from the
// drive's folder; missing or blank: none.
TEST(TransferLog, DriveSetting) {
  const std::string kSetting = "TELDROP/HYLAFAX.SET";
  struct Case {
    std::optional<std::string> file;
    std::optional<std::string> path;  // relative to the drive when not absolute
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"  \t\r\n/srv/fax/xferfaxlog\r\n", std::nullopt},
      {"/var/spool/hylafax/log/xferfaxlog\n", "/var/spool/hylafax/log/xferfaxlog"},
      {"  /srv/fax/x log \r\nsecond line\r\n", "/srv/fax/x log"},
      {"LOGS/xferfaxlog", "LOGS/xferfaxlog"},
  };
  for (const Case& c : cases) {
    testkit::DriveFiles h;
    if (c.file) h.drive.write(kSetting, *c.file);
    const auto got =
        formats::read_transfer_log_setting(h.files, 1, runtime::Step::harvest_read_setting);
    if (!c.path) {
      EXPECT_FALSE(got) << c.file.value_or("(none)");
      continue;
    }
    ASSERT_TRUE(got) << *c.file;
    EXPECT_EQ(*got, h.drive.root() / *c.path) << *c.file;
    EXPECT_FALSE(testkit::is_open(h.files, 1));
  }
}

}  // namespace
