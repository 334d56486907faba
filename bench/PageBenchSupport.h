#pragma once
// What the page benchmarks share: the page tests' fixture (a real page over
// the engine and the scripted adapter library) opened up for a benchmark
// body.

#include "PageTestSupport.h"
#include <string>

namespace page_bench {

using engine_test::CountingIni;

// The page fixture outside a test program: made at the start of a benchmark
// and dropped at its end, never run as a test.
class Pages : public page_test::PageFixture {
public:
    using PageFixture::Advance;
    using PageFixture::DropEngine;
    using PageFixture::Engine;
    using PageFixture::mainForm;
    using PageFixture::MakePage;
    using PageFixture::NetInfo;
    using PageFixture::Settings;
    using PageFixture::Status;
    using PageFixture::Store;
    using PageFixture::Survey;

    // The global settings file replaced by one that counts its rewrites.
    CountingIni& CountRewrites() { return engine_test::CountRewrites(GlobalVar, SettingsPath()); }
    std::string SettingsPath() const { return dir / "Torvane.bin"; }

private:
    void TestBody() override {}
};

} // namespace page_bench
