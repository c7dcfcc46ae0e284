// Expected dial list bytes for the converter tests, spelled out byte by
// byte so a fault in the shared writer shows up here too; and a helper that
// catches the failure a tool lets escape.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Failure.h"

namespace convert_test {

struct Entry {
  char cls;
  std::string name;
  std::string number;
};

// The first 129 bytes of an entry: NUL, class, name padded to 42, NUL,
// number, NUL, padding to 42, then 42 spaces.
inline std::string entry_body(const Entry& e) {
  std::string s(1, '\0');
  s += e.cls;
  s += e.name + std::string(42 - e.name.size(), ' ');
  s += '\0';
  s += e.number + '\0' + std::string(41 - e.number.size(), ' ');
  s += std::string(42, ' ');
  return s;
}

inline const std::string kTrailer(45, ' ');
inline const std::string kEndMarker = std::string(41, ' ') + std::string(4, '\0');

// A complete list: every entry followed by the trailer, the last by the
// end marker (an empty list is the end marker alone).
inline std::string complete_list(const std::vector<Entry>& entries) {
  std::string s;
  for (const Entry& e : entries) s += entry_body(e) + kTrailer;
  if (!entries.empty()) s.resize(s.size() - kTrailer.size());
  return s + kEndMarker;
}

// Runs `run` and returns the runtime::Failure it lets escape, if any.
inline std::optional<runtime::Failure> failure_of(const std::function<void()>& run) {
  try {
    run();
  } catch (const runtime::Failure& f) {
    return f;
  }
  return std::nullopt;
}

}  // namespace convert_test
