// Real faults, tool by tool: every open, create, read, write, close and
// delete a tool does is made to fail (for real where the machine allows: a
// missing directory, a directory where a file should be, /dev/full behind
// the file's name, a file size limit, a file that vanishes; injected at the
// lowest layer of the file layer for disk errors), through the whole program
// on scripted keys. Each case checks the error screen's message, whether the
// program ends or waits at the restart prompt, that MASTER.FIL, TYPED.LST,
// FAXSEND.LOG, FAXPHONE.LST and REPORT.TXT are as they were, and that no
// unfinished new content is left beside them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "FaultKit.h"
#include "sample/SampleData.h"
#include "shell/Program.h"

namespace reliability {

namespace {

namespace fs = std::filesystem;
using runtime::Code;
using runtime::FileOp;
using runtime::Step;

// "FATAL DISK DAMAGE!:STOP" is followed by the general block with code 72
// and the failing step.
std::string general_72(int step) {
  // general_72(204) gives "Unexpected Error--Error Code:  72 / 204", with two blanks after the
  // colon, which the fatal cases expect on row 4.
  return "Unexpected Error--Error Code:  72 / " + std::to_string(step);
}

// The sample files are built once and shared, so every harness in every case starts from identical
// bytes.
const std::string kMasterBytes = sample::make_master_file(40, 3);
// Larger than the 64 KiB read-ahead, so reading goes on after the open.
const std::string kBigMaster = sample::make_master_file(1500, 3);
// with_log_and_master writes this log. Cases whose read fault must come after the open use kBigLog
// instead.
const std::string kLogBytes = sample::make_send_log(50, 5);
// Larger than the 64 KiB read-ahead once converted.
const std::string kBigLog = sample::make_send_log(1000, 5);
// tconv writes this small list. kBigTyped serves the cases that need a read after the first one,
// or a list too large for the file size limit.
const std::string kTypedBytes = sample::make_typed_list(30, 7);
const std::string kBigTyped = sample::make_typed_list(4000, 7);

// A setup is a function of the harness. check_fault runs it after writing the earlier dial list
// and report.
void with_master(testkit::Harness& h) {
  h.drive.write(kMaster, kMasterBytes);
}
void with_big_master(testkit::Harness& h) {
  h.drive.write(kMaster, kBigMaster);
}
// The log is written first, then the master. Setups built on this one may then replace either.
void with_log_and_master(testkit::Harness& h) {
  h.drive.write(kLog, kLogBytes);
  h.drive.write(kMaster, kMasterBytes);
}

// gtest appends the returned name to each test's name. Names only need to differ within one suite,
// which is why the same name appears in several tables.
std::string test_name(const ::testing::TestParamInfo<FaultCase>& info) {
  return info.param.name;
}

// One fixture per tool gives each table its own suite, so a test reads e.g.
// Table/Harvester.Fault/open_log_media_error.
class DialGenerator : public ::testing::TestWithParam<FaultCase> {};
class Harvester : public ::testing::TestWithParam<FaultCase> {};
class MasterListConverter : public ::testing::TestWithParam<FaultCase> {};
class TypedListConverter : public ::testing::TestWithParam<FaultCase> {};
class ReportPrinter : public ::testing::TestWithParam<FaultCase> {};

// The operation fails, its message shows, the program ends or waits at the
// restart prompt, and the user's files are untouched.
TEST_P(DialGenerator, Fault) {
  // Every table case goes through the same checks; only the FaultCase differs.
  check_fault(GetParam());
}
TEST_P(Harvester, Fault) {
  check_fault(GetParam());
}
TEST_P(MasterListConverter, Fault) {
  check_fault(GetParam());
}
TEST_P(TypedListConverter, Fault) {
  check_fault(GetParam());
}
TEST_P(ReportPrinter, Fault) {
  check_fault(GetParam());
}

// --- Dial list generator: creates, writes and closes FAXPHONE.LST --------

const std::string kDialKeys = "1276-476-\r0000\r0099\r1\r";
// All create failures of the dial generator share this message. Only the expected code tells them
// apart.
const std::string kDialCreate =
    "Error in Dial Generate program, could not write to C:\\TELDROP\\FAXPHONE.LST";

// Each key string starts with menu key 1. tool_failure_in_child drops that key and types the rest
// to the tool.
INSTANTIATE_TEST_SUITE_P(
    Table, DialGenerator,
    ::testing::Values(
        FaultCase{"create_without_teldrop",
                  [](testkit::Harness& h) {
                    with_master(h);
                    // Removing TELDROP also removes the earlier list and report. The snapshots
                    // taken after setup are "<missing>", so both must stay missing.
                    fs::remove_all(h.drive.path("TELDROP"));
                  },
                  kDialKeys, Step::dialgen_create_list, Code::path_not_found, kDialCreate},
        FaultCase{"create_over_a_directory",
                  [](testkit::Harness& h) {
                    with_master(h);
                    // The non-empty directory replaces the earlier list, so the list's snapshot
                    // before and after is "<directory>".
                    make_directory(h, "TELDROP/FAXPHONE.LST");
                  },
                  kDialKeys, Step::dialgen_create_list, Code::path_file_access_error, kDialCreate},
        FaultCase{"create_media_error",
                  [](testkit::Harness& h) {
                    // Only the first open of a file named FAXPHONE.LST gets EIO. Every other file
                    // operation passes through.
                    h.files.set_fault_injector(fail_nth(FileOp::open, "FAXPHONE.LST", EIO));
                  },
                  kDialKeys, Step::dialgen_create_list, Code::disk_media_error, kDialCreate},
        FaultCase{"create_over_a_device",
                  [](testkit::Harness& h) {
                    with_master(h);
                    // snapshot reports the link as "<device>" both before and after, because
                    // exists and is_regular_file follow it to /dev/full.
                    link_to_dev_full(h, "TELDROP/FAXPHONE.LST");
                  },
                  kDialKeys, Step::dialgen_create_list, Code::path_file_access_error, kDialCreate},
        FaultCase{"write_past_file_size_limit", with_master, kDialKeys, Step::dialgen_close_list,
                  Code::disk_full, "DISK FULL!", "", true, 4000},
        FaultCase{"write_media_error",
                  [](testkit::Harness& h) {
                    // The first write gets EIO, but the failure is reported at the close step. The
                    // fatal screen ends the program rather than waiting.
                    h.files.set_fault_injector(fail_nth(FileOp::write, "FAXPHONE.LST", EIO));
                  },
                  kDialKeys, Step::dialgen_close_list, Code::disk_media_error,
                  "FATAL DISK DAMAGE!:STOP", general_72(204), true},
        FaultCase{"close_media_error",
                  [](testkit::Harness& h) {
                    // A failing close gives the same fatal screen and step number as a failing
                    // write.
                    h.files.set_fault_injector(fail_nth(FileOp::close, "FAXPHONE.LST", EIO));
                  },
                  kDialKeys, Step::dialgen_close_list, Code::disk_media_error,
                  "FATAL DISK DAMAGE!:STOP", general_72(204), true}),
    test_name);

// --- Harvester: reads the log, WORKC.FIL, WORKY.FIL and MASTER.FIL; writes
// WORKC.FIL, WORKY.FIL and the new master; deletes the work files ---------

const std::string kHarvestKeys = "2N";
const std::string kCouldNotReadLog =
    "Error in LOG STRIP program, could not read C:\\QL2FAX\\FAXSEND.LOG";
const std::string kCouldNotAccessWorkc =
    "Error in LOG STRIP program, could not access C:\\TELDROP\\WORKC.FIL";
const std::string kCouldNotAccessMaster =
    "Error in LOG STRIP program, could not access C:\\TELDROP\\MASTER.FIL";
const std::string kSortCouldNotOpen =
    "Error in Sorting routine, could not open C:\\TELDROP\\MASTER.FIL";
const std::string kSortCouldNotOutput =
    "Error in Sorting routine, could not output to C:\\TELDROP\\MASTER.FIL";

// A harvest case: the log and the master in place, then `more`.
std::function<void(testkit::Harness&)> harvest(std::function<void(testkit::Harness&)> more) {
  // `more` runs after the log and master exist, so it can replace either by a directory or a link.
  return [more](testkit::Harness& h) {
    with_log_and_master(h);
    more(h);
  };
}

// Shorthand for a fault injector with no `before` action.
void inject(testkit::Harness& h, FileOp op, const char* file, int err, int nth = 1) {
  h.files.set_fault_injector(fail_nth(op, file, err, nth));
}

// Every case types "2N": menu key 2, then the single key the tool reads.
INSTANTIATE_TEST_SUITE_P(Table, Harvester,
                         ::
                             testing::
                                 Values(FaultCase{"open_log_without_ql2fax",
                                                  harvest([](testkit::Harness& h) {
                                                    // Without QL2FAX, the log's open finds no directory
                                                    // and fails with path_not_found.
                                                    fs::remove_all(h.drive.path("QL2FAX"));
                                                  }),
                                                  kHarvestKeys, Step::harvest_open_log,
                                                  Code::path_not_found, kCouldNotReadLog},
                                        FaultCase{"open_log_that_is_a_directory",
                                                  harvest([](testkit::Harness& h) {
                                                    // make_directory replaces the log harvest() just
                                                    // wrote, so FAXSEND.LOG is a directory when the tool
                                                    // opens it.
                                                    make_directory(h, kLog);
                                                  }),
                                                  kHarvestKeys, Step::harvest_open_log,
                                                  Code::path_file_access_error, kCouldNotReadLog},
                                        FaultCase{"open_log_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    inject(h, FileOp::open, "FAXSEND.LOG", EIO);
                                                  }),
                                                  kHarvestKeys, Step::harvest_open_log,
                                                  Code::disk_media_error, kCouldNotReadLog},
                                        FaultCase{"read_log_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // The first read of the log gets EIO. This is fatal:
                                                    // the program ends with step 304 on row 4.
                                                    inject(h, FileOp::read, "FAXSEND.LOG", EIO);
                                                  }),
                                                  kHarvestKeys, Step::harvest_read_log,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(304), true},
                                        FaultCase{"create_workc_without_teldrop",
                                                  [](testkit::Harness& h) {
                                                    // Only the log is written, and TELDROP is then
                                                    // removed. The first file the tool creates in
                                                    // TELDROP finds no directory.
                                                    h.drive.write(kLog, kLogBytes);
                                                    fs::remove_all(h.drive.path("TELDROP"));
                                                  },
                                                  kHarvestKeys, Step::harvest_create_workc,
                                                  Code::path_not_found, kCouldNotAccessWorkc},
                                        FaultCase{"create_workc_over_a_directory",
                                                  harvest([](testkit::Harness& h) {
                                                    // The directory takes the work file's name before
                                                    // the harvest starts, so its create fails with
                                                    // path_file_access_error.
                                                    make_directory(h, "TELDROP/WORKC.FIL");
                                                  }),
                                                  kHarvestKeys, Step::harvest_create_workc,
                                                  Code::path_file_access_error,
                                                  kCouldNotAccessWorkc},
                                        // A work file is never opened through a link.
                                        FaultCase{"create_workc_over_a_link",
                                                  harvest([](testkit::Harness& h) {
                                                    link_to_dev_full(h, "TELDROP/WORKC.FIL");
                                                  }),
                                                  kHarvestKeys, Step::harvest_create_workc,
                                                  Code::path_file_access_error,
                                                  kCouldNotAccessWorkc},
                                        FaultCase{"write_workc_past_file_size_limit",
                                                  with_log_and_master, kHarvestKeys,
                                                  Step::harvest_close_conversion, Code::disk_full,
                                                  "DISK FULL!", "", true, 1000},
                                        FaultCase{"close_workc_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // EIO on the first close of WORKC.FIL is reported at
                                                    // the conversion's close step and ends the program.
                                                    inject(h, FileOp::close, "WORKC.FIL", EIO);
                                                  }),
                                                  kHarvestKeys, Step::harvest_close_conversion,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(306), true},
                                        FaultCase{"reopen_workc_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // With nth 2, the first open of WORKC.FIL goes
                                                    // through and the second, the reopen, gets EIO.
                                                    inject(h, FileOp::open, "WORKC.FIL", EIO, 2);
                                                  }),
                                                  kHarvestKeys, Step::harvest_open_workc,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(307), true},
                                        FaultCase{"read_workc_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // The first read of WORKC.FIL fails. The fatal
                                                    // screen names step 309.
                                                    inject(h, FileOp::read, "WORKC.FIL", EIO);
                                                  }),
                                                  kHarvestKeys, Step::harvest_read_workc,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(309), true},
                                        FaultCase{
                                            "create_worky_over_a_directory",
                                            harvest(
                                                [](testkit::Harness& h) {
                                                  // WORKY.FIL create failures show the general path
                                                  // message, not a message naming the file as the
                                                  // WORKC.FIL cases do.
                                                  make_directory(h, "TELDROP/WORKY.FIL");
                                                }),
                                            kHarvestKeys, Step::harvest_create_worky,
                                            Code::path_file_access_error,
                                            "Path or file could not be found."},
                                        FaultCase{
                                            "create_worky_over_a_link", harvest([](testkit::Harness& h) {
                                              link_to_dev_full(h, "TELDROP/WORKY.FIL");
                                            }),
                                            kHarvestKeys, Step::harvest_create_worky,
                                            Code::path_file_access_error,
                                            "Path or file could not be found."},
                                        FaultCase{"delete_workc_that_vanished",
                                                  harvest([](testkit::Harness& h) {
                                                    // The path is computed now and captured by value,
                                                    // because `before` runs later inside the tool's
                                                    // remove.
                                                    const fs::path workc =
                                                        h.drive.path("TELDROP/WORKC.FIL");
                                                    // err 0: `before` deletes WORKC.FIL and the remove
                                                    // then goes ahead against a missing file, which must
                                                    // come out as file_not_found.
                                                    h.files.set_fault_injector(
                                                        fail_nth(FileOp::remove, "WORKC.FIL", 0, 1,
                                                                 [workc] { fs::remove(workc); }));
                                                  }),
                                                  kHarvestKeys, Step::harvest_delete_workc,
                                                  Code::file_not_found, "Could not find file!"},
                                        FaultCase{
                                            "delete_workc_refused",
                                            harvest([](testkit::Harness& h) {
                                              // EACCES refuses the remove, so WORKC.FIL stays and
                                              // the failure is path_file_access_error.
                                              inject(h, FileOp::remove, "WORKC.FIL", EACCES);
                                            }),
                                            kHarvestKeys, Step::harvest_delete_workc,
                                            Code::path_file_access_error,
                                            "Path or file could not be found."},
                                        FaultCase{
                                            "open_worky_that_vanished", harvest([](testkit::Harness& h) {
                                              const fs::path worky =
                                                  h.drive.path("TELDROP/WORKY.FIL");
                                              // The second open of WORKY.FIL finds the file
                                              // deleted just before by `before`, and the open
                                              // proceeds into file_not_found.
                                              h.files.set_fault_injector(
                                                  fail_nth(FileOp::open, "WORKY.FIL", 0, 2,
                                                           [worky] { fs::remove(worky); }));
                                            }),
                                            kHarvestKeys,
                                            Step::update_open_worky, Code::file_not_found,
                                            "Could not find file!"},
                                        FaultCase{"open_master_that_is_a_directory",
                                                  harvest([](testkit::Harness& h) {
                                                    // MASTER.FIL becomes a directory holding KEEP, and
                                                    // its snapshot stays "<directory>" after the run.
                                                    make_directory(h, kMaster);
                                                  }),
                                                  kHarvestKeys, Step::update_open_master,
                                                  Code::path_file_access_error,
                                                  kCouldNotAccessMaster},
                                        FaultCase{
                                            "open_master_media_error",
                                            harvest([](testkit::Harness& h) {
                                              // EIO on the first open of MASTER.FIL during the
                                              // update step. The program waits rather than ends,
                                              // and the earlier master must be unchanged.
                                              inject(h, FileOp::open, "MASTER.FIL", EIO);
                                            }),
                                            kHarvestKeys,
                                            Step::update_open_master, Code::disk_media_error,
                                            kCouldNotAccessMaster},
                                        FaultCase{"read_record_past_the_end",
                                                  [](testkit::Harness& h) {
                                                    with_master(h);
                                                    // The sample log plus one extra line leads the
                                                    // update's read of a WORKY.FIL record past its end.
                                                    h.drive.write(kLog, kLogBytes + "one\ttwo\r\n");
                                                  },
                                                  kHarvestKeys, Step::update_read_record,
                                                  Code::input_past_end,
                                                  "Error in format of WORKY.FIL"},
                                        FaultCase{"open_worky_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // The first read of WORKY.FIL is charged to its open
                                                    // step, since the read-ahead reads as the file
                                                    // opens.
                                                    inject(h, FileOp::read, "WORKY.FIL", EIO);
                                                  }),
                                                  kHarvestKeys, Step::update_open_worky,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(401), true},
                                        FaultCase{"read_worky_media_error",
                                                  [](testkit::Harness& h) {
                                                    with_master(h);
                                                    // kBigLog makes WORKY.FIL outgrow one read-ahead, so
                                                    // the second read, which fails, happens while
                                                    // records are read.
                                                    h.drive.write(kLog, kBigLog);
                                                    inject(h, FileOp::read, "WORKY.FIL", EIO, 2);
                                                  },
                                                  kHarvestKeys, Step::update_read_record,
                                                  Code::disk_media_error,
                                                  "Error in format of WORKY.FIL"},
                                        FaultCase{"close_worky_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // The second close of WORKY.FIL fails; the first
                                                    // passes. The fatal screen names step 406.
                                                    inject(h, FileOp::close, "WORKY.FIL", EIO, 2);
                                                  }),
                                                  kHarvestKeys, Step::update_close,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(406), true},
                                        FaultCase{"delete_worky_refused",
                                                  harvest([](testkit::Harness& h) {
                                                    // EACCES refuses removing WORKY.FIL. The expected
                                                    // message is the shared kCouldNotAccessWorkc text.
                                                    inject(h, FileOp::remove, "WORKY.FIL", EACCES);
                                                  }),
                                                  kHarvestKeys, Step::update_delete_worky,
                                                  Code::path_file_access_error,
                                                  kCouldNotAccessWorkc},
                                        FaultCase{"sort_open_master_that_vanished",
                                                  harvest([](testkit::Harness& h) {
                                                    const fs::path master = h.drive.path(kMaster);
                                                    // The second open of MASTER.FIL finds it deleted by
                                                    // `before`. master_vanishes makes check_fault expect
                                                    // "<missing>" instead of the earlier bytes.
                                                    h.files.set_fault_injector(
                                                        fail_nth(FileOp::open, "MASTER.FIL", 0, 2,
                                                                 [master] { fs::remove(master); }));
                                                  }),
                                                  kHarvestKeys, Step::sort_open_master,
                                                  Code::file_not_found, kSortCouldNotOpen, "",
                                                  false, RLIM_INFINITY, true},
                                        FaultCase{"sort_open_master_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // The first read of MASTER.FIL gets EIO, charged to
                                                    // the sort's open step because the read-ahead reads
                                                    // as the file opens.
                                                    inject(h, FileOp::read, "MASTER.FIL", EIO);
                                                  }),
                                                  kHarvestKeys, Step::sort_open_master,
                                                  Code::disk_media_error, kSortCouldNotOpen},
                                        FaultCase{"sort_read_master_media_error",
                                                  [](testkit::Harness& h) {
                                                    h.drive.write(kLog, kLogBytes);
                                                    // The big master outgrows one read-ahead, so the
                                                    // second read of MASTER.FIL comes during the sort
                                                    // and its failure is fatal.
                                                    with_big_master(h);
                                                    inject(h, FileOp::read, "MASTER.FIL", EIO, 2);
                                                  },
                                                  kHarvestKeys, Step::sort_read_master,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(502), true},
                                        // The probe at the question, the sort's read, then the
                                        // new master.
                                        FaultCase{
                                            "new_master_create_refused",
                                            harvest([](testkit::Harness& h) {
                                              // EACCES on this third open refuses the new master.
                                              // The earlier MASTER.FIL must keep its bytes.
                                              inject(h, FileOp::open, "MASTER.FIL", EACCES, 3);
                                            }),
                                            kHarvestKeys, Step::sort_output_master,
                                            Code::path_file_access_error, kSortCouldNotOutput},
                                        FaultCase{"new_master_on_full_disk",
                                                  harvest([](testkit::Harness& h) {
                                                    // ENOSPC on the first write to a file named
                                                    // MASTER.FIL gives disk_full and ends the program.
                                                    // The earlier master must still be intact.
                                                    inject(h, FileOp::write, "MASTER.FIL", ENOSPC);
                                                  }),
                                                  kHarvestKeys, Step::sort_write_master,
                                                  Code::disk_full, "DISK FULL!", "", true},
                                        FaultCase{"new_master_past_file_size_limit",
                                                  [](testkit::Harness& h) {
                                                    h.drive.write(kLog, kLogBytes);
                                                    // With the big master, the new master crosses the
                                                    // case's file size limit while it is written, giving
                                                    // disk_full.
                                                    h.drive.write(kMaster, kBigMaster);
                                                  },
                                                  kHarvestKeys, Step::sort_write_master,
                                                  Code::disk_full, "DISK FULL!", "", true, 100000},
                                        FaultCase{"new_master_sync_media_error",
                                                  harvest([](testkit::Harness& h) {
                                                    // A failing sync of the new master is fatal, and
                                                    // MASTER.FIL must still hold its earlier bytes.
                                                    inject(h, FileOp::sync, "MASTER.FIL", EIO);
                                                  }),
                                                  kHarvestKeys, Step::sort_write_master,
                                                  Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                                                  general_72(504), true},
                                        FaultCase{"new_master_rename_refused",
                                                  harvest([](testkit::Harness& h) {
                                                    // A refused rename must leave MASTER.FIL as it was.
                                                    // check_fault also expects no ".teldrop-" name left
                                                    // in TELDROP.
                                                    inject(h, FileOp::rename, "MASTER.FIL", EACCES);
                                                  }),
                                                  kHarvestKeys, Step::sort_output_master,
                                                  Code::path_file_access_error,
                                                  kSortCouldNotOutput}),
                         test_name);

