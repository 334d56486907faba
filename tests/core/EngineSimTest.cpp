// The engine over the built simulated library in its default world.
#include "EngineTestSupport.h"
#include "vcl/IniFiles.h"
#include "vendor/include/VantorSim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Runs a real engine over the loaded simulated library, with the settings file, the library's
// state and the folders named by the environment all inside one temporary folder per test.
class EngineOverSimulation : public testing::Test {
protected:
    void SetUp() override {
        const std::string library = spine_test::BinDir() + "/VantorWL.DLL";
        ASSERT_TRUE(fs::exists(library)) << library;
        for (const char* folder : {"home", "windows", "run"})
            fs::create_directories(dir.Path() / folder);
        // The environment is set before Load, so the library finds the test's own paths from its
        // first call on.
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

    // The variables belong to the whole process; left in place, they would lead later tests into a
    // folder that is gone.
    void TearDown() override {
        for (const char* name : {"VANTORSIM_HOME", "VANTORSIM_STATE", "VANTORSIM_SCENARIO",
                                 "TORVANE_WINDIR", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
            unsetenv(name);
    }

    std::unique_ptr<CNICAdapter> Engine(EngineTiming timing = {}) {
        return Engine(lib, sink, timing);
    }
    // Library and sink are parameters so that a test can run an engine over a second loaded copy.
    // Suspended keeps the engine's thread waiting until a test calls Start.
    std::unique_ptr<CNICAdapter> Engine(COrvelLib& library, INotifySink& notices,
                                        EngineTiming timing = {}) {
        EngineContext context;
        context.Lib = &library;
        context.Global = &global;
        context.Timing = timing;
        context.Suspended = true;
        return std::make_unique<CNICAdapter>(
            &notices, engine_test::Device("USB\\VID_0ACE&PID_1215"), 0, context);
    }

    // The first answer other than Listed ends the walk.
    std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        AnsiString name;
        for (int i = 0; lib.EnumWLProfileName(i, name) == COrvelLib::ProfileEnum::Listed; ++i)
            names.push_back(name.str());
        return names;
    }

    // Calls of export name made through library so far.
    static int Calls(COrvelLib& library, const char* name) {
        // The export is looked up through the handle of the library passed in, so each loaded copy
        // reports its own count. A missing export gives -1, which fails a test that expects 0.
        auto* const count = reinterpret_cast<VantorSim_CallCount_Fn>(
            dlsym(library.LibHandle, "VantorSim_CallCount"));
        return count != nullptr ? count(name) : -1;
    }

    int Overlaps() {
        auto* const overlaps = reinterpret_cast<VantorSim_GetOverlaps_Fn>(
            dlsym(lib.LibHandle, "VantorSim_GetOverlaps"));
        char text[512] = {};
        return overlaps != nullptr ? overlaps(text, sizeof text) : -1;
    }

    // Members are destroyed in reverse order, so dir comes first to outlive the settings file
    // object and the library that use it. The sink refers to lib and has to follow it.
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
    // Creating the engine is enough to store the default profiles; its thread has not been started
    // yet.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Default", "Default_SoftAP"}));

    // A second engine finds them in the stored order; deleting by another
    // spelling removes the stored profile.
    engine.reset();
    // The first engine is reset on its own line before this one. A plain assignment would build
    // the new engine while the old one still lived on the same library.
    engine = Engine({1, 1, 2000});
    // Of the two stored names only Default is in the station list; Default_SoftAP is not counted
    // here.
    ASSERT_EQ(engine->ProfList.size(), 1u);
    EXPECT_STREQ(engine->ProfList[0]->ProfileName, "Default");
    ASSERT_TRUE(engine->DeleteProfile(pkStation, "DEFAULT"));
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"Default_SoftAP"});

    engine->Start();
    ASSERT_TRUE(sink.WaitFor(ncStatus, 2));
    WLStatus status{};
    engine->GetStatus(&status);
    EXPECT_EQ(status.MediaState, NdisMediaStateDisconnected); // nothing applied yet
    // The engine goes before the lock is tested, so a lock found taken is one that it never gave
    // back.
    engine.reset();
    EXPECT_TRUE(engine_test::LockIsFree(lib));
    EXPECT_EQ(Overlaps(), 0);
}

