/*
 * Writes one prefixed, escaped line to standard error and flushes it.
 */
#include "service/Report.h"

#include "platform/TextEscape.h"

#include <cstdio>

void ReportOnStderr(const AnsiString& text) {
    std::fprintf(stderr, "Pelvar: %s\n", platform::EscapeControls(text.str()).c_str());
    std::fflush(stderr);
}
