/*
 * Gives page tests a program to run in without a network card, a user or a real clock. The
 * fixture's constructor points the global state at scratch files, a test clock and a recording
 * main form, and its destructor takes that down again. The engine is created on first use over a
 * scripted library; a test fills the script with surveys, stations or channels, and the engine
 * reads its answers from there. Message boxes and notifications from a page are noted in lists the
 * test can check, and are answered with values the test has set.
 */
#include "PageTestSupport.h"

#include "core/UNICAdapter.h"
#include "platform/WinMessages.h"
#include "platform/WinSync.h"
#include "ui/UFormRes.h"
#include "ui/UiHooks.h"
#include "vcl/IniFiles.h"

#include <cstdio>
#include <cstring>

namespace page_test {

// Text that does not give six hex numbers fails the test but does not stop it; the parts that were
// not read stay zero in the address returned.
TMacAddress Mac(const char* text) {
    TMacAddress mac{};
    unsigned b[6] = {};
    if (std::sscanf(text, "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
        ADD_FAILURE() << "not a MAC address: " << text;
    for (int i = 0; i < 6; ++i)
        mac[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[i]);
    return mac;
}

NDIS_WLAN_BSSID_EX SiteEntry(const char* ssid, const char* bssid, int channel, int rssi,
                             std::uint32_t privacy, std::int32_t mode, std::int32_t type) {
    NDIS_WLAN_BSSID_EX entry = detect_test::Site(ssid, 0, privacy, mode, type);
    const TMacAddress mac = Mac(bssid);
    std::memcpy(entry.MacAddress, mac.data(), mac.size());
    entry.Rssi = rssi;
    // The frequency is in kHz, in steps of 5000 per channel: channel 6 gives 2437000 and channel
    // 40 gives 5200000.
    entry.Configuration.DSConfig = channel >= 36
                                       ? 5000000u + 5000u * static_cast<unsigned>(channel)
                                       : 2407000u + 5000u * static_cast<unsigned>(channel);
    return entry;
}

// The name must fit the SSID array, as its whole length is copied. No end mark goes with it;
// SsidLength alone says where it ends.
WLStatus LinkedStatus(const char* ssid) {
    WLStatus s{};
    s.MediaState = NdisMediaStateConnected;
    s.Ssid.SsidLength = static_cast<std::uint32_t>(std::strlen(ssid));
    std::memcpy(s.Ssid.Ssid, ssid, s.Ssid.SsidLength);
    const std::uint8_t bssid[6] = {0x00, 0x1a, 0x2b, 0xc3, 0xd4, 0xef};
    std::memcpy(s.Bssid, bssid, 6);
    s.InfrastructureMode = Ndis802_11Infrastructure;
    s.Frequency = 2437000;
    s.TxRate = 108;
    s.NetworkTypeInUse = Ndis802_11OFDM24;
    s.Rssi = -60;
    s.LinkQuality = -62;
    // More than 32 bits can hold (4294967295), so a page that cuts the counter shows a wrong
    // total.
    s.TotalTx = 5000000000ULL;
    s.TotalRx = 42;
    return s;
}

CertInfo Certificate(const char* name, const char* issuer) {
    CertInfo info{};
    // Longer names are cut to the field and still end in a null.
    std::snprintf(info.Name, sizeof info.Name, "%s", name);
    std::snprintf(info.Issuer, sizeof info.Issuer, "%s", issuer);
    return info;
}

// ---------------------------------------------------------------------------
// The recording main form

TRecordingMainForm::TRecordingMainForm(TComponent* AOwner) : TForm(AOwner) {
    SetName("RecordingMainForm");
    SetBounds(0, 0, 750, 460);
}

std::vector<int> TRecordingMainForm::Codes() const {
    std::vector<int> codes;
    for (const Notice& notice : notices)
        codes.push_back(notice.code);
    return codes;
}

void TRecordingMainForm::WndProc(TMessage& message) {
    // Until the message is registered NotifyMsg is 0, which is also the number of WM_NULL; without
    // the first test such messages would be noted.
    if (NotifyMsg != 0 && message.Msg == NotifyMsg) {
        const int code = static_cast<int>(message.WParam);
        const int flags = static_cast<int>(message.LParam);
        // Noted before the answer is worked out, so onSave already finds its own notice in the
        // list.
        notices.push_back({code, flags});
        // Only ncSaveProfile gets a chosen answer, from onSave if set and otherwise from
        // saveAnswer; other codes get 0.
        message.Result = code != ncSaveProfile ? 0 : onSave ? onSave(flags) : saveAnswer;
        return;
    }
    TForm::WndProc(message);
}

// ---------------------------------------------------------------------------
// The fixture

PageFixture::PageFixture() {
    Application->Initialize();
    NotifyMsg = RegisterWindowMessage("PageTest_NotifyMsg");
    Settings("");
    Strings("");
    GlobalVar.SetIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.bin"));
    GlobalVar.StrIni = std::make_unique<TIniFile>(AnsiString(dir / "Torvane.str"));
    GlobalVar.ProfRoot = "Quillon";
    GlobalVar.AppTitle = "Torvane";
    GlobalVar.AppPath = AnsiString(dir.Path().string() + "/");
    GlobalVar.OSKind = okWinXP;
    // GlobalVar outlives each test, so both profiles are cleared here or the last test's values
    // would carry over.
    GlobalVar.EditProf = WLProfile{};
    GlobalVar.APProf = WLProfile{};
    // The clock and the box hook hold this fixture's address, so the destructor has to remove
    // them.
    platform::SetTickSource([this] { return ticks_.load(); });
    GlobalVar.SetUiHooks(CoreUiHooks{[] { return true; },
                                     [](const AnsiString&) {},
                                     [this](TControl* owner, const AnsiString& text, int type) {
                                         boxes.push_back({text.str(), type, owner, {}});
                                         // The index is kept because a second box opened meanwhile
                                         // may move the elements of the vector and leave a
                                         // reference dangling.
                                         const std::size_t index = boxes.size() - 1;
                                         // The program's own box is laid out as it would be shown,
                                         // then answered here instead of by a user.
                                         return ShowProgramMsgBox(
                                             owner, text, type, [this, index](TFormMsgBox& box) {
                                                 boxes[index].shown = box.LbMsg->Caption().str();
                                                 return onBox ? onBox(boxes[index]) : boxAnswer;
                                             });
                                     },
                                     {}});
    // Created once and owned by Application, so later tests find it and the destructor leaves it
    // alone.
    if (!FormRes)
        FormRes = new TFormRes(Application);
    // The form gets no owner, so the holder alone deletes it.
    mainFormHolder_ = std::make_unique<TRecordingMainForm>(nullptr);
    mainForm = mainFormHolder_.get();
    Application->SetMainForm(mainForm);
}

PageFixture::~PageFixture() {
    // Pages go first (they may still hold the engine), then the engine.
    Application->SetMainForm(nullptr);
    mainFormHolder_.reset();
    mainForm = nullptr;
    engine_.reset();
    // Events left over from the teardown are handled while the hooks and ini objects still exist.
    ProcessEvents();
    GlobalVar.SetUiHooks({});
    GlobalVar.SetIni.reset();
    GlobalVar.StrIni.reset();
    platform::SetTickSource({});
}

void PageFixture::Strings(const std::string& text) {
    spine_test::WriteFile(dir / "Torvane.str", text);
}

std::vector<std::string> PageFixture::StoredStations() {
    std::vector<std::string> names;
    for (const auto& stored : Store().profiles)
        if (stored.profile.FuncMode == pkStation)
            names.push_back(stored.name);
    return names;
}

// Events are processed first so that posted notices are included. The swap empties the form's
// list, so the next call returns only newer ones.
std::vector<TRecordingMainForm::Notice> PageFixture::TakeNotices() {
    ProcessEvents();
    std::vector<TRecordingMainForm::Notice> taken;
    taken.swap(mainForm->notices);
    return taken;
}

// The buffer starts with a 32-bit count and the entries follow from offset 4. The count is that of
// the list passed in, even when copying stops at kSiteSurveyMaxEntries.
void PageFixture::Survey(const std::vector<NDIS_WLAN_BSSID_EX>& entries) {
    script->survey.assign(kSiteSurveyBufferSize, 0);
    const auto count = static_cast<std::uint32_t>(entries.size());
    std::memcpy(script->survey.data(), &count, 4);
    for (std::size_t i = 0; i < entries.size() && i < kSiteSurveyMaxEntries; ++i)
        std::memcpy(script->survey.data() + 4 + i * sizeof(NDIS_WLAN_BSSID_EX), &entries[i],
                    sizeof(NDIS_WLAN_BSSID_EX));
}

// There is no count here: addresses stand 6 bytes apart, the rest stays zero, and one that would
// not fit whole is left out.
void PageFixture::Stations(const std::vector<TMacAddress>& stations) {
    script->stations.assign(kStationListBufferSize, 0);
    for (std::size_t i = 0; i < stations.size() && (i + 1) * 6 <= kStationListBufferSize; ++i)
        std::memcpy(script->stations.data() + i * 6, stations[i].data(), 6);
}

void PageFixture::Channels(int band, const std::vector<int>& channels) {
    script->channels[band] = channels;
}

void PageFixture::Certificates(const std::vector<CertInfo>& certificates) {
    script->certificates = certificates;
}

// The engine receives its own copy, so changing the argument later has no effect on it.
void PageFixture::Status(const WLStatus& status) {
    Engine().StatusPoint.Exchange(std::make_unique<WLStatus>(status));
}

void PageFixture::NetInfo(const NetworkInfo& info) {
    Engine().NetInfoPoint.Exchange(std::make_unique<NetworkInfo>(info));
}

// Created on the first call, so settings the engine reads at its start must be written before
// that. The reference is good only until the engine is dropped.
CNICAdapter& PageFixture::Engine() {
    if (!engine_) {
        EngineContext context;
        context.Lib = &lib;
        context.Global = &GlobalVar;
        context.Suspended = true;
        engine_ = std::make_unique<CNICAdapter>(&sink, engine_test::Device(), 0, context);
    }
    return *engine_;
}

void PageFixture::Place(TPropertyPageFrame* page, int operateMode, bool attach) {
    // The parent comes first, so that GetParentForm already finds the main form while the page
    // initialises and attaches.
    page->SetParent(mainForm);
    page->InitPage();
    if (attach)
        page->AttachAdapter(&Engine(), akAttach, operateMode);
    // Delivers what the page posted while it was set up, so the test starts with an empty queue.
    ProcessEvents();
}

} // namespace page_test
