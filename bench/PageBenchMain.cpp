// The page benchmarks run the real pages on an offscreen Qt platform, in the
// C locale and with the Fusion style, unless the environment says otherwise.

#include "vcl/Forms.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_STYLE_OVERRIDE", "Fusion", 0);
    setenv("LC_ALL", "C", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Application->Initialize();
    // An exception a page lets escape would be shown in a box no one closes.
    Application->SetExceptionBox([](const AnsiString&, const AnsiString&) {});
    Application->SetExceptionLog([](const AnsiString&) {});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->DestroyComponents();
    return 0;
}
