// The scenario format and the commands of vantorsim, and a running library
// following the changes they make.

#include "vendor/sim/World.h"
#include "SimTestSupport.h"
#include "vendor/tool/Commands.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace simtest {
namespace {

using vantorsim::ParseWorld;

const char* kAdapter = "[Adapter a]\nHWID=X\nMAC=00:11:22:33:44:55\n";

TEST(Scenario, DefaultScenarioSurvivesItsOwnTextForm) {
    std::string error;
    auto world = ParseWorld(ReadText(SourceDir() + "/vendor/scenarios/default.scn"), error);
    ASSERT_TRUE(world) << error;
    EXPECT_EQ(world->adapters.size(), 2u);
    EXPECT_EQ(world->networks.size(), 8u);
    // The WEP pass phrase became its four keys.
    EXPECT_EQ(world->FindNetwork("Warehouse-WEP64")->wepKeys[3], "A804571CC0");
    const std::string text = vantorsim::SerializeWorld(*world);
    const auto again = ParseWorld(text, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(vantorsim::SerializeWorld(*again), text);
}

TEST(Scenario, MistakesAreNamedWithTheirLine) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"[Planet x]\n", "line 1: unknown section [Planet x]"},
        {"Seed=1\n", "line 1: expected [Section] or Key=Value"},
        {"[Adapter]\n", "line 1: [Adapter] needs a name"},
        {std::string(kAdapter) + "Colour=blue\n", "line 4: unknown key 'Colour'"},
        {"[Adapter a]\nHWID=X\nMAC=00:11:22:33:44\n", "line 3: '00:11:22:33:44' is no MAC"},
        {std::string(kAdapter) + "Domain=MARS\n", "line 4: unknown regulatory domain 'MARS'"},
        {std::string(kAdapter) + "Bands=abx\n", "line 4: Bands is a set"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nChannel=15\n", "line 4: no such channel"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nSignal=-5\n", "line 4: '-5' is no whole"},
        {"[Network n]\nSSID=" + std::string(33, 's') + "\n", "line 2: SSID has 1 to 32 bytes"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nChannel=36\nBand=g\n",
         "[Network n] Band does not fit the channel"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nSecurity=1\n",
         "[Network n] WEP needs WEPKey1"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nSecurity=123\n",
         "[Network n] a pre-shared key network needs PassPhrase"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nSecurity=113\n",
         "[Network n] an 802.1x network needs User"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nWEPKey1=12345\n",
         "line 4: a WEP key is 10, 26 or 58 hexadecimal digits"},
        {"[Network n]\nSSID=n\nBSSID=00:00:00:00:00:01\nPassPhrase=short\n",
         "line 4: PassPhrase has 8 to 63 characters"},
        {std::string(kAdapter) + "[Adapter b]\nHWID=x\nMAC=00:11:22:33:44:56\n",
         "[Adapter b] repeats the HWID of [Adapter a]"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseWorld(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error << "\nfor: " << c.text;
    }
}

class Commands : public SimTest {
protected:
    vantorsim::CommandResult Run(std::vector<std::string> args) {
        vantorsim::StateStore store(dir_ / "world.state", scenario_);
        return vantorsim::RunCommand(store, args);
    }
};

TEST_F(Commands, RefuseWhatCannotBeDoneAndChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, 2, "no command given"},
        {{"fly"}, 2, "unknown command 'fly'"},
        {{"plug"}, 2, "plug takes a hardware id"},
        {{"plug", "NOPE"}, 1, "no adapter with the hardware id NOPE"},
        {{"move", "CoffeeHouse", "loud"}, 1, "the signal 'loud' is not a whole number"},
        {{"move", "Nowhere", "-50"}, 1, "no network with the SSID Nowhere"},
        {{"key", "CoffeeHouse", "secret123"}, 1, "network CoffeeHouse is open"},
        {{"key", "Home-WPA2", "short"}, 1, "a WPA pass phrase has 8 to 63"},
        {{"key", "Campus-8021X", "nopassword"}, 1, "an 802.1x key is NAME:PASSWORD"},
        {{"add-ap", "New", "Channel"}, 1, "'Channel' is no Key=Value"},
        // Faults name the argument the user wrote (or the SSID for the
        // network as a whole), never a line of a scenario.
        {{"add-ap", "New", "Security=123"}, 1, "New: a pre-shared key network needs PassPhrase"},
        {{"add-ap", "New", "Channel=99"}, 1, "Channel=99: no such channel"},
        {{"add-ap", "New", "Band=a", "Channel=6"}, 1, "New: Band does not fit the channel"},
        {{"add-ap", std::string(33, 'L')}, 1, std::string(33, 'L') + ": SSID has 1 to 32 bytes"},
        {{"add-ap", " "}, 1, "the SSID is empty"},
        {{"add-ap", "New", "[Adapter x=]"}, 1, "'[Adapter x=]' is no Key=Value setting"},
        {{"add-ap", "New", "; Channel=99"}, 1, "'; Channel=99' is no Key=Value setting"},
        // The SSID is the first argument only: a setting would rename the
        // network the tool says it added.
        {{"add-ap", "NewNet", "SSID=Other"}, 1, "SSID=Other: the SSID is the first argument"},
        {{"add-ap", "NewNet", " Ssid = Zed"}, 1, " Ssid = Zed: the SSID is the first argument"},
        {{"add-ap", "New", "Channel=6", "channel=7"}, 1, "channel=7: channel is given twice"},
        {{"remove-ap", "Nowhere"}, 1, "no network with the SSID Nowhere"},
        // A line break would add a network of its own to the state file.
        {{"key", "Home-WPA2", "pass phrase\n[Network Evil]\nSSID=Evil\nBSSID=02:00:00:00:00:09"},
         1,
         "argument 2 holds a control character"},
        {{"add-ap", "Tab\tName"}, 1, "argument 1 holds a control character"},
        {{"move", "Home-WPA2", "-50\r"}, 1, "argument 2 holds a control character"},
        {{"suspend", "now"}, 2, "suspend takes no argument"},
        {{"hold"}, 2, "hold takes the name of an export"},
        {{"hold", "VantorWL_Fly"}, 1, "no export named VantorWL_Fly"},
        {{"release", "VantorWL_SetWLANStatus"}, 2, "release takes no argument"},
    };
    ASSERT_EQ(Run({"state"}).exitCode, 0);
    const std::string before = ReadText(dir_ / "world.state");
    for (const Case& c : cases) {
        const auto result = Run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.message;
        EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << "got: " << result.message;
        EXPECT_EQ(result.notice, vantorsim::Notice::None);
        // A refusal is one line; only wrong usage is followed by the usage.
        EXPECT_EQ(result.message.find('\n') == std::string::npos, c.exitCode == 1)
            << result.message;
    }
    EXPECT_EQ(ReadText(dir_ / "world.state"), before);
    EXPECT_FALSE(fs::exists(dir_ / "world.state.hold"));
    EXPECT_EQ(Run({"state"}).message.find("wonderland"), std::string::npos); // no secrets shown
}

