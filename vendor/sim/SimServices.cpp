// The simulated adapter's addresses, services, the soft access point's
// filter, the test hooks and the IP helper backend.

#include "vendor/sim/Simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vantorsim {

// ---------------------------------------------------------------------------
// Addresses

std::int32_t Simulator::GetNetworkInfo(NetworkInfo* info) {
    Refresh();
    if (!info || !Present()) {
        return 0;
    }
    // Starts from the settings as last applied and overlays what has changed since, working on a
    // copy so that addr_.configured is not altered.
    NetworkInfo n = addr_.configured;
    if (desired_) {
        CopyToField(n.sz_CurProfile, sizeof n.sz_CurProfile, FromField(desired_->ProfileName, 65));
    }
    // Bit 0 is rewritten from addr_.fixed and the other flags are kept: 0x0005 becomes 0x0004 when
    // the address is not fixed.
    n.wNetFlags = static_cast<std::uint16_t>((n.wNetFlags & ~1u) | (addr_.fixed ? 1u : 0u));
    // With fixed addressing the configured addresses are already in n; otherwise the current ones
    // replace them.
    if (!addr_.fixed) {
        std::copy(addr_.ip.begin(), addr_.ip.end(), n.IpAddr);
        std::copy(addr_.mask.begin(), addr_.mask.end(), n.IpMask);
        std::copy(addr_.gateway.begin(), addr_.gateway.end(), n.IpGate1);
        std::copy(addr_.dns1.begin(), addr_.dns1.end(), n.IpDNS1);
        std::copy(addr_.dns2.begin(), addr_.dns2.end(), n.IpDNS2);
    }
    *info = n;
    return 1;
}

std::int32_t Simulator::SetNetworkInfo(const NetworkInfo* info) {
    Refresh();
    if (!info || !Present()) {
        return 0;
    }
    addr_.configured = *info;
    // The same bit that GetNetworkInfo reports back decides whether later calls treat the address
    // as fixed.
    addr_.fixed = (info->wNetFlags & 1u) != 0;
    // New IP settings restart the adapter: it is away for a few probes.
    vanish_ = world_.vanishProbes;
    Lease();
    SimLog("IP settings applied (%s); adapter away for %d probes", addr_.fixed ? "fixed" : "DHCP",
           vanish_);
    return 1;
}

std::int32_t Simulator::IPRelease() {
    Refresh();
    if (!Present()) {
        return 0;
    }
    if (!addr_.fixed) {
        // Everything but the applied settings is reset, so GetNetworkInfo still has them to start
        // from. With a fixed address there is nothing to release, and the call still succeeds.
        const Addressing keep = addr_;
        addr_ = Addressing{};
        addr_.configured = keep.configured;
    }
    return 1;
}

