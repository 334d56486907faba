#pragma once
// The station pages over an engine on the in-process fake library (thread
// suspended) with scripted survey results and status, the skin form, message
// boxes answered by the test and a recording main form that receives the
// pages' notifications.

#include "EngineTestSupport.h"
#include "ui/UFormMsgBox.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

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

    engine_test::EngineFixture engine;
    std::unique_ptr<RecordingForm> mainForm;
    std::unique_ptr<CNICAdapter> adapter;
    // Message boxes: text noted, answer returned.
    std::vector<std::string> messages;
    int answer = IDOK;
};

} // namespace pages_test
