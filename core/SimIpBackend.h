#pragma once
// The IP helper's adapters, addresses and DHCP calls answered by the
// simulated adapter library through its VantorSimIp_* exports, found in the
// library the binding loaded. While an object exists it is the IP helper's
// backend.

#include "core/Ucorvellib.h"
#include "platform/IpHelper.h"
#include "vendor/include/VantorSim.h"

#include <memory>

class CSimIpBackend : public platform::IpHelperBackend {
public:
    // The backend of the library loaded by lib, registered with the IP
    // helper; null when no library is loaded or it lacks the exports.
    static std::unique_ptr<CSimIpBackend> Register(const COrvelLib& lib);
    // Removes the registration.
    ~CSimIpBackend() override;
    CSimIpBackend(const CSimIpBackend&) = delete;
    CSimIpBackend& operator=(const CSimIpBackend&) = delete;

    std::vector<platform::IpAdapterEntry> Adapters() override;
    DWORD ReleaseAddress(DWORD index) override;
    DWORD RenewAddress(DWORD index) override;

    // Most adapters read from the library.
    static constexpr int MaxAdapters = 16;

private:
    CSimIpBackend(VantorSimIp_GetAdapters_Fn adapters, VantorSimIp_Release_Fn release,
                  VantorSimIp_Renew_Fn renew);

    const VantorSimIp_GetAdapters_Fn adapters_;
    const VantorSimIp_Release_Fn release_;
    const VantorSimIp_Renew_Fn renew_;
};
