#include "tools/harvest/Harvester.h"

namespace tools::harvest {

void run(Context&) {}

}  // namespace tools::harvest
