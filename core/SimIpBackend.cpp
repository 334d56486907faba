/*
 * Answers the IP helper's adapter, release and renew calls by forwarding them to three functions
 * looked up in an already loaded library. Register resolves them and installs the new object as
 * the backend, and the destructor uninstalls it. The object keeps bare function pointers, so the
 * library must stay loaded for as long as the object lives.
 */
#include "core/SimIpBackend.h"

#include "core/Udebug.h"
#include "vcl/AnsiString.h"
#include <algorithm>

#include <cstdio>
#include <dlfcn.h>

namespace {

std::string DottedText(const std::uint8_t (&address)[4]) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return text;
}

template <typename Fn> Fn Resolve(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

} // namespace

std::unique_ptr<CSimIpBackend> CSimIpBackend::Register(const COrvelLib& lib) {
    if (lib.LibHandle == nullptr)
        return nullptr;
    const auto adapters =
        Resolve<VantorSimIp_GetAdapters_Fn>(lib.LibHandle, "VantorSimIp_GetAdapters");
    const auto release = Resolve<VantorSimIp_Release_Fn>(lib.LibHandle, "VantorSimIp_Release");
    const auto renew = Resolve<VantorSimIp_Renew_Fn>(lib.LibHandle, "VantorSimIp_Renew");
    // All three or none: the methods call their pointers without checking them again.
    if (adapters == nullptr || release == nullptr || renew == nullptr) {
        DebugLog("CSimIpBackend: the library has no IP helper backend");
        return nullptr;
    }
    std::unique_ptr<CSimIpBackend> backend(new CSimIpBackend(adapters, release, renew));
    // The IP helper gets a bare pointer while the caller owns the object, so dropping the returned
    // pointer ends the registration at once.
    platform::SetIpHelperBackend(backend.get());
    return backend;
}

CSimIpBackend::CSimIpBackend(VantorSimIp_GetAdapters_Fn adapters, VantorSimIp_Release_Fn release,
                             VantorSimIp_Renew_Fn renew)
    : adapters_(adapters), release_(release), renew_(renew) {}

CSimIpBackend::~CSimIpBackend() {
    platform::SetIpHelperBackend(nullptr);
}

std::vector<platform::IpAdapterEntry> CSimIpBackend::Adapters() {
    VantorSimIpAdapter list[MaxAdapters] = {};
    // Keeps the loop inside the array: a reported 20 is cut to 16, and a negative count yields an
    // empty list.
    const int count = std::min(adapters_(list, MaxAdapters), MaxAdapters);
    std::vector<platform::IpAdapterEntry> entries;
    for (int i = 0; i < count; ++i) {
        const VantorSimIpAdapter& a = list[i];
        platform::IpAdapterEntry entry;
        entry.index = static_cast<DWORD>(a.Index);
        entry.name = AnsiString::FromField(a.Name, sizeof a.Name).str();
        entry.description = AnsiString::FromField(a.Description, sizeof a.Description).str();
        entry.address.assign(a.Address, a.Address + 6);
        entry.dhcpEnabled = a.DhcpEnabled != 0;
        entry.ipAddress = DottedText(a.IpAddr);
        entry.ipMask = DottedText(a.IpMask);
        entry.gateway = DottedText(a.Gateway);
        entry.dhcpServer = DottedText(a.DhcpServer);
        entries.push_back(std::move(entry));
    }
    return entries;
}

DWORD CSimIpBackend::ReleaseAddress(DWORD index) {
    // Only an answer of 1 counts as success; every other result becomes the same error code.
    return release_(static_cast<std::int32_t>(index)) == 1 ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

DWORD CSimIpBackend::RenewAddress(DWORD index) {
    return renew_(static_cast<std::int32_t>(index)) == 1 ? NO_ERROR : ERROR_INVALID_PARAMETER;
}
