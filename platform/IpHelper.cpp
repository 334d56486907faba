/*
 * Answers adapter queries and address requests from one registered backend. The two table
 * functions take a snapshot of the adapters, compare the caller's buffer with the size needed and
 * then fill it in place. Release and renewal go through WithBackend, which passes on just the
 * interface index. One mutex guards the backend pointer and stays held during each backend call.
 */
#include "platform/IpHelper.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

struct BackendSlot {
    std::mutex mutex;
    platform::IpHelperBackend* backend = nullptr;
};

BackendSlot& TheSlot() {
    static BackendSlot slot;
    return slot;
}

// The list is returned by value, so the callers work on it without the lock. No backend gives an
// empty list, which they report as ERROR_NO_DATA.
std::vector<platform::IpAdapterEntry> CurrentAdapters() {
    BackendSlot& slot = TheSlot();
    std::lock_guard lock(slot.mutex);
    return slot.backend ? slot.backend->Adapters() : std::vector<platform::IpAdapterEntry>{};
}

// Copies text into a zero-ended field, cut to the field's width less one.
template <std::size_t N> void CopyField(char (&field)[N], const std::string& text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

void FillAdapter(IP_ADAPTER_INFO& info, const platform::IpAdapterEntry& entry) {
    // Clearing first leaves the Next pointers null and the fields not set below, such as the WINS
    // and lease ones, at zero. Next and CurrentIpAddress of the entry are set by GetAdaptersInfo,
    // which knows the final buffer.
    std::memset(&info, 0, sizeof(info));
    info.ComboIndex = entry.index;
    CopyField(info.AdapterName, entry.name);
    CopyField(info.Description, entry.description);
    info.AddressLength =
        static_cast<UINT>(std::min(entry.address.size(), MAX_ADAPTER_ADDRESS_LENGTH));
    std::copy_n(entry.address.begin(), info.AddressLength, info.Address);
    info.Index = entry.index;
    info.Type = entry.type;
    info.DhcpEnabled = entry.dhcpEnabled ? 1 : 0;
    CopyField(info.IpAddressList.IpAddress, entry.ipAddress);
    CopyField(info.IpAddressList.IpMask, entry.ipMask);
    CopyField(info.GatewayList.IpAddress, entry.gateway);
    CopyField(info.DhcpServer.IpAddress, entry.dhcpServer);
}

void FillIndexMap(IP_ADAPTER_INDEX_MAP& map, const platform::IpAdapterEntry& entry) {
    std::memset(&map, 0, sizeof(map));
    map.Index = entry.index;
    // Interface names are ASCII (GUID texts); wider bytes are kept as they are.
    const std::size_t length = std::min(entry.name.size(), MAX_ADAPTER_NAME - 1);
    // The cast avoids sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. At most 127 characters
    // are copied, so the memset leaves a terminating zero.
    for (std::size_t i = 0; i < length; ++i)
        map.Name[i] = static_cast<unsigned char>(entry.name[i]);
}

template <typename Call> DWORD WithBackend(IP_ADAPTER_INDEX_MAP* adapter, Call call) {
    if (adapter == nullptr)
        return ERROR_INVALID_PARAMETER;
    BackendSlot& slot = TheSlot();
    std::lock_guard lock(slot.mutex);
    if (slot.backend == nullptr)
        return ERROR_INVALID_PARAMETER;
    return call(*slot.backend, adapter->Index);
}

} // namespace

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* buffer, ULONG* size) {
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    const auto adapters = CurrentAdapters();
    if (adapters.empty())
        return ERROR_NO_DATA;
    // Two adapters need 2 * 704 = 1408 bytes. Each call takes a new snapshot, so the size may have
    // grown since the caller asked for it.
    const ULONG needed = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        FillAdapter(buffer[i], adapters[i]);
        buffer[i].CurrentIpAddress = &buffer[i].IpAddressList;
        buffer[i].Next = i + 1 < adapters.size() ? &buffer[i + 1] : nullptr;
    }
    return NO_ERROR;
}

DWORD GetInterfaceInfo(IP_INTERFACE_INFO* buffer, ULONG* size) {
    if (size == nullptr)
        return ERROR_INVALID_PARAMETER;
    const auto adapters = CurrentAdapters();
    if (adapters.empty())
        return ERROR_NO_DATA;
    // Counted from the offset of Adapter because the struct's own size already includes one entry:
    // two adapters need 4 + 2 * 260 = 524 bytes.
    const ULONG needed = static_cast<ULONG>(offsetof(IP_INTERFACE_INFO, Adapter) +
                                            adapters.size() * sizeof(IP_ADAPTER_INDEX_MAP));
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    buffer->NumAdapters = static_cast<LONG>(adapters.size());
    // The entries run past the declared one-element array into the caller's
    // buffer, which was checked to be large enough.
    auto* maps = reinterpret_cast<IP_ADAPTER_INDEX_MAP*>(reinterpret_cast<unsigned char*>(buffer) +
                                                         offsetof(IP_INTERFACE_INFO, Adapter));
    for (std::size_t i = 0; i < adapters.size(); ++i)
        FillIndexMap(maps[i], adapters[i]);
    return NO_ERROR;
}

DWORD IpReleaseAddress(IP_ADAPTER_INDEX_MAP* adapter) {
    return WithBackend(adapter, [](platform::IpHelperBackend& backend, DWORD index) {
        return backend.ReleaseAddress(index);
    });
}

DWORD IpRenewAddress(IP_ADAPTER_INDEX_MAP* adapter) {
    return WithBackend(adapter, [](platform::IpHelperBackend& backend, DWORD index) {
        return backend.RenewAddress(index);
    });
}

namespace platform {

// Waits for a backend call in progress, so once this returns the former backend is no longer used
// here and its owner may destroy it. A backend must not call back into these functions, since the
// mutex is not recursive.
void SetIpHelperBackend(IpHelperBackend* backend) {
    BackendSlot& slot = TheSlot();
    std::lock_guard lock(slot.mutex);
    slot.backend = backend;
}

} // namespace platform
