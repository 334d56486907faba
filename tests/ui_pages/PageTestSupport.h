#pragma once
// The page tests' fixture: a real page over the engine and the scripted
// adapter library of the detection tests, with everything around a page
// that the program provides replaced by something the test controls.
//
//   class SurveyPage : public page_test::PageFixture {};
//   TEST_F(SurveyPage, ListsTheScannedSites) {
//       Survey({SiteEntry("Cafe", "00:14:BF:10:00:01", 6, -50, 0)});
//       auto* page = MakePage<TFrameSurvey>();       // InitPage + attach
//       ...
//       ASSERT_EQ(boxes.size(), 1u);                  // message boxes shown
//       EXPECT_EQ(mainForm->Codes(), std::vector<int>{ncProfilePage});
//   }
//
// What a test controls: the library's answers (Survey, Stations, Channels,
// Certificates, Status, the profile store through Store()), the settings and
// string files, the answer to each message box (boxAnswer or onBox), the
// clock behind GetTickCount (Advance), and the main form's answer to code 5
// (mainForm->saveAnswer). Any *Test.cpp in this folder joins the program.

#include "DetectTestSupport.h"
#include "core/Udefine.h"
#include "tests/support/EventLoop.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/UFormMsgBox.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace page_test {

using testsupport::ProcessEvents;
// Processes events until done() or 10 s have passed; false on time-out.
using testsupport::ProcessUntil;

// A survey entry: SSID, BSSID as "00:14:BF:10:00:01", channel (its centre
// frequency is stored), signal in dBm and the privacy (security) code.
NDIS_WLAN_BSSID_EX SiteEntry(const char* ssid, const char* bssid, int channel, int rssi,
                             std::uint32_t privacy, std::int32_t mode = Ndis802_11Infrastructure,
                             std::int32_t type = Ndis802_11OFDM24);
// A MAC address from "00:14:BF:10:00:01".
TMacAddress Mac(const char* text);
// A connected status on ssid: infrastructure, channel 6, 54 Mbps 802.11g,
// -60 dBm signal and -62 dBm link quality, 5000000000 bytes sent and 42
// received in total, no rate counters.
WLStatus LinkedStatus(const char* ssid);
// A certificate entry.
CertInfo Certificate(const char* name, const char* issuer);

// A message box the page showed.
struct ShownBox {
    std::string text;
    int type;
    TControl* owner;
    // The text as the laid-out box shows it (line breaks made).
    std::string shown;
};

// The application's main form in place of the main window: every NotifyMsg
// it receives (posted or sent) is noted; code 5 answers saveAnswer, or
// onSave with the code's flags when that is set.
class TRecordingMainForm : public TForm {
public:
    explicit TRecordingMainForm(TComponent* AOwner);
    struct Notice {
        int code;
        int param;
    };
    std::vector<Notice> notices;
    LRESULT saveAnswer = 1;
    std::function<LRESULT(int flags)> onSave;
    std::vector<int> Codes() const;
    void WndProc(TMessage& message) override;
};

class PageFixture : public ::testing::Test, public detect_test::ScriptedFixture {
protected:
    PageFixture();
    ~PageFixture() override;

    // The files of the global state object.
    void Settings(const std::string& text) { EngineFixture::Settings(text); }
    void Strings(const std::string& text);

    // The library's answers.
    void Survey(const std::vector<NDIS_WLAN_BSSID_EX>& entries);
    void Stations(const std::vector<TMacAddress>& stations);
    void Channels(int band, const std::vector<int>& channels);
    void Certificates(const std::vector<CertInfo>& certificates);
    // The profile store of the library (names, profiles).
    engine_test::FakeVantor& Store() { return engine_test::Fake(); }
    // The names of the station profiles in the store.
    std::vector<std::string> StoredStations();
    // The status the engine hands to the pages as its last collected one.
    void Status(const WLStatus& status);
    void NetInfo(const NetworkInfo& info);

    // The engine over the scripted library (thread suspended), made on first
    // use with the settings file as it is then.
    CNICAdapter& Engine();
    void DropEngine() { engine_.reset(); }

    // A page of class Page owned by and placed on the main form (so that
    // what a page posts to the form holding it, or to the application's
    // main form, is noted), with InitPage run and the engine attached in
    // operateMode (nothing attached with attach false).
    template <class Page> Page* MakePage(int operateMode = pkStation, bool attach = true) {
        auto* page = new Page(mainForm);
        Place(page, operateMode, attach);
        return page;
    }
    TForm* Owner() const { return mainForm; }
    // The notices the main form received (queued ones delivered first)
    // since the last call.
    std::vector<TRecordingMainForm::Notice> TakeNotices();

    // Moves the clock behind GetTickCount on.
    void Advance(DWORD ms) { ticks_ += ms; }
    DWORD Ticks() const { return ticks_.load(); }

    std::vector<ShownBox> boxes;
    int boxAnswer = IDOK;
    std::function<int(const ShownBox&)> onBox; // when set, answers in place of boxAnswer
    TRecordingMainForm* mainForm = nullptr;

private:
    void Place(TPropertyPageFrame* page, int operateMode, bool attach);

    std::unique_ptr<CNICAdapter> engine_;
    std::unique_ptr<TRecordingMainForm> mainFormHolder_;
    std::atomic<DWORD> ticks_{1000};
};

} // namespace page_test
