// TFrameAPFilter: controls, loading and saving the MAC filter of the AP
// profile.

#include "ui/pages/UFrameAPFilter.h"

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "ui/PageKit.h"
#include "ui/UFormMsgBox.h"
#include "ui/UFormRes.h"
#include "ui/pages/APProfileSave.h"

#include <algorithm>
#include <cstring>

namespace {

// Lets the user edit a filter mode and sixteen MAC addresses held in GlobalVar.APProf. LoadFilter
// copies the profile into the controls, and BtnSaveClick reads them back through TextToMac into a
// copy that goes to SaveAPProfile once every field has parsed. InitPage must run first, since it
// fills the type list that SelectedType reads. After that the page is either reset, with its
// controls disabled, or brought to life by Activate, depending on the adapter's EnableZeroCfg at
// attach and on later ncZeroCfg notices.
constexpr int kButtonsRightEdge = 541;
// Unfilled places show as '_', so a partly typed address can be seen and is
// never read as zeros.
constexpr const char* kAddressMask = " >aa:aa:aa:aa:aa:aa<;0;_";
// Counts the leading blank and the colons of the mask too: 1 + 12 digits + 5 colons = 18.
constexpr int kAddressMaxLength = 18;
constexpr const char* kHexDigits = "0123456789ABCDEFabcdef";
constexpr const char* kInvalidAddressText =
    "MAC address %s is not complete: enter twelve hexadecimal digits or leave it empty.";
constexpr const char* kNotHexAddressText =
    "MAC address %s holds a character that is not hexadecimal: use only 0 to 9 and A to F.";

// strchr also finds the terminating null of the string it searches, so without the first test '\0'
// would pass as a digit.
bool IsHexDigit(char c) {
    return c != '\0' && std::strchr(kHexDigits, c) != nullptr;
}

} // namespace

TFrameAPFilter::TFrameAPFilter(TComponent* AOwner) : TSkinnedPage(AOwner) {
    LbFilter = AddPageLabel(this, "LbFilter", 33, 44, 536, 16, "MAC Filter", PageLabelKind::Title);
    LbType = AddPageLabel(this, "LbType", 49, 75, 120, 13, "Filter Type", PageLabelKind::Caption);
    LbAddr =
        AddPageLabel(this, "LbAddr", 49, 96, 120, 13, "Filter MAC Address", PageLabelKind::Caption);

    CmbType = AddPageCombo(this, "CmbType", 176, 71, 0, 145);
    CmbType->OnSelect = [this](TObject* sender) { CmbTypeSelect(sender); };

    CreateAddressFields();
    CreateButtons();
}

void TFrameAPFilter::CreateAddressFields() {
    for (int i = 0; i < AddressCount; ++i) {
        // Fields 0 to 7 fill the left column and 8 to 15 the right one. For i = 10 the row is 10 %
        // 8 = 2, so Edt11 stands in the right column with its top at 95 + 40 = 135.
        const bool left = i < AddressCount / 2;
        const int row = i % (AddressCount / 2);
        const AnsiString number = IntToStr(i + 1);
        Lb[i] = AddPageLabel(this, ("Lb" + number).c_str(), left ? 168 : 353, 96 + 20 * row, 20, 13,
                             number.c_str(), PageLabelKind::Caption);
        Lb[i]->SetAlignment(taRightJustify);

        auto* edit = new TMaskEdit(this);
        edit->SetName("Edt" + number);
        edit->SetParent(this);
        edit->SetBounds(left ? 194 : 378, 95 + 20 * row, 141, 21);
        edit->Font()->SetName("Tahoma");
        edit->Font()->SetHeight(-11);
        edit->SetBorderVisible(false);
        edit->SetEditMask(kAddressMask);
        edit->SetMaxLength(kAddressMaxLength);
        Edt[i] = edit;
    }
    Edt[0]->OnChange = [this](TObject* sender) { Edt1Change(sender); };
}

void TFrameAPFilter::CreateButtons() {
    BtnSave = AddPageButton(this, "BtnSave", 417, 261);
    BtnSave->OnClick = [this](TObject* sender) { BtnSaveClick(sender); };
    BtnCancel = AddPageButton(this, "BtnCancel", 483, 261);
    // Cancel, unlike Save, is reached with the Tab key.
    BtnCancel->SetTabStop(true);
    BtnCancel->OnClick = [this](TObject* sender) { BtnCancelClick(sender); };
}