std::int32_t Simulator::IPRenew() {
    Refresh();
    if (!Present()) {
        return 0;
    }
    Lease();
    // Judged after Lease has run: a fixed address counts as success, otherwise a lease must be
    // held.
    return addr_.fixed || addr_.leased ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Services and the soft AP's filter

std::int32_t Simulator::GetZeroConfig() {
    Refresh();
    return zeroConfig_ ? 1 : 0;
}

std::int32_t Simulator::SetZeroConfig(std::int32_t enable) {
    Refresh();
    zeroConfig_ = enable != 0;
    return 1;
}

std::int32_t Simulator::GetWZCService() {
    Refresh();
    // Neither result is zero, so callers must compare the value rather than test it for truth.
    return wzcRunning_ ? 4 : 1;
}

std::int32_t Simulator::SetWZCService(std::int32_t start) {
    Refresh();
    wzcRunning_ = start != 0;
    SimLog("wireless service %s", wzcRunning_ ? "started" : "stopped");
    return 1;
}

std::int32_t Simulator::GetAPFilterMode() {
    Refresh();
    return apFilterMode_;
}

std::int32_t Simulator::SetAPFilterMode(std::int32_t mode) {
    Refresh();
    // A mode out of range leaves the old one in force. It must not be stored, because
    // StationAllowed treats any value it does not name as a reject list.
    if (mode < mfDisable || mode > mfReject) {
        return 0;
    }
    apFilterMode_ = mode;
    return 1;
}

// All slots are copied, so the buffer must hold sizeof apFilter_ bytes. The result counts the
// non-zero slots and is not an end position: with the first and third in use it is 2, yet the
// second address lies at offset 12.
std::int32_t Simulator::GetAPFilterList(std::uint8_t* list) {
    Refresh();
    if (!list) {
        return 0;
    }
    std::memcpy(list, apFilter_, sizeof apFilter_);
    std::int32_t count = 0;
    for (const auto& entry : apFilter_) {
        count += std::any_of(entry, entry + 6, [](std::uint8_t b) { return b != 0; }) ? 1 : 0;
    }
    return count;
}

// Replaces the whole list; a count of 0, with or without a pointer, empties it. A refused call
// leaves the list as it was.
std::int32_t Simulator::SetAPFilterList(const std::uint8_t* list, std::int32_t count) {
    Refresh();
    if (count < 0 || count > 16 || (!list && count > 0)) {
        return 0;
    }
    // Clearing first removes old entries beyond the new count: after five, setting two leaves the
    // other slots zero.
    std::memset(apFilter_, 0, sizeof apFilter_);
    if (count > 0) {
        std::memcpy(apFilter_, list, static_cast<std::size_t>(count) * 6);
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Hooks and the IP helper backend

void Simulator::SetScanScript(const void* entries, std::int32_t count) {
    // A negative count removes the script, so SiteSurveyGet returns to the real scan results. A
    // count of 0 differs: it installs an empty script, which reports success with no networks.
    if (count < 0) {
        scanScript_.reset();
        return;
    }
    scanScript_.emplace(static_cast<std::size_t>(count));
    if (count > 0 && entries) {
        std::memcpy(scanScript_->data(), entries,
                    static_cast<std::size_t>(count) * sizeof(NDIS_WLAN_BSSID_EX));
    }
}

// Only the file name is compared, after the last slash of either kind, so the folder in path does
// not matter. The first adapter whose driver has that name decides the result.
std::int32_t Simulator::DriverFileVersion(const char* path, std::uint32_t* ms, std::uint32_t* ls) {
    Refresh();
    if (!path) {
        return 0;
    }
    const auto fileName = [](std::string_view p) {
        const std::size_t cut = p.find_last_of("/\\");
        return std::string(cut == std::string_view::npos ? p : p.substr(cut + 1));
    };
    for (const SimAdapter& a : world_.adapters) {
        if (!SameTextAscii(fileName(a.driver), fileName(path))) {
            continue;
        }
        unsigned v[4] = {0, 0, 0, 0};
        if (std::sscanf(a.driverVersion.c_str(), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]) != 4) {
            return 0;
        }
        if (ms) {
            *ms = (v[0] << 16) | v[1];
        }
        if (ls) {
            *ls = (v[2] << 16) | v[3];
        }
        return 1;
    }
    return 0;
}

// The result counts every plugged adapter, even past capacity or with a null list, so a caller can
// ask for the size first and then fetch the entries.
std::int32_t Simulator::IpAdapters(VantorSimIpAdapter* list, std::int32_t capacity) {
    Refresh();
    std::int32_t count = 0;
    const SimAdapter* current = Present() ? CurrentAdapter() : nullptr;
    for (std::size_t i = 0; i < world_.adapters.size(); ++i) {
        const SimAdapter& a = world_.adapters[i];
        if (!a.plugged) {
            continue;
        }
        if (list && count < capacity) {
            VantorSimIpAdapter& e = list[count];
            e = VantorSimIpAdapter{};
            // The index is the place in world_.adapters plus one, with unplugged adapters counted
            // too: if the first is unplugged, the second is still 2. IpRelease and IpRenew rely on
            // this to find the adapter again.
            e.Index = static_cast<std::int32_t>(i + 1);
            CopyToField(e.Name, sizeof e.Name, a.hwid);
            CopyToField(e.Description, sizeof e.Description, a.description);
            std::copy(a.mac.begin(), a.mac.end(), e.Address);
            e.DhcpEnabled = 1;
            // Only the current adapter has addressing state; the others keep zero addresses and
            // are shown with DHCP on.
            if (&a == current) {
                NetworkInfo n{};
                GetNetworkInfo(&n);
                std::memcpy(e.IpAddr, n.IpAddr, 4);
                std::memcpy(e.IpMask, n.IpMask, 4);
                std::memcpy(e.Gateway, n.IpGate1, 4);
                std::copy(addr_.dhcpServer.begin(), addr_.dhcpServer.end(), e.DhcpServer);
                e.DhcpEnabled = addr_.fixed ? 0 : 1;
            }
        }
        ++count;
    }
    return count;
}

std::int32_t Simulator::IpRelease(std::int32_t index) {
    Refresh();
    const SimAdapter* current = Present() ? CurrentAdapter() : nullptr;
    // The range is checked before the index is used as a subscript. Only the current adapter can
    // be released, as addr_ belongs to it alone.
    if (!current || index < 1 || static_cast<std::size_t>(index) > world_.adapters.size() ||
        &world_.adapters[static_cast<std::size_t>(index - 1)] != current) {
        return 0;
    }
    return IPRelease();
}

// Accepts the same indexes as IpRelease; past that check, the result is whether IPRenew ends with
// a usable address.
std::int32_t Simulator::IpRenew(std::int32_t index) {
    Refresh();
    const SimAdapter* current = Present() ? CurrentAdapter() : nullptr;
    if (!current || index < 1 || static_cast<std::size_t>(index) > world_.adapters.size() ||
        &world_.adapters[static_cast<std::size_t>(index - 1)] != current) {
        return 0;
    }
    return IPRenew();
}

} // namespace vantorsim
