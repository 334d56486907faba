#pragma once
// Helpers for the launcher tests: a private folder removed at the end, file
// reads and writes, waiting for a condition with a generous bound, and a
// recording program that writes down how it was started.

#include "tests/support/WaitUntil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace service_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelvar.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        // Resolved, so it compares with what a started program sees as its
        // working folder.
        path_ = std::filesystem::canonical(pattern);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The folder with its trailing '/'.
    std::string Folder() const { return path_.string() + "/"; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    chmod(path.c_str(), mode);
}

using testsupport::WaitUntil;

// A program that records, in "record" beside itself (written whole, then
// renamed into place), its working folder, its arguments, its session, the
// launcher's mark in its environment and its blocked and ignored signals. When a file "hold" lies
// beside it, it then keeps running (as "sleep") until killed; its pid is in the record.
inline void WriteRecorder(const std::string& path) {
    WriteFile(path,
              "#!/bin/sh\n"
              // The signal state is read first, with builtins only: while the
              // shell waits for a command it runs, it blocks signals itself.
              "sig=\n"
              "while IFS= read -r line; do\n"
              "  case \"$line\" in Sig[BI][lg][kn]:*) sig=\"$sig$line\n\";; esac\n"
              "done < /proc/$$/status\n"
              "dir=$(dirname \"$0\")\n"
              "{\n"
              "  printf 'cwd=%s\\n' \"$(pwd -P)\"\n"
              "  printf 'argc=%s\\n' \"$#\"\n"
              "  for a in \"$@\"; do printf 'arg=[%s]\\n' \"$a\"; done\n"
              "  printf 'pid=%s\\n' \"$$\"\n"
              "  printf 'sid=%s\\n' \"$(cut -d' ' -f6 /proc/$$/stat)\"\n"
              "  printf 'mark=%s\\n' \"${PELVAR_LAUNCHED-}\"\n"
              "  printf '%s' \"$sig\"\n"
              "} > \"$dir/record.tmp\"\n"
              "mv \"$dir/record.tmp\" \"$dir/record\"\n"
              "if [ -e \"$dir/hold\" ]; then exec sleep 600; fi\n",
              0755);
}

// The value of "key=" in a record ("" when absent).
inline std::string RecordValue(const std::string& record, const std::string& key) {
    std::istringstream lines(record);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return std::string();
}

} // namespace service_test
