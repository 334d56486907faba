// The wizard's WPA-PSK page over the engine and the scripted library.

#include "PageTestSupport.h"
#include "SecurityPageTestSupport.h"
#include "core/WLRecords.h"
#include "ui/wizard/UFrameWPAPSK.h"

#include <string>

namespace {

using namespace security_test;

constexpr const char* kPhraseMessage =
    "Passphrase should be between 8 to 63 charachers in ASCII format.";

// One page serves a whole test, so repeated entries also show that nothing sticks from the entry
// before.
class WpaPskPage : public page_test::PageFixture {
protected:
    // Makes the page on the first call only; a page the test has already put in the field is kept.
    // Each call starts from a blank profile, so the pass phrase stored by an earlier case is gone.
    TFrameWPAPSK* Enter(int network = Ndis802_11Infrastructure, int security = stWPA2PSK) {
        // The engine, made with the first page, builds its default profile in
        // EditProf: the profile is set afterwards.
        if (!page)
            page = MakePage<TFrameWPAPSK>();
        GlobalVar.EditProf = WLProfile{};
        GlobalVar.EditProf.NetworkMode = network;
        GlobalVar.EditProf.EncryptionMethod = security;
        GlobalVar.EditProf.WPAEncryptionType = wcAES;
        EXPECT_TRUE(page->EnterPage(nullptr, pdForward, 0));
        return page;
    }
    bool Next() { return page->LeavePage(nullptr, pdForward, 0); }

    // Null until Enter or the test itself makes the page. Next uses it unchecked, so it must come
    // after one of them.
    TFrameWPAPSK* page = nullptr;
};

// Two forms are accepted: 8 to 63 printable ASCII bytes, or exactly 64 hex digits. Length is
// counted in bytes, and the 64-byte form fails on a single other letter, as 63 times a followed by
// g shows.
TEST_F(WpaPskPage, PassPhraseOfEightToSixtyThreePrintableBytesIsStoredElseRefused) {
    struct Case {
        std::string phrase;
        bool accepted;
    };
    const Case cases[] = {
        {"", false},
        {"1234567", false},
        {"12345678", true},
        {std::string(63, 'x'), true},
        {std::string(64, 'x'), false}, // put there from elsewhere: refused, never cut
        {std::string(32, 'a') + std::string(32, '9'), true}, // the key itself in hex digits
        {std::string(63, 'a') + "g", false},
        {std::string(65, 'a'), false},
        {"caf\xc3\xa9-latte", false}, // 11 bytes, not ASCII
        {"seven\xc3\xa9", false},     // 7 characters but 8 bytes, not ASCII
        {"tab\tinside", false},
        {" spaced ~ out ", true},
    };
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.phrase + "'");
        // Emptied for each case, so that the single box expected below belongs to this phrase.
        boxes.clear();
        // A marker that a refused phrase must leave in place; an accepted one overwrites it.
        SetTextField(GlobalVar.EditProf.WPAPassphrase, "unchanged");
        page->EdtPhrase->SetText(c.phrase.c_str());
        EXPECT_EQ(Next(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(TextField(GlobalVar.EditProf.WPAPassphrase).str(), c.phrase);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, kPhraseMessage);
            EXPECT_EQ(boxes[0].type, 0x30);
            EXPECT_EQ(TextField(GlobalVar.EditProf.WPAPassphrase).str(), "unchanged");
            EXPECT_EQ(page->EdtPhrase->Text().str(), c.phrase) << "kept for correction";
        }
    }
}

TEST_F(WpaPskPage, TypingASixtyFourthCharacterShowsTheMessageAndKeepsSixtyThree) {
    Enter();
    page->EdtPhrase->SetText(std::string(63, 'p').c_str());
    // Text marked as stored is replaced by the first key typed. The mark is taken off so that q
    // counts as a 64th character after the 63.
    page->EdtPhrase->SetStoredValue(false);
    CursorToEnd(page->EdtPhrase);
    Type(page->EdtPhrase, "q");
    // Events are run until the box turns up, since it need not be there when Type returns.
    ASSERT_TRUE(page_test::ProcessUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].text, kPhraseMessage);
    EXPECT_EQ(boxes[0].owner, page);
    EXPECT_EQ(page->EdtPhrase->Text().str(), std::string(63, 'p'));

    // The 64th digit of a hex key is taken, a 65th character is not.
    boxes.clear();
    // All 63 characters are hex digits, so one more hex digit completes a key and the limit moves
    // from 63 to 64.
    page->EdtPhrase->SetText(std::string(63, 'a').c_str());
    CursorToEnd(page->EdtPhrase);
    Type(page->EdtPhrase, "F");
    EXPECT_EQ(page->EdtPhrase->Text().str(), std::string(63, 'a') + "F");
    // A hex digit too, so it is refused for length alone.
    Type(page->EdtPhrase, "0");
    ASSERT_TRUE(page_test::ProcessUntil([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].text, kPhraseMessage);
    EXPECT_EQ(page->EdtPhrase->Text().Length(), 64);
}

