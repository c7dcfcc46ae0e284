/*
 * Collects the checked answers through the dialogue, then generates the list from them.
 */
#include "tools/dialgen/DialGenerator.h"

#include "tools/dialgen/Dialogue.h"
#include "tools/dialgen/Generation.h"

namespace tools::dialgen {

Result run(Context& ctx) {
  return generate(ctx, ask_answers(ctx.con));
}

}  // namespace tools::dialgen
