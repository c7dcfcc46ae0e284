#include "tools/convert/TypedListConverter.h"

namespace tools::convert {

void run_typed(Context&) {}

}  // namespace tools::convert