// --- Master list converter: reads MASTER.FIL and WORKZ.FIL, writes
// WORKZ.FIL and FAXPHONE.LST, deletes WORKZ.FIL --------------------------

const std::string kMconvCouldNotOpen =
    "Error in Master File Convert program, could not open C:\\TELDROP\\MASTER.FIL";
// Every list-create failure of the master converter shows this message, whatever its code.
const std::string kMconvCouldNotWrite =
    "Error in Master File Convert program, could not write to C:\\TELDROP\\FAXPHONE.LST";

// mconv writes only the small master before `more`. The report table uses it too.
std::function<void(testkit::Harness&)> mconv(std::function<void(testkit::Harness&)> more) {
  return [more](testkit::Harness& h) {
    with_master(h);
    more(h);
  };
}

// Every case types just "3", so the tool run alone through tool_failure_in_child gets no keys.
INSTANTIATE_TEST_SUITE_P(Table, MasterListConverter,
                         ::testing::Values(FaultCase{"open_missing_master",
                                                     [](testkit::Harness&) {}, "3",
                                                     Step::mconv_open_master, Code::file_not_found,
                                                     kMconvCouldNotOpen},
                                           FaultCase{"open_master_that_is_a_directory",
                                                     [](testkit::Harness& h) {
                                                       make_directory(h, kMaster);
                                                     },
                                                     "3", Step::mconv_open_master,
                                                     Code::path_file_access_error,
                                                     kMconvCouldNotOpen},
                                           FaultCase{"open_master_without_teldrop",
                                                     [](testkit::Harness& h) {
                                                       // With TELDROP gone, the converter's very first open
                                                       // fails with path_not_found.
                                                       fs::remove_all(h.drive.path("TELDROP"));
                                                     },
                                                     "3", Step::mconv_open_master,
                                                     Code::path_not_found, kMconvCouldNotOpen},
                                           FaultCase{"open_master_media_error",
                                                     mconv([](testkit::Harness& h) {
                                                       // EIO on the first read still counts as the open
                                                       // step, since the read-ahead happens at open.
                                                       inject(h, FileOp::read, "MASTER.FIL", EIO);
                                                     }),
                                                     "3", Step::mconv_open_master,
                                                     Code::disk_media_error, kMconvCouldNotOpen},
                                           FaultCase{"create_workz_over_a_directory",
                                                     mconv([](testkit::Harness& h) {
                                                       // A directory named WORKZ.FIL makes the work file's
                                                       // create fail with the general path message.
                                                       make_directory(h, "TELDROP/WORKZ.FIL");
                                                     }),
                                                     "3", Step::mconv_create_workz,
                                                     Code::path_file_access_error,
                                                     "Path or file could not be found."},
                                           FaultCase{"read_first_line_of_empty_master",
                                                     [](testkit::Harness& h) {
                                                       // An empty master fails at its first line with
                                                       // input_past_end, not at the open.
                                                       h.drive.write(kMaster, "");
                                                     },
                                                     "3", Step::mconv_read_first_line,
                                                     Code::input_past_end,
                                                     "Error in format of MASTER.FIL"},
                                           FaultCase{
                                               "read_master_media_error",
                                               [](testkit::Harness& h) {
                                                 with_big_master(h);
                                                 // Only the big master needs a second read. Failing
                                                 // it mid-conversion is fatal with step 604.
                                                 inject(h, FileOp::read, "MASTER.FIL", EIO, 2);
                                               },
                                               "3", Step::mconv_read_line, Code::disk_media_error,
                                               "FATAL DISK DAMAGE!:STOP", general_72(604), true},
                                           FaultCase{"create_workz_over_a_link",
                                                     mconv([](testkit::Harness& h) {
                                                       link_to_dev_full(h, "TELDROP/WORKZ.FIL");
                                                     }),
                                                     "3", Step::mconv_create_workz,
                                                     Code::path_file_access_error,
                                                     "Path or file could not be found."},
                                           FaultCase{"write_workz_past_file_size_limit",
                                                     with_big_master, "3", Step::mconv_write_workz,
                                                     Code::disk_full, "DISK FULL!", "", true,
                                                     20000},
                                           FaultCase{"close_workz_media_error",
                                                     mconv([](testkit::Harness& h) {
                                                       // EIO on closing WORKZ.FIL gives the same fatal
                                                       // screen and step 606 as closing the list.
                                                       inject(h, FileOp::close, "WORKZ.FIL", EIO);
                                                     }),
                                                     "3", Step::mconv_close, Code::disk_media_error,
                                                     "FATAL DISK DAMAGE!:STOP", general_72(606),
                                                     true},
                                           FaultCase{"open_workz_that_vanished",
                                                     mconv([](testkit::Harness& h) {
                                                       const fs::path workz =
                                                           h.drive.path("TELDROP/WORKZ.FIL");
                                                       // The second open of WORKZ.FIL finds it deleted by
                                                       // `before`, so reopening the work file gives
                                                       // file_not_found.
                                                       h.files.set_fault_injector(fail_nth(
                                                           FileOp::open, "WORKZ.FIL", 0, 2,
                                                           [workz] { fs::remove(workz); }));
                                                     }),
                                                     "3", Step::mconv_open_workz,
                                                     Code::file_not_found, "Could not find file!"},
                                           FaultCase{
                                               "create_list_over_a_directory",
                                               mconv([](testkit::Harness& h) {
                                                 // A directory in place of FAXPHONE.LST refuses the
                                                 // list's create, and the earlier list is gone before
                                                 // the run.
                                                 make_directory(h, "TELDROP/FAXPHONE.LST");
                                               }),
                                               "3",
                                               Step::mconv_create_list, Code::path_file_access_error,
                                               kMconvCouldNotWrite},
                                           FaultCase{"read_record_past_the_end",
                                                     [](testkit::Harness& h) {
                                                       // One extra line after the sample master leads a
                                                       // WORKZ.FIL record read past its end. Row 2 carries
                                                       // the step number itself.
                                                       h.drive.write(
                                                           kMaster,
                                                           kMasterBytes + "476-9999,a,b\r\n");
                                                     },
                                                     "3", Step::mconv_read_record,
                                                     Code::input_past_end,
                                                     "Unexpected file format error!  609"},
                                           FaultCase{"read_workz_media_error",
                                                     [](testkit::Harness& h) {
                                                       with_big_master(h);
                                                       // The big master makes WORKZ.FIL large enough that a
                                                       // second read of it happens, and that read gets EIO.
                                                       inject(h, FileOp::read, "WORKZ.FIL", EIO, 2);
                                                     },
                                                     "3", Step::mconv_read_record,
                                                     Code::disk_media_error,
                                                     "FATAL DISK DAMAGE!:STOP", general_72(609),
                                                     true},
                                           FaultCase{"create_list_over_a_device",
                                                     mconv([](testkit::Harness& h) {
                                                       // The link to /dev/full refuses the list's create.
                                                       // The snapshot of FAXPHONE.LST is "<device>" both
                                                       // before and after.
                                                       link_to_dev_full(h, "TELDROP/FAXPHONE.LST");
                                                     }),
                                                     "3", Step::mconv_create_list,
                                                     Code::path_file_access_error,
                                                     "Error in Master File Convert program, could "
                                                     "not write to C:\\TELDROP\\FAXPHONE.LST"},
                                           FaultCase{"write_list_past_file_size_limit",
                                                     with_big_master, "3", Step::mconv_write_entry,
                                                     Code::disk_full, "DISK FULL!", "", true,
                                                     kBigMaster.size() + 100},
                                           FaultCase{
                                               "close_list_media_error",
                                               mconv([](testkit::Harness& h) {
                                                 inject(h, FileOp::close, "FAXPHONE.LST", EIO);
                                               }),
                                               "3", Step::mconv_close, Code::disk_media_error,
                                               "FATAL DISK DAMAGE!:STOP", general_72(606), true},
                                           FaultCase{"delete_workz_refused",
                                                     mconv([](testkit::Harness& h) {
                                                       // list_complete: the fault comes after the new list
                                                       // is in place, so check_fault wants its last four
                                                       // bytes NUL instead of the earlier list.
                                                       inject(h, FileOp::remove, "WORKZ.FIL",
                                                              EACCES);
                                                     }),
                                                     "3", Step::mconv_delete_workz,
                                                     Code::path_file_access_error,
                                                     "Path or file could not be found.", "", false,
                                                     RLIM_INFINITY, false, true}),
                         test_name);

