/*
 * Builds repeatable sample inputs in three text formats from a count and a seed: a tab-separated
 * send log, a comma-separated typed list and a comma-separated master file. Each generator seeds
 * its own Rng, so the same arguments always give the same bytes. The small helpers draw phone
 * numbers, dates and clock times with two-digit fields, and every generator shares the fixed name,
 * station and document tables. make_send_log remembers every line and call it made so later
 * records can repeat them, and make_master_file collects lines in a set, so its output is sorted
 * and has no duplicate lines.
 */
#include "sample/SampleData.h"

#include <array>
#include <set>
#include <string_view>
#include <vector>

namespace sample {

namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // true with probability p
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& a) {
    return a[below(N)];
  }

 private:
  std::uint64_t state_;
};

constexpr std::array<std::string_view, 12> kNames = {
    "Jones Printing", "Smith Hardware", "Acme Tool Co",    "NAME", "Blue Ridge Feed",
    "Valley Dental",  "Parkway Motors", "Miller and Sons", "NAME", "Roanoke Office",
    "Lee Insurance",  "Shenandoah Inn"};
constexpr std::array<std::string_view, 8> kStations = {
    "JONES PRINTING", "703 555 0143", "SMITH HDW", "ACME TOOL", "",
    "VALLEY DENTAL",  "PKWY MOTORS",  "LEE INS"};
constexpr std::array<std::string_view, 6> kDocs = {"SPRING.FAX", "PRICES.FAX",   "PROMO1",
                                                   "SALE91.FAX", "COVER PRICES", "NEWS"};
constexpr std::array<std::string_view, 12> kOdd = {",",    "\"", "@",  "&",    "(",    ")",
                                                   "\x1a", "\r", "\n", "\x82", "\xe9", "/"};

// Keeps only the last two decimal digits, zero padded: 7 gives "07" and 123 gives "23".
std::string two(std::size_t n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string digits(Rng& rng, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + rng.below(10)));
  return s;
}

// A number in one of the forms the fax program logs.
std::string fax_number(Rng& rng) {
  // All three parts are drawn before the switch, so each form uses the same number of draws and
  // later draws do not depend on which form was chosen.
  const std::string exchange = std::to_string(200 + rng.below(800));
  const std::string line = digits(rng, 4);
  const std::string area = std::to_string(200 + rng.below(800));
  switch (rng.below(6)) {
    // Cases 0 and 1 share a form, so the dashed seven-digit number comes up 2 times in 6.
    case 0:
    case 1:
      return exchange + "-" + line;
    case 2:
      return "1 " + area + " " + exchange + "-" + line;
    case 3:
      return area + exchange + line;
    case 4:
      return "(" + area + ") " + exchange + "-" + line;
    default:
      return exchange + line;
  }
}

std::string date(Rng& rng, char sep) {
  return two(1 + rng.below(12)) + sep + two(1 + rng.below(28)) + sep + "1991";
}

std::string clock_text(Rng& rng, std::size_t max_hours) {
  return two(rng.below(max_hours)) + ":" + two(rng.below(60)) + ":" + two(rng.below(60));
}

void sprinkle(Rng& rng, std::string& field) {
  // An empty field takes the byte at 0; otherwise any of size()+1 positions, the end included.
  const std::size_t at = field.empty() ? 0 : rng.below(field.size() + 1);
  field.insert(at, rng.pick(kOdd));
}

struct Call {
  std::string number;
  std::string station;
  std::string name;
};

}  // namespace