// A command line of the wrong shape is answered with the usage before the
// world is looked at, so also where the state file cannot be had at all.
TEST_F(Commands, WrongUsageIsAnsweredWithoutTheWorld) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {""},
        {"move"},
        {"move", "Home-WPA2"},
        {"plug", "a", "b"},
        {"add-ap"},
        {"state", "now"},
        {"reset", "now"},
        {"release", "VantorWL_SetWLANStatus"},
    };
    vantorsim::StateStore store(dir_ / "missing/world.state", scenario_);
    for (const auto& args : cases) {
        const auto result = vantorsim::RunCommand(store, args);
        EXPECT_EQ(result.exitCode, 2) << result.message;
        EXPECT_NE(result.message.find("\nusage: vantorsim"), std::string::npos) << result.message;
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// Settings a network may hold more than once are added as given.
TEST_F(Commands, AddedNetworkTakesRepeatableUsers) {
    ASSERT_EQ(Run({"add-ap", "Lab", "Security=113", "User=ann:one", "user=bob:two"}).exitCode, 0);
    const std::string state = ReadText(dir_ / "world.state");
    EXPECT_NE(state.find("User=ann:one\nUser=bob:two"), std::string::npos) << state;
}

// Control characters of world texts reach neither the terminal through
// "state" nor the library's log raw: they are shown as the debug log shows
// them.
TEST_F(Commands, StateAndLogEscapeControlCharactersOfSsids) {
    UseScenario(std::string(kAdapter) + "[Network e]\nSSID=Evil\x1B[2J\tNet\x7F\xC2\x9B"
                                        "1m\nBSSID=02:00:00:00:00:01\nSignal=-99\n");
    const std::string log = dir_ / "sim.log";
    ::setenv("VANTORSIM_LOG", log.c_str(), 1);
    const auto state = Run({"state"});
    ASSERT_EQ(state.exitCode, 0) << state.message;
    EXPECT_NE(state.message.find("  Evil\\x1B[2J\\x09Net\\x7F\\xC2\\x9B1m  02:00:00:00:00:01"),
              std::string::npos)
        << state.message;

    Start();
    Detect();
    WLProfile p{};
    p.NetworkMode = Ndis802_11Infrastructure;
    p.ABGMode = wmABG;
    std::strcpy(p.Ssid1, "Evil\x1B[2J\tNet\x7F\xC2\x9B"
                         "1m");
    WLStatus status{};
    lib_.VantorWL_WLProfileToWLStatus(&p, &status);
    std::int32_t linked = 0;
    lib_.VantorWL_SetWLANStatus(&linked, &status);
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("no link to 'Evil\\x1B[2J\\x09Net\\x7F\\xC2\\x9B1m'"), std::string::npos)
        << text;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte != 0x7F && byte != 0x9B)) << text;
    }
    ::unsetenv("VANTORSIM_LOG");
}