// In an ad-hoc network both securities end as WPANone; only in an infrastructure network does the
// choice between WPA-PSK and WPA2-PSK reach the authentication mode. The cipher stays the AES that
// Enter stored.
TEST_F(WpaPskPage, AuthenticationModeFollowsNetworkTypeAndSecurity) {
    struct Case {
        int network;
        int security;
        int mode;
    };
    const Case cases[] = {
        {Ndis802_11Infrastructure, stWPA2PSK, Ndis802_11AuthModeWPA2PSK},
        {Ndis802_11Infrastructure, stWPAPSK, Ndis802_11AuthModeWPAPSK},
        {Ndis802_11IBSS, stWPA2PSK, Ndis802_11AuthModeWPANone},
        {Ndis802_11IBSS, stWPAPSK, Ndis802_11AuthModeWPANone},
    };
    for (const Case& c : cases) {
        Enter(c.network, c.security);
        page->EdtPhrase->SetText("correct horse battery");
        ASSERT_TRUE(Next());
        EXPECT_EQ(GlobalVar.EditProf.AuthenticationMode, c.mode) << c.network << "/" << c.security;
        EXPECT_EQ(GlobalVar.EditProf.WPAEncryptionType, wcAES);
    }
}

TEST_F(WpaPskPage, CipherListFollowsTheSettingsOnEveryEntry) {
    // The settings are written again between entries while the page stays the same, so a list
    // built once at creation would fail the second half.
    Settings("[Setting]\nEnableAES=0\n");
    Enter();
    EXPECT_EQ(ItemValues(page->CmbEncryp), (std::vector<int>{wcTKIP}));
    EXPECT_EQ(SelectedData(page->CmbEncryp), wcTKIP) << "the stored AES is not offered";

    Settings("[Setting]\nEnableTKIP=0\nEnableAES=0\n");
    Enter();
    EXPECT_TRUE(ItemValues(page->CmbEncryp).empty());
    page->EdtPhrase->SetText("12345678");
    ASSERT_TRUE(Next());
    // With no cipher on offer the page can still be left, and it stores TKIP over the AES that
    // Enter had put in the profile.
    EXPECT_EQ(GlobalVar.EditProf.WPAEncryptionType, wcTKIP);
}

TEST_F(WpaPskPage, AStoredPassPhraseIsShownMaskedAndReplacedByTheFirstKey) {
    // Enter is not used here because it blanks the profile after making the page, and the stored
    // phrase has to be there at entry.
    page = MakePage<TFrameWPAPSK>();
    GlobalVar.EditProf = WLProfile{};
    SetTextField(GlobalVar.EditProf.WPAPassphrase, "stored-secret");
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->EdtPhrase->PasswordChar(), '*');
    EXPECT_TRUE(page->EdtPhrase->StoredValue());
    CursorToEnd(page->EdtPhrase);
    // The first key replaces all of stored-secret and ends the marked state, so the next two
    // letters are appended as usual.
    Type(page->EdtPhrase, "n");
    EXPECT_EQ(page->EdtPhrase->Text().str(), "n");
    Type(page->EdtPhrase, "ew");
    EXPECT_EQ(page->EdtPhrase->Text().str(), "new");

    // An empty stored pass phrase carries no mark.
    GlobalVar.EditProf = WLProfile{};
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_FALSE(page->EdtPhrase->StoredValue());
}

TEST_F(WpaPskPage, BackStoresNothingAndForgetsTheCaller) {
    Enter();
    // A second page serves only as a distinct pointer to be remembered as the caller.
    TPropertyPageFrame* caller = MakePage<TFrameWPAPSK>();
    page->EnterPage(caller, pdForward, 0);
    EXPECT_EQ(page->CallerPage(), caller);
    // One character would be refused going forward. Going back skips the check: no box, nothing
    // stored, and the caller is reset to null.
    page->EdtPhrase->SetText("1");
    EXPECT_TRUE(page->LeavePage(nullptr, pdBack, 0));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(page->CallerPage(), nullptr);
    EXPECT_EQ(TextField(GlobalVar.EditProf.WPAPassphrase).str(), "");
}

TEST_F(WpaPskPage, WithoutAnEngineTheCipherListIsEmpty) {
    // Made here in AP mode, which leaves Adapter null; entering must then cope without a source
    // for the ciphers.
    page = MakePage<TFrameWPAPSK>(pkAP);
    GlobalVar.EditProf = WLProfile{};
    EXPECT_EQ(page->Adapter, nullptr) << "AP mode attaches nothing";
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_TRUE(ItemValues(page->CmbEncryp).empty());
}

} // namespace
