// The IP helper stand-in: adapter list, interface table and address release
// and renewal, with the Windows buffer-size protocol. The answers come from a
// backend that another module (the simulated adapter library) registers; with
// none, there are no adapters.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t MAX_ADAPTER_NAME_LENGTH = 256;
constexpr std::size_t MAX_ADAPTER_DESCRIPTION_LENGTH = 128;
constexpr std::size_t MAX_ADAPTER_ADDRESS_LENGTH = 8;
constexpr std::size_t MAX_ADAPTER_NAME = 128;
constexpr UINT MIB_IF_TYPE_ETHERNET = 6;
constexpr UINT IF_TYPE_IEEE80211 = 71;

struct IP_ADDR_STRING {
    IP_ADDR_STRING* Next;
    char IpAddress[16];
    char IpMask[16];
    DWORD Context;
};
static_assert(sizeof(IP_ADDR_STRING) == 48);

// One adapter in the chain GetAdaptersInfo returns (Windows field order).
struct IP_ADAPTER_INFO {
    IP_ADAPTER_INFO* Next;
    DWORD ComboIndex;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
    UINT AddressLength;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
    UINT DhcpEnabled;
    IP_ADDR_STRING* CurrentIpAddress;
    IP_ADDR_STRING IpAddressList;
    IP_ADDR_STRING GatewayList;
    IP_ADDR_STRING DhcpServer;
    BOOL HaveWins;
    IP_ADDR_STRING PrimaryWinsServer;
    IP_ADDR_STRING SecondaryWinsServer;
    std::int64_t LeaseObtained;
    std::int64_t LeaseExpires;
};
static_assert(offsetof(IP_ADAPTER_INFO, AdapterName) == 12);
static_assert(offsetof(IP_ADAPTER_INFO, Description) == 272);
static_assert(offsetof(IP_ADAPTER_INFO, Index) == 416);
static_assert(offsetof(IP_ADAPTER_INFO, IpAddressList) == 440);
static_assert(sizeof(IP_ADAPTER_INFO) == 704);

struct IP_ADAPTER_INDEX_MAP {
    ULONG Index;
    char16_t Name[MAX_ADAPTER_NAME]; // UTF-16 as on Windows
};
static_assert(sizeof(IP_ADAPTER_INDEX_MAP) == 260);

struct IP_INTERFACE_INFO {
    LONG NumAdapters;
    IP_ADAPTER_INDEX_MAP Adapter[1]; // NumAdapters entries follow
};
static_assert(offsetof(IP_INTERFACE_INFO, Adapter) == 4);

// Fills the chain of adapters into buffer (*size bytes). When buffer is null
// or *size is too small: *size = the size needed and ERROR_BUFFER_OVERFLOW.
// No adapters: ERROR_NO_DATA. size null: ERROR_INVALID_PARAMETER.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* buffer, ULONG* size);
// The same protocol for the interface table, with ERROR_INSUFFICIENT_BUFFER.
DWORD GetInterfaceInfo(IP_INTERFACE_INFO* buffer, ULONG* size);
// Release or renew the address of one interface; ERROR_INVALID_PARAMETER for
// a null entry or an index no adapter has.
DWORD IpReleaseAddress(IP_ADAPTER_INDEX_MAP* adapter);
DWORD IpRenewAddress(IP_ADAPTER_INDEX_MAP* adapter);

namespace platform {

// What a backend tells about one adapter.
struct IpAdapterEntry {
    DWORD index = 0;
    std::string name; // interface name, e.g. a GUID text
    std::string description;
    std::vector<BYTE> address; // hardware address, at most 8 bytes
    UINT type = IF_TYPE_IEEE80211;
    bool dhcpEnabled = true;
    std::string ipAddress = "0.0.0.0";
    std::string ipMask = "0.0.0.0";
    std::string gateway = "0.0.0.0";
    std::string dhcpServer = "0.0.0.0";
};

class IpHelperBackend {
public:
    virtual ~IpHelperBackend() = default;
    virtual std::vector<IpAdapterEntry> Adapters() = 0;
    // NO_ERROR or an error code, for the adapter with this index.
    virtual DWORD ReleaseAddress(DWORD index) = 0;
    virtual DWORD RenewAddress(DWORD index) = 0;
};

// Registers the backend (not owned; null removes it). Calls are serialised
// with the registration, so a backend may be removed while calls are made.
void SetIpHelperBackend(IpHelperBackend* backend);

} // namespace platform
