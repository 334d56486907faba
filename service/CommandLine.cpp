/*
 * Splits a command line into arguments at blanks and tabs outside quotes. Each outer round skips
 * blanks and then builds one argument; backslashes are special only in front of a quote.
 */
#include "service/CommandLine.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> SplitCommandLine(const AnsiString& text) {
    const std::string& s = text.str();
    std::vector<std::string> args;
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i >= s.size())
            break;
        // Stored even if it stays empty, so "" yields an empty argument. A quote left open runs to
        // the end of the text.
        std::string arg;
        bool quoted = false;
        while (i < s.size() && (quoted || !IsBlank(s[i]))) {
            if (s[i] == '\\') {
                std::size_t count = 0;
                while (i < s.size() && s[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < s.size() && s[i] == '"') {
                    // Two backslashes before a quote give one backslash and the quote then
                    // switches quoting; three give one backslash and a literal quote.
                    arg.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even run leaves the quote to the next round.
                } else {
                    arg.append(count, '\\');
                }
            } else if (s[i] == '"') {
                if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += s[i++];
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}
