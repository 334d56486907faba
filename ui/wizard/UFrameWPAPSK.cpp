// TFrameWPAPSK: cipher list, pass phrase rule and what Next stores.

#include "ui/wizard/UFrameWPAPSK.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "core/WLRecords.h"
#include "ui/UFormRes.h"
#include "ui/WepKeyRules.h"
#include "ui/wizard/SecurityPageParts.h"

namespace {

constexpr const char* Section = "FrameWPAPSK";
constexpr int kMinPhrase = 8;
constexpr int kMaxPhrase = 63;
// The pre-shared key itself, 32 bytes in hexadecimal digits.
constexpr int kHexKey = 64;

bool IsHexKey(const AnsiString& text) {
    return text.Length() == kHexKey && IsHexText(text);
}

} // namespace

TFrameWPAPSK::TFrameWPAPSK(TComponent* AOwner) : TPropertyPageFrame(AOwner) {
    using namespace security_page;
    SetBounds(0, 0, 595, 317);
    ImgBG = AddBackground(this);
    LbPSKSet = AddTitle(this, "LbPSKSet", "Security Settings");
    LbEncry = AddCaption(this, "LbEncry", 61, 85, "Encryption Type");
    LbPhrase = AddCaption(this, "LbPhrase", 61, 109, "Pass Phrase");
    CmbEncryp = AddCombo(this, "CmbEncryp", 206, 81, 0);
    // Room for the 64 digits of a key; a 64th character that does not
    // complete one is refused as typed (EdtPhraseKeyPress).
    EdtPhrase = AddEdit(this, "EdtPhrase", 206, 105, 1, kHexKey, true);
    EdtPhrase->OnKeyPress = [this](TObject* sender, char& key) { EdtPhraseKeyPress(sender, key); };
    const WizardButtons buttons = AddWizardButtons(this, 2);
    BtnBack = buttons.Back;
    BtnNext = buttons.Next;
    BtnExit = buttons.Exit;
}

void TFrameWPAPSK::InitPage() {
    LoadTexts(Section);
    security_page::ApplyWizardSkin(ImgBG, {BtnBack, BtnNext, BtnExit});
    if (FormRes) {
        AddMarkImage(LbEncry, FormRes->ImgMark);
        AddMarkImage(LbPhrase, FormRes->ImgMark);
    }
    ResetPage();
    TPropertyPageFrame::InitPage();
}

bool TFrameWPAPSK::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    const WLProfile& profile = GlobalVar.EditProf;
    // Read anew on every entry: the settings may have changed.
    security_page::FillCipherCombo(CmbEncryp, Adapter);
    security_page::SelectDataOrFirst(CmbEncryp, profile.WPAEncryptionType);
    EdtPhrase->SetText(TextField(profile.WPAPassphrase));
    EdtPhrase->SetStoredValue(EdtPhrase->Text().Length() > 0);
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

bool TFrameWPAPSK::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    if (kind != pdForward)
        return TPropertyPageFrame::LeavePage(to, kind, param);
    // Counted in bytes and printable ASCII only: the pre-shared key is
    // derived from these bytes, so any other text would not join the
    // network the user means; it is refused, never cut.
    const AnsiString phrase = EdtPhrase->Text();
    const bool passPhrase =
        phrase.Length() >= kMinPhrase && phrase.Length() <= kMaxPhrase && IsPrintableAscii(phrase);
    if (!passPhrase && !IsHexKey(phrase)) {
        ShowPhraseMessage();
        return false;
    }
    WLProfile& profile = GlobalVar.EditProf;
    SetTextField(profile.WPAPassphrase, phrase);
    profile.WPAEncryptionType = security_page::SelectedData(CmbEncryp, wcTKIP);
    if (profile.NetworkMode != Ndis802_11Infrastructure)
        profile.AuthenticationMode = Ndis802_11AuthModeWPANone;
    else if (profile.EncryptionMethod == stWPA2PSK)
        profile.AuthenticationMode = Ndis802_11AuthModeWPA2PSK;
    else
        profile.AuthenticationMode = Ndis802_11AuthModeWPAPSK;
    return TPropertyPageFrame::LeavePage(to, kind, param);
}

void TFrameWPAPSK::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (security_page::ApplyStationAttach(Adapter, adapter, kind, operateMode,
                                          [this] { ResetPage(); }))
        TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameWPAPSK::WndProc(TMessage& message) {
    if (security_page::AnswerEraseBackground(message))
        return;
    if (message.Msg == WM_COMMAND &&
        message.LParam == reinterpret_cast<LPARAM>(EdtPhrase->Handle()) &&
        HIWORD(static_cast<DWORD>(message.WParam)) == EN_MAXTEXT)
        PostMessage(Handle(), WM_PHRASETOOLONG, 0, 0);
    else if (message.Msg == WM_PHRASETOOLONG)
        ShowPhraseMessage();
    TPropertyPageFrame::WndProc(message);
}

void TFrameWPAPSK::EdtPhraseKeyPress(TObject*, char& Key) {
    security_page::ReplaceStoredValue(EdtPhrase);
    // Only the 64 digits of a key may go beyond a pass phrase's 63
    // characters: any other 64th character is refused with the message.
    const AnsiString text = EdtPhrase->Text();
    const int start = EdtPhrase->SelStart();
    const int selected = EdtPhrase->SelLength();
    if (static_cast<unsigned char>(Key) < 0x20 || text.Length() - selected != kMaxPhrase)
        return;
    const AnsiString typed = text.SubString(1, start) + AnsiString(Key) +
                             text.SubString(start + selected + 1, text.Length());
    if (!IsHexKey(typed)) {
        Key = 0;
        PostMessage(Handle(), WM_PHRASETOOLONG, 0, 0);
    }
}

void TFrameWPAPSK::ShowPhraseMessage() {
    security_page::ShowMessage(this, "ErPassphrase",
                               "Passphrase should be between 8 to 63 charachers in ASCII format.");
}
