/*
 * Sets up what an AP page needs to run in a test: a library whose answers the test scripts, a form
 * that records notices, and message boxes that answer themselves. SetUp binds the engine's library
 * through Resolve, which puts the scripted functions ahead of the engine fake's. A test then calls
 * MakeEngine, changes the script through Scripted, and passes statuses in with SetStatus. The
 * script is shared by the whole process and starts afresh in each SetUp.
 */
#include "APPageTestSupport.h"

#include "core/UNICAdapter.h"
#include "platform/WinMessages.h"
#include "ui/UFormRes.h"
#include "vcl/IniFiles.h"

#include <QCoreApplication>

#include <cstring>
#include <string_view>

namespace ap_page_test {

namespace {

// At file scope because the library functions are plain function pointers and have no parameter
// that could carry it.
ScriptedAP scripted;
COrvelLib fakeSnapshot; // the engine fake's own functions

// Addresses are packed six bytes apart, so two stations fill bytes 0 to 11. The result is 1, not a
// count, and without stations the buffer stays untouched.
std::int32_t GetAPStationList(std::uint8_t* buffer) {
    std::size_t i = 0;
    for (const TMacAddress& station : scripted.stations)
        std::memcpy(buffer + 6 * i++, station.data(), 6);
    return 1;
}
// All scripted channels are written, whatever count is answered: with the default three and
// channelCount 0, the buffer gets 1, 6 and 11 but the answer is 0.
std::int32_t GetAPAllowedChannel(std::int32_t* channels, std::int32_t band, const char*) {
    scripted.askedBands.push_back(band);
    for (std::size_t i = 0; i < scripted.channels.size(); ++i)
        channels[i] = scripted.channels[i];
    return scripted.channelCount >= 0 ? scripted.channelCount
                                      : static_cast<std::int32_t>(scripted.channels.size());
}
std::int32_t FrequencyToChannel(std::uint32_t) {
    return scripted.channel;
}
std::int32_t IPDataToStr(const std::uint8_t*, char* text) {
    std::strcpy(text, scripted.ipText.c_str());
    return 1;
}
// Level 1 gives keys of ten characters, other levels 26, each of one repeated letter: at level 1
// the second key is ten Bs. The keys are written even when the scripted result reports a failure.
std::int32_t PassphraseToWEPKey(const char* phrase, std::int32_t level, WEPPassphraseKeys* keys) {
    for (int i = 0; i < 4; ++i) {
        const std::string key(level == 1 ? 10 : 26, static_cast<char>('A' + i));
        std::strcpy(keys->Key[i], (key + phrase).substr(0, key.size()).c_str());
    }
    return scripted.passphraseResult;
}
std::int32_t IPRelease() {
    scripted.calls.emplace_back("IPRelease");
    return 1;
}
std::int32_t IPRenew() {
    scripted.calls.emplace_back("IPRenew");
    return 1;
}

// The first match wins, so the scripted functions must stand before the expansion below, which
// covers the fake's exports. An unknown name gives null.
void* Resolve(const char* name) {
    const std::string_view n(name);
    if (n == "VantorWL_GetAPStationList")
        return reinterpret_cast<void*>(&GetAPStationList);
    if (n == "VantorWL_GetAPAllowedChannel")
        return reinterpret_cast<void*>(&GetAPAllowedChannel);
    if (n == "VantorWL_FrequencyToChannel")
        return reinterpret_cast<void*>(&FrequencyToChannel);
    if (n == "VantorWL_IPDataToStr")
        return reinterpret_cast<void*>(&IPDataToStr);
    if (n == "VantorWL_PassphraseToWEPKey")
        return reinterpret_cast<void*>(&PassphraseToWEPKey);
    if (n == "VantorWL_IPRelease")
        return reinterpret_cast<void*>(&IPRelease);
    if (n == "VantorWL_IPRenew")
        return reinterpret_cast<void*>(&IPRenew);
// Expands to one comparison per export; the name serves both as the text to match and as the
// member of fakeSnapshot to return.
#define SNAPSHOT(export_name, result, args)                                                        \
    if (n == #export_name)                                                                         \
        return reinterpret_cast<void*>(fakeSnapshot.export_name);
    VANTORWL_EXPORTS(SNAPSHOT)
#undef SNAPSHOT
    return nullptr;
}

} // namespace

ScriptedAP& Scripted() {
    return scripted;
}

THoldingForm::THoldingForm(TComponent* owner) : TForm(owner) {
    SetBounds(0, 0, 750, 460);
}

void THoldingForm::WndProc(TMessage& message) {
    // RegisterWindowMessage gives 0 on failure, and 0 is also WM_NULL; the first test keeps such
    // messages out of Notices.
    if (NotifyMsg != 0 && message.Msg == NotifyMsg) {
        Notices.emplace_back(static_cast<int>(message.WParam), static_cast<int>(message.LParam));
        message.Result = 0;
        return;
    }
    TForm::WndProc(message);
}

void APPageFixture::SetUp() {
    Application->Initialize();
    scripted = ScriptedAP{};
    NotifyMsg = RegisterWindowMessage("APPageTest_NotifyMsg");
    // The fake's functions, then the engine's binding with the soft access
    // point's answers in place of the fake's.
    engine_test::BindFake(fakeSnapshot);
    engine_test::BindFake(engine.lib);
    ASSERT_TRUE(engine.lib.Bind(Resolve));
    GlobalVar.SetIni = std::make_unique<TIniFile>(AnsiString(engine.dir / "Torvane.bin"));
    GlobalVar.StrIni.reset();
    GlobalVar.APProf = engine_test::Profile("Default_SoftAP", pkAP);
    // The hook captures this fixture, so TearDown has to remove it.
    InstallUiHooks([this](TFormMsgBox& box) {
        messages.push_back(box.LbMsg->Caption().str());
        return IDOK;
    });
    if (!FormRes)
        FormRes = new TFormRes(Application);
    holder = std::make_unique<THoldingForm>(nullptr);
}

void APPageFixture::TearDown() {
    // The holder goes before the adapter, because a hosted page may still point to the adapter.
    holder.reset();
    adapter.reset();
    delete FormRes;
    // Set to null so that the next SetUp creates a new one.
    FormRes = nullptr;
    GlobalVar.SetUiHooks({});
    GlobalVar.SetIni.reset();
    ProcessEvents();
}

// The fixture keeps ownership; a second call destroys the engine before it, so no page may still
// be attached to that one.
CNICAdapter* APPageFixture::MakeEngine() {
    EngineContext context;
    // The pause between IP release and renewal passes at once.
    context.Waiter = [](DWORD, const HANDLE*, DWORD) -> DWORD { return WAIT_TIMEOUT; };
    adapter = engine.MakeEngine(0, std::move(context));
    return adapter.get();
}

void APPageFixture::SetStatus(const WLStatus& status) {
    adapter->StatusPoint.CopyIn(status);
}

void APPageFixture::Host(TPropertyPageFrame* page) {
    page->SetParent(holder.get());
    page->InitPage();
}

void APPageFixture::ProcessEvents() {
    // Later passes pick up events posted by handlers in earlier ones, and the fixed count keeps
    // the loop finite.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

WLStatus UpStatus(const char* ssid) {
    WLStatus status{};
    status.MediaState = NdisMediaStateConnected;
    status.Ssid.SsidLength = static_cast<std::uint32_t>(std::strlen(ssid));
    std::memcpy(status.Ssid.Ssid, ssid, status.Ssid.SsidLength);
    // Does not decide the channel a page shows: FrequencyToChannel answers scripted.channel for
    // any frequency.
    status.Frequency = 2437000;
    status.TxRate = 11;
    status.TxPowerLevel = 2;
    status.EncryptionMethod = stNone;
    return status;
}

TMacAddress Mac(std::uint8_t last) {
    return {0x00, 0x11, 0x22, 0x33, 0x44, last};
}

} // namespace ap_page_test
