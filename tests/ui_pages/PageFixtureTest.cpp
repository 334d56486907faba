// The page fixture itself: what a page reaches through it comes from the
// scripted library, and what a page shows or posts is answered and noted.
#include "PageTestSupport.h"

#include "core/UNICAdapter.h"
#include "platform/WinMessages.h"
#include "platform/WinSync.h"

#include <cstring>

namespace {

using page_test::Certificate;
using page_test::Mac;
using page_test::SiteEntry;

// A page that does what real pages do with their surroundings.
class TProbePage : public TPropertyPageFrame {
public:
    explicit TProbePage(TComponent* AOwner) : TPropertyPageFrame(AOwner) {}
    void InitPage() override { inits++; }
    // The pointer is taken only for akAttach, while the mode is noted for each kind, so a test can
    // tell a page that was never attached by its null adapter and a mode of -1.
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override {
        if (kind == akAttach)
            Adapter = adapter;
        mode = operateMode;
    }
    // The call goes through the hooks the fixture installed, so the return value is the answer of
    // onBox or boxAnswer.
    int Ask(const char* text) { return GlobalVar.ShowMsgBox(this, text, 0x41); }
    // A posted message waits in the queue, so the main form notes it only once the test processes
    // events.
    void PostToHolder(int code, int param) {
        PostMessage(GetParentForm(this)->Handle(), NotifyMsg, static_cast<WPARAM>(code), param);
    }
    // A sent message is handled before the call returns, so the result is the main form's own
    // answer.
    LRESULT SendToMain(int code, int param) {
        return SendMessage(Application->MainForm()->Handle(), NotifyMsg, static_cast<WPARAM>(code),
                           param);
    }
    CNICAdapter* Adapter = nullptr;
    int inits = 0;
    int mode = -1;
};

// The derived class lets the suite carry the name PageFixture in this namespace; the base must be
// qualified, as the new name hides it.
class PageFixture : public page_test::PageFixture {};

TEST_F(PageFixture, APageIsInitialisedAndAttachedOnItsOwnerForm) {
    auto* page = MakePage<TProbePage>(pkAP);
    EXPECT_EQ(page->inits, 1);
    // Comparing addresses proves that the page and the test share one engine.
    EXPECT_EQ(page->Adapter, &Engine());
    EXPECT_EQ(page->mode, pkAP);
    EXPECT_EQ(page->Owner(), Owner());
    EXPECT_EQ(GetParentForm(page), Application->MainForm());
    // With false as the second argument AttachAdapter is not called, so the pointer keeps its
    // initial null.
    EXPECT_EQ(MakePage<TProbePage>(pkStation, false)->Adapter, nullptr);
}

TEST_F(PageFixture, ConversionsReachTheScriptedLibraryWithoutTheLock) {
    auto* page = MakePage<TProbePage>();
    // The lock stays held over the three conversions, which is why each of them is noted with
    // lockHeld set.
    ASSERT_TRUE(page->Adapter->LockDll()); // as if a job held the lock
    WEPPassphraseKeys keys{};
    EXPECT_EQ(page->Adapter->PassphraseToWEPKey("open sesame", wep128, &keys), 1);
    const std::uint8_t address[4] = {10, 0, 0, 7};
    char text[260] = {};
    page->Adapter->IPDataToStr(address, text);
    // The frequency is in kHz: 2412000 is 2407000 plus one step of 5000, hence channel 1.
    EXPECT_EQ(page->Adapter->FrequencyToChannel(2412000), 1);
    page->Adapter->UnlockDll();

    EXPECT_EQ(std::string(keys.Key[0]), detect_test::PhraseKey("open sesame", wep128, 0));
    EXPECT_STREQ(text, "10.0.0.7");
    EXPECT_EQ(script->phrases, std::vector<std::string>{"open sesame"});
    ASSERT_EQ(script->conversions.size(), 3u);
    for (const auto& c : script->conversions)
        EXPECT_TRUE(c.lockHeld) << c.name;
    script->passphraseResult = 0;
    // A result of 0 from the library must reach the caller unchanged.
    EXPECT_EQ(Engine().PassphraseToWEPKey("refused", wep64, &keys), 0);
}

TEST_F(PageFixture, ScriptedAnswersComeBackThroughTheEnginesServices) {
    // One entry lies in each frequency range: channel 11 becomes 2462000 and channel 40 becomes
    // 5200000, and both must convert back below.
    Survey({SiteEntry("Cafe", "00:14:BF:10:00:01", 11, -48, 1),
            SiteEntry("Lab", "00:14:BF:10:00:02", 40, -70, 0, Ndis802_11IBSS, Ndis802_11OFDM5)});
    TSiteList sites;
    Engine().GetSiteList(sites);
    ASSERT_EQ(sites.size(), 2u);
    // The string is built from the stored length, since an SSID is counted bytes and need not end
    // in a null.
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(sites[0].Ssid.Ssid), sites[0].Ssid.SsidLength),
        "Cafe");
    EXPECT_EQ(sites[0].MacAddress[5], 0x01);
    EXPECT_EQ(sites[0].Rssi, -48);
    EXPECT_EQ(sites[0].Privacy, 1u);
    EXPECT_EQ(Engine().FrequencyToChannel(sites[0].Configuration.DSConfig), 11);
    EXPECT_EQ(Engine().FrequencyToChannel(sites[1].Configuration.DSConfig), 40);
    EXPECT_EQ(sites[1].InfrastructureMode, Ndis802_11IBSS);

    Stations({Mac("00:0C:29:00:00:01"), Mac("00:0C:29:00:00:02")});
    TStationList stations;
    Engine().GetStationList(stations);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[1], Mac("00:0C:29:00:00:02"));

    Settings("[PCI\\VEN_1814&DEV_0201-9999]\nSupportMode=11\n");
    // The running engine is dropped so that the next Engine() call creates one under the settings
    // just written.
    DropEngine();
    Channels(bmG, {1, 6, 11});
    int channels[16] = {};
    // The return value is the number of channels filled in, here 3 of the 16 places, so index 2 is
    // the last valid one.
    EXPECT_EQ(Engine().GetSoftAPAllowedCh(channels, 16, bmG), 3);
    EXPECT_EQ(channels[2], 11);

    Certificates({Certificate("alice", "Campus CA"), Certificate("bob", "Campus CA")});
    TCertList certificates;
    Engine().GetCertificateList(certificates, ckPersonal);
    ASSERT_EQ(certificates.size(), 2u);
    EXPECT_STREQ(certificates[1].Name, "bob");
    // Checked last, so that it covers the service calls of the whole test.
    EXPECT_TRUE(script->unlocked.empty()) << "a service call ran without the lock";
}

