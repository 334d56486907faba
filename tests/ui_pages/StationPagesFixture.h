/*
 * Sets up the global state, main form, message-box hook and library functions a page needs, and
 * takes them down in an order that leaves no pointer to a destroyed object behind. Sites fills a
 * list that SiteSurveyGet passes to the engine as a raw buffer, while Status writes straight into
 * the engine. In the other direction, pages send NotifyMsg to the main form, which notes it until
 * TakeNotices collects it. The adapter is empty at first: a test has to store the result of
 * MakeEngine there before it calls Status.
 */
#pragma once
// The station pages over an engine on the in-process fake library (thread
// suspended) with scripted survey results and status, the skin form, message
// boxes answered by the test and a recording main form that receives the
// pages' notifications.

#include "EngineTestSupport.h"
#include "core/Udefine.h"
#include "platform/WinMessages.h"
#include "ui/UFormMsgBox.h"
#include "ui/UFormRes.h"
#include "ui/UiHooks.h"
#include "vcl/Forms.h"
#include "vcl/IniFiles.h"
#include <QCoreApplication>
#include <cstring>
#include <mutex>

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <vector>

namespace pages_test {

struct Notice {
    int code;
    int param;
};

// The application's main form in the tests: records NotifyMsg and answers
// code 5 through its handler (0 without one).
class RecordingForm : public TForm {
public:
    explicit RecordingForm(TComponent* owner) : TForm(owner) {}
    void WndProc(TMessage& message) override;
    std::vector<Notice> notices;
    std::function<LRESULT(int flags)> onSave;
};

// A survey entry as the library reports it.
NDIS_WLAN_BSSID_EX Site(const char* ssid, std::uint8_t macTail, std::int32_t rssi,
                        std::uint32_t kHz, std::uint32_t privacy = 0, bool adHoc = false);

class PageFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<CNICAdapter> MakeEngine();
    // What the next scan reports.
    void Sites(std::vector<NDIS_WLAN_BSSID_EX> sites);
    // The engine's collected status.
    void Status(const WLStatus& status);
    void ProcessEvents();
    // The station profiles in the library (the engine adds an AP default).
    static std::vector<std::string> StoredStations();
    // The notices the main form received since the last call.
    std::vector<Notice> TakeNotices();

    // Declared before adapter, which is given pointers to its library and sink, so it is also
    // destroyed after it.
    engine_test::EngineFixture engine;
    std::unique_ptr<RecordingForm> mainForm;
    std::unique_ptr<CNICAdapter> adapter;
    // Message boxes: text noted, answer returned.
    std::vector<std::string> messages;
    int answer = IDOK;
};

namespace fixture_detail {

// Guards scriptedSites, which the test writes and the engine reads. Both are inline variables, one
// instance for the whole program, so the list outlives a test until SetUp clears it.
inline std::mutex scriptMutex;
inline std::vector<NDIS_WLAN_BSSID_EX> scriptedSites;

inline std::int32_t SiteSurveyGet(void* buffer, std::uint32_t* length) {
    const std::lock_guard guard(scriptMutex);
    const auto count = static_cast<std::uint32_t>(scriptedSites.size());
    // The buffer holds a 4-byte count followed by the entries, so two networks need 4 + 2 *
    // sizeof(NDIS_WLAN_BSSID_EX) bytes. If it is shorter, nothing is copied and 0 reports the
    // failure.
    if (*length < 4 + count * sizeof(NDIS_WLAN_BSSID_EX))
        return 0;
    std::memcpy(buffer, &count, 4);
    std::memcpy(static_cast<char*>(buffer) + 4, scriptedSites.data(),
                count * sizeof(NDIS_WLAN_BSSID_EX));
    return 1;
}

// 2.4 GHz channels 1 to 14 and 5 GHz channels by their centre in kHz.
inline std::int32_t FrequencyToChannel(std::uint32_t kHz) {
    const std::uint32_t mHz = kHz / 1000;
    // Channel 14 lies off the 5 MHz grid and has to be tested first: the formula below would give
    // (2484 - 2407) / 5 = 15.
    if (mHz == 2484)
        return 14;
    // For example 2437000 kHz is 2437 MHz, and (2437 - 2407) / 5 gives channel 6.
    if (mHz >= 2412 && mHz < 2484)
        return static_cast<std::int32_t>((mHz - 2407) / 5);
    // For example 5180 MHz gives (5180 - 5000) / 5 = 36. Frequencies outside both bands end in 0,
    // no channel.
    if (mHz >= 5000)
        return static_cast<std::int32_t>((mHz - 5000) / 5);
    return 0;
}

} // namespace fixture_detail
using namespace fixture_detail;

