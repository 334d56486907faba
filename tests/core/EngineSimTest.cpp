// The engine over the built simulated library in its default world.
#include "EngineTestSupport.h"
#include "vcl/IniFiles.h"
#include "vendor/include/VantorSim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class EngineOverSimulation : public testing::Test {
protected:
    void SetUp() override {
        const std::string library = spine_test::BinDir() + "/VantorWL.DLL";
        ASSERT_TRUE(fs::exists(library)) << library;
        for (const char* folder : {"home", "windows", "run"})
            fs::create_directories(dir.Path() / folder);
        setenv("VANTORSIM_HOME", (dir / "home").c_str(), 1);
        setenv("VANTORSIM_STATE", (dir / "world.state").c_str(), 1);
        setenv("VANTORSIM_SCENARIO", (spine_test::BinDir() + "/default.scn").c_str(), 1);
        setenv("TORVANE_WINDIR", (dir / "windows").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
        // The library seals stored profiles with the user's key: keep it here.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        fs::copy_file(library, dir / "VantorWL.DLL");
        ASSERT_TRUE(lib.Load((dir / "VantorWL.DLL").c_str()));
        lib.VantorWL_SetWLProfileDir("Quillon");
        global.SetIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.bin"));
        global.ProfRoot = "Quillon";
        global.OSKind = okWin2000;
    }

    void TearDown() override {
        for (const char* name : {"VANTORSIM_HOME", "VANTORSIM_STATE", "VANTORSIM_SCENARIO",
                                 "TORVANE_WINDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            unsetenv(name);
    }

    std::unique_ptr<CNICAdapter> Engine(EngineTiming timing = {}) {
        EngineContext context;
        context.Lib = &lib;
        context.Global = &global;
        context.Timing = timing;
        context.Suspended = true;
        return std::make_unique<CNICAdapter>(&sink, engine_test::Device("USB\\VID_0ACE&PID_1215"),
                                             0, context);
    }

    std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        AnsiString name;
        for (int i = 0; lib.EnumWLProfileName(i, name) == COrvelLib::ProfileEnum::Listed; ++i)
            names.push_back(name.str());
        return names;
    }

    int Overlaps() {
        auto* const overlaps = reinterpret_cast<VantorSim_GetOverlaps_Fn>(
            dlsym(lib.LibHandle, "VantorSim_GetOverlaps"));
        char text[512] = {};
        return overlaps != nullptr ? overlaps(text, sizeof text) : -1;
    }

    spine_test::TempDir dir;
    CQVGlobalVar global;
    COrvelLib lib;
    engine_test::RecordingSink sink{lib};
};

} // namespace

TEST_F(EngineOverSimulation, StartsStoresProfilesCollectsAndStopsWithoutOverlaps) {
    auto engine = Engine({1, 1, 2000});
    EXPECT_EQ(engine->MacAddr, "00:0E:8E:21:5A:90");
    EXPECT_EQ(engine->Domain, "FCC");
    EXPECT_EQ(engine->DriverVersion, "3.1.2.110");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Default", "Default_SoftAP"}));

    // A second engine finds them in the stored order; deleting by another
    // spelling removes the stored profile.
    engine.reset();
    engine = Engine({1, 1, 2000});
    ASSERT_EQ(engine->ProfList.size(), 1u);
    EXPECT_STREQ(engine->ProfList[0]->ProfileName, "Default");
    ASSERT_TRUE(engine->DeleteProfile(pkStation, "DEFAULT"));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Default_SoftAP"});

    engine->Start();
    ASSERT_TRUE(sink.WaitFor(ncStatus, 2));
    WLStatus status{};
    engine->GetStatus(&status);
    EXPECT_EQ(status.MediaState, NdisMediaStateDisconnected); // nothing applied yet
    engine.reset();
    EXPECT_TRUE(engine_test::LockIsFree(lib));
    EXPECT_EQ(Overlaps(), 0);
}
