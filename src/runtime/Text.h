// The wall clock and the date and time texts.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace runtime {

// The wall clock, replaceable in tests.
using Clock = std::function<std::tm()>;
std::tm local_now();
// "MM-DD-YYYY"
std::string date_text(const std::tm& t);
// "HH:MM:SS"
std::string time_text(const std::tm& t);

}  // namespace runtime
