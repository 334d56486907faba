// The wizard's WEP page over the engine and the scripted library.

#include "DetectTestSupport.h"
#include "PageTestSupport.h"
#include "SecurityPageTestSupport.h"
#include "core/WLRecords.h"
#include "ui/wizard/UFrameWEP.h"

#include <array>
#include <cstring>
#include <string>

namespace {

using namespace security_test;

// Drives a WEP wizard page through its own controls and checks what it shows, refuses and writes
// to the profile being edited. Enter fills the shared GlobalVar.EditProf and then enters the page,
// which loads its edits from it. A test changes edits and lists, and Next leaves the page forward,
// which either writes the edits back or refuses with a message caught in boxes. Shown reads the
// edits and Stored reads the profile, so a test can tell text on screen from text that was saved.
// Settings and Strings come before Enter in the tests that use them.
class WepPage : public page_test::PageFixture {
protected:
    // Makes the page on the first call and reuses it afterwards, so a test can call this once for
    // each case. defaultKey counts from zero: 1 brings up the edit captioned "Key 2".
    TFrameWEP* Enter(int level = wep64, std::array<const char*, 4> keys = {"", "", "", ""},
                     int defaultKey = 0) {
        // The engine, made with the first page, builds its default profile in
        // EditProf: the profile is set afterwards.
        if (!page)
            page = MakePage<TFrameWEP>();
        // The whole record is reset, so that nothing from an earlier case, such as a pass phrase
        // or a key, reaches the next one.
        GlobalVar.EditProf = WLProfile{};
        GlobalVar.EditProf.EncryptionMethod = stWEP;
        GlobalVar.EditProf.WEPEncryptionLevel = level;
        GlobalVar.EditProf.DefaultKey = defaultKey;
        GlobalVar.EditProf.AuthenticationMode = Ndis802_11AuthModeShared;
        SetTextField(GlobalVar.EditProf.WEPKey1, keys[0]);
        SetTextField(GlobalVar.EditProf.WEPKey2, keys[1]);
        SetTextField(GlobalVar.EditProf.WEPKey3, keys[2]);
        SetTextField(GlobalVar.EditProf.WEPKey4, keys[3]);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a refused entry is
        // recorded as a failure and the test goes on.
        EXPECT_TRUE(page->EnterPage(nullptr, pdForward, 0));
        return page;
    }
    // Gives the page's own verdict: false means that it refused to be left. No host is involved,
    // so the page stays usable and can be entered again.
    bool Next() { return page->LeavePage(nullptr, pdForward, 0); }
    // i counts from zero and must be 0 to 3, as the array is indexed without a check.
    TEdit* Key(int i) {
        TEdit* const edits[] = {page->EdtKey1, page->EdtKey2, page->EdtKey3, page->EdtKey4};
        return edits[i];
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (int i = 0; i < 4; ++i)
            texts.push_back(Key(i)->Text().str());
        return texts;
    }
    std::vector<std::string> Stored() {
        const WLProfile& p = GlobalVar.EditProf;
        return {TextField(p.WEPKey1).str(), TextField(p.WEPKey2).str(), TextField(p.WEPKey3).str(),
                TextField(p.WEPKey4).str()};
    }
    // Finds the level by the number attached to the item, not by its position, as the settings
    // decide which levels are listed. The selection is cleared first, so a level that is not
    // listed leaves nothing selected instead of the old choice. The page's handler is then called
    // directly to make it react.
    void SelectLevel(int level) {
        page->CmbWEP->SetItemIndex(-1);
        for (int i = 0; i < page->CmbWEP->Items()->Count(); ++i)
            if (reinterpret_cast<std::intptr_t>(page->CmbWEP->Items()->Objects(i)) == level)
                page->CmbWEP->SetItemIndex(i);
        page->CmbWEPSelect(page->CmbWEP);
    }
    // Selects by position, counted from zero, unlike SelectLevel, and also calls the handler so
    // that the page shows the matching edit.
    void SelectKey(int index) {
        page->CmbDefKey->SetItemIndex(index);
        page->CmbDefKeySelect(page->CmbDefKey);
    }
    // Types a pass phrase as the user does (the stored one replaced first).
    void TypePhrase(const char* phrase) {
        // With the cursor at the end, a phrase that was typed before is extended: "badpw" followed
        // by "x" reads "badpwx".
        CursorToEnd(page->EdtPhrase);
        Type(page->EdtPhrase, phrase);
    }