// --- Typed list converter: reads TYPED.LST, writes FAXPHONE.LST -----------

const std::string kTconvCouldNotRead =
    "Error in Typed Convert program, could not read C:\\TELDROP\\TYPED.LST";
// Every list-create failure of the typed converter shows this message.
const std::string kTconvList =
    "Error in Typed Convert program, could not read C:\\TELDROP\\FAXPHONE.LST";

// tconv writes the small typed list before `more`.
std::function<void(testkit::Harness&)> tconv(std::function<void(testkit::Harness&)> more) {
  return [more](testkit::Harness& h) {
    h.drive.write(kTyped, kTypedBytes);
    more(h);
  };
}

// Every case types "4Y": menu key 4, then the one key the converter reads.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedListConverter,
    ::testing::Values(
        FaultCase{"open_missing_typed_list", [](testkit::Harness&) {}, "4Y", Step::tconv_open_typed,
                  Code::file_not_found, kTconvCouldNotRead},
        FaultCase{"open_typed_list_that_is_a_directory",
                  [](testkit::Harness& h) { make_directory(h, kTyped); }, "4Y",
                  Step::tconv_open_typed, Code::path_file_access_error, kTconvCouldNotRead},
        FaultCase{"open_typed_list_without_teldrop",
                  [](testkit::Harness& h) { fs::remove_all(h.drive.path("TELDROP")); }, "4Y",
                  Step::tconv_open_typed, Code::path_not_found, kTconvCouldNotRead},
        FaultCase{"open_typed_list_media_error",
                  tconv([](testkit::Harness& h) { inject(h, FileOp::open, "TYPED.LST", EIO); }),
                  "4Y", Step::tconv_open_typed, Code::disk_media_error, kTconvCouldNotRead},
        FaultCase{"create_list_over_a_directory",
                  tconv([](testkit::Harness& h) { make_directory(h, "TELDROP/FAXPHONE.LST"); }),
                  "4Y", Step::tconv_create_list, Code::path_file_access_error, kTconvList},
        FaultCase{"create_list_media_error",
                  tconv([](testkit::Harness& h) { inject(h, FileOp::open, "FAXPHONE.LST", EIO); }),
                  "4Y", Step::tconv_create_list, Code::disk_media_error, kTconvList},
        FaultCase{"read_record_past_the_end",
                  [](testkit::Harness& h) { h.drive.write(kTyped, "476-0100,Jones\r\n476-0200,"); },
                  "4Y", Step::tconv_read_record, Code::input_past_end,
                  "Error in format of TYPED.LST see: 476-0200  Jones"},
        FaultCase{"read_typed_list_media_error",
                  [](testkit::Harness& h) {
                    // kBigTyped needs more than one read, so the second read fails mid-list. Row 2
                    // is matched by prefix because the record it shows depends on where the read
                    // stopped.
                    h.drive.write(kTyped, kBigTyped);
                    inject(h, FileOp::read, "TYPED.LST", EIO, 2);
                  },
                  "4Y", Step::tconv_read_record, Code::disk_media_error,
                  "Error in format of TYPED.LST see: *"},
        FaultCase{"create_list_over_a_device",
                  tconv([](testkit::Harness& h) { link_to_dev_full(h, "TELDROP/FAXPHONE.LST"); }),
                  "4Y", Step::tconv_create_list, Code::path_file_access_error, kTconvList},
        FaultCase{"write_list_past_file_size_limit",
                  [](testkit::Harness& h) { h.drive.write(kTyped, kBigTyped); }, "4Y",
                  Step::tconv_write_entry, Code::disk_full, "DISK FULL!", "", true, 70000},
        FaultCase{"close_list_media_error",
                  tconv([](testkit::Harness& h) { inject(h, FileOp::close, "FAXPHONE.LST", EIO); }),
                  "4Y", Step::tconv_close, Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                  general_72(705), true}),
    test_name);