// A network added by the tool with a C1 control sequence in its SSID (the CSI
// in UTF-8, and as the one byte 0x9B) is shown escaped by "state".
TEST_F(Commands, StateEscapesC1ControlsOfAnAddedSsid) {
    const std::string ssid = "Evil\xC2\x9B"
                             "2J\x9B"
                             "31mNet";
    ASSERT_EQ(Run({"add-ap", ssid}).exitCode, 0);
    const auto state = Run({"state"});
    ASSERT_EQ(state.exitCode, 0) << state.message;
    EXPECT_NE(state.message.find("  Evil\\xC2\\x9B2J\\x9B31mNet  02:56:"), std::string::npos)
        << state.message;
    EXPECT_EQ(state.message.find('\x9B'), std::string::npos) << state.message;
}

// A writer that died between creating its temporary file and renaming it
// leaves the file behind; the next write removes it, and only such files.
TEST_F(Commands, TemporaryFilesOfDeadWritersAreRemoved) {
    ASSERT_EQ(Run({"state"}).exitCode, 0);
    // A process that has ended and been reaped: its pid names nobody.
    pid_t child = 0;
    char trueName[] = "true";
    char* const argv[] = {trueName, nullptr};
    ASSERT_EQ(::posix_spawnp(&child, "true", nullptr, nullptr, argv, environ), 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(::getpid());
    const auto make = [&](const std::string& name, bool old) {
        WriteText(dir_ / name, "partial");
        if (old) {
            const timespec times[2] = {{std::time(nullptr) - 3600, 0},
                                       {std::time(nullptr) - 3600, 0}};
            ::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0);
        }
    };
    const std::vector<std::string> stale = {"world.state.tmp." + dead + ".a1B2c3"};
    const std::vector<std::string> kept = {
        "world.state.tmp." + alive + ".a1B2c3", // its writer lives
        "world.state.tmp." + dead + ".z9Y8x7",  // not old yet (made below)
        "world.state.tmp." + dead + ".abc",     // not the pattern
        "world.state.tmp.x1.a1B2c3",
        "world.state.a1B2c3",
        "other.tmp." + dead + ".a1B2c3", // another file's, removed by its own writes
    };
    make(stale[0], true);
    for (const std::string& name : kept) {
        make(name, name.find("z9Y8x7") == std::string::npos);
    }
    ASSERT_EQ(Run({"move", "Home-WPA2", "-60"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(dir_ / stale[0]));
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    }
    // The write itself leaves no temporary file.
    std::size_t temps = 0;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) {
        temps += entry.path().filename().string().rfind("world.state.tmp." + alive, 0) == 0;
    }
    EXPECT_EQ(temps, 1u);
}

