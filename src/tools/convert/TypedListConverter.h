#pragma once

#include <string>
#include <vector>

#include "tools/Context.h"

namespace tools::convert {

// How a run of the typed list converter ended.
struct TypedResult {
  enum class End {
    written,      // FAXPHONE.LST holds the typed list
    exited,       // E at the question: nothing was read or written
    format_stop,  // a number was refused; FAXPHONE.LST is as it was
  };
  End end = End::written;
  std::string refused_number;  // format_stop: the number, as shown
  Written written;             // written: FAXPHONE.LST and its entries
};

// Menu option 4: turns the hand-typed C:\TELDROP\TYPED.LST into
// C:\TELDROP\FAXPHONE.LST. After E at its question or a format stop the
// program ends (status 0 and 3): the unfinished list is left open for the
// program's end to close, which keeps the old FAXPHONE.LST.
TypedResult run_typed(Context& ctx);

// The format stop's message for `number`.
std::string format_stop_text(std::string_view number);

// The texts left on the screen at the end of a run that wrote the list,
// without the question and the closing prompt: what a command prints.
std::vector<std::string> typed_closing_texts();

}  // namespace tools::convert
