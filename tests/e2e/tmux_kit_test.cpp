// The end-to-end kit itself: each Tmux keeps its tmux server's socket in
// its own scratch folder (never in tmux's shared socket folder, where
// killed servers leave theirs) and removes it when it goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/Tmux.h"

namespace {

namespace fs = std::filesystem;

// A session's socket is there while it runs and gone with it, folder and
// all; two sessions never share one.
TEST(TmuxKit, LeavesNoSocketBehind) {
  fs::path sockets[2];
  for (fs::path& socket : sockets) {
    testkit::Tmux t;
    socket = t.socket();
    EXPECT_TRUE(fs::is_socket(socket)) << socket;
    EXPECT_EQ(t.pane_format("#{socket_path}"), socket.string());
  }
  for (const fs::path& socket : sockets) {
    EXPECT_FALSE(fs::exists(socket)) << socket;
    EXPECT_FALSE(fs::exists(socket.parent_path())) << socket.parent_path();
  }
  EXPECT_NE(sockets[0], sockets[1]);
}

// A Tmux that cannot start (no tmux on the PATH) fails with an error, never
// a skip, and leaves no scratch folder behind.
TEST(TmuxKit, NoTmuxFailsAndLeavesNothing) {
  // A temporary folder of the test's own, so other runs do not count.
  std::string own = (fs::temp_directory_path() / "teldrop-kit-XXXXXX").string();
  ASSERT_NE(mkdtemp(own.data()), nullptr);
  const char* old_path = std::getenv("PATH");
  const char* old_tmpdir = std::getenv("TMPDIR");
  const std::string saved_path = old_path ? old_path : "";
  const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", own.c_str(), 1);
  setenv("PATH", "/nonexistent", 1);
  EXPECT_THROW(testkit::Tmux t, std::runtime_error);
  setenv("PATH", saved_path.c_str(), 1);
  if (old_tmpdir) {
    setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_TRUE(fs::is_empty(own)) << own;
  fs::remove_all(own);
}

}  // namespace