// A profile root the library cannot use makes a store it could not read
// completely: a new process over it keeps the settings file byte for byte,
// stores no default profile and has nothing to apply at start.
TEST_F(EngineOverSimulation, AProfileRootThatCannotBeUsedChangesNothing) {
    // The profiles go straight into the library, so no engine has touched the store or the
    // settings file before the cases run.
    for (const char* name : {"A", "B", "C"}) {
        const WLProfile profile = engine_test::Profile(name);
        ASSERT_EQ(lib.VantorWL_SetWLProfile(name, &profile), 1);
    }
    const WLProfile spot = engine_test::Profile("S", pkAP);
    ASSERT_EQ(lib.VantorWL_SetWLProfile("S", &spot), 1);
    {
        std::ofstream settings(dir / "Torvane.bin", std::ios::binary);
        // The section is that of the identifier used by Engine. Its order C, A, B differs from the
        // store's A, B, C, so a list rebuilt from the store would change the text.
        settings << "[USB\\VID_0ACE&PID_1215-9999]\nProfCount=3\nProf0=C\nProf1=A\nProf2=B\n"
                    "LastProf=A\nAPProfCount=1\nAPProf0=S\nLastAPProf=S\n"
                    "[LastApplyProf]\nProfileName=A\nSsid1=A\n";
    }
    const fs::path profiles = dir.Path() / "home/profiles";
    // The folder's name is taken from the listing, which needs the profiles folder to hold just
    // this one entry.
    const fs::path store = fs::directory_iterator(profiles)->path();
    const fs::path aside = dir.Path() / "aside";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> restore;
    };
    const Case cases[] = {
        {"the root's folder a file",
         [&] {
             fs::rename(store, aside);
             std::ofstream(store) << "not a folder";
         },
         [&] {
             fs::remove(store);
             fs::rename(aside, store);
         }},
        {"profiles a link that leads nowhere",
         [&] {
             fs::rename(profiles, aside);
             fs::create_symlink(dir.Path() / "unmounted", profiles);
         },
         [&] {
             // Removing a symbolic link removes the link itself and leaves its target alone.
             fs::remove(profiles);
             fs::rename(aside, profiles);
         }},
    };
    const auto text = [&] {
        std::ifstream in(dir / "Torvane.bin", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int copies = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::string before = text();
        // A second COrvelLib on a copied file plays the new process. The loader would hand out the
        // library already loaded if the same file were opened again; a copy under a new name gets
        // its own static data.
        COrvelLib next;
        const fs::path copy = dir.Path() / ("VantorWL-" + std::to_string(copies++) + ".DLL");
        fs::copy_file(dir / "VantorWL.DLL", copy);
        ASSERT_TRUE(next.Load(copy.c_str()));
        EXPECT_EQ(next.VantorWL_SetWLProfileDir("Quillon"), 0);
        engine_test::RecordingSink notices{next};
        {
            // The inner scope destroys the engine before the file is compared, so anything written
            // while stopping counts too.
            const auto engine = Engine(next, notices);
            EXPECT_TRUE(engine->ProfList.empty());
            EXPECT_TRUE(engine->APProfList.empty());
            EXPECT_TRUE(engine->StartProfileUnreadable(pkStation)) << "the last profile stays";
            EXPECT_TRUE(engine->StartProfileUnreadable(pkAP)) << "the AP profile stays";
        }
        EXPECT_EQ(text(), before);
        EXPECT_EQ(Calls(next, "VantorWL_SetWLProfile"), 0);
        EXPECT_EQ(Calls(next, "VantorWL_SetWLANStatus"), 0);
        c.restore();
        // The question goes to the first library, once the store is back in place: all four
        // profiles must have survived the case.
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"A", "B", "C", "S"}));
    }
}
