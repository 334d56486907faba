// The wizard's 802.1x page over the engine and the scripted library.

#include "PageTestSupport.h"
#include "SecurityPageTestSupport.h"
#include "core/WLRecords.h"
#include "ui/wizard/UFrameDot11.h"

#include <string>

namespace {

using namespace security_test;

// Opens the wizard page on the profile in GlobalVar.EditProf, works its controls and leaves it
// with Next(), then checks what was written back to that same profile. Creating the first page
// also creates the engine, which overwrites EditProf, so a page must exist before the profile is
// filled. Settings and certificates have to be in place before the page is entered, since entering
// builds the lists from them. Input that is refused shows up as one entry in boxes and leaves the
// profile as it was.
class Dot11Page : public page_test::PageFixture {
protected:
    void SetUp() override {
        // Each entry is a name and its issuer: one issued by the root, and the root issued by
        // itself.
        Certificates({page_test::Certificate("alice@campus.example", "Campus Root CA"),
                      page_test::Certificate("Campus Root CA", "Campus Root CA")});
    }
    // A profile of security type security with the 802.1x members given.
    TFrameDot11* Enter(int security, int method = eapPEAP) {
        // The engine, made with the first page, builds its default profile in
        // EditProf: the profile is set afterwards.
        if (!page)
            page = MakePage<TFrameDot11>();
        // Starts from an empty profile on each call, so nothing an earlier Next() stored carries
        // over. The page object itself is reused within a test.
        GlobalVar.EditProf = WLProfile{};
        GlobalVar.EditProf.EncryptionMethod = security;
        GlobalVar.EditProf.MS8021xAuthMode = method;
        GlobalVar.EditProf.WPAEncryptionType = wcAES;
        // Both inner methods are filled whatever the outer method is, so a test can check that the
        // one not in use is left alone.
        GlobalVar.EditProf.PeapEap = peapMSCHAPv2;
        GlobalVar.EditProf.TTLSEap = ttlsMSCHAPv2;
        EXPECT_TRUE(page->EnterPage(nullptr, pdForward, 0));
        return page;
    }
    // False when the page refuses its input.
    bool Next() { return page->LeavePage(nullptr, pdForward, 0); }
    // Finds the entry by the number stored beside it, so tests do not depend on texts or
    // positions. Without a match the selection stays. The select handler is called directly
    // afterwards, so that the rows follow the new choice.
    void Choose(TComboBox* combo, int data) {
        for (int i = 0; i < combo->Items()->Count(); ++i)
            if (reinterpret_cast<std::intptr_t>(combo->Items()->Objects(i)) == data)
                combo->SetItemIndex(i);
        page->CmbAuthenSelect(combo);
    }
    // The top of each row's label, 0 when hidden.
    std::vector<int> Rows() {
        std::vector<int> tops;
        // This order is that of the numbers in the tables of expected tops.
        for (TControl* label :
             {page->LbPasswd, page->LbMyCert, page->LbServerCA, page->LbInner, page->LbEncry})
            tops.push_back(label->Visible() ? label->Top() : 0);
        return tops;
    }