    // Null until the first Enter. Each test has its own fixture object, so a page is not carried
    // from one test to the next.
    TFrameWEP* page = nullptr;
};

// Enters the same page once for each stored level and compares the controls with the table. Keys
// of odd lengths are used on purpose: entering shows them unchanged, and only Next judges them.
TEST_F(WepPage, StoredLevelsAndKeysAreShown) {
    // Adds the 256 bit level to the list, which otherwise offers just two levels. It has to be set
    // before the first Enter makes the page.
    Settings("[Setting]\nWEP256=1\n");
    struct Case {
        int level;      // stored
        int shownLevel; // entered on
        int maxLength;
        bool phrase;
    };
    // The length limits are those of hex keys, two digits for each byte: 10 for 5 bytes, 26 for 13
    // and 58 for 29. At 256 bits the pass phrase edit is disabled. The stored level 0 falls back
    // to the first item just as 152 bits does.
    const Case cases[] = {
        {wep64, wep64, 10, true},    {wep128, wep128, 26, true},
        {wep256, wep256, 58, false}, {wep152, wep64, 10, true}, // never offered: the first item
        {0, wep64, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Enter(c.level, {"0A1B2C3D4E", "abcde", "", "k4"}, 1);
        EXPECT_EQ(SelectedData(page->CmbWEP), c.shownLevel);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"0A1B2C3D4E", "abcde", "", "k4"}));
        EXPECT_EQ(page->EdtKey1->MaxLength(), c.maxLength);
        EXPECT_EQ(page->EdtPhrase->Enabled(), c.phrase);
        EXPECT_EQ(SelectedData(page->CmbAuthen), Ndis802_11AuthModeShared);
        // Only the transmit key's edit shows, under its caption.
        EXPECT_FALSE(page->EdtKey1->Visible());
        EXPECT_TRUE(page->EdtKey2->Visible());
        EXPECT_EQ(page->LbKey->Caption().str(), "Key 2");
        // The hidden edits are checked as well, and the empty third key also counts as a stored
        // value.
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(Key(i)->StoredValue());
            EXPECT_EQ(Key(i)->PasswordChar(), '*');
        }
    }
    // A WPA authentication mode enters on "Auto Switch".
    GlobalVar.EditProf.AuthenticationMode = Ndis802_11AuthModeWPA2PSK;
    // Enters the page directly, because Enter would put the shared mode back into the profile.
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(SelectedData(page->CmbAuthen), Ndis802_11AuthModeAutoSwitch);
}

