// The send command's checks and texts: destinations, job tags, numbers
// sendfax would misread, the sendfax command lines of a dry run (one run or
// several), and lists or documents refused before anything is submitted.
// Submissions to a real server are in tests/hylafax.
#include "tools/send/ListSender.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScratchDrive.h"

namespace {

using formats::DialEntry;
using tools::send::Request;
using tools::send::Result;

constexpr std::string_view kList = "C:\\TELDROP\\FAXPHONE.LST";

// Writes a dial list of `entries` on the drive.
void write_list(testkit::DriveFiles& h, const std::vector<DialEntry>& entries) {
  formats::DialListWriter writer(h.files, 2, runtime::Step::dialgen_write_entry);
  writer.create(kList, runtime::Step::dialgen_create_list);
  for (const DialEntry& e : entries) writer.add(e.class_byte, e.name, e.number);
  writer.finish(runtime::Step::dialgen_close_list);
}

// A runner that must never be called.
runtime::ProcessResult no_run(const std::vector<std::string>& argv) {
  ADD_FAILURE() << "sendfax ran: " << tools::send::command_text(argv);
  return {};
}

TEST(ListSender, Destination) {
  const std::pair<DialEntry, std::string> cases[] = {
      {{'1', "Jones Printing", "476-0100"}, "Jones Printing@476-0100"},
      {{'1', "NAME", "476-0100"}, "476-0100"},
      {{'1', "", "-476-0100"}, "-476-0100"},
      {{'1', "name", "476-0100"}, "name@476-0100"},
      {{'2', "a@b#c", "1-276-476-0100"}, "a b c@1-276-476-0100"},
  };
  for (const auto& [entry, dest] : cases) EXPECT_EQ(tools::send::destination(entry), dest);
}

// NAME|DOCUMENTS; a bar in the name becomes a space; cut to what the log
// keeps (78 places, a double quote taking two).
TEST(ListSender, JobTag) {
  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::string tag;
  };
  const std::string n70(70, 'N');
  const Case cases[] = {
      {"Jones Printing", {"offer.pdf"}, "Jones Printing|offer.pdf"},
      {"NAME", {"a.ps", "b c.pdf"}, "NAME|a.ps b c.pdf"},
      {"", {"a.ps"}, "|a.ps"},
      {"A|B", {"x"}, "A B|x"},
      {"Say \"hi\"", {"x"}, "Say \"hi\"|x"},
      {n70, {"1234567", "89"}, n70 + "|1234567"},             // 78 exactly
      {n70, {"123456", "89"}, n70 + "|123456 "},              // cut inside the file names
      {"\"" + n70, {"123456", "89"}, "\"" + n70 + "|12345"},  // the quote takes two
      {std::string(90, 'N'), {"x"}, std::string(78, 'N')},
  };
  for (const Case& c : cases) EXPECT_EQ(tools::send::job_tag(c.name, c.files), c.tag) << c.name;
}

TEST(ListSender, NumbersSendfaxWouldMisread) {
  const std::pair<std::string, bool> cases[] = {
      {"476-0100", true},        {"1 (276) 476-0100", true},
      {"+1.276.476.0100", true}, {"-5550104", true},
      {"1-800-FLOWERS", true},   {"", false},
      {"NAME", false},           {"---", false},
      {"476@0100", false},       {"476#12", false},
      {"476\"0100", false},      {"476\\0100", false},
      {"476\t0100", false},      {"476\x82", false},
  };
  for (const auto& [number, fine] : cases)
    EXPECT_EQ(tools::send::number_problem(number).empty(), fine) << number;
}

// The ids sendfax prints, one per job, in order; other lines are ignored.
TEST(ListSender, SubmittedIds) {
  EXPECT_EQ(
      tools::send::submitted_ids("request id is 12 (group id 12) for host localhost (1 file)\n"
                                 "some note\n"
                                 "request id is 13 (group id 13) for host localhost (2 files)\n"
                                 "request id is x\n"
                                 "request id is 140 (group id 140) for host localhost (1 file)"),
      (std::vector<std::string>{"12", "13", "140"}));
  EXPECT_TRUE(tools::send::submitted_ids("").empty());
}

// A dry run gives the command lines without running anything: options
// before the destinations, -i before each -d, the documents as absolute
// paths after "--".
TEST(ListSender, DryRunCommandLine) {
  testkit::DriveFiles h;
  write_list(h, {{'1', "Jones Printing", "476-0100"}, {'1', "NAME", "-555-0101"}});
  std::filesystem::create_directory(h.drive.path("DOCS"));
  h.drive.write("DOCS/offer.pdf", "%PDF-1.4\n");
  h.drive.write("DOCS/-n", "text\n");
  const Request request{{"DOCS/offer.pdf", "DOCS/-n"}, h.drive.root(), "fax.example:4559", true};
  const Result r = tools::send::send_list(h.files, request, no_run);
  EXPECT_EQ(r.refusal, "");
  const std::string docs = (h.drive.root() / "DOCS").string();
  ASSERT_EQ(r.commands.size(), 1u);
  EXPECT_EQ(r.commands[0],
            (std::vector<std::string>{"sendfax", "-h", "fax.example:4559", "-i",
                                      "Jones Printing|offer.pdf -n", "-d",
                                      "Jones Printing@476-0100", "-i", "NAME|offer.pdf -n", "-d",
                                      "-555-0101", "--", docs + "/offer.pdf", docs + "/-n"}));
  EXPECT_EQ(tools::send::command_text(r.commands[0]),
            "sendfax -h fax.example:4559 -i 'Jones Printing|offer.pdf -n' -d "
            "'Jones Printing@476-0100' -i 'NAME|offer.pdf -n' -d -555-0101 -- " +
                docs + "/offer.pdf " + docs + "/-n");
  EXPECT_EQ(r.submitted, 0u);
  EXPECT_FALSE(testkit::drive_locked(h.drive.path("TELDROP")));
}