    TFrameDot11* page = nullptr;
};

TEST_F(Dot11Page, EachMethodShowsItsRows) {
    // Password, certificate, server CA, inner method, cipher: rows 24 apart
    // below the login name (109).
    struct Case {
        int method;
        int security;
        std::vector<int> tops;
    };
    // LEAP has to be switched on for both security types; the WPA2 list at the end of this test
    // lacks it when the key is missing.
    Settings("[Setting]\nEnWPA_LEAP=1\nEnRADIUS_LEAP=1\n");
    // Visible rows close up over hidden ones. TLS has no password row, so the certificate takes
    // 109 + 24 = 133, the server CA 157 and the cipher 181. With RADIUS the cipher row goes as
    // well.
    const Case cases[] = {
        {eapTLS, stWPA2, {0, 133, 157, 0, 181}},    {eapTTLS, stWPA2, {133, 0, 157, 181, 205}},
        {eapPEAP, stWPA, {133, 0, 157, 181, 205}},  {eapLEAP, stWPA, {133, 0, 0, 0, 157}},
        {eapPEAP, stRADIUS, {133, 0, 157, 181, 0}}, {eapLEAP, stRADIUS, {133, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method) + " security " +
                     std::to_string(c.security));
        Enter(c.security, c.method);
        EXPECT_EQ(SelectedData(page->CmbAuthen), c.method);
        // Compares all five rows at once, so a row that is wrongly shown fails as well as one in
        // the wrong place.
        EXPECT_EQ(Rows(), c.tops);
        // Controls and marks are centred on their labels.
        EXPECT_EQ(page->EdtUser->Top(), 105);
        if (page->CmbServerCA->Visible()) {
            EXPECT_EQ(page->CmbServerCA->Top(), page->LbServerCA->Top() - 4);
            EXPECT_EQ(page->MarkServerCA->Visible(), true);
        }
    }
    // The method list follows the settings of the security type.
    Enter(stRADIUS);
    EXPECT_EQ(ItemValues(page->CmbAuthen), (std::vector<int>{eapTLS, eapPEAP, eapTTLS, eapLEAP}));
    // The EnWPA_ keys rule the WPA2 list too; with TLS and TTLS off and LEAP not enabled, PEAP
    // alone is left.
    Settings("[Setting]\nEnWPA_TLS=0\nEnWPA_TTLS=0\n");
    Enter(stWPA2);
    EXPECT_EQ(ItemValues(page->CmbAuthen), (std::vector<int>{eapPEAP}));
}

TEST_F(Dot11Page, NextTestsWhatTheMethodNeedsInOrder) {
    Settings("[Setting]\nEnWPA_LEAP=1\n");
    struct Case {
        int method;
        const char* user;
        const char* password;
        bool certificates;
        // The messages hold a backslash followed by an n, not a line break, and are compared in
        // that form.
        const char* message; // empty: accepted
    };
    // The first case lacks both login name and password and must report the name, which fixes the
    // order of the tests. TLS asks for a certificate instead of a password, and LEAP accepts both
    // fields empty.
    const Case cases[] = {
        {eapPEAP, "", "", true, "The login name is empty.\\nPlease enter a login name."},
        {eapTTLS, "alice", "", true, "The password is empty.\\nPlease enter a password."},
        {eapTTLS, "alice", "pw", true, ""},
        {eapTLS, "", "", true, "The login name is empty.\\nPlease enter a login name."},
        {eapTLS, "alice", "", false, "You must specify a certificate."},
        {eapTLS, "alice", "", true, ""},
        {eapLEAP, "", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("method " + std::to_string(c.method));
        // The list is set before entering, as the page reads it then; it is empty just for the
        // case that expects the certificate message.
        Certificates(c.certificates ? std::vector<CertInfo>{page_test::Certificate(
                                          "alice@campus.example", "Campus Root CA")}
                                    : std::vector<CertInfo>{});
        Enter(stWPA2, c.method);
        page->EdtUser->SetText(c.user);
        page->EdtPasswd->SetText(c.password);
        // Drops boxes left by the case before, so the count below belongs to this Next().
        boxes.clear();
        // Overwritten after entering as a marker: an accepted page puts the method back, a refused
        // one leaves the -1.
        GlobalVar.EditProf.MS8021xAuthMode = -1;
        EXPECT_EQ(Next(), *c.message == '\0');
        if (*c.message) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].type, 0x30);
            EXPECT_EQ(GlobalVar.EditProf.MS8021xAuthMode, -1) << "nothing stored";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(GlobalVar.EditProf.MS8021xAuthMode, c.method);
        }
    }
}

