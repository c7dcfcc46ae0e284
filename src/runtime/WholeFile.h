// All-or-nothing replacement of a file that people or the fax program read
// (the dial list, the master file, the report).
//
// New content is written to an unnamed file beside the file it replaces (a
// hidden named one, .NAME.teldrop-new, where the file system has no unnamed
// files; another free name when a colleague's file holds that one). Only a
// commit puts it under the name; abandoning it leaves the old file, or no
// file, exactly as it was. New content is never more readable than the file
// it replaces, nor than the privacy it was started with.
//
// Where the content goes: the name itself, or the file a symbolic link in
// its place leads to, when the link may be trusted (see SharedName.h).
//
// - Rename: the new content is fsynced, named beside the target and renamed
//   over it; the folder is fsynced. Used whenever that keeps the file's
//   identity: no other hard link, and its owner, group, mode and extended
//   attributes (its access control list among them) can be given to the new
//   content, in a folder where the runner and a link's owner may replace
//   names. A symbolic link stays a link: its target is replaced.
// - Copy in place, for the other cases (other hard links, a colleague's file
//   the runner cannot give back to its owner): the target is opened for
//   writing first; then the new content is copied to a journal beside the
//   name (.NAME.teldrop-copy, no more readable than the target), fsynced;
//   then copied into the target, which is cut to its length and fsynced,
//   and the journal removed. A failure before the target is touched removes
//   the journal; a kill or failure during the copy leaves it, and `recover`
//   finishes the copy before anything reads the file again (the drive
//   lock's holder runs it first). Only here can an outside reader see a
//   file part written.
#pragma once

#include <filesystem>
#include <string>

#include "runtime/Fd.h"
#include "runtime/SharedName.h"
#include "runtime/SystemCalls.h"
#include "runtime/Trust.h"

namespace runtime {

class WholeFile {
 public:
  // The journal and the named new content of `name`, beside it.
  static std::filesystem::path journal_path(const std::filesystem::path& name);
  static std::filesystem::path new_content_path(const std::filesystem::path& name);

  WholeFile() = default;
  ~WholeFile() { abandon(); }
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Start new content for `name`, no more readable than `privacy` allows.
  // Refused when the name stands for anything but a regular file or a
  // trusted link to one, or when the file would be copied in place and
  // cannot be written.
  Refusal begin(const std::filesystem::path& name, const Privacy& privacy);
  int fd() const { return fd_.get(); }
  // True when begin found a file to replace.
  bool replaces() const { return replaces_; }
  // Put the new content (already written through fd()) under the name:
  // renamed over it or copied in place (see above). On failure the old
  // file is as it was (or, after a failure during a copy in place, its
  // journal is left for `recover`) and the new content is gone. `calls`
  // may fail its close, sync, rename and the copy's write.
  Refusal commit(const SystemCalls& calls);
  // Drop the new content; the old file stays as it was.
  void abandon() noexcept;

  // Finish a copy in place that a killed run left behind, and remove named
  // new content that was never committed. A journal is trusted only when it
  // is a regular file with one link whose owner could have written the
  // file, and when this process may remove it afterwards; any other is left
  // alone and refused.
  static Refusal recover(const std::filesystem::path& name);

 private:
  int make_content(const std::filesystem::path& dir, const std::string& leaf);
  bool give_identity(const Target& target);
  Refusal commit_by_rename(const Target& target, const SystemCalls& calls, bool& fall_back);
  Refusal commit_in_place(const Target& target, const SystemCalls& calls);

  std::filesystem::path name_;
  std::filesystem::path dir_;    // the folder of the new content
  std::filesystem::path named_;  // where the new content has a name, if it has one
  Privacy privacy_;
  Fd fd_;
  bool replaces_ = false;
};

}  // namespace runtime
