// The site-survey buffer as the library returns it: the first four input
// bytes are the length the library reports, the rest is what it wrote (the
// count, then the entries). The buffer is exactly as long as the input, so
// any read beyond what the library could have written is caught.

#include "core/SiteSurvey.h"
#include "core/WLRecords.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void Expect(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "site list property broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return 0;
    std::uint32_t reported = 0;
    std::memcpy(&reported, data, sizeof reported);
    const std::size_t bufferSize = size - 4;
    const auto buffer = std::make_unique<std::uint8_t[]>(bufferSize);
    std::memcpy(buffer.get(), data + 4, bufferSize);
    std::vector<NDIS_WLAN_BSSID_EX> list(1); // entries already listed stay first
    AppendSiteEntries(buffer.get(), bufferSize, reported, list);
    Expect(list.size() <= 1 + kSiteSurveyMaxEntries, "more entries than the buffer holds");
    Expect(list.size() <= 1 + bufferSize / sizeof(NDIS_WLAN_BSSID_EX), "entries beyond the data");
    for (std::size_t i = 1; i < list.size(); ++i) {
        const NDIS_WLAN_BSSID_EX& entry = list[i];
        Expect(entry.Ssid.SsidLength >= 1 && entry.Ssid.SsidLength <= 32, "SSID length");
        Expect(!SsidText(entry.Ssid).IsEmpty(), "unnamed entry");
        for (std::size_t j = 1; j < i; ++j)
            Expect(std::memcmp(&list[j].Ssid, &entry.Ssid, sizeof entry.Ssid) != 0 ||
                       std::memcmp(list[j].MacAddress, entry.MacAddress, 6) != 0,
                   "repeated site");
    }
    return 0;
}