TEST_F(PageFixture, StatusAndProfileStoreAreTheTests) {
    WLStatus status{};
    status.Rssi = -61;
    Status(status);
    WLStatus copy{};
    Engine().GetStatus(&copy);
    EXPECT_EQ(copy.Rssi, -61);

    Store().Add("Home", pkStation);
    // The profile was added first, so the engine created next finds it in the store.
    DropEngine();
    std::vector<WLProfile> profiles;
    Engine().GetProfileList(pkStation, profiles);
    bool found = false;
    // The name is searched for, so the test does not depend on its position or on other profiles
    // in the list.
    for (const WLProfile& p : profiles)
        found = found || std::string(p.ProfileName) == "Home";
    EXPECT_TRUE(found);
}

TEST_F(PageFixture, AMessageBoxIsAnsweredByTheTestAndNoted) {
    Strings("[Message]\nAsk=Really?\n");
    auto* page = MakePage<TProbePage>();
    // No onBox is set yet, so this value answers the first box.
    boxAnswer = IDCANCEL;
    EXPECT_EQ(page->Ask("Delete it?"), IDCANCEL);
    // Once set, onBox decides alone: "Again?" gets IDOK although boxAnswer is still IDCANCEL.
    onBox = [](const page_test::ShownBox& box) { return box.text == "Again?" ? IDOK : IDCANCEL; };
    EXPECT_EQ(page->Ask("Again?"), IDOK);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Delete it?");
    EXPECT_EQ(boxes[0].type, 0x41);
    EXPECT_EQ(boxes[0].owner, page);
    EXPECT_EQ(GlobalVar.TextRead("Message", "Ask", "").str(), "Really?");
}

TEST_F(PageFixture, TheMainFormNotesNotificationsAndAnswersCodeFive) {
    auto* page = MakePage<TProbePage>();
    mainForm->saveAnswer = 0;
    EXPECT_EQ(page->SendToMain(ncSaveProfile, pfEdit), 0);
    page->PostToHolder(ncShowPage, pgAPInfo);
    page->PostToHolder(ncProfilePage, pfFromSurvey);
    // The sent notice is already there; the two posted ones arrive while events are processed,
    // which makes three in the order checked below.
    EXPECT_TRUE(page_test::ProcessUntil([&] { return mainForm->notices.size() == 3; }));
    EXPECT_EQ(mainForm->Codes(), (std::vector<int>{ncSaveProfile, ncShowPage, ncProfilePage}));
    EXPECT_EQ(mainForm->notices[1].param, pgAPInfo);
    EXPECT_EQ(mainForm->notices[2].param, pfFromSurvey);
}

TEST_F(PageFixture, TheClockMovesOnlyWhenTheTestMovesIt) {
    const DWORD start = GetTickCount();
    // Two readings with no Advance between them must be equal, however long the test really takes.
    EXPECT_EQ(GetTickCount(), start);
    Advance(2500);
    EXPECT_EQ(GetTickCount(), start + 2500);
}

} // namespace
