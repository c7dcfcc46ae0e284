// The end-to-end kit itself: each Tmux keeps its tmux server's socket in
// its own scratch folder (never in tmux's shared socket folder, where
// killed servers leave theirs) and removes it when it goes.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
