/*
 * Converts between channel numbers and frequencies by arithmetic, and answers which channels a
 * domain allows from one table built on first use. The station and access point lists come from
 * the same function, told apart by a flag, and the name and channel checks search the same table.
 * A domain added to the table therefore shows up in all of these answers. The conversions do not
 * consult the table, so they accept numbers that no domain allows.
 */
#include "vendor/sim/Regulatory.h"

#include "vendor/sim/SimText.h"

#include <algorithm>

namespace vantorsim {

// The channel is the count of 5 MHz steps above a base: 6 gives 2407 + 30 = 2437 MHz, returned as
// 2437000 kHz.
std::uint32_t ChannelToFrequency(int channel) {
    if (channel >= 1 && channel <= 13) {
        return static_cast<std::uint32_t>(2407 + 5 * channel) * 1000;
    }
    if (channel == 14) {
        return 2484000;
    }
    if (channel >= 183 && channel <= 196) {
        return static_cast<std::uint32_t>(4000 + 5 * channel) * 1000;
    }
    // The tests above have already taken 7 to 14, so this one in effect starts at 15. Channel 36
    // gives 5180000.
    if (channel >= 7 && channel <= 177) {
        return static_cast<std::uint32_t>(5000 + 5 * channel) * 1000;
    }
    return 0;
}

int FrequencyToChannel(std::uint32_t kHz) {
    // Only whole megahertz can be a channel centre; after this test the division loses nothing.
    if (kHz % 1000 != 0) {
        return 0;
    }
    const std::uint32_t mHz = kHz / 1000;
    // Needs its own test: 2484 - 2407 = 77 is no multiple of 5.
    if (mHz == 2484) {
        return 14;
    }
    if (mHz >= 2412 && mHz <= 2472 && (mHz - 2407) % 5 == 0) {
        return static_cast<int>((mHz - 2407) / 5);
    }
    // 4915 gives 183 and 4980 gives 196, the ends of the range in ChannelToFrequency.
    if (mHz >= 4915 && mHz <= 4980 && mHz % 5 == 0) {
        return static_cast<int>((mHz - 4000) / 5);
    }
    if (mHz >= 5035 && mHz <= 5885 && mHz % 5 == 0) {
        return static_cast<int>((mHz - 5000) / 5);
    }
    return 0;
}

bool Is24GHzChannel(int channel) {
    return channel >= 1 && channel <= 14;
}

namespace {

struct Domain {
    const char* name;
    int first24; // 802.11g channels first24 .. last24
    int last24;
    bool channel14b;            // 802.11b may also use channel 14 (DSSS only)
    std::vector<int> channels5; // every 5 GHz channel a station may use
    // A subset of channels5; it only matters for a soft access point.
    std::vector<int> radar5;    // those that need radar detection
};

const std::vector<int> kUnii1 = {36, 40, 44, 48};
const std::vector<int> kUnii2 = {52, 56, 60, 64};
const std::vector<int> kUnii2e = {100, 104, 108, 112, 116, 120, 124, 128, 132, 136, 140};
const std::vector<int> kUnii2eUs = {100, 104, 108, 112, 116, 132, 136, 140}; // no 120-128
const std::vector<int> kUnii3 = {149, 153, 157, 161, 165};

// Keeps the order of the parts, so the lists come out ascending only when the parts are named in
// ascending order.
std::vector<int> Join(std::initializer_list<const std::vector<int>*> parts) {
    std::vector<int> out;
    for (const auto* p : parts) {
        out.insert(out.end(), p->begin(), p->end());
    }
    return out;
}

// Built on the first call by copying the lists above, which must be constructed by then. The table
// stays in place afterwards, so pointers from FindDomain remain valid.
const std::vector<Domain>& Domains() {
    static const std::vector<Domain> domains = {
        {"FCC", 1, 11, false, Join({&kUnii1, &kUnii2, &kUnii2eUs, &kUnii3}),
         Join({&kUnii2, &kUnii2eUs})},
        {"IC", 1, 11, false, Join({&kUnii1, &kUnii2, &kUnii2eUs, &kUnii3}),
         Join({&kUnii2, &kUnii2eUs})},
        {"ETSI", 1, 13, false, Join({&kUnii1, &kUnii2, &kUnii2e}), Join({&kUnii2, &kUnii2e})},
        {"SPAIN", 10, 11, false, Join({&kUnii1, &kUnii2, &kUnii2e}), Join({&kUnii2, &kUnii2e})},
        {"FRANCE", 10, 13, false, Join({&kUnii1, &kUnii2, &kUnii2e}), Join({&kUnii2, &kUnii2e})},
        {"MKK", 1, 13, true, Join({&kUnii1, &kUnii2, &kUnii2e}), Join({&kUnii2, &kUnii2e})},
    };
    return domains;
}

const Domain* FindDomain(std::string_view name) {
    for (const Domain& d : Domains()) {
        if (SameTextAscii(d.name, name)) {
            return &d;
        }
    }
    return nullptr;
}

// For MKK and band 1 a station gets 1 to 14 and a soft access point 1 to 13. For FCC and band 2
// the access point keeps 36 to 48 and 149 to 165, as the rest needs radar detection.
std::vector<int> Channels(std::string_view domainName, int band, bool softAP) {
    const Domain* d = FindDomain(domainName);
    std::vector<int> out;
    if (!d) {
        return out;
    }
    switch (band) {
    case 1: // 802.11b
    case 4: // 802.11g
        for (int ch = d->first24; ch <= d->last24; ++ch) {
            out.push_back(ch);
        }
        if (band == 1 && d->channel14b && !softAP) {
            // Added last, which keeps the order ascending.
            out.push_back(14);
        }
        break;
    case 2: // 802.11a
        for (int ch : d->channels5) {
            if (!softAP || std::find(d->radar5.begin(), d->radar5.end(), ch) == d->radar5.end()) {
                out.push_back(ch);
            }
        }
        break;
    default:
        break;
    }
    return out;
}

} // namespace

const std::vector<std::string>& KnownDomains() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Domain& d : Domains()) {
            n.emplace_back(d.name);
        }
        return n;
    }();
    return names;
}

// Asks whether at least one domain has the channel, not a given one. 184 has a frequency above but
// is in no table, so it is not known.
bool IsKnownChannel(int channel) {
    if (Is24GHzChannel(channel)) {
        return true;
    }
    for (const Domain& d : Domains()) {
        if (std::find(d.channels5.begin(), d.channels5.end(), channel) != d.channels5.end()) {
            return true;
        }
    }
    return false;
}

bool IsKnownDomain(std::string_view domain) {
    return FindDomain(domain) != nullptr;
}

std::vector<int> AllowedChannels(std::string_view domain, int band) {
    return Channels(domain, band, false);
}

std::vector<int> APAllowedChannels(std::string_view domain, int band) {
    return Channels(domain, band, true);
}

} // namespace vantorsim
