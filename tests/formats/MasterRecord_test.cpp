#include "formats/MasterRecord.h"

#include <gtest/gtest.h>

#include "support/ScratchDrive.h"

namespace {

using runtime::Step;

formats::SendRecord sample_send() {
  formats::SendRecord s;
  const char* f[15] = {"03 07 1991", "14:05:09", "PRICES.FAX",     "1", "0",
                       "2",          "96",       "JONES",          "O", "0",
                       "0",          "00:01:12", "Jones Printing", "3", "4760100"};
  for (int i = 0; i < 15; ++i) s.fields[i] = f[i];
  return s;
}

// Send fields land in master order, the FAX # normalised and the FAX ID as
// given; the line is the nine fields joined by single commas.
TEST(MasterRecord, FromSendAndLine) {
  formats::MasterRecord m = formats::master_from_send(sample_send(), "NAME");
  EXPECT_EQ(formats::master_line(m),
            "476-0100,03 07 1991,14:05:09,96,NAME,00:01:12,O,Jones Printing,PRICES.FAX");
  m.connect.clear();
  m.ads.clear();
  EXPECT_EQ(formats::master_line(m), "476-0100,03 07 1991,14:05:09,96,NAME,,O,Jones Printing,");
}

// Nine plain field reads give back the record written, trailing spaces
// kept; a FAX # cut to its last 20 loses only its leading space.
TEST(MasterRecord, ReadsBackWhatWasWritten) {
  testkit::DriveFiles h;
  formats::MasterRecord a = formats::master_from_send(sample_send(), "JONES ");
  formats::MasterRecord b = a;
  b.fax_number = " 2345678901234567890";
  h.drive.write("TELDROP/MASTER.FIL",
                formats::master_line(a) + "\r\n" + formats::master_line(b) + "\r\n");
  h.files.open(1, "C:\\TELDROP\\MASTER.FIL", runtime::Mode::input, Step::report_open_master);
  EXPECT_EQ(formats::read_master_record(h.files, 1, Step::report_read_record), a);
  formats::MasterRecord back = formats::read_master_record(h.files, 1, Step::report_read_record);
  EXPECT_EQ(back.fax_number, "2345678901234567890");
  back.fax_number = b.fax_number;
  EXPECT_EQ(back, b);
  EXPECT_THROW(formats::read_master_record(h.files, 1, Step::report_read_record), runtime::Failure);
}

}  // namespace