TEST_F(WepPage, APassPhraseGeneratesTheKeysThroughTheEngineWithoutTheLock) {
    Enter(wep64);
    TypePhrase("badpw");
    // The expected keys are worked out from the phrase, the level and the key's index, so all four
    // edits are compared and not just the visible one.
    const std::vector<std::string> generated = {
        detect_test::PhraseKey("badpw", wep64, 0), detect_test::PhraseKey("badpw", wep64, 1),
        detect_test::PhraseKey("badpw", wep64, 2), detect_test::PhraseKey("badpw", wep64, 3)};
    EXPECT_EQ(Shown(), generated);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Key(i)->StoredValue());
    {
        // The script's records are read under its mutex. The block ends before the next typing, so
        // the mutex is free again when the page goes back to the library.
        const std::lock_guard guard(script->mutex);
        // Only the last phrase counts, since typing goes character by character and may ask for
        // keys before the phrase is complete.
        EXPECT_EQ(script->phrases.back(), "badpw");
        for (const auto& conversion : script->conversions)
            EXPECT_FALSE(conversion.lockHeld);
    }

    // A library answer other than 1 leaves the keys as they were.
    script->passphraseResult = 0;
    TypePhrase("x");
    // The phrase edit now reads "badpwx", while the keys are still those made from "badpw".
    EXPECT_EQ(Shown(), generated);

    // Typing into key 2 keeps the pass phrase; typing into key 1 empties it.
    script->passphraseResult = 1;
    SelectKey(1);
    CursorToEnd(page->EdtKey2);
    Type(page->EdtKey2, "");
    page->EdtKey2->SetText("0A1B2C3D4E");
    EXPECT_EQ(page->EdtPhrase->Text().str(), "badpwx");
    SelectKey(0);
    page->EdtKey1->SetText("1111111111");
    EXPECT_EQ(page->EdtPhrase->Text().str(), "");
    EXPECT_EQ(page->EdtKey2->Text().str(), "0A1B2C3D4E") << "the other keys stay";

    // A level change empties the pass phrase and every key.
    TypePhrase("badpw");
    // The phrase typed just before has filled all four keys again, so the empty edits below are
    // the work of the level change.
    SelectLevel(wep128);
    EXPECT_EQ(page->EdtPhrase->Text().str(), "");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"", "", "", ""}));
    // Key 3 is hidden here, which shows that the new limit reaches more than the edit in view.
    EXPECT_EQ(page->EdtKey3->MaxLength(), 26);
}

// Tells apart two reasons for a missing key. A phrase typed here that made no keys is blamed
// itself if the transmit key is empty. Once that key has text, or if the phrase came with the
// profile, the key goes through the ordinary test and is named instead.
TEST_F(WepPage, APassPhraseThatMakesNoKeysIsNamedOnNext) {
    Strings("[Message]\nErWEP64=Wrong length\n");
    constexpr const char* kPhraseMessage =
        "The pass phrase cannot make WEP keys: use ASCII characters only. Please try again.";
    struct Case {
        const char* what;
        bool typed;          // the pass phrase typed, not stored
        int transmit;        // chosen before Next
        const char* key2;    // typed into key 2 after the pass phrase; null: none
        const char* message; // empty: accepted
    };
    const Case cases[] = {
        {"typed, no keys made", true, 0, nullptr, kPhraseMessage},
        {"typed, another transmit key left empty", true, 1, nullptr, kPhraseMessage},
        {"typed, a key typed by hand is wrong", true, 1, "abc", "Key 2: Wrong length"},
        {"typed, a key typed by hand is right", true, 1, "abcde", ""},
        {"stored with the profile: the key is named", false, 0, nullptr, "Key 1: Wrong length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Key 1 starts out valid, so finding it empty after the typing proves that the failed
        // phrase cleared it.
        Enter(wep64, {"0A1B2C3D4E", "", "", ""});
        boxes.clear();
        if (c.typed) {
            TypePhrase("p\xc3\xa4sse");
            EXPECT_EQ(Shown(), (std::vector<std::string>{"", "", "", ""})) << "no keys made";
        } else {
            // A profile written elsewhere: its keys never came from its pass phrase.
            SetTextField(GlobalVar.EditProf.PassPhrase, "p\xc3\xa4sse");
            SetTextField(GlobalVar.EditProf.WEPKey1, "");
            // The page is entered again directly, since Enter would wipe the phrase just put into
            // the profile.
            page->EnterPage(nullptr, pdForward, 0);
        }
        SelectKey(c.transmit);
        if (c.key2)
            page->EdtKey2->SetText(c.key2);
        // Copied after all input and right before Next, so the byte comparison below finds a
        // change to any field, not only to the keys.
        const WLProfile before = GlobalVar.EditProf;
        EXPECT_EQ(Next(), *c.message == '\0');
        if (*c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].type, 0x30);
            EXPECT_EQ(std::memcmp(&GlobalVar.EditProf, &before, sizeof before), 0)
                << "nothing stored";
        } else {
            EXPECT_TRUE(boxes.empty());
            // Key 1 held a valid key in the profile, and the emptied edit has overwritten it.
            EXPECT_EQ(Stored(), (std::vector<std::string>{"", "abcde", "", ""}));
        }
    }
}

