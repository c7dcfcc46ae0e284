#include "tools/dialgen/DialGenerator.h"

#include "tools/dialgen/Dialogue.h"
#include "tools/dialgen/Generation.h"

namespace tools::dialgen {

void run(Context& ctx) {
  generate(ctx, ask_answers(ctx.con));
}

}  // namespace tools::dialgen