void TFrameAPFilter::InitPage() {
    LoadTexts("FrameAPFilter");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrAPFilter->Picture());
        SkinPageButton(BtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn);
        SkinPageButton(BtnCancel, FormRes->ImgBtnCancel, FormRes->ImgBtnCancelOn);
        AddMarkImage(LbType, FormRes->ImgMark);
        AddMarkImage(LbAddr, FormRes->ImgMark);
    }
    // Has to follow the skinning, which can change the button widths the alignment works from.
    AlignButtonsRight({BtnSave, BtnCancel}, kButtonsRightEdge);
    CmbType->Items()->Clear();
    const char* const types[] = {"Disable", "Accept", "Reject"};
    // The mode value doubles as the index into types, so the modes must run without gaps from
    // mfDisable and the names must stand in the same order.
    for (int value = mfDisable; value <= mfReject; ++value)
        AddItem(CmbType, GlobalVar.TextRead("FrameAPFilter", types[value], types[value]), value);
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameAPFilter::ResetPage() {
    CmbType->SetItemIndex(-1);
    // Called directly after the selection is removed: SelectedType then answers mfDisable, which
    // disables all the address fields.
    CmbTypeSelect(CmbType);
    CmbType->SetEnabled(false);
    for (TMaskEdit* edit : Edt)
        edit->SetText("");
    BtnSave->SetEnabled(false);
    BtnCancel->SetEnabled(false);
    TPropertyPageFrame::ResetPage();
}

bool TFrameAPFilter::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    // Each entry reads the profile again, so edits left unsaved on an earlier visit are dropped.
    // With EnableZeroCfg set the page keeps its reset state.
    if (Adapter != nullptr && !Adapter->EnableZeroCfg)
        LoadFilter();
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

void TFrameAPFilter::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    // An attach in station mode leaves the page alone, the base included.
    if (kind == akAttach && !IsAPAttach(adapter, kind, operateMode))
        return;
    // SetAdapter reads EnableZeroCfg from the pointer at once, so it is called only when
    // HoldAPEngine reports an engine to take up.
    if (HoldAPEngine(Adapter, adapter, kind, operateMode))
        SetAdapter(adapter);
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameAPFilter::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    // Without an engine the notice ends here and does not reach the base class either.
    if (Adapter == nullptr)
        return;
    if (code == ncZeroCfg)
        SetWZCMode(param == 1);
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

void TFrameAPFilter::SetAdapter(CNICAdapter* adapter) {
    Adapter = adapter;
    if (!Adapter->EnableZeroCfg)
        Activate();
}

void TFrameAPFilter::SetWZCMode(bool on) {
    if (on)
        ResetPage();
    else
        Activate();
}

// The address fields are not enabled here: LoadFilter does that through CmbTypeSelect, and only
// for a type that filters. Just the type list and the buttons need their own calls.
void TFrameAPFilter::Activate() {
    CmbType->SetEnabled(true);
    LoadFilter();
    BtnSave->SetEnabled(true);
    BtnCancel->SetEnabled(true);
}

int TFrameAPFilter::SelectedType() const {
    return SelectedItemValue(CmbType, mfDisable);
}

void TFrameAPFilter::LoadFilter() {
    const WLProfile& profile = GlobalVar.APProf;
    SelectValueOrFirst(CmbType, profile.APMacFilterMode);
    CmbTypeSelect(CmbType);
    static constexpr MacBytes kNoEntry = {};
    for (int i = 0; i < AddressCount; ++i) {
        // A reference to the array, not a pointer, so sizeof entry is the full six bytes in the
        // comparison below.
        const MacBytes& entry = profile.APMacFilter[i];
        // An unused entry is an empty field, not the address 00:00:00:00:00:00.
        Edt[i]->SetText(std::memcmp(entry, kNoEntry, sizeof entry) == 0 ? AnsiString()
                                                                        : MacToText(entry));
    }
}

// Changes only whether the fields can be edited. Their text stays, so switching to Disable and
// back loses no address.
void TFrameAPFilter::CmbTypeSelect(TObject*) {
    const bool filtering = SelectedType() != mfDisable;
    for (TMaskEdit* edit : Edt)
        edit->SetEnabled(filtering);
}