// The transmit key's length sets the format for all keys, and Next checks each of the others
// against it unless it is empty. An empty transmit key is refused.
TEST_F(WepPage, NextTestsEveryKeyThatIsNotEmptyAndShowsAWrongOne) {
    Strings("[Message]\nErHex64=Not hex\nErWEP64=Wrong length\n");
    struct Case {
        const char* what;
        std::array<const char*, 4> keys;
        int transmit;
        const char* message; // empty: accepted
        int result;          // accepted: the format stored; refused: the key shown
        std::vector<std::string> stored;
    };
    // At 64 bits a key has 5 ASCII characters or 10 hex digits. With the transmit key "0a1b2c3d4e"
    // the format is hex, so "abcde" in key 3 has a wrong length although it would do as a transmit
    // key. With "abcde" transmitting, the ten digits in key 1 are wrong in the same way. Ten
    // characters ending in "z" have the right length and fail as not hex.
    const Case cases[] = {
        {"ASCII transmit key as typed",
         {"ab!de", "", "", ""},
         0,
         "",
         kfASCII,
         {"ab!de", "", "", ""}},
        {"hex keys upper-cased, empty key stays empty",
         {"0a1b2c3d4e", "", "ffffffffff", ""},
         0,
         "",
         kfHex,
         {"0A1B2C3D4E", "", "FFFFFFFFFF", ""}},
        {"key 3 of the other format",
         {"0a1b2c3d4e", "", "abcde", ""},
         0,
         "Key 3: Wrong length",
         2,
         {}},
        {"hidden key 1 of the other format beside an ASCII transmit key 2",
         {"0a1b2c3d4e", "abcde", "", ""},
         1,
         "Key 1: Wrong length",
         0,
         {}},
        {"key 2 of a wrong length", {"abcde", "abc", "", ""}, 0, "Key 2: Wrong length", 1, {}},
        {"key 4 not hex", {"", "0a1b2c3d4e", "", "0a1b2c3d4z"}, 1, "Key 4: Not hex", 3, {}},
        {"transmit key not hex", {"0a1b2c3d4z", "", "", ""}, 0, "Key 1: Not hex", 0, {}},
        {"empty transmit key", {"", "0a1b2c3d4e", "", ""}, 0, "Key 1: Wrong length", 0, {}},
        {"seven characters", {"abcdefg", "", "", ""}, 0, "Key 1: Wrong length", 0, {}},
        {"ASCII key of 5 bytes not ASCII",
         {"ab\xc3\xa9", "", "", ""},
         0,
         "Key 1: Wrong length",
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(wep64, c.keys, c.transmit);
        boxes.clear();
        // The edits are already loaded, so this marker exists only in the profile. A refusal must
        // leave it there, and an accepted Next replaces it with the text of key 1.
        SetTextField(GlobalVar.EditProf.WEPKey1, "before");
        EXPECT_EQ(Next(), *c.message == '\0');
        if (*c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].type, 0x30);
            EXPECT_EQ(TextField(GlobalVar.EditProf.WEPKey1).str(), "before") << "nothing stored";
            // The refused key is the one in view, chosen as the transmit key,
            // with every text kept for correction.
            EXPECT_EQ(SelectedData(page->CmbDefKey), c.result);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(Key(i)->Visible(), i == c.result) << "key " << i + 1;
            EXPECT_EQ(page->LbKey->Caption().str(), "Key " + std::to_string(c.result + 1));
            // The texts are compared as they were entered: a refusal does not leave hex digits
            // upper-cased either.
            EXPECT_EQ(Shown(), std::vector<std::string>(c.keys.begin(), c.keys.end()));
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(GlobalVar.EditProf.WEPKeyFormat, c.result);
        EXPECT_EQ(GlobalVar.EditProf.DefaultKey, c.transmit);
        EXPECT_EQ(GlobalVar.EditProf.WEPEncryptionLevel, wep64);
        EXPECT_EQ(GlobalVar.EditProf.AuthenticationMode, Ndis802_11AuthModeShared);
        EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, stWEP);
    }
}

