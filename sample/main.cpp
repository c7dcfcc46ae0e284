/*
 * Runs the sample drive writer: exit 2 for a bad command line, 0 after help or writing, 1 when
 * write_drive throws.
 */
#include <exception>
#include <iostream>

#include "sample/SampleDrive.h"

int main(int argc, char** argv) {
  // argv + 1 skips the program name; error is checked before help, so "--help --bogus" exits 2.
  const sample::Options options = sample::parse_options({argv + 1, argv + argc});
  if (!options.error.empty()) {
    std::cerr << "teldrop-sample: " << options.error
              << "\nTry 'teldrop-sample --help' for more information.\n";
    return 2;
  }
  if (options.help) {
    std::cout << sample::usage_text();
    return 0;
  }
  try {
    for (const std::string& line : sample::write_drive(options)) std::cout << line << '\n';
  } catch (const std::exception& e) {
    std::cerr << "teldrop-sample: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
