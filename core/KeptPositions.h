#pragma once
// The order positions of one profile kind that name profiles the store could
// not read this time (a folder that cannot be listed, a profile file whose
// head does not read). They are not listed, but they stay in the order keys
// in their places among the listed profiles, so an engine that later reads
// the whole store finds the user's order as it was, and their names stay
// taken, so no new profile is stored over one. Each kept name sits after a
// number of listed profiles; a profile added goes after every kept name.

#include "vcl/AnsiString.h"

#include <cstddef>
#include <vector>

class CKeptPositions {
public:
    // Keeps name after the first `listedBefore` listed profiles and after the
    // names kept so far (call in order-position order).
    void Keep(std::size_t listedBefore, const AnsiString& name);
    std::size_t Count() const { return kept_.size(); }

    // The position in the whole order of the listed profile at index.
    std::size_t PositionOf(std::size_t index) const;
    // The whole order: the listed names with the kept ones in their places.
    std::vector<AnsiString> Merged(const std::vector<AnsiString>& listed) const;
    // The listed profile at index left the list.
    void Removed(std::size_t index);
    // A name kept (letter case of a to z aside).
    bool Holds(const AnsiString& name) const;

private:
    struct Kept {
        std::size_t listedBefore;
        AnsiString name;
    };
    std::vector<Kept> kept_; // in order position order
};
