// Who may do what in a shared folder: a colleague's rights judged by the
// permission bits and the groups the system knows; files made from others
// no more readable than they are.
#include "runtime/Trust.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace {

using runtime::Right;

// Accounts every Debian system has: daemon (1, group daemon 1) and bin (2).
constexpr uid_t kDaemon = 1;
constexpr gid_t kDaemonGroup = 1;
constexpr uid_t kBin = 2;

struct stat with_mode(uid_t uid, gid_t gid, mode_t mode) {
  struct stat st {};
  st.st_uid = uid;
  st.st_gid = gid;
  st.st_mode = S_IFREG | mode;
  return st;
}

// A user's rights: the owner and root always; a member of the file's group
// by the group bits (bin's file of group daemon, for daemon); others by the
// others' bits; an access control list leaves only the others' bits to
// anyone but the owner.
TEST(Trust, RightsFollowBitsOwnerAndKnownGroups) {
  struct Case {
    struct stat st;
    uid_t who;
    bool acl;
    Right right;
    bool may;
  };
  const Case cases[] = {
      {with_mode(kBin, kDaemonGroup, 0660), kDaemon, false, Right::write, true},
      {with_mode(kBin, kDaemonGroup, 0640), kDaemon, false, Right::write, false},
      {with_mode(kBin, kDaemonGroup, 0640), kDaemon, false, Right::read, true},
      {with_mode(kBin, kDaemonGroup, 0660), kDaemon, true, Right::write, false},
      {with_mode(kBin, 4321, 0606), kDaemon, true, Right::write, true},
      {with_mode(kBin, 4321, 0660), kDaemon, false, Right::read, false},
      {with_mode(kDaemon, 4321, 0400), kDaemon, false, Right::write, true},
      {with_mode(kBin, 4321, 0000), 0, false, Right::write, true},
      {with_mode(kBin, kDaemonGroup, 0660), 60999, false, Right::read, false},  // no account
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.who) + " on mode " + std::to_string(c.st.st_mode & 0777));
    EXPECT_EQ(runtime::user_may(c.who, c.st, c.acl, c.right), c.may);
  }
  // A sticky group folder: new names and one's own, not a colleague's.
  struct stat dir = with_mode(0, kDaemonGroup, 01770);
  dir.st_mode = S_IFDIR | 01770;
  const struct stat daemons = with_mode(kDaemon, kDaemonGroup, 0644);
  const struct stat bins = with_mode(kBin, kDaemonGroup, 0644);
  EXPECT_TRUE(runtime::user_may_change_in(kDaemon, dir, false, nullptr));
  EXPECT_TRUE(runtime::user_may_change_in(kDaemon, dir, false, &daemons));
  EXPECT_FALSE(runtime::user_may_change_in(kDaemon, dir, false, &bins));
  dir.st_mode = S_IFDIR | 0770;
  EXPECT_TRUE(runtime::user_may_change_in(kDaemon, dir, false, &bins));
  EXPECT_FALSE(runtime::user_may_change_in(kBin, dir, false, nullptr)) << "not in the group";
  EXPECT_EQ(runtime::user_label(kDaemon), "user daemon (1)");
  EXPECT_EQ(runtime::user_label(60999), "user 60999");
}

// A file made from others lets no one read it whom one of them keeps out:
// group bits only for the group they were given to.
TEST(Trust, PrivacyKeepsTheLeastReadable) {
  const mode_t mask = ::umask(022);
  runtime::Privacy open;
  EXPECT_EQ(open.mode_for(7), 0644u);
  runtime::Privacy p;
  p.limit_to(with_mode(0, 7, 0664), false);
  EXPECT_EQ(p.mode_for(7), 0644u);
  EXPECT_EQ(p.mode_for(8), 0604u);
  p.limit_to(with_mode(0, 7, 0640), false);
  EXPECT_EQ(p.mode_for(7), 0640u);
  p.limit_to(with_mode(0, 8, 0660), false);
  EXPECT_EQ(p.mode_for(7), 0600u);
  ::umask(mask);
}

}  // namespace
