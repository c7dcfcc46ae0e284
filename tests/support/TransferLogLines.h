// Lines of the fax server's transfer log (xferfaxlog) for tests: a real
// line of the Debian server (HylaFAX 6.0.7) for a busy number, lines of
// successful calls in its layout, in the older layout (M:SS times, the old
// session parameters) and in HylaFAX+'s (20 fields), a job tag with \" in
// it, a tag without a bar, and lines of every type the harvest skips. Each
// line is given without its LF.
#pragma once

#include <string>

namespace testkit::xferfaxlog {

// The Debian server, a call to a number that is busy (from a test run).
inline const std::string kBusy =
    "12/13/26 07:58\tSEND\t000000001\tttyTD14252\t1\t\"A|doc.txt\"\troot@vm\t\"555-0001\"\t\"\"\t"
    "2220072\t0\t0:00:01\t0:00:00\t\"Busy signal detected\"\t\"\"\t\"\"\t\"\"\t\"root\"\t"
    "\"00 00 00\"";
// The Debian server's layout, two pages sent at 14400.
inline const std::string kSent =
    "06/14/24 10:02\tSEND\t000000123\tttyS0\t45\t\"Jones Printing|offer.pdf price.ps\"\t"
    "fax@office\t\"4760100\"\t\"+1 555 476 0100\"\t3416105\t2\t0:01:05\t0:00:52\t\"\"\t\"\"\t"
    "\"\"\t\"\"\t\"fax\"\t\"00 46 1F 11\"";
// An older server: M:SS times, the session parameters in the old layout
// (9600).
inline const std::string kOlder =
    "03/02/05 16:41\tSEND\t00000042\tttyS1\t17\t\"Smith & Co|menu.ps\"\tfax\t\"2764760100\"\t"
    "\"SMITH CO\"\t262\t1\t1:13\t0:58\t\"\"\t\"\"\t\"\"\t\"\"\t\"fax\"\t\"\"";
// HylaFAX+: a 20th field; the call failed after a page went through.
inline const std::string kPlus =
    "11/30/23 09:15\tSEND\t000001234\tttyACM0\t310\t\"Acme|a.pdf b.pdf\"\tfax@office\t"
    "\"+1.276.476.0300\"\t\"ACME SALES\"\t2220072\t1\t0:02:10\t0:01:40\t"
    "\"No response to MPS repeated 3 tries\"\t\"\"\t\"\"\t\"\"\t\"fax\"\t\"00 46 1F 11\"\t\"\"";
// A job tag with a double quote in it (the server writes \").
inline const std::string kQuote =
    "06/14/24 10:05\tSEND\t000000124\tttyS0\t46\t\"Say \\\"hi\\\" Ltd|x.txt\"\tfax@office\t"
    "\"4760101\"\t\"SAY HI\"\t3416105\t1\t0:00:40\t0:00:31\t\"\"\t\"\"\t\"\"\t\"\"\t\"fax\"\t"
    "\"00 46\"";
// A job from another program: a tag without a bar.
inline const std::string kNoBar =
    "06/14/24 10:07\tSEND\t000000125\tttyS0\t47\t\"invoice 42\"\tfax@office\t\"4760102\"\t"
    "\"\"\t3416105\t1\t0:00:38\t0:00:30\t\"\"\t\"\"\t\"\"\t\"\"\t\"fax\"\t\"00 46\"";

// Lines of the types that are not send records, and an empty line.
inline const std::string kSkipped[] = {
    "06/14/24 11:00\tRECV\t000000130\tttyS0\tfax00012.tif\t\"\"\tfax\t\"5551234\"\t\"REMOTE\"\t"
    "3416105\t1\t0:00:40\t0:00:35\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"00 46\"",
    "06/14/24 11:05\tCALL\t000000131\tttyS0\t\t\tfax\t\"5551234\"\t\t0\t0\t0:00:10\t0:00:00\t"
    "\"\"\t\"\"\t\"\"\t\"\"\t\"\"\t\"\"",
    "06/14/24 11:10\tPOLL\t000000132\tttyS0\t48\t\"poll\"\tfax\t\"5551235\"\t\"TSI\"\t3416105\t"
    "1\t0:00:40\t0:00:35\t\"\"\t\"\"\t\"\"\t\"\"",
    "06/14/24 11:15\tPAGE\t000000133\tttyS0\t49\t\"page\"\tfax\t\"5551236\"\t\"\"\t0\t0\t"
    "0:00:20\t0:00:10\t\"\"\t\"\"\t\"\"\t\"fax\"",
    "06/14/24 11:20\tSUBMIT\t\t\t50\t\"Jones|x\"\tfax\t\"4760100\"\t\"\"\t0\t0\t0:00:00\t"
    "0:00:00\t\"\"",
    "06/14/24 11:25\tUNSENT\t\t\t51\t\"Jones|x\"\tfax\t\"4760100\"\t\"\"\t0\t0\t0:00:00\t"
    "0:00:00\t\"Job aborted by request\"",
    "06/14/24 11:30\tPROXY\t\t\t52\t\"Jones|x\"\tfax\t\"4760100\"\t\"\"\t0\t0\t0:00:00\t0:00:00",
    "06/14/24 11:35\tFUTURE\tsomething new",
    "",
};

}  // namespace testkit::xferfaxlog
