#include "shell/DriveWait.h"

#include <string>

namespace shell {

namespace {

constexpr int kNoticeRow = 24;
constexpr std::size_t kNoticeWidth = 79;  // column 80 of row 24 would scroll
constexpr std::string_view kLead = "Waiting: another teldrop is working in ";

}  // namespace

std::string drive_wait_text(const std::filesystem::path& folder) {
  std::string where = folder.string();
  const std::size_t room = kNoticeWidth - kLead.size();
  if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
  std::string text(kLead);
  text += where;
  text.resize(kNoticeWidth, ' ');
  return text;
}

void DriveWaitNotice::operator()(const std::filesystem::path& folder, bool waiting) {
  if (!waiting) {
    if (saved_) con_.screen() = *saved_;
    saved_.reset();
    con_.present();
    return;
  }
  if (!saved_) saved_ = con_.screen();
  con_.set_colours(console::yellow, console::red);
  con_.place_cursor(kNoticeRow, 1);
  con_.print(drive_wait_text(folder));
  con_.present();
}

}  // namespace shell