TEST_F(Dot11Page, WhatNextStoresPerSecurityType) {
    // RADIUS: auto switch and TKIP whatever the cipher list holds.
    Enter(stRADIUS, eapPEAP);
    page->EdtUser->SetText("alice");
    page->EdtPasswd->SetText("wonderland");
    ASSERT_TRUE(Next());
    EXPECT_EQ(GlobalVar.EditProf.AuthenticationMode, Ndis802_11AuthModeAutoSwitch);
    // Enter() had put wcAES into the profile, so TKIP can only come from Next().
    EXPECT_EQ(GlobalVar.EditProf.WPAEncryptionType, wcTKIP);
    EXPECT_EQ(TextField(GlobalVar.EditProf.LoginPassword).str(), "wonderland");

    // WPA2 and WPA: their modes with the cipher chosen.
    Enter(stWPA2, eapTTLS);
    page->EdtUser->SetText("alice");
    page->EdtPasswd->SetText("wonderland");
    ASSERT_TRUE(Next());
    EXPECT_EQ(GlobalVar.EditProf.AuthenticationMode, Ndis802_11AuthModeWPA2);
    EXPECT_EQ(GlobalVar.EditProf.WPAEncryptionType, wcAES);
    Enter(stWPA, eapTTLS);
    // Comes after Enter(), because entering sets the cipher again from the profile.
    Choose(page->CmbEncryp, wcTKIP);
    page->EdtUser->SetText("alice");
    page->EdtPasswd->SetText("wonderland");
    ASSERT_TRUE(Next());
    EXPECT_EQ(GlobalVar.EditProf.AuthenticationMode, Ndis802_11AuthModeWPA);
    EXPECT_EQ(GlobalVar.EditProf.WPAEncryptionType, wcTKIP);

    // TLS stores the certificate and no password, whatever the hidden edit holds.
    Enter(stWPA2, eapTLS);
    page->EdtUser->SetText("alice");
    page->EdtPasswd->SetText("hidden");
    ASSERT_TRUE(Next());
    EXPECT_EQ(TextField(GlobalVar.EditProf.LoginPassword).str(), "");
    // Name and issuer are stored as separate fields, not as the combined text the list shows.
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertificate).str(), "alice@campus.example");
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertificate_Issuer).str(), "Campus Root CA");
}

TEST_F(Dot11Page, InnerMethodsAndTheirDefaults) {
    Enter(stWPA2, eapTTLS);
    EXPECT_EQ(ItemValues(page->CmbInner),
              (std::vector<int>{ttlsPAP, ttlsCHAP, ttlsMSCHAP, ttlsMSCHAPv2}));
    EXPECT_EQ(SelectedData(page->CmbInner), ttlsMSCHAPv2);
    EXPECT_EQ(page->LbInner->Caption().str(), "TTLS Protocol:");
    // Changed in place and entered again without Enter(), which would put the default back.
    GlobalVar.EditProf.TTLSEap = ttlsPAP;
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(SelectedData(page->CmbInner), ttlsPAP) << "the stored inner method";

    // The profile asks for MSCHAPv2, which these settings remove. The one entry left is selected,
    // and Next() stores it.
    Settings("[Setting]\nEnPEAP_MSCHAP=0\nEnPEAP_GTC=1\n");
    Enter(stWPA2, eapPEAP);
    EXPECT_EQ(page->LbInner->Caption().str(), "PEAP Inner EAP:");
    EXPECT_EQ(ItemValues(page->CmbInner), (std::vector<int>{peapGTC}));
    page->EdtUser->SetText("alice");
    page->EdtPasswd->SetText("pw");
    ASSERT_TRUE(Next());
    EXPECT_EQ(GlobalVar.EditProf.PeapEap, peapGTC);
    EXPECT_EQ(GlobalVar.EditProf.TTLSEap, ttlsMSCHAPv2) << "the other inner method is kept";
}

TEST_F(Dot11Page, CertificateListsAndTheServerAuthority) {
    // The scripted library answers both kinds with the same two entries.
    Enter(stWPA2, eapTLS);
    ASSERT_EQ(page->CmbMyCert->Items()->Count(), 2);
    EXPECT_EQ(page->CmbMyCert->Items()->Strings(0).str(), "alice@campus.example [Campus Root CA]");
    EXPECT_EQ(page->CmbMyCert->ItemIndex(), 0);
    // The two certificates follow the fixed first entry, so an authority's index is one higher
    // than its place in the library's answer.
    ASSERT_EQ(page->CmbServerCA->Items()->Count(), 3);
    EXPECT_EQ(page->CmbServerCA->Items()->Strings(0).str(), "Trust Any");
    EXPECT_EQ(page->CmbServerCA->Items()->Strings(2).str(), "Campus Root CA");
    EXPECT_EQ(page->CmbServerCA->ItemIndex(), 0);

    // "Trust Any": no authority, the server is not validated.
    page->EdtUser->SetText("alice");
    // Set to 1 so that the 0 below is known to come from Next().
    GlobalVar.EditProf.ValidateServerCert = 1;
    ASSERT_TRUE(Next());
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertAuthority).str(), "");
    EXPECT_EQ(GlobalVar.EditProf.ValidateServerCert, 0);

    // A chosen authority is stored and validated; it is selected again on entry.
    page->CmbServerCA->SetItemIndex(2);
    ASSERT_TRUE(Next());
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertAuthority).str(), "Campus Root CA");
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertAuthority_Issuer).str(), "Campus Root CA");
    EXPECT_EQ(GlobalVar.EditProf.ValidateServerCert, 1);
    // Entered again on the profile just stored, without clearing it.
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->CmbServerCA->ItemIndex(), 2);

    // LEAP hides the row but keeps the authority chosen before.
    Settings("[Setting]\nEnWPA_LEAP=1\n");
    Enter(stWPA2, eapPEAP);
    // Chosen while the row is still visible; the next step hides it.
    page->CmbServerCA->SetItemIndex(2);
    Choose(page->CmbAuthen, eapLEAP);
    EXPECT_FALSE(page->CmbServerCA->Visible());
    // LEAP needs neither login name nor password, so Next() accepts the page although the fresh
    // profile has none. The authority is read from the hidden box.
    ASSERT_TRUE(Next());
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertAuthority).str(), "Campus Root CA");
    EXPECT_EQ(GlobalVar.EditProf.ValidateServerCert, 1);
}

