// Transmit-rate texts and counter rates.

#include "ui/pages/DataRate.h"

#include "core/Udefine.h"

AnsiString HalfMbpsText(int halfMbps) {
    const AnsiString number = (halfMbps % 2) != 0 ? AnsiString::Fmt("%.1f ", halfMbps * 0.5)
                                                  : AnsiString::Fmt("%d ", halfMbps / 2);
    return number + GlobalVar.CommonStr[ctMbps];
}

double KbpsBetween(DWORD elapsedMs, std::uint64_t newBytes, std::uint64_t oldBytes) {
    // Tested before the unsigned subtraction, which would wrap to a huge rate.
    if (newBytes < oldBytes || elapsedMs == 0)
        return 0.0;
    // Shifting by 7 is times 8 over 1024: 128000 bytes in 1000 ms give 1000.0. A remainder below
    // 128 bytes is dropped.
    const auto kilobits = static_cast<double>((newBytes - oldBytes) >> 7);
    return kilobits / elapsedMs * 1000.0;
}