// Reading the profile again is enough to undo the edits, because nothing typed reaches
// GlobalVar.APProf before Save.
void TFrameAPFilter::BtnCancelClick(TObject*) {
    LoadFilter();
}

void TFrameAPFilter::BtnSaveClick(TObject*) {
    if (Adapter == nullptr)
        return;
    // A copy, so that a bad address in a later field leaves the profile in use untouched, although
    // earlier entries have already been written here.
    WLProfile profile = GlobalVar.APProf;
    profile.APMacFilterMode = SelectedType();
    // The addresses are kept whatever the filter type, also from disabled
    // fields; one that is not a whole address stops the save.
    for (int i = 0; i < AddressCount; ++i) {
        // An empty field comes back as six zero bytes and overwrites the old entry, which is how
        // an address is removed. Entries keep their positions and gaps are not closed up.
        MacBytes mac = {};
        const MacField field = TextToMac(Edt[i]->Text(), mac);
        if (field == MacField::Invalid || field == MacField::NotHex) {
            const bool notHex = field == MacField::NotHex;
            const AnsiString templ =
                notHex ? GlobalVar.TextRead("Message", "ErMacHex", kNotHexAddressText)
                       : GlobalVar.TextRead("Message", "ErMacAddr", kInvalidAddressText);
            GlobalVar.ShowMsgBox(this, FillPlaceholder(templ, IntToStr(i + 1)), MB_ICONEXCLAMATION);
            // With the type Disable the fields are disabled and cannot take the focus, yet their
            // text is still checked.
            if (Edt[i]->CanFocus())
                Edt[i]->SetFocus();
            return;
        }
        std::memcpy(profile.APMacFilter[i], mac, sizeof mac);
    }
    SaveAPProfile(this, *Adapter, profile);
}

// Rewrites the text in upper case, cut to MaxLength, with wrong characters replaced: "1ag" becomes
// "1A0".
void TFrameAPFilter::Edt1Change(TObject* Sender) {
    auto* const edit = static_cast<TMaskEdit*>(Sender);
    const AnsiString shown = edit->Text();
    const int caret = edit->SelStart();
    std::string text = shown.UpperCase().str();
    if (edit->MaxLength() > 0 && static_cast<int>(text.size()) > edit->MaxLength())
        text.resize(static_cast<std::size_t>(edit->MaxLength()));
    // A typed character that is no digit becomes 0; an unfilled place stays
    // unfilled.
    for (char& c : text)
        if (c != ' ' && !IsHexDigit(c))
            c = '0';
    // SetText can raise OnChange again. The second pass finds nothing left to correct and ends
    // here, which stops the recursion.
    if (text == shown.str())
        return;
    edit->SetText(AnsiString(text));
    // Characters are replaced one for one, so the old caret index still points to the same place.
    edit->SetSelStart(caret);
}

AnsiString TFrameAPFilter::MacToText(const MacBytes& m) {
    // Two digits per byte keep leading zeros: 0, 26, 43, 60, 77, 94 gives "001A2B3C4D5E".
    // Separators are left to the edit mask.
    return AnsiString::Fmt("%02X%02X%02X%02X%02X%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
}

TFrameAPFilter::MacField TFrameAPFilter::TextToMac(const AnsiString& text, MacBytes& out) {
    std::string s = text.str();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    s.erase(s.begin(), std::find_if_not(s.begin(), s.end(), blank));
    if (s.empty()) {
        std::memset(out, 0, sizeof out);
        return MacField::Empty;
    }
    // Six groups of two with one kind of separator between them.
    if (s.size() == 17 && (s[2] == ':' || s[2] == '-')) {
        const char separator = s[2];
        std::string digits;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (i % 3 == 2) {
                if (s[i] != separator)
                    return MacField::Invalid;
            } else {
                digits += s[i];
            }
        }
        s = digits;
    }
    // Every place filled (the masked edit shows an unfilled one as a blank)
    // but not with a digit: say which is wrong, not that one is missing.
    if (s.size() != 12 || std::any_of(s.begin(), s.end(), blank))
        return MacField::Invalid;
    if (!std::all_of(s.begin(), s.end(), IsHexDigit))
        return MacField::NotHex;
    HexTextToBytes(AnsiString(s), out, sizeof out);
    return MacField::Address;
}
