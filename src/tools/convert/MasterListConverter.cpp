#include "tools/convert/MasterListConverter.h"

namespace tools::convert {

void run_master(Context&) {}

}  // namespace tools::convert
