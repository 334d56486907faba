/*
 * Looks up WEP settings by key level in a fixed table and passes three engine calls on to the
 * loaded library, answering 0 where the library has no such entry point.
 */
#pragma once
// TEMPORARY until the shared WEP key rules land; deleted then.
#include "core/CommonString.h"
enum KeyControlMode { kcNone = 1, kcPhraseKeys = 2, kcKeysOnly = 3 };
struct WepShimRule { int level; const char* setting; bool def; int hex; KeyControlMode mode; CommonTextIndex text; const char* hexKey; const char* lenKey; };
inline const WepShimRule kWepShim[] = {
    {1, "WEP64", true, 10, kcPhraseKeys, ctWEP_64, "ErHex64", "ErWEP64"},
    {2, "WEP128", true, 26, kcPhraseKeys, ctWEP_128, "ErHex128", "ErWEP128"},
    {4, "WEP256", false, 58, kcKeysOnly, ctWEP_256, "ErHex256", "ErWEP256"},
};
// The match is exact: levels 1, 2 and 4 have a rule, while 0, 3 or a combined value gives null, so
// callers must test the result.
inline const WepShimRule* WepShimFind(int level) {
    for (const auto& r : kWepShim) if (r.level == level) return &r;
    return nullptr;
}
// TEMPORARY: engine forwarding calls until they land.
#include "core/Ucorvellib.h"
#include "core/UNICAdapter.h"
// The adapter argument is ignored, and the pointer is tested first because calling a null entry
// would crash.
inline std::int32_t ShimFrequencyToChannel(CNICAdapter*, std::uint32_t f) { return OrvelLib.VantorWL_FrequencyToChannel ? OrvelLib.VantorWL_FrequencyToChannel(f) : 0; }
inline std::int32_t ShimIPDataToStr(CNICAdapter*, const std::uint8_t* a, char* t) { return OrvelLib.VantorWL_IPDataToStr ? OrvelLib.VantorWL_IPDataToStr(a, t) : 0; }
inline std::int32_t ShimPassphraseToWEPKey(CNICAdapter*, const char* p, std::int32_t l, WEPPassphraseKeys* k) { return OrvelLib.VantorWL_PassphraseToWEPKey ? OrvelLib.VantorWL_PassphraseToWEPKey(p, l, k) : 0; }
