#pragma once
// The AP pages over the engine and a scripted library: the engine fake of
// the core tests with the soft access point's answers added (stations,
// channel lists, the conversions), the skin form, message boxes answered
// and recorded, and a holding form that records the notifications a page
// posts to it.

#include "EngineTestSupport.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/UiHooks.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
ScriptedAP& Scripted();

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

// The status of an access point up on channel 6.
WLStatus UpStatus(const char* ssid = "Torvane_AP");
TMacAddress Mac(std::uint8_t last);

} // namespace ap_page_test
