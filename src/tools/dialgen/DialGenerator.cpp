#include "tools/dialgen/DialGenerator.h"

namespace tools::dialgen {

void run(Context&) {}

}  // namespace tools::dialgen
