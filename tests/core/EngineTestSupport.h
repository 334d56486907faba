#pragma once
// Fixtures of the engine tests: an in-process adapter library whose answers
// each test sets, which notes every call and whether the library lock was
// held for it; a notification recorder; and a set-up that builds a global
// state object on a private settings file and an engine with its thread
// suspended.

#include "SpineTestSupport.h"
#include "core/UNICAdapter.h"
#include "core/Ucorvellib.h"
#include "core/Udefine.h"
#include "vcl/IniFiles.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine_test {

// The library's state. Names are found without regard to letter case, as
// the library does, except by Delete, which is strict so that a caller that
// hands in another spelling than the stored one is caught.
struct FakeVantor {
    struct Stored {
        std::string name;
        WLProfile profile;
    };
    std::vector<Stored> profiles;
    bool failStore = false;          // SetWLProfile stores nothing and answers 0
    bool endlessEnumeration = false; // EnumWLProfiles always answers 1, name unterminated
    // A store that cannot be read completely: these names are stored but not
    // enumerated (a folder without read permission, a profile file whose head
    // does not read), and the enumeration ends with -1 instead of 0.
    std::vector<std::string> unlisted;
    bool incompleteEnd = false; // ends with -1 even when every profile is listed
    // Enumerated, but GetWLProfile answers 0 for them.
    std::vector<std::string> unreadable;
    int statusResult = 1;
    int netInfoResult = 1;
    std::uint32_t mediaState = NdisMediaStateConnected;
    std::uint8_t mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    std::string domain = "ETSI";
    std::string driverPath;
    int wzcState = 1; // 4 running
    std::vector<int> wzcSets;
    std::vector<std::string> profileDirs;
    NetworkInfo netInfo{};

    std::vector<std::string> calls;    // every call, in order
    std::vector<std::string> unlocked; // calls made without the library lock
    std::vector<std::string> getNames; // names handed to GetWLProfile
    std::mutex mutex;

    int Count(const std::string& name);
    void Add(const char* name, ProfileKind kind);
    std::vector<std::string> Names();
};

// The fake's one instance and the binding it is reached through.
FakeVantor& Fake();
void BindFake(COrvelLib& lib);
bool LockIsFree(COrvelLib& lib);

struct Notice {
    NotifyCode code;
    LPARAM lParam;
    bool lockFree; // the library lock was free when it was posted
};

class RecordingSink : public INotifySink {
public:
    explicit RecordingSink(COrvelLib& lib) : lib_(lib) {}
    void Post(NotifyCode code, LPARAM lParam) override;
    LRESULT Send(NotifyCode code, LPARAM lParam) override;
    std::vector<Notice> Notices();
    int Count(NotifyCode code);
    // Waits until count notices of code have arrived (false after 30 s).
    bool WaitFor(NotifyCode code, int count);

private:
    COrvelLib& lib_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Notice> notices_;
};

// A settings file that counts its rewrites: each is one temporary file
// written and renamed over the settings file.
class CountingIni : public TIniFile {
public:
    using TIniFile::TIniFile;
    int Rewrites() const { return rewrites_.load(); }

protected:
    void BeforeReplace(const std::string&) override { ++rewrites_; }

private:
    std::atomic<int> rewrites_{0};
};

// Puts a counting settings file on path in place of global's.
CountingIni& CountRewrites(CQVGlobalVar& global, const std::string& path);

// A device record like the detection makes.
TDevInfo Device(const char* hwid = "PCI\\VEN_1814&DEV_0201");

// Gives engines a fresh settings file, library and sink.
class EngineFixture {
public:
    EngineFixture();
    ~EngineFixture();

    // Writes the settings file.
    void Settings(const std::string& text);
    std::string SettingsText();
    // A value of the settings file read directly; "<absent>" when missing.
    std::string Value(const std::string& section, const std::string& key);
    std::string DeviceSection() const { return "PCI\\VEN_1814&DEV_0201-9999"; }

    std::unique_ptr<CNICAdapter> MakeEngine(StartFlags flags = 0, EngineContext context = {});
    template <typename Engine>
    std::unique_ptr<Engine> Make(StartFlags flags = 0, EngineContext context = {}) {
        return std::make_unique<Engine>(&sink, Device(), flags, Context(std::move(context)));
    }
    EngineContext Context(EngineContext context);

    spine_test::TempDir dir;
    CQVGlobalVar global;
    COrvelLib lib;
    RecordingSink sink{lib};
};

// A profile of a kind and name with recognisable members.
WLProfile Profile(const char* name, ProfileKind kind = pkStation);

} // namespace engine_test
