/*
 * Remembers names missing from a list together with how many listed entries came before each, and
 * weaves them back in.
 */
#include "core/KeptPositions.h"

// Calls must come in rising order of listedBefore, since PositionOf and Merged stop at the first
// larger one.
void CKeptPositions::Keep(std::size_t listedBefore, const AnsiString& name) {
    kept_.push_back({listedBefore, name});
}

// With names kept at 0 and 2, listed index 1 moves to 2 and index 2 to 4, matching Merged.
std::size_t CKeptPositions::PositionOf(std::size_t index) const {
    std::size_t before = 0;
    while (before < kept_.size() && kept_[before].listedBefore <= index)
        ++before;
    return index + before;
}

std::vector<AnsiString> CKeptPositions::Merged(const std::vector<AnsiString>& listed) const {
    std::vector<AnsiString> order;
    order.reserve(listed.size() + kept_.size());
    std::size_t next = 0;
    // Runs one step past the last entry to place names kept right after it.
    for (std::size_t i = 0; i <= listed.size(); ++i) {
        for (; next < kept_.size() && kept_[next].listedBefore <= i; ++next)
            order.push_back(kept_[next].name);
        if (i < listed.size())
            order.push_back(listed[i]);
    }
    // Names kept after more profiles than are listed now end the order.
    for (; next < kept_.size(); ++next)
        order.push_back(kept_[next].name);
    return order;
}

void CKeptPositions::Removed(std::size_t index) {
    for (Kept& kept : kept_)
        if (kept.listedBefore > index)
            --kept.listedBefore;
}

bool CKeptPositions::Holds(const AnsiString& name) const {
    for (const Kept& kept : kept_)
        if (SameText(kept.name, name))
            return true;
    return false;
}