// A held export keeps its caller inside the call until "release"; other
// exports go on meanwhile, and a suspend changes nothing in the world.
TEST_F(Commands, HeldExportWaitsUntilReleased) {
    const std::string log = dir_ / "sim.log";
    ::setenv("VANTORSIM_LOG", log.c_str(), 1);
    Start();
    Detect();
    const std::string before = ReadText(dir_ / "world.state");
    EXPECT_EQ(Run({"suspend"}).notice, vantorsim::Notice::PowerSuspend);
    EXPECT_EQ(ReadText(dir_ / "world.state"), before);

    ASSERT_EQ(Run({"hold", "VantorWL_SetWLANStatus"}).exitCode, 0);
    WLProfile p{};
    p.NetworkMode = Ndis802_11Infrastructure;
    p.ABGMode = wmABG;
    std::strcpy(p.Ssid1, "CoffeeHouse");
    WLStatus status{};
    lib_.VantorWL_WLProfileToWLStatus(&p, &status);
    std::int32_t linked = 0;
    auto apply = std::async(std::launch::async,
                            [&] { return lib_.VantorWL_SetWLANStatus(&linked, &status); });
    const auto logged = [&](const char* line) {
        for (int i = 0; i < 6000; ++i) {
            if (ReadText(log).find(line) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(logged("hold: VantorWL_SetWLANStatus waits"));
    WLDevice device{};
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 1);
    EXPECT_EQ(apply.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    ASSERT_EQ(Run({"release"}).exitCode, 0);
    EXPECT_EQ(apply.get(), 1);
    EXPECT_EQ(linked, 1);
    EXPECT_TRUE(logged("hold: VantorWL_SetWLANStatus goes on"));
    EXPECT_EQ(Run({"release"}).exitCode, 0); // nothing held: nothing to do
}

// Live changes in a state file that no longer parses are not thrown away by
// the next command: it is reported, and only "reset" starts afresh.
TEST_F(Commands, StateThatDoesNotParseIsReportedNotReplaced) {
    ASSERT_EQ(Run({"move", "Home-WPA2", "-60"}).exitCode, 0);
    const std::string broken = ReadText(dir_ / "world.state") + "[Network]\nno key here\n";
    WriteText(dir_ / "world.state", broken);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"state"}, {"move", "Home-WPA2", "-50"}}) {
        const auto result = Run(args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        EXPECT_EQ(result.message.rfind(dir_ / "world.state", 0), 0u) << result.message;
        EXPECT_NE(result.message.find("vantorsim reset"), std::string::npos) << result.message;
        EXPECT_EQ(ReadText(dir_ / "world.state"), broken);
    }
    EXPECT_EQ(Run({"reset"}).exitCode, 0);
    EXPECT_EQ(Run({"state"}).exitCode, 0);
}

TEST_F(Commands, RunningLibraryFollowsTheWorld) {
    Start();
    Detect();
    WLProfile p{};
    p.NetworkMode = Ndis802_11Infrastructure;
    p.ABGMode = wmABG;
    p.EncryptionMethod = stWPA2PSK;
    p.WPAEncryptionType = wcAES;
    std::strcpy(p.Ssid1, "Home-WPA2");
    std::strcpy(p.WPAPassphrase, "correct horse battery");
    WLStatus status{};
    lib_.VantorWL_WLProfileToWLStatus(&p, &status);
    std::int32_t linked = 0;
    ASSERT_EQ(lib_.VantorWL_SetWLANStatus(&linked, &status), 1);
    ASSERT_EQ(linked, 1);
    const auto media = [&] {
        std::uint32_t state = 99;
        lib_.VantorWL_QueryOID(OID_GEN_MEDIA_CONNECT_STATUS, &state, 4, nullptr);
        return state;
    };

    ASSERT_EQ(Run({"move", "Home-WPA2", "-95"}).exitCode, 0); // out of range
    EXPECT_EQ(media(), NdisMediaStateDisconnected);
    ASSERT_EQ(Run({"move", "Home-WPA2", "-70"}).exitCode, 0); // back: the adapter rejoins
    EXPECT_EQ(media(), NdisMediaStateConnected);
    ASSERT_EQ(Run({"key", "Home-WPA2", "a new pass phrase"}).exitCode, 0);
    EXPECT_EQ(media(), NdisMediaStateDisconnected);

    std::strcpy(p.Ssid1, "Added");
    std::strcpy(p.WPAPassphrase, "added-network");
    const auto added =
        Run({"add-ap", "Added", "Channel=48", "Security=123", "PassPhrase=added-network"});
    ASSERT_EQ(added.exitCode, 0) << added.message;
    lib_.VantorWL_WLProfileToWLStatus(&p, &status);
    ASSERT_EQ(lib_.VantorWL_SetWLANStatus(&linked, &status), 1);
    EXPECT_EQ(linked, 1);
    ASSERT_EQ(Run({"remove-ap", "Added"}).exitCode, 0);
    EXPECT_EQ(media(), NdisMediaStateDisconnected);

    const auto unplug = Run({"unplug", "USB\\VID_0ACE&PID_1215"});
    ASSERT_EQ(unplug.exitCode, 0);
    EXPECT_EQ(unplug.notice, vantorsim::Notice::DeviceChange);
    WLDevice device{};
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 0);
    EXPECT_NE(media(), NdisMediaStateConnected);
    ASSERT_EQ(Run({"plug", "USB\\VID_0ACE&PID_1215"}).exitCode, 0);
    EXPECT_EQ(lib_.VantorWL_DevDetect(&device), 1);
    EXPECT_EQ(Run({"resume"}).notice, vantorsim::Notice::PowerResume);
}

} // namespace
} // namespace simtest
