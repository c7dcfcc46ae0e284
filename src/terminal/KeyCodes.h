// The keys ncurses names by KEY_* codes, as the key decoder names them.
#pragma once

#include <cwchar>
#include <optional>

#include "terminal/KeyDecoder.h"

namespace terminal {

// The named key for a KEY_* code from wget_wch; nullopt for codes the
// program has no use for.
std::optional<NamedKey> named_key(std::wint_t code);

}  // namespace terminal