// --- Report printer: reads MASTER.FIL, writes REPORT.TXT ------------------

const std::string kReportOpen =
    "Error in Report Print program, could not write to C:\\TELDROP\\MASTER.FIL";
// The open failure's message and the create failure's message below name different files.
const std::string kReportCreate =
    "Error in Report Print program, could not open file C:\\TELDROP\\REPORT.TXT";

// The report printer types just "5". Cases that need a master reuse mconv.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportPrinter,
    ::testing::Values(
        FaultCase{"open_missing_master", [](testkit::Harness&) {}, "5", Step::report_open_master,
                  Code::file_not_found, kReportOpen},
        FaultCase{"open_master_that_is_a_directory",
                  [](testkit::Harness& h) { make_directory(h, kMaster); }, "5",
                  Step::report_open_master, Code::path_file_access_error, kReportOpen},
        FaultCase{"open_master_without_teldrop",
                  [](testkit::Harness& h) { fs::remove_all(h.drive.path("TELDROP")); }, "5",
                  Step::report_open_master, Code::path_not_found, kReportOpen},
        FaultCase{"open_master_media_error",
                  mconv([](testkit::Harness& h) { inject(h, FileOp::read, "MASTER.FIL", EIO); }),
                  "5", Step::report_open_master, Code::disk_media_error, kReportOpen},
        FaultCase{"create_report_over_a_directory",
                  mconv([](testkit::Harness& h) { make_directory(h, "TELDROP/REPORT.TXT"); }), "5",
                  Step::report_create_report, Code::path_file_access_error, kReportCreate},
        FaultCase{"read_record_media_error",
                  [](testkit::Harness& h) {
                    with_big_master(h);
                    // The big master needs a second read. Its EIO shows the format message and
                    // waits instead of ending.
                    inject(h, FileOp::read, "MASTER.FIL", EIO, 2);
                  },
                  "5", Step::report_read_record, Code::disk_media_error,
                  "Error in format of MASTER.FIL"},
        FaultCase{"create_report_over_a_device",
                  mconv([](testkit::Harness& h) { link_to_dev_full(h, "TELDROP/REPORT.TXT"); }),
                  "5", Step::report_create_report, Code::path_file_access_error, kReportCreate},
        FaultCase{"write_report_past_file_size_limit", with_big_master, "5", Step::report_write,
                  Code::disk_full, "DISK FULL!", "", true, 50000},
        FaultCase{"close_report_media_error",
                  mconv([](testkit::Harness& h) { inject(h, FileOp::close, "REPORT.TXT", EIO); }),
                  "5", Step::report_close, Code::disk_media_error, "FATAL DISK DAMAGE!:STOP",
                  general_72(805), true}),
    test_name);