inline void RecordingForm::WndProc(TMessage& message) {
    // NotifyMsg is 0 until it is registered; without the first test, a message numbered 0 would
    // then be taken for a notice.
    if (NotifyMsg != 0 && message.Msg == NotifyMsg) {
        const int code = static_cast<int>(message.WParam);
        // Noted before onSave runs, so the handler already finds its own notice in the list.
        notices.push_back({code, static_cast<int>(message.LParam)});
        message.Result =
            (code == ncSaveProfile && onSave) ? onSave(static_cast<int>(message.LParam)) : 0;
        return;
    }
    TForm::WndProc(message);
}

inline NDIS_WLAN_BSSID_EX Site(const char* ssid, std::uint8_t macTail, std::int32_t rssi,
                               std::uint32_t kHz, std::uint32_t privacy, bool adHoc) {
    NDIS_WLAN_BSSID_EX site{};
    const std::uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, macTail};
    std::memcpy(site.MacAddress, mac, 6);
    // The name is stored with its length and without a terminator of its own; it must fit the Ssid
    // field, as nothing here checks that.
    site.Ssid.SsidLength = static_cast<std::uint32_t>(std::strlen(ssid));
    std::memcpy(site.Ssid.Ssid, ssid, site.Ssid.SsidLength);
    site.Rssi = rssi;
    site.Configuration.DSConfig = kHz;
    site.Privacy = privacy;
    site.InfrastructureMode = adHoc ? Ndis802_11IBSS : Ndis802_11Infrastructure;
    site.NetworkTypeInUse = Ndis802_11OFDM24;
    return site;
}

// A derived fixture calls this before it makes its page, which needs the main form as owner and
// parent.
inline void PageFixture::SetUp() {
    Application->Initialize();
    NotifyMsg = RegisterWindowMessage("UiPagesTest_NotifyMsg");
    GlobalVar.SetIni = std::make_unique<TIniFile>(AnsiString(engine.dir / "Torvane.bin"));
    GlobalVar.StrIni.reset();
    GlobalVar.ProfRoot = "Quillon";
    GlobalVar.AppPath = AnsiString(engine.dir.Path().string() + "/");
    GlobalVar.OSKind = okWinXP;
    GlobalVar.EditProf = WLProfile{};
    // The hook holds this fixture's address, so TearDown must replace it before the fixture goes.
    InstallUiHooks([this](TFormMsgBox& box) {
        messages.push_back(box.LbMsg->Caption().str());
        return answer;
    });
    if (!FormRes)
        FormRes = new TFormRes(Application);
    mainForm = std::make_unique<RecordingForm>(nullptr);
    mainForm->SetBounds(0, 0, 800, 500);
    Application->SetMainForm(mainForm.get());
    // Replaced before MakeEngine hands the library to an engine.
    engine.lib.VantorWL_SiteSurveyGet = &SiteSurveyGet;
    engine.lib.VantorWL_FrequencyToChannel = &FrequencyToChannel;
    Sites({});
}

// The engine goes first, and the application forgets the main form before the form is destroyed.
// Pages owned by the form are destroyed with it, so a derived fixture has to finish its page
// beforehand.
inline void PageFixture::TearDown() {
    adapter.reset();
    Application->SetMainForm(nullptr);
    mainForm.reset();
    delete FormRes;
    FormRes = nullptr;
    GlobalVar.SetUiHooks({});
    GlobalVar.SetIni.reset();
    // Delivers what the shutdown queued, so that it does not turn up in the next test.
    ProcessEvents();
}

inline std::unique_ptr<CNICAdapter> PageFixture::MakeEngine() {
    EngineContext context;
    context.Lib = &engine.lib;
    context.Global = &GlobalVar;
    context.Suspended = true;
    return std::make_unique<CNICAdapter>(&engine.sink, engine_test::Device(), 0, context);
}

inline void PageFixture::Sites(std::vector<NDIS_WLAN_BSSID_EX> sites) {
    const std::lock_guard guard(scriptMutex);
    scriptedSites = std::move(sites);
}

inline void PageFixture::Status(const WLStatus& status) {
    // Only stores the status; a page takes notice of it when the test sends it ncStatus.
    adapter->StatusPoint.CopyIn(status);
}

inline void PageFixture::ProcessEvents() {
    // Several short rounds let events that were queued while handling others be delivered too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline std::vector<std::string> PageFixture::StoredStations() {
    std::vector<std::string> names;
    for (const auto& stored : engine_test::Fake().profiles)
        if (stored.profile.FuncMode == pkStation)
            names.push_back(stored.name);
    return names;
}

inline std::vector<Notice> PageFixture::TakeNotices() {
    // Posted notices are still in the event queue, so they are delivered before the list is taken;
    // the swap leaves the form's list empty for the next call.
    ProcessEvents();
    std::vector<Notice> taken;
    taken.swap(mainForm->notices);
    return taken;
}

} // namespace pages_test