TEST_F(WepPage, ThePassPhraseIsNeverStored) {
    Enter(wep128);
    TypePhrase("badpw");
    ASSERT_TRUE(Next());
    EXPECT_EQ(TextField(GlobalVar.EditProf.PassPhrase).str(), "");
    // Next upper-cases hex keys before storing them, so the expected key is upper-cased too.
    EXPECT_EQ(TextField(GlobalVar.EditProf.WEPKey1).str(),
              AnsiString(detect_test::PhraseKey("badpw", wep128, 0).c_str()).UpperCase().str());
    // Entering again loads the page from the stored profile, where the phrase is empty.
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->EdtPhrase->Text().str(), "");
}

TEST_F(WepPage, WithEveryLevelOffNextIsRefusedNotStoredOpen) {
    // The 256 bit level is not listed unless a setting turns it on, so switching these two off
    // leaves the list empty.
    Settings("[Setting]\nWEP64=0\nWEP128=0\n");
    Enter(wep64, {"0A1B2C3D4E", "", "", ""});
    EXPECT_EQ(page->CmbWEP->Items()->Count(), 0);
    EXPECT_FALSE(page->EdtPhrase->Enabled());
    EXPECT_FALSE(page->EdtKey1->Enabled());
    EXPECT_FALSE(page->CmbDefKey->Enabled());
    EXPECT_FALSE(Next());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, 0x30);
    EXPECT_EQ(GlobalVar.EditProf.EncryptionMethod, stWEP) << "the WEP network is not made open";
    EXPECT_EQ(TextField(GlobalVar.EditProf.WEPKey1).str(), "0A1B2C3D4E");
}

// The cursor stands behind the ten stored digits, yet the "a" replaces them all instead of being
// added. The edit then no longer counts as holding a stored value.
TEST_F(WepPage, AStoredKeyIsReplacedByTheFirstKeyPress) {
    Enter(wep64, {"0A1B2C3D4E", "", "", ""});
    CursorToEnd(page->EdtKey1);
    Type(page->EdtKey1, "a");
    EXPECT_EQ(page->EdtKey1->Text().str(), "a");
    EXPECT_FALSE(page->EdtKey1->StoredValue());
}

TEST_F(WepPage, BackAndAnAPModeAttachLeaveEverything) {
    Enter(wep64, {"0A1B2C3D4E", "", "", ""});
    // Three characters fit neither key format, so this text would be refused by Next. Going back
    // neither tests it nor stores it.
    page->EdtKey1->SetText("bad");
    EXPECT_TRUE(page->LeavePage(nullptr, pdBack, 0));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(TextField(GlobalVar.EditProf.WEPKey1).str(), "0A1B2C3D4E");

    auto* ap = MakePage<TFrameWEP>(pkAP);
    EXPECT_EQ(ap->Adapter, nullptr);
    EXPECT_EQ(ap->CmbWEP->Items()->Count(), 0);
    // The engine is passed along, but the action is a detach, and the page lets go of its adapter
    // all the same.
    page->AttachAdapter(&Engine(), akDetach, pkStation);
    EXPECT_EQ(page->Adapter, nullptr);
    EXPECT_EQ(page->CmbWEP->Items()->Count(), 2) << "the list of the last attach stays";
}

} // namespace
