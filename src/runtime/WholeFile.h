// All-or-nothing replacement of a file that people or the fax program read
// (the dial list, the master file, the report).
//
// New content is written to an unnamed file in the directory of the name
// (a hidden named one where the file system has no unnamed files). Only a
// commit puts it under the name; abandoning it leaves the old file, or no
// file, exactly as it was. At every moment a reader finds the old content or
// the new content, never a mix, whatever fails or is killed:
//
// - Rename: the new content is fsynced, named, and renamed over the name;
//   the directory is fsynced. Used when that keeps the file's identity: the
//   name is not a symbolic link, the file has no other hard link, and its
//   owner, group and mode can be given to the new content.
// - Copy in place, for every other case (a symbolic link, hard links, a
//   colleague's file in a shared or sticky folder): the new content is
//   fsynced and named as a journal beside the name, the directory fsynced;
//   then the content is copied into the existing file (following links),
//   the file cut to its length and fsynced, and the journal removed. A kill
//   during the copy leaves the journal; `recover` finishes the copy before
//   anything reads the file again (the drive lock's holder runs it first).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace runtime {

enum class FileOp;

// Returns 0 to let `op` on `path` run, or an errno value to fail it with.
using WholeFileFault = std::function<int(FileOp, const std::filesystem::path&)>;

class WholeFile {
 public:
  // The journal and the named new content of `name`, beside it.
  static std::filesystem::path journal_path(const std::filesystem::path& name);
  static std::filesystem::path new_content_path(const std::filesystem::path& name);

  // Start new content for `name`. 0 or an errno value; EISDIR when the name
  // stands for something other than a regular file.
  int begin(const std::filesystem::path& name);
  int fd() const { return fd_; }
  bool active() const { return fd_ >= 0; }
  // Put the new content (already written through fd()) under the name.
  // 0 or an errno value; on failure the old file is as it was and the new
  // content is gone.
  int commit(const WholeFileFault& fault);
  // Drop the new content; the old file stays as it was.
  void abandon() noexcept;

  // Finish a copy in place that a killed run left behind, and remove named
  // new content that was never committed. 0 or an errno value.
  static int recover(const std::filesystem::path& name);

 private:
  int commit_by_rename(const WholeFileFault& fault, bool& fall_back);
  int commit_in_place(const WholeFileFault& fault);

  std::filesystem::path name_;
  std::filesystem::path named_;  // where the new content has a name, if it has one
  int fd_ = -1;
};

}  // namespace runtime
