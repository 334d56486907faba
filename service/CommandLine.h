#pragma once
// Splitting a parameter text into program arguments, the way a program
// started on the original system split its own command line. The text never
// passes through a shell: nothing in it is expanded or interpreted.

#include "vcl/AnsiString.h"

#include <string>
#include <vector>

// Blanks and tabs separate arguments. A double quote starts or ends a quoted
// part in which blanks are kept; "" inside a quoted part is one literal
// quote. 2n backslashes before a quote give n backslashes and the quote keeps
// its meaning; 2n+1 give n backslashes and a literal quote. Backslashes
// anywhere else are literal. An empty or blank text gives no arguments; ""
// gives one empty argument.
std::vector<std::string> SplitCommandLine(const AnsiString& text);