std::string make_send_log(std::size_t n_records, std::uint64_t seed, SendLogOptions options) {
  Rng rng(seed);
  std::vector<Call> dialled;
  std::vector<std::string> lines;
  std::string log;
  for (std::size_t i = 0; i < n_records; ++i) {
    // repeat_share is split evenly between copying a whole earlier line, date and time included,
    // and reusing an earlier call with fresh fields.
    if (!lines.empty() && rng.chance(options.repeat_share / 2)) {
      log += lines[rng.below(lines.size())];
      continue;
    }
    Call call;
    if (!dialled.empty() && rng.chance(options.repeat_share / 2)) {
      call = dialled[rng.below(dialled.size())];
    } else {
      call = {fax_number(rng), std::string(rng.pick(kStations)), std::string(rng.pick(kNames))};
      dialled.push_back(call);
    }
    // A failed record gets speed 0, an empty station, status E and a zero connect time.
    const bool failed = rng.chance(options.failed_share);
    std::array<std::string, 15> f;
    f[0] = date(rng, options.slashes ? '/' : '-');
    f[1] = clock_text(rng, 24);
    f[2] = std::string(rng.pick(kDocs));
    f[3] = std::to_string(1 + rng.below(4));
    f[4] = "0";
    f[5] = std::to_string(rng.below(3));
    f[6] = failed ? "0" : (rng.chance(0.5) ? "96" : "144");
    f[7] = failed ? "" : call.station;
    f[8] = failed ? "E" : "O";
    f[9] = std::to_string(rng.below(4));
    f[10] = "0";
    f[11] = failed ? "00:00:00" : "00:" + two(rng.below(5)) + ":" + two(rng.below(60));
    f[12] = call.name;
    f[13] = std::to_string(rng.below(10));
    f[14] = call.number;
    // Only the station and the name get odd bytes, the name at half the rate; a failed record's
    // empty station still receives one.
    if (options.odd_bytes && rng.chance(options.odd_share)) sprinkle(rng, f[7]);
    if (options.odd_bytes && rng.chance(options.odd_share / 2)) sprinkle(rng, f[12]);
    std::string line;
    // Fifteen fields joined by tabs, each line ending in CRLF.
    for (std::size_t k = 0; k < f.size(); ++k) {
      if (k > 0) line.push_back('\t');
      line += f[k];
    }
    line += "\r\n";
    log += line;
    lines.push_back(std::move(line));
  }
  return log;
}

std::string make_typed_list(std::size_t n, std::uint64_t seed) {
  Rng rng(seed);
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    std::string number = std::to_string(200 + rng.below(800)) + "-" + digits(rng, 4);
    if (rng.chance(0.4)) number = "1 " + std::to_string(200 + rng.below(800)) + " " + number;
    std::string name;
    // One draw in five gives an empty name, one a quoted name with a comma inside, three a plain
    // name.
    switch (rng.below(5)) {
      case 0:
        name = "";
        break;
      case 1:
        name = "\"" + std::string(rng.pick(kNames)) + ", Bob\"";
        break;
      default:
        name = std::string(rng.pick(kNames));
        break;
    }
    out += number + "," + name + "\r\n";
  }
  return out;
}

std::string make_master_file(std::size_t n, std::uint64_t seed) {
  Rng rng(seed);
  std::set<std::string> lines;
  // Repeated lines are absorbed by the set, so the loop keeps drawing until n distinct lines
  // exist.
  while (lines.size() < n) {
    std::string fax = fax_number(rng);
    for (char& c : fax) {
      if (c == '(' || c == ')') c = ' ';
    }
    // After the parentheses become spaces, leading spaces go; a seven-digit "4567890" then becomes
    // "456-7890".
    const std::size_t lead = fax.find_first_not_of(' ');
    fax.erase(0, lead);
    if (fax.size() == 7) fax.insert(3, "-");
    if (fax.size() >= 4 && fax[3] == ' ') fax[3] = '-';
    std::string station(rng.pick(kStations));
    if (station.empty()) station = "NAME";
    lines.insert(fax + "," + date(rng, ' ') + "," + clock_text(rng, 24) + "," +
                 (rng.chance(0.5) ? "96" : "144") + "," + station + ",00:" + two(rng.below(5)) +
                 ":" + two(rng.below(60)) + ",O," + std::string(rng.pick(kNames)) + "," +
                 std::string(rng.pick(kDocs)));
  }
  std::string out;
  // The set iterates in byte order, so the file comes out sorted.
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace sample
