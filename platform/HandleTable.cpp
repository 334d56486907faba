#include "platform/HandleTable.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace platform::detail {
namespace {

struct Table {
    std::mutex mutex;
    // Values grow and are never reused, so a stale handle cannot reach a
    // newer object. Steps of 4 keep them looking like aligned pointers.
    std::uintptr_t next = 4;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
};

// Left to the end of the process on purpose: a thread that runs on while the
// process exits (a signal's watcher, a thread held in a call) may still set
// or look up an event during the destruction of the static objects.
Table& TheTable() {
    static auto* const table = new Table;
    return *table;
}

} // namespace

HANDLE RegisterObject(std::shared_ptr<KernelObject> object) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const std::uintptr_t value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupObject(HANDLE handle) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    const auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool UnregisterObject(HANDLE handle) {
    std::shared_ptr<KernelObject> released;
    {
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        const auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == table.objects.end())
            return false;
        released = std::move(it->second);
        table.objects.erase(it);
    }
    // The object may end here, outside the table lock (its destructor may
    // release files or sockets).
    return true;
}

} // namespace platform::detail