TEST_F(Dot11Page, AStoredCertificateNoLongerInstalledSelectsTheFirst) {
    Certificates({page_test::Certificate("first@campus.example", "Campus Root CA"),
                  page_test::Certificate("second@campus.example", "Campus Root CA")});
    // Made by hand, because Enter() would clear the stored certificate this test depends on.
    page = MakePage<TFrameDot11>();
    GlobalVar.EditProf = WLProfile{};
    GlobalVar.EditProf.EncryptionMethod = stWPA2;
    GlobalVar.EditProf.MS8021xAuthMode = eapTLS;
    SetTextField(GlobalVar.EditProf.sCertificate, "second@campus.example");
    SetTextField(GlobalVar.EditProf.sCertificate_Issuer, "Campus Root CA");
    page->EnterPage(nullptr, pdForward, 0);
    // The second entry, so the match is not just the default of the first.
    EXPECT_EQ(page->CmbMyCert->ItemIndex(), 1);
    SetTextField(GlobalVar.EditProf.sCertificate_Issuer, "Other CA");
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->CmbMyCert->ItemIndex(), 0) << "name and issuer must both match";
}

TEST_F(Dot11Page, AnUnterminatedCertificateTextIsCutAtTheField) {
    CertInfo long_{};
    // Both fields are filled to their last byte, so no null ends them and reading them as plain C
    // strings would run past the field.
    std::memset(long_.Name, 'n', sizeof long_.Name);
    std::memset(long_.Issuer, 'i', sizeof long_.Issuer);
    Certificates({long_});
    Enter(stWPA2, eapTLS);
    page->EdtUser->SetText("alice");
    ASSERT_TRUE(Next());
    // 255 characters of each text reach the profile.
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertificate).str(), std::string(255, 'n'));
    EXPECT_EQ(TextField(GlobalVar.EditProf.sCertificate_Issuer).str(), std::string(255, 'i'));
    // Leaving the wizard empties the certificate list.
    page->DonePage();
    EXPECT_EQ(page->CmbMyCert->Items()->Count(), 0);
}

TEST_F(Dot11Page, TheStoredPasswordIsMaskedAndReplacedByTheFirstKey) {
    // The page comes first, since making it creates the engine and that overwrites EditProf.
    page = MakePage<TFrameDot11>();
    GlobalVar.EditProf = WLProfile{};
    GlobalVar.EditProf.EncryptionMethod = stWPA2;
    GlobalVar.EditProf.MS8021xAuthMode = eapPEAP;
    SetTextField(GlobalVar.EditProf.LoginPassword, "stored-secret");
    page->EnterPage(nullptr, pdForward, 0);
    EXPECT_EQ(page->EdtPasswd->PasswordChar(), '*');
    // No mask character: the login name stays readable.
    EXPECT_EQ(page->EdtUser->PasswordChar(), 0);
    // With the cursor at the end an ordinary edit would give "stored-secretx"; the first key has
    // to replace the whole text.
    CursorToEnd(page->EdtPasswd);
    Type(page->EdtPasswd, "x");
    EXPECT_EQ(page->EdtPasswd->Text().str(), "x");
}

} // namespace
