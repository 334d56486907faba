/*
 * Hands out message numbers for names from one table that lives as long as the process.
 * Registration looks the case-folded name up in a map, while the reverse lookup indexes a vector
 * by the number's distance from the first one. Both run under the table's mutex, and names are
 * only ever appended, so a number keeps its meaning once given.
 */
#include "platform/WinMessages.h"

#include "platform/WinSync.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

std::string FoldCase(const std::string& text) {
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

struct MessageTable {
    std::mutex mutex;
    std::unordered_map<std::string, UINT> byFoldedName;
    std::vector<std::string> names; // index = number - kFirstRegisteredMessage
};

MessageTable& TheTable() {
    static MessageTable table;
    return table;
}

} // namespace

UINT RegisterWindowMessage(const char* name) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    MessageTable& table = TheTable();
    const std::string folded = FoldCase(name);
    std::lock_guard lock(table.mutex);
    if (const auto it = table.byFoldedName.find(folded); it != table.byFoldedName.end())
        return it->second;
    // With 16383 names stored the test still passes and the new name gets 0xFFFF; with 16384 the
    // range is used up.
    if (table.names.size() > kLastRegisteredMessage - kFirstRegisteredMessage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const UINT number = kFirstRegisteredMessage + static_cast<UINT>(table.names.size());
    table.names.emplace_back(name);
    table.byFoldedName.emplace(folded, number);
    return number;
}

namespace platform {

std::string RegisteredMessageName(UINT message) {
    MessageTable& table = TheTable();
    std::lock_guard lock(table.mutex);
    if (message < kFirstRegisteredMessage ||
        message - kFirstRegisteredMessage >= table.names.size())
        return {};
    return table.names[message - kFirstRegisteredMessage];
}

} // namespace platform
