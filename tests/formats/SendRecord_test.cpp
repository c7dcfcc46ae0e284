#include "formats/SendRecord.h"

#include <gtest/gtest.h>

#include "support/ScratchDrive.h"

namespace {

using runtime::Step;

// FAX # normalisation by length, then the space in the fourth place.
TEST(SendRecord, NormalisesFaxNumbers) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"4760100", "476-0100"},                                // seven: ddd-dddd
      {"476 0100", "476-0100"},                               // fourth place space
      {"2764760100", "2764760100"},                           // 8..20 unchanged
      {"1 276 476-0100", "1 276 476-0100"},                   // fourth place is a digit
      {"276  476-0100", "276- 476-0100"},                     // "(276) 476-0100" as it arrives
      {"12345678901234567890", "12345678901234567890"},       // twenty kept
      {"ABCDE12345678901234567890", "12345678901234567890"},  // 25: last 20
      {"XY123 5678901234567890", "123-5678901234567890"},     // cut, then the space at 4
      {"123", "123"},
      {"123 45", "123-45"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formats::normalise_fax_number(c.in), c.out) << c.in;
}

// Fifteen fields per record whatever the line structure; a short record
// fails with code 62 under the caller's step.
TEST(SendRecord, ReadsFifteenFieldsAndFailsShort) {
  testkit::DriveFiles h;
  h.drive.write("TELDROP/W.FIL",
                "d,t,ads,4,5,6,96,ID,O,10\r\n11,00:01:12,Nm,14,4760100\r\n1,2,3\r\n");
  h.files.open(1, "C:\\TELDROP\\W.FIL", runtime::Mode::input, Step::update_open_worky);
  formats::SendRecord r = formats::read_send_record(h.files, 1, Step::update_read_record);
  EXPECT_EQ(r.date(), "d");
  EXPECT_EQ(r.time(), "t");
  EXPECT_EQ(r.ads(), "ads");
  EXPECT_EQ(r.baud(), "96");
  EXPECT_EQ(r.fax_id(), "ID");
  EXPECT_EQ(r.status(), "O");
  EXPECT_EQ(r.connect(), "00:01:12");
  EXPECT_EQ(r.name(), "Nm");
  EXPECT_EQ(r.fax_number(), "4760100");
  EXPECT_EQ(formats::baud_value(r), 96);
  try {
    formats::read_send_record(h.files, 1, Step::update_read_record);
    FAIL() << "short record read";
  } catch (const runtime::Failure& f) {
    EXPECT_EQ(f.code(), runtime::Code::input_past_end);
    EXPECT_EQ(f.step(), Step::update_read_record);
  }
}

// BAUD by the text-to-number rule: no number is 0.
TEST(SendRecord, BaudValue) {
  const std::pair<std::string, double> cases[] = {{"96", 96},  {"144", 144}, {"0", 0},     {"", 0},
                                                  {"NONE", 0}, {"-5", -5},   {"96 00", 96}};
  for (const auto& [text, value] : cases) {
    formats::SendRecord r;
    r.fields[6] = text;
    EXPECT_EQ(formats::baud_value(r), value) << text;
  }
}

}  // namespace
