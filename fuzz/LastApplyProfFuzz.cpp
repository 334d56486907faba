// The last applied profile as the program reads it back: the input is the
// whole settings file, so the "LastApplyProf" section, its keys, values and
// protected secrets all come from outside. What the reader makes of it must
// survive being written back and read again unchanged.

#include "FuzzSupport.h"
#include "core/Udefine.h"
#include "platform/DataProtect.h"
#include "vcl/IniFiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixed key, so seeds may hold secrets sealed for the fuzzer.
void UseFixedKey(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    unsigned char key[32];
    for (unsigned i = 0; i < sizeof key; ++i)
        key[i] = static_cast<unsigned char>(0xA5 ^ i);
    if (fd < 0 || ::write(fd, key, sizeof key) != static_cast<ssize_t>(sizeof key) ||
        ::close(fd) != 0) {
        std::perror("key file");
        std::abort();
    }
    platform::SetProtectKeyFile(path);
}

CQVGlobalVar& Global() {
    static CQVGlobalVar global;
    if (!global.SetIni) {
        UseFixedKey(fuzz::ScratchFolder() + "/protect.key");
        global.SetIni = std::make_unique<TIniFile>(fuzz::ScratchFolder() + "/Settings.ini", true);
    }
    return global;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CQVGlobalVar& global = Global();
    fuzz::WriteWholeFile(global.SetIni->FileName().str(), data, size);
    WLProfile first;
    std::memset(&first, 0x5A, sizeof first);
    WLProfile again = first;
    if (!global.ProfFromIniFile(&first, "LastApplyProf"))
        return 0;
    global.ProfToIniFile(&first, "LastApplyProf");
    if (!global.ProfFromIniFile(&again, "LastApplyProf")) {
        std::fprintf(stderr, "the last applied profile cannot be read back\n");
        std::abort();
    }
    const auto* a = reinterpret_cast<const unsigned char*>(&first);
    const auto* b = reinterpret_cast<const unsigned char*>(&again);
    for (std::size_t i = 0; i < sizeof first; ++i) {
        if (a[i] != b[i]) {
            std::fprintf(stderr, "the last applied profile reads back differently at byte %zu\n",
                         i);
            std::abort();
        }
    }
    return 0;
}
