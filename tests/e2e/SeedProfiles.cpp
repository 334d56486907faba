// Stores a number of station profiles through the simulated library, as a
// user who saved that many would have, for the end-to-end runs and the
// profile start-up benchmark:
//
//   seed-profiles <library> <count> [first number]
//
// The library's world and profile folder come from the environment
// (VANTORSIM_HOME, XDG_CONFIG_HOME for the key of the secrets), so it must be
// the environment the program is started in; the profile root is the
// program's default one. The profiles are named "Stored 0001" and up (SSID
// "Net 0001" and up; from "first number" on to add to a store), open, in
// infrastructure mode.

#include "vendor/include/VantorWL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

constexpr int kMaxNumber = 9999; // four digits keep the names in storing order

// A decimal number, else -1.
long Number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *text != '\0' && *end == '\0' ? value : -1;
}

WLProfile StationProfile(int number) {
    WLProfile p;
    std::memset(&p, 0, sizeof p);
    p.FuncMode = pkStation;
    p.NetworkMode = Ndis802_11Infrastructure;
    p.ABGMode = wmBG;
    p.TxRate = 15;
    p.FragThreshold = 2346;
    p.RTSThreshold = 2347;
    p.PreambleMode = ptAuto;
    p.PowerMode = Ndis802_11PowerModeCAM;
    p.AuthenticationMode = Ndis802_11AuthModeOpen;
    p.EncryptionMethod = stNone;
    p.QosEnabled = 1;
    std::snprintf(p.ProfileName, sizeof p.ProfileName, "Stored %04d", number);
    std::snprintf(p.NI.sz_CurProfile, sizeof p.NI.sz_CurProfile, "%s", p.ProfileName);
    std::snprintf(p.Ssid1, sizeof p.Ssid1, "Net %04d", number);
    return p;
}

template <typename Fn> Fn Resolve(void* library, const char* name) {
    auto* fn = reinterpret_cast<Fn>(::dlsym(library, name));
    if (!fn) {
        std::fprintf(stderr, "seed-profiles: the library has no %s\n", name);
        std::exit(1);
    }
    return fn;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <library> <count> [first number]\n", argv[0]);
        return 2;
    }
    const long count = Number(argv[2]);
    const long first = argc == 4 ? Number(argv[3]) : 1;
    if (count < 0 || count > kMaxNumber || first < 1 || first + count - 1 > kMaxNumber) {
        std::fprintf(stderr, "seed-profiles: the profiles would not be numbered 1 to %d\n",
                     kMaxNumber);
        return 2;
    }
    const std::string root = "Quillon"; // the program's default profile root
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "seed-profiles: %s\n", ::dlerror());
        return 1;
    }
    const auto initial = Resolve<VantorWL_Initial_Fn>(library, "VantorWL_Initial");
    const auto setRoot = Resolve<VantorWL_SetWLProfileDir_Fn>(library, "VantorWL_SetWLProfileDir");
    const auto store = Resolve<VantorWL_SetWLProfile_Fn>(library, "VantorWL_SetWLProfile");
    initial(root.c_str(), 1);
    if (setRoot(root.c_str()) != 1) {
        std::fprintf(stderr, "seed-profiles: the library refused the profile root \"%s\"\n",
                     root.c_str());
        return 1;
    }
    for (int number = static_cast<int>(first); number < first + count; ++number) {
        const WLProfile profile = StationProfile(number);
        if (store(profile.ProfileName, &profile) != 1) {
            std::fprintf(stderr, "seed-profiles: the library did not store \"%s\"\n",
                         profile.ProfileName);
            return 1;
        }
    }
    return 0;
}