// Killed while the error screen waits, the program has lost nothing: every
// file the abandoned tool had open already holds exactly what it wrote.
// Here the master list converter has written most of a 64 KiB block of
// WORKZ.FIL line by line when reading MASTER.FIL fails.
TEST(ErrorScreen, KilledWhileItWaitsLosesNothingWritten) {
  testkit::Harness h;
  h.drive.write(kMaster, kBigMaster);
  // The second read of MASTER.FIL is refused, by which point the converter has written much of
  // WORKZ.FIL.
  h.files.set_fault_injector(fail_nth(FileOp::read, "MASTER.FIL", EACCES, 2));
  h.terminal.type("3");
  // The run happens in a fork so its state at the prompt can be abandoned with _exit, skipping
  // every cleanup.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      h.session.run_menu();
    } catch (const testkit::ScriptExhausted&) {
      // The restart prompt waits: the kill comes now, before any cleanup.
      _exit(h.row(2) == "Path or file could not be found." ? 0 : 2);
    } catch (...) {
    }
    // A normal return or any other exception gives 3, which the parent reports as not at the
    // prompt.
    _exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "not at the restart prompt";

  // WORKZ.FIL: the first lines of the master with consecutive repeats of a
  // FAX # dropped, each whole, as many as the first block's lines less the
  // one still held.
  std::vector<std::string> kept;
  std::size_t at = 0;
  // Each "\r\n"-ended line is kept unless its text before the first comma equals that of the last
  // kept line: "A,1", "A,2", "B,3" keeps "A,1" and "B,3".
  for (std::size_t end; (end = kBigMaster.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = kBigMaster.substr(at, end - at);
    if (kept.empty() ||
        line.substr(0, line.find(',')) != kept.back().substr(0, kept.back().find(',')))
      kept.push_back(line);
  }
  // Read in the parent: the child's writes went to the drive, not to the parent's copy of the
  // harness.
  const std::string workz = h.drive.read("TELDROP/WORKZ.FIL");
  EXPECT_GT(workz.size(), 60000u);
  std::string expected;
  for (const std::string& line : kept) {
    // Whole lines are added until the text is as long as WORKZ.FIL, so equality also proves
    // WORKZ.FIL ends on a line end.
    if (expected.size() >= workz.size()) break;
    expected += line + "\r\n";
  }
  EXPECT_EQ(workz, expected);
}

// The runner sees a normal run through to its closing prompt, so a fault
// case that waits is waiting because of its fault.
TEST(FaultKit, FaultFreeReportWaitsAtItsClosingPrompt) {
  testkit::Harness h;
  h.drive.write(kMaster, "476-0100,a,b,96,c,d,O,e,f\r\n");
  // Step{} and Code{} are value-initialised. run_in_child uses only the case's keys and file size
  // limit.
  FaultCase c{"none", [](testkit::Harness&) {}, "5", runtime::Step{}, runtime::Code{}, "", "",
              false};
  const Outcome o = run_in_child(h, c);
  // -1: the run waits for a key rather than ending.
  EXPECT_EQ(o.status, -1);
  EXPECT_EQ(o.rows[4], "......Report Done!......");
  // This closing prompt ends in a full stop, unlike the error screen's, so check_fault's prompt
  // search would not take it.
  EXPECT_EQ(o.rows[6], "Press 'Y' to Continue.");
}

}  // namespace

}  // namespace reliability
