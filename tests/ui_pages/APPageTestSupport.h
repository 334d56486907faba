#pragma once
// The AP pages over the engine and a scripted library: the engine fake of
// the core tests with the soft access point's answers added (stations,
// channel lists, the conversions), the skin form, message boxes answered
// and recorded, and a holding form that records the notifications a page
// posts to it.

#include "EngineTestSupport.h"
#include "core/UNICAdapter.h"
#include "platform/WinMessages.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/UFormRes.h"
#include "ui/UiHooks.h"
#include "vcl/Forms.h"
#include "vcl/IniFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ap_page_test {

// What the scripted library answers for the soft access point.
struct ScriptedAP {
    std::vector<TMacAddress> stations;
    std::vector<int> channels = {1, 6, 11};
    int channelCount = -1; // >= 0: the count answered, whatever channels holds
    std::string ipText = "192.168.123.1";
    int channel = 6; // every frequency's channel
    int passphraseResult = 1;
    std::vector<int> askedBands;
    std::vector<std::string> calls; // IPRelease, IPRenew
};

// A form that records the NotifyMsg codes and parameters posted to it.
class THoldingForm : public TForm {
public:
    explicit THoldingForm(TComponent* owner);
    void WndProc(TMessage& message) override;
    std::vector<std::pair<int, int>> Notices;
};

class APPageFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new engine in AP mode (thread suspended).
    CNICAdapter* MakeEngine();
    // The status the engine hands out next.
    void SetStatus(const WLStatus& status);
    // Places page on the holding form and initialises it.
    void Host(TPropertyPageFrame* page);
    void ProcessEvents();

    engine_test::EngineFixture engine;
    std::unique_ptr<CNICAdapter> adapter;
    std::unique_ptr<THoldingForm> holder;
    // Every message box's text, in order; each is answered with IDOK.
    std::vector<std::string> messages;
};

namespace detail {

inline ScriptedAP scripted;
inline COrvelLib fakeSnapshot; // the engine fake's own functions

inline std::int32_t GetAPStationList(std::uint8_t* buffer) {
    std::size_t i = 0;
    for (const TMacAddress& station : scripted.stations)
        std::memcpy(buffer + 6 * i++, station.data(), 6);
    return 1;
}
inline std::int32_t GetAPAllowedChannel(std::int32_t* channels, std::int32_t band, const char*) {
    scripted.askedBands.push_back(band);
    for (std::size_t i = 0; i < scripted.channels.size(); ++i)
        channels[i] = scripted.channels[i];
    return scripted.channelCount >= 0 ? scripted.channelCount
                                      : static_cast<std::int32_t>(scripted.channels.size());
}
inline std::int32_t FrequencyToChannel(std::uint32_t) {
    return scripted.channel;
}
inline std::int32_t IPDataToStr(const std::uint8_t*, char* text) {
    std::strcpy(text, scripted.ipText.c_str());
    return 1;
}
inline std::int32_t PassphraseToWEPKey(const char* phrase, std::int32_t level,
                                       WEPPassphraseKeys* keys) {
    for (int i = 0; i < 4; ++i) {
        const std::string key(level == 1 ? 10 : 26, static_cast<char>('A' + i));
        std::strcpy(keys->Key[i], (key + phrase).substr(0, key.size()).c_str());
    }
    return scripted.passphraseResult;
}
inline std::int32_t IPRelease() {
    scripted.calls.emplace_back("IPRelease");
    return 1;
}
inline std::int32_t IPRenew() {
    scripted.calls.emplace_back("IPRenew");
    return 1;
}

inline void* Resolve(const char* name) {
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
#define SNAPSHOT(export_name, result, args)                                                        \
    if (n == #export_name)                                                                         \
        return reinterpret_cast<void*>(fakeSnapshot.export_name);
    VANTORWL_EXPORTS(SNAPSHOT)
#undef SNAPSHOT
    return nullptr;
}

} // namespace detail

inline ScriptedAP& Scripted() {
    return detail::scripted;
}

inline THoldingForm::THoldingForm(TComponent* owner) : TForm(owner) {
    SetBounds(0, 0, 750, 460);
}

inline void THoldingForm::WndProc(TMessage& message) {
    if (NotifyMsg != 0 && message.Msg == NotifyMsg) {
        Notices.emplace_back(static_cast<int>(message.WParam), static_cast<int>(message.LParam));
        message.Result = 0;
        return;
    }
    TForm::WndProc(message);
}

inline void APPageFixture::SetUp() {
    Application->Initialize();
    detail::scripted = ScriptedAP{};
    NotifyMsg = RegisterWindowMessage("APPageTest_NotifyMsg");
    // The fake's functions, then the engine's binding with the soft access
    // point's answers in place of the fake's.
    engine_test::BindFake(detail::fakeSnapshot);
    engine_test::BindFake(engine.lib);
    ASSERT_TRUE(engine.lib.Bind(detail::Resolve));
    GlobalVar.SetIni = std::make_unique<TIniFile>(AnsiString(engine.dir / "Torvane.bin"));
    GlobalVar.StrIni.reset();
    GlobalVar.APProf = engine_test::Profile("Default_SoftAP", pkAP);
    InstallUiHooks([this](TFormMsgBox& box) {
        messages.push_back(box.LbMsg->Caption().str());
        return IDOK;
    });
    if (!FormRes)
        FormRes = new TFormRes(Application);
    holder = std::make_unique<THoldingForm>(nullptr);
}

inline void APPageFixture::TearDown() {
    holder.reset();
    adapter.reset();
    delete FormRes;
    FormRes = nullptr;
    GlobalVar.SetUiHooks({});
    GlobalVar.SetIni.reset();
    ProcessEvents();
}

inline CNICAdapter* APPageFixture::MakeEngine() {
    EngineContext context;
    // The pause between IP release and renewal passes at once.
    context.Waiter = [](DWORD, const HANDLE*, DWORD) -> DWORD { return WAIT_TIMEOUT; };
    adapter = engine.MakeEngine(0, std::move(context));
    return adapter.get();
}

inline void APPageFixture::SetStatus(const WLStatus& status) {
    adapter->StatusPoint.CopyIn(status);
}

inline void APPageFixture::Host(TPropertyPageFrame* page) {
    page->SetParent(holder.get());
    page->InitPage();
}

inline void APPageFixture::ProcessEvents() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The status of an access point up on channel 6.
inline WLStatus UpStatus(const char* ssid = "Torvane_AP") {
    WLStatus status{};
    status.MediaState = NdisMediaStateConnected;
    status.Ssid.SsidLength = static_cast<std::uint32_t>(std::strlen(ssid));
    std::memcpy(status.Ssid.Ssid, ssid, status.Ssid.SsidLength);
    status.Frequency = 2437000;
    status.TxRate = 11;
    status.TxPowerLevel = 2;
    status.EncryptionMethod = stNone;
    return status;
}

inline TMacAddress Mac(std::uint8_t last) {
    return {0x00, 0x11, 0x22, 0x33, 0x44, last};
}

} // namespace ap_page_test
