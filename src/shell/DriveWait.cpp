/*
 * Builds the two busy-drive texts and draws one of them. drive_wait_text is the screen notice,
 * always padded or cut to 79 characters. drive_held_text is a command's line, which has no width
 * limit. DriveWaitNotice saves the screen on its first waiting call and redraws the notice in
 * yellow on red at the start of row 24 on each call. A call with waiting false puts the saved
 * screen back and forgets it.
 */
#include "shell/DriveWait.h"

#include <string>
#include <string_view>

#include "runtime/Text.h"

namespace shell {

namespace {

using runtime::LockHolder;

constexpr int kNoticeRow = 24;
constexpr std::size_t kNoticeWidth = 79;  // column 80 of row 24 would scroll
// Its 39 characters leave 40 for the folder in a 79-character notice.
constexpr std::string_view kLead = "Waiting: another teldrop is working in ";
constexpr std::string_view kCut = "...";

// What the holder is doing, in full.
std::string doing(const LockHolder& holder) {
  if (holder.answering) {
    if (holder.tool.empty()) return "waiting for an answer";
    return "waiting for an answer at the " + holder.tool + "'s question";
  }
  // Not answering and no tool gives an empty text, so the notice and the command line add no doing
  // part.
  return holder.tool.empty() ? "" : "running the " + holder.tool;
}

// The same, short enough for the notice.
std::string short_doing(const LockHolder& holder) {
  if (holder.answering && !holder.tool.empty()) return "at the " + holder.tool + "'s question";
  return doing(holder);
}

// The notice naming the holder, with its since text `since`.
std::string holder_notice(const LockHolder& holder, const std::string& since) {
  std::string text = "Waiting for ";
  text += holder.user.empty() ? "another teldrop" : holder.user;
  if (!holder.process.empty()) text += " (pid " + holder.process + ")";
  if (const std::string what = short_doing(holder); !what.empty()) text += ", " + what;
  if (!since.empty()) text += " since " + since;
  return text;
}

}  // namespace

std::string drive_wait_text(const std::filesystem::path& folder, const LockHolder& holder,
                            const std::string& today) {
  std::string text;
  if (holder.known()) {
    // A holder since today shows its time; an earlier one its date and
    // time, or its date alone when both do not fit.
    const std::size_t space = holder.since.find(' ');
    const std::string date = holder.since.substr(0, space);
    const std::string time = space == std::string::npos ? "" : holder.since.substr(space + 1);
    text = holder_notice(holder, date == today ? time : holder.since);
    // If the full since text makes the notice too long, the date alone is tried, but only for a
    // holder from an earlier day.
    if (text.size() > kNoticeWidth && date != today) text = holder_notice(holder, date);
    // Still too long: keep 76 characters and end with "...", which makes exactly 79.
    if (text.size() > kNoticeWidth) text = text.substr(0, kNoticeWidth - kCut.size()) + "...";
  } else {
    std::string where = runtime::visible(folder.string());
    const std::size_t room = kNoticeWidth - kLead.size();
    // A folder of 50 characters keeps its last 37 after "...", so it fills the 40 left after the
    // lead.
    if (where.size() > room) where = "..." + where.substr(where.size() - (room - kCut.size()));
    text = kLead;
    text += where;
  }
  // Short texts are padded with blanks so the red bar covers the whole notice width.
  text.resize(kNoticeWidth, ' ');
  return text;
}

std::string drive_held_text(const std::filesystem::path& folder, const LockHolder& holder) {
  std::string text = "another teldrop is working in " + runtime::visible(folder.string());
  if (!holder.known()) return text;
  std::string parts;
  auto add = [&parts](const std::string& part) {
    if (part.empty()) return;
    parts += parts.empty() ? ": " : ", ";
    parts += part;
  };
  add(holder.user);
  if (!holder.process.empty()) add("process " + holder.process);
  add(doing(holder));
  if (!holder.since.empty()) add("since " + holder.since);
  return text + parts;
}

void DriveWaitNotice::operator()(const std::filesystem::path& folder, bool waiting,
                                 const LockHolder& holder) {
  // The drive is free: the screen from before the first notice comes back, and saved_ is cleared
  // for the next wait.
  if (!waiting) {
    if (saved_) con_.screen() = *saved_;
    saved_.reset();
    con_.present();
    return;
  }
  // Saved only once, so repeated notices never overwrite the screen that will be restored.
  if (!saved_) saved_ = con_.screen();
  con_.set_colours(console::yellow, console::red);
  con_.place_cursor(kNoticeRow, 1);
  con_.print(drive_wait_text(folder, holder, runtime::date_text(con_.local_time())));
  con_.present();
}

}  // namespace shell