// A list whose command line would be too long goes in several runs, in
// list order, each with the options and documents.
TEST(ListSender, LongListInSeveralRuns) {
  testkit::DriveFiles h;
  std::vector<DialEntry> entries;
  for (int i = 0; i < 250; ++i) entries.push_back({'1', "NAME", "555-" + std::to_string(1000 + i)});
  write_list(h, entries);
  h.drive.write("a.ps", "%!PS\n");
  Request request{{"a.ps"}, h.drive.root(), "", true, 2048};
  const Result r = tools::send::send_list(h.files, request, no_run);
  ASSERT_GE(r.commands.size(), 4u);
  std::vector<std::string> destinations;
  for (const auto& argv : r.commands) {
    std::size_t bytes = 0;
    for (const std::string& a : argv) bytes += a.size() + 1;
    EXPECT_LE(bytes, 2048u);
    EXPECT_EQ(argv.front(), "sendfax");
    EXPECT_EQ(argv[argv.size() - 2], "--");
    for (std::size_t i = 1; i + 1 < argv.size(); ++i)
      if (argv[i] == "-d") destinations.push_back(argv[i + 1]);
  }
  ASSERT_EQ(destinations.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(destinations[i], entries[i].number);
}

// Refused before anything runs: a cut list, an empty one, a number sendfax
// would misread, a document name it cannot pass on.
TEST(ListSender, RefusesBeforeSubmitting) {
  struct Case {
    std::string what;
    std::vector<DialEntry> entries;
    std::size_t cut = 0;  // bytes dropped from the list's end
    std::string document = "a.ps";
    std::string refusal;
  };
  const Case cases[] = {
      {"cut list",
       {{'1', "A", "555-0100"}, {'1', "B", "555-0101"}},
       45,
       "a.ps",
       "TELDROP/FAXPHONE.LST entry 2: the list is cut short: it ends inside this entry"},
      {"empty list", {}, 0, "a.ps", "TELDROP/FAXPHONE.LST holds no entries"},
      {"bad number",
       {{'1', "A", "555-0100"}, {'1', "B", "555@0101"}},
       0,
       "a.ps",
       "TELDROP/FAXPHONE.LST entry 2 (555@0101): the number holds \"@\", which sendfax takes "
       "as the end of a name"},
      {"quote in a document's name", {{'1', "A", "555-0100"}}, 0, "it's.ps", ""},
  };
  for (const Case& c : cases) {
    testkit::DriveFiles h;
    write_list(h, c.entries);
    if (c.cut > 0) {
      const std::string bytes = h.drive.read("TELDROP/FAXPHONE.LST");
      h.drive.write("TELDROP/FAXPHONE.LST", bytes.substr(0, bytes.size() - c.cut));
    }
    h.drive.write(c.document, "%!PS\n");
    const Request request{{c.document}, h.drive.root(), "", false};
    const Result r = tools::send::send_list(h.files, request, no_run);
    const std::string refusal =
        c.refusal.empty() ? "the document " + (h.drive.root() / c.document).string() +
                                " holds a single quote, which sendfax cannot pass to its converters"
                          : c.refusal;
    EXPECT_EQ(r.refusal, refusal) << c.what;
    EXPECT_EQ(tools::send::failure_lines(r),
              (std::vector<std::string>{refusal, "nothing was submitted"}))
        << c.what;
    EXPECT_TRUE(r.commands.empty()) << c.what;
  }
}

// A missing list or document fails in the file layer, naming the document.
TEST(ListSender, MissingListOrDocumentFails) {
  testkit::DriveFiles h;
  const Request request{{"missing.ps"}, h.drive.root(), "", false};
  try {
    tools::send::send_list(h.files, request, no_run);
    ADD_FAILURE() << "no failure without a list";
  } catch (const runtime::Failure& f) {
    EXPECT_EQ(f.step(), runtime::Step::send_read_list);
    EXPECT_EQ(f.code(), runtime::Code::file_not_found);
  }
  write_list(h, {{'1', "A", "555-0100"}});
  try {
    tools::send::send_list(h.files, request, no_run);
    ADD_FAILURE() << "no failure without the document";
  } catch (const runtime::Failure& f) {
    EXPECT_EQ(f.step(), runtime::Step::send_open_document);
    EXPECT_EQ(f.code(), runtime::Code::file_not_found);
    EXPECT_EQ(f.detail(), (h.drive.root() / "missing.ps").string());
  }
}

// What a stopped submission says: which entries went, which did not.
TEST(ListSender, FailureLines) {
  Result r;
  for (std::size_t i = 1; i <= 5; ++i) r.jobs.push_back({i, "555", "NAME|x", ""});
  r.failure = "sendfax failed: Lost connection to server";
  EXPECT_EQ(tools::send::failure_lines(r),
            (std::vector<std::string>{r.failure, "nothing was submitted"}));
  r.submitted = 3;
  EXPECT_EQ(tools::send::failure_lines(r),
            (std::vector<std::string>{r.failure,
                                      "submitted: entries 1 to 3 (their jobs are listed above)",
                                      "not submitted: entries 4 to 5"}));
  r.submitted = 4;
  EXPECT_EQ(tools::send::failure_lines(r)[2], "not submitted: entry 5");
  r.submitted = 1;
  EXPECT_EQ(tools::send::failure_lines(r)[1], "submitted: entry 1 (its job is listed above)");
}

}  // namespace
