// The transfer log reader.
//
// Session parameters: the server packs the negotiated settings into one
// number. In the layout of current servers (bit 21 or bit 25 set) the
// signalling rate's index is bits 3 to 6; in the older layout it is bits 1
// to 3. The index picks from the V.17/V.34 rates below.
#include "formats/TransferLog.h"

#include <array>
#include <vector>

#include "formats/Paths.h"
#include "runtime/FieldReader.h"

namespace formats {

namespace {

constexpr std::array<int, 14> kRates = {2400,  4800,  7200,  9600,  12000, 14400, 16800,
                                        19200, 21600, 24000, 26400, 28800, 31200, 33600};

// The most of the drive's setting file that is read: its first line.
constexpr std::size_t kSettingBytes = 4096;

constexpr std::uint64_t kNewLayoutBits = (std::uint64_t{1} << 25) | (std::uint64_t{1} << 21);

// Fields by 1-based position in a SEND record of the transfer log.
constexpr int kDateTime = 1;
constexpr int kType = 2;
constexpr int kTag = 6;
constexpr int kNumber = 8;
constexpr int kCsi = 9;
constexpr int kParams = 10;
constexpr int kPages = 11;
constexpr int kConnect = 13;
constexpr int kReason = 14;

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Digits only, at least one, and small enough: the number; otherwise none.
bool parse_number(std::string_view text, std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

bool holds_nonzero_digit(std::string_view text) {
  return text.find_first_of("123456789") != std::string_view::npos;
}

bool holds_non_blank(std::string_view text) {
  return text.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace

std::string unquote_field(std::string_view field) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::string(field);
  field = field.substr(1, field.size() - 2);
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == '"') ++i;
    out.push_back(field[i]);
  }
  return out;
}

std::string send_field_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const char kept = send_log_keeps(b) ? c : ' ';
    if (out.empty() && kept == ' ') continue;
    if (out.size() == runtime::kMaxField) break;
    out.push_back(kept);
  }
  return out;
}

int signalling_rate(std::uint64_t params) {
  const std::uint64_t index =
      (params & kNewLayoutBits) != 0 ? (params >> 3) & 15 : (params >> 1) & 7;
  return index < kRates.size() ? kRates[index] : 0;
}

TransferLine read_transfer_line(std::string_view line, SendRecord& record) {
  const std::vector<std::string_view> raw = split_tabs(line);
  if (raw.size() < kType || raw[kType - 1] != "SEND") return TransferLine::skipped;
  if (raw.size() < kTransferSendFields) return TransferLine::cut;
  std::vector<std::string> f;
  f.reserve(kReason);
  for (int i = 0; i < kReason; ++i) f.push_back(unquote_field(raw[i]));
  const auto field = [&f](int position) -> const std::string& { return f[position - 1]; };

  std::uint64_t params = 0;
  if (!parse_number(field(kParams), params)) return TransferLine::bad_params;
  std::uint64_t pages = 0;
  const bool some_pages = parse_number(field(kPages), pages) && pages > 0;
  const bool connected =
      holds_nonzero_digit(field(kConnect)) || some_pages || holds_non_blank(field(kCsi));

  const std::string& when = field(kDateTime);
  const std::size_t space = when.find(' ');
  const std::string& tag = field(kTag);
  const std::size_t bar = tag.find(kTagBar);
  const std::string_view name =
      bar == std::string::npos ? std::string_view() : std::string_view(tag).substr(0, bar);
  const std::string_view ads =
      bar == std::string::npos ? std::string_view(tag) : std::string_view(tag).substr(bar + 1);

  namespace out = send_field;
  record = SendRecord{};
  record.field(out::kDate) = send_field_text(std::string_view(when).substr(0, space));
  if (space != std::string::npos)
    record.field(out::kTime) = send_field_text(std::string_view(when).substr(space + 1));
  record.field(out::kAds) = send_field_text(ads);
  record.field(out::kBaud) = connected ? std::to_string(signalling_rate(params) / 100) : "0";
  record.field(out::kFaxId) = send_field_text(field(kCsi));
  record.field(out::kStatus) = field(kReason).empty() ? "O" : "E";
  record.field(out::kConnect) = send_field_text(field(kConnect));
  record.field(out::kName) = send_field_text(name);
  if (record.name().empty()) record.field(out::kName) = "NAME";
  record.field(out::kFaxNumber) = send_field_text(field(kNumber));
  return TransferLine::send;
}

std::optional<std::filesystem::path> read_transfer_log_setting(runtime::Files& files, int number,
                                                               runtime::Step step) {
  // A drive without the setting (or without its folder) is looked at
  // without a file operation, so the harvest fails as it always has there.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(files.drive().resolve(kTransferLogSettingFile), ec))
    return std::nullopt;
  files.open_bytes_or_empty(number, kTransferLogSettingFile, step);
  const std::string text = files.read_bytes(number, kSettingBytes, step);
  files.close(number, step);
  std::string_view line(text);
  line = line.substr(0, line.find_first_of("\r\n"));
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
  return files.drive().root() / std::filesystem::path(line);
}

}  // namespace formats
