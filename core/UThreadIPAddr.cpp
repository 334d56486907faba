/*
 * Finds a network adapter by a piece of its description and releases or renews its address on a
 * thread of its own. Execute lower-cases the description and hands it to DoIPConfig, which gets
 * the adapter's index from GetAdapterIndex, looks that index up in the interface table and passes
 * the matching entry to the IP helper. A failed lookup is logged and ends the work; the creator
 * gets no result back.
 */
#include "core/UThreadIPAddr.h"

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "platform/IpHelper.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// A byte buffer with the alignment of the IP helper's records.
class RecordBuffer {
public:
    // Rounds up to whole words and adds one, so there is storage even for size 0: with 32-byte
    // words, 640 becomes 21 words or 672 bytes. Callers pass on Size(), not the size they asked
    // for.
    explicit RecordBuffer(ULONG size) : words_((size + sizeof(Word) - 1) / sizeof(Word) + 1) {}
    template <typename T> T* As() { return reinterpret_cast<T*>(words_.data()); }
    ULONG Size() const { return static_cast<ULONG>(words_.size() * sizeof(Word)); }

private:
    using Word = std::max_align_t;
    std::vector<Word> words_;
};

} // namespace

ThreadIPAddr::ThreadIPAddr(const AnsiString& nicDesc, int flags)
    : TThread(false), NicDesc(nicDesc), Flags(flags) {
    AfterConstruction();
}

ThreadIPAddr::~ThreadIPAddr() {
    // Execute uses the members: it must have ended before they go.
    Terminate();
    WaitFor(INFINITE);
}

// False leaves the thread running. The destructor still waits without a limit, so deleting the
// object can block for as long as a release or renewal takes.
bool ThreadIPAddr::StopAndWait(DWORD boundMs) {
    DebugLog("wait IPAddr Thread");
    Terminate();
    const bool ended = WaitFor(boundMs);
    if (ended)
        DebugLog("stop IPAddr Thread");
    return ended;
}

void ThreadIPAddr::Execute() {
    try {
        DoIPConfig(NicDesc.LowerCase(), Flags);
    } catch (...) {
        DebugLog("Exception(ThreadIPAddr::Execute)");
    }
}

bool ThreadIPAddr::GetAdapterIndex(const AnsiString& text, int* index) {
    if (text.IsEmpty())
        return false; // a description always contains the empty text
    ULONG size = 640;
    auto buffer = std::make_unique<RecordBuffer>(size);
    size = buffer->Size();
    // When the buffer is too small, the call leaves the needed size in size and the second try
    // allocates that much; another failure gives up.
    if (GetAdaptersInfo(buffer->As<IP_ADAPTER_INFO>(), &size) != NO_ERROR) {
        buffer = std::make_unique<RecordBuffer>(size);
        size = buffer->Size();
        if (GetAdaptersInfo(buffer->As<IP_ADAPTER_INFO>(), &size) != NO_ERROR)
            return false;
    }
    for (const IP_ADAPTER_INFO* adapter = buffer->As<IP_ADAPTER_INFO>(); adapter != nullptr;
         adapter = adapter->Next) {
        const AnsiString description =
            AnsiString::FromField(adapter->Description, sizeof adapter->Description).LowerCase();
        if (description.Pos(text) > 0) {
            *index = static_cast<int>(adapter->Index);
            return true;
        }
    }
    return false;
}

void ThreadIPAddr::DoIPConfig(const AnsiString& text, int flags) {
    int index = 0;
    if (!GetAdapterIndex(text, &index)) {
        DebugLog("get NIC index failed");
        return;
    }
    ULONG size = 0;
    if (GetInterfaceInfo(nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) {
        DebugLog("GetInterfaceInfo get required failed");
        return;
    }
    RecordBuffer buffer(size);
    size = buffer.Size();
    auto* const table = buffer.As<IP_INTERFACE_INFO>();
    if (GetInterfaceInfo(table, &size) != NO_ERROR) {
        DebugLog("GetInterfaceInfo failed");
        return;
    }
    // The entries follow the count; never read past the buffer.
    const LONG room = static_cast<LONG>((buffer.Size() - offsetof(IP_INTERFACE_INFO, Adapter)) /
                                        sizeof(IP_ADAPTER_INDEX_MAP));
    const LONG count = std::min(table->NumAdapters, room);
    auto* const entries = reinterpret_cast<IP_ADAPTER_INDEX_MAP*>(
        reinterpret_cast<BYTE*>(table) + offsetof(IP_INTERFACE_INFO, Adapter));
    for (LONG i = 0; i < count; ++i) {
        IP_ADAPTER_INDEX_MAP* const entry = &entries[i];
        if (entry->Index != static_cast<ULONG>(index))
            continue;
        if ((flags & ipRelease) != 0 && !Terminated()) {
            DebugLog("IP release");
            IpReleaseAddress(entry);
            DebugLog("IP release done");
        }
        // Terminated is read again because the release can take a while: a stop that arrives
        // during it skips the renewal.
        if ((flags & ipRenew) != 0 && !Terminated()) {
            DebugLog("IP renew");
            IpRenewAddress(entry);
            DebugLog("IP renew done");
        }
        break;
    }
}
