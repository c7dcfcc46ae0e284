// The standard descriptors and what the program writes to them.
//
// A program started with descriptor 0, 1 or 2 closed would hand that number
// to the first file it opens (the drive's lock file, a work file), and a
// message meant for the user would land in that file. So the program first
// puts /dev/null on each closed one, opened for reading only: a read there
// finds nothing, and a write fails (EBADF) as it would on the closed
// descriptor, so output that is lost is still noticed.
//
// OutputStream writes standard output or error in full (EINTR and short
// writes taken care of, as gnulib's full_write) and remembers the first
// failure, so a full disk, a closed descriptor or a reader that went away
// can never end the program with status 0 (as coreutils' close_stdout).
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace runtime {

// Put /dev/null, read only, on each of descriptors 0, 1 and 2 that is closed.
void open_standard_descriptors() noexcept;

class OutputStream : public std::ostream {
 public:
  explicit OutputStream(int fd);
  ~OutputStream() override;
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Write what is held, then close the descriptor (where a file system that
  // writes late reports its failure). The first errno met; 0 when all was
  // written.
  int finish();

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd) : fd_(fd) {}
    int fd() const { return fd_; }
    int error() const { return error_; }
    void set_error(int error) {
      if (error_ == 0) error_ = error;
    }
    // Hand everything held to the descriptor; false once a write failed.
    bool write_out();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return write_out() ? 0 : -1; }

   private:
    int fd_;
    int error_ = 0;
    std::string pending_;
  };

  Buffer buffer_;
  bool finished_ = false;
};

}  // namespace runtime
