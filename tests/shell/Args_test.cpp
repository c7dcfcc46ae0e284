// The command line's options of the fax server: --from-hylafax for the
// menu and harvest, and the send command's options and documents.
#include "shell/Args.h"

#include <gtest/gtest.h>

namespace {

using tools::harvest::LogSource;

const std::filesystem::path kCwd = "/home/office";

// Where the harvest reads: the drive's choice, or the transfer log (its
// usual place unless a path follows; a relative path from the current
// folder).
TEST(Args, FromHylafax) {
  struct Case {
    std::vector<std::string> argv;
    LogSource::Kind kind;
    std::string path;
    std::string command;
  };
  const Case cases[] = {
      {{}, LogSource::Kind::drive_setting, "", ""},
      {{"harvest", "--new"}, LogSource::Kind::drive_setting, "", "harvest"},
      {{"--from-hylafax"}, LogSource::Kind::transfer_log, "/var/spool/hylafax/log/xferfaxlog", ""},
      {{"--from-hylafax", "logs/x"}, LogSource::Kind::transfer_log, "/home/office/logs/x", ""},
      {{"--from-hylafax=/srv/x"}, LogSource::Kind::transfer_log, "/srv/x", ""},
      {{"harvest", "--append", "--from-hylafax"},
       LogSource::Kind::transfer_log,
       "/var/spool/hylafax/log/xferfaxlog",
       "harvest"},
      {{"harvest", "--from-hylafax", "/srv/x", "--new"},
       LogSource::Kind::transfer_log,
       "/srv/x",
       "harvest"},
      {{"harvest", "--from-hylafax", "--new"},
       LogSource::Kind::transfer_log,
       "/var/spool/hylafax/log/xferfaxlog",
       "harvest"},
      {{"--from-hylafax", "harvest", "--new"},
       LogSource::Kind::transfer_log,
       "/var/spool/hylafax/log/xferfaxlog",
       "harvest"},
  };
  for (const Case& c : cases) {
    const shell::Args args = shell::parse_args(c.argv, kCwd);
    const std::string what = testing::PrintToString(c.argv);
    EXPECT_EQ(args.error, "") << what;
    EXPECT_EQ(shell::command_word(args.command), c.command) << what;
    const LogSource source = shell::harvest_source(args);
    EXPECT_EQ(source.kind, c.kind) << what;
    EXPECT_EQ(source.path.string(), c.path) << what;
  }
}

// send: --host and --dry-run, documents (after "--" even when they look
// like options); the usual command options.
TEST(Args, Send) {
  const shell::Args args = shell::parse_args(
      {"send", "--host", "fax:4559", "--dry-run", "a.pdf", "--quiet", "--", "-n", "--host"}, kCwd);
  EXPECT_EQ(args.error, "");
  EXPECT_EQ(args.command, shell::Command::send);
  EXPECT_EQ(args.host, "fax:4559");
  EXPECT_TRUE(args.dry_run);
  EXPECT_TRUE(args.quiet);
  EXPECT_EQ(args.operands, (std::vector<std::string>{"a.pdf", "-n", "--host"}));
  EXPECT_EQ(shell::parse_args({"send", "--host=fax", "b.ps"}, kCwd).host, "fax");
}

// Refused command lines, each with its message.
TEST(Args, Errors) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"send"}, "'send' needs at least one DOCUMENT"},
      {{"send", "--host"}, "option '--host' needs a value"},
      {{"send", "--host=", "a"}, "option '--host' needs a host"},
      {{"send", "-n", "a"}, "unrecognized option '-n' for 'send'"},
      {{"send", "--from-hylafax", "a"}, "unrecognized option '--from-hylafax' for 'send'"},
      {{"--from-hylafax", "report"}, "option '--from-hylafax' is for the menu and 'harvest'"},
      {{"--from-hylafax="}, "option '--from-hylafax=' needs a path"},
      {{"report", "--dry-run"}, "unrecognized option '--dry-run' for 'report'"},
      {{"harvest", "--new", "--from-hylafax", "a", "b"}, "'harvest' takes no operand 'b'"},
  };
  for (const auto& [argv, error] : cases)
    EXPECT_EQ(shell::parse_args(argv, kCwd).error, error) << testing::PrintToString(argv);
}

}  // namespace
