// The simulated library's surroundings: its folder, its log and the driver
// files it installs.

#include "vendor/sim/Simulator.h"

#include "platform/TextEscape.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantorsim {

void SimLog(const char* format, ...) {
    const char* path = std::getenv("VANTORSIM_LOG");
    if (!path || !*path) {
        return;
    }
    char prefix[64];
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::size_t n = std::strftime(prefix, sizeof prefix, "%H:%M:%S vantorwl[", &tm);
    std::snprintf(prefix + n, sizeof prefix - n, "%d] ", static_cast<int>(::getpid()));
    char text[1024];
    std::va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // SSIDs, hardware ids and file names come from the world: a control
    // character in one must not break or forge a line.
    const std::string line = prefix + platform::EscapeControls(written > 0 ? text : "") + "\n";
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(fd, line.data(), line.size());
        ::close(fd);
    }
}

ProfileIndex::Options ProfileStoreOptions() {
    ProfileIndex::Options options;
    const char* off = std::getenv("VANTORSIM_NO_NOTICES");
    if (off && *off) {
        options.notices = ProfileIndex::Notices::Ignore;
    }
    return options;
}

std::string LibraryFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname) {
        return ".";
    }
    const std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The simulated driver files, in the Windows folder of the stand-in
// ($TORVANE_WINDIR, else the program's folder, which holds this library),
// each carrying its version as the version-resource stand-in reads it.
void InstallDriverFiles(const World& world) {
    const char* windir = std::getenv("TORVANE_WINDIR");
    const std::string root = windir && *windir ? std::string(windir) : LibraryFolder();
    for (const SimAdapter& a : world.adapters) {
        // Only plain names below the Windows folder: no "..", no absolute path.
        std::vector<std::string> parts;
        std::string part;
        bool plain = !a.driver.empty();
        for (const char c : a.driver + "\\") {
            if (c == '\\' || c == '/') {
                if (part.empty() || part == "." || part == "..") {
                    plain = false;
                    break;
                }
                parts.push_back(part);
                part.clear();
            } else if (static_cast<unsigned char>(c) < 0x20) {
                plain = false;
                break;
            } else {
                part += c;
            }
        }
        if (!plain) {
            SimLog("driver path of %s not installed", a.hwid.c_str());
            continue;
        }
        std::string path = root;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            path += "/" + parts[i];
            ::mkdir(path.c_str(), 0755);
        }
        path += "/" + parts.back();
        const std::string content =
            "Simulated driver of " + a.description + "\r\nFileVersion=" + a.driverVersion + "\r\n";
        std::string error;
        const auto existing = ReadFile(path, error);
        if ((!existing || *existing != content) && !WriteFileAtomically(path, content, error)) {
            SimLog("driver file not installed: %s", error.c_str());
        }
    }
}

} // namespace vantorsim
