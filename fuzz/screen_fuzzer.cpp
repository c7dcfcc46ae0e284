// Random operations into an 80x25 screen: colours (out-of-range ones
// included), cursor placement, printed text with any bytes, numbers, line
// ends, scrolls and clears. After every operation the invariants must hold:
// the cursor is on the screen, wrap pending only at row 24 column 80, row 25
// changes only when the screen is cleared, and a failing call changes
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/Screen.h"
#include "runtime/Failure.h"

namespace {

// Takes bytes off the front of the fuzzer's input; zeros once it runs dry.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A value in lo..hi, or nothing when the flag byte says so.
  std::optional<int> maybe(int lo, int hi) {
    if (byte() & 1) return std::nullopt;
    return lo + byte() % (hi - lo + 1);
  }
  std::string text(std::size_t max) {
    const std::size_t n = byte() % (max + 1);
    std::string s;
    for (std::size_t i = 0; i < n && !empty(); ++i) s += static_cast<char>(byte());
    return s;
  }
  long long number() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
    long long n;
    std::memcpy(&n, &v, sizeof n);
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void check(bool ok) {
  if (!ok) std::abort();
}

bool row25_is_blank_in(const console::Screen& s, std::uint8_t attr) {
  for (int c = 1; c <= console::kCols; ++c) {
    if (!(s.at(console::kRows, c) == console::Cell{' ', attr})) return false;
  }
  return true;
}

bool row25_equals(const console::Screen& s, const console::Screen& ref) {
  for (int c = 1; c <= console::kCols; ++c) {
    if (!(s.at(console::kRows, c) == ref.at(console::kRows, c))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  console::Screen screen;
  console::Screen row25_ref = screen;  // holds the row 25 of the last clear
  for (int ops = 0; !in.empty() && ops < 4096; ++ops) {
    const console::Screen before = screen;
    bool cleared = false;
    try {
      switch (in.byte() % 9) {
        case 0: {
          const auto fg = in.maybe(-3, 35), bg = in.maybe(-3, 18), border = in.maybe(-3, 18);
          screen.set_colours(fg, bg, border);
          break;
        }
        case 1: {
          const auto row = in.maybe(-1, 27), col = in.maybe(-1, 82);
          screen.place_cursor(row, col);
          break;
        }
        case 2: {
          const std::string t = in.text(200);
          cleared = t.find('\x0c') != std::string::npos;
          screen.print(t);
          break;
        }
        case 3: {
          const std::string t = in.text(100);
          cleared = t.find('\x0c') != std::string::npos;
          screen.print_unfitted(t);
          break;
        }
        case 4:
          screen.print_number(in.number());
          break;
        case 5:
          screen.line_end();
          break;
        case 6:
          screen.clear();
          cleared = true;
          break;
        case 7:
          screen.scroll_up();
          break;
        default:
          check(screen.take_beeps() >= 0);
          break;
      }
    } catch (const runtime::Failure& f) {
      check(f.code() == runtime::Code::illegal_function_call);
      check(f.step() == runtime::Step::console_call);
      check(screen == before);
    }
    check(screen.cursor_row() >= 1 && screen.cursor_row() <= console::kRows);
    check(screen.cursor_col() >= 1 && screen.cursor_col() <= console::kCols);
    check(console::number(screen.border()) >= 0 && console::number(screen.border()) <= 15);
    if (screen.wrap_pending()) {
      check(screen.cursor_row() == console::kPrintRows && screen.cursor_col() == console::kCols);
    }
    if (cleared) {
      // A clear inside printed text may be followed by more output, which
      // never reaches row 25 either.
      check(row25_is_blank_in(screen, screen.attr()));
      row25_ref = screen;
    } else {
      check(row25_equals(screen, row25_ref));
    }
  }
  return 0;
}
