// TFrameAPFilter: controls, loading and saving the MAC filter of the AP
// profile.

#include "ui/pages/UFrameAPFilter.h"

#include "core/UNICAdapter.h"
#include "core/Ucorvellib.h"
#include "core/Udefine.h"
#include "core/Uutility.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"
#include "ui/pages/APProfileSave.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kButtonsRightEdge = 541;
constexpr int kButtonGap = 8;
constexpr int kWarningBox = 0x30;
// Unfilled places show as '_', so a partly typed address can be seen and is
// never read as zeros.
constexpr const char* kAddressMask = " >aa:aa:aa:aa:aa:aa<;0;_";
constexpr int kAddressMaxLength = 18;
constexpr const char* kHexDigits = "0123456789ABCDEFabcdef";
constexpr const char* kInvalidAddressText =
    "MAC address %s is not complete: enter twelve hexadecimal digits or leave it empty.";
constexpr const char* kNotHexAddressText =
    "MAC address %s holds a character that is not hexadecimal: use only 0 to 9 and A to F.";

bool IsHexDigit(char c) {
    return c != '\0' && std::strchr(kHexDigits, c) != nullptr;
}

// The template with its first "%s" replaced by value, as text.
AnsiString ReplaceFirstPlaceholder(const AnsiString& templ, const AnsiString& value) {
    std::string text = templ.str();
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value.str());
    return AnsiString(text);
}

bool LibraryHasFilter() {
    return OrvelLib.VantorWL_GetAPFilterMode != nullptr &&
           OrvelLib.VantorWL_SetAPFilterMode != nullptr &&
           OrvelLib.VantorWL_GetAPFilterList != nullptr &&
           OrvelLib.VantorWL_SetAPFilterList != nullptr;
}

} // namespace

TFrameAPFilter::TFrameAPFilter(TComponent* AOwner) : TAPPageFrame(AOwner) {
    LbFilter = AddLabel("LbFilter", 33, 44, 536, 16, "MAC Filter");
    LbFilter->Font()->SetName("Arial");
    LbFilter->Font()->SetHeight(-13);
    LbFilter->Font()->SetColor(clWhite);
    LbType = AddLabel("LbType", 49, 75, 120, 13, "Filter Type");
    LbAddr = AddLabel("LbAddr", 49, 96, 120, 13, "Filter MAC Address");
    LbNoFilter = AddLabel("LbNoFilter", 49, 265, 360, 13,
                          "The adapter does not offer a MAC filter for its access point.");
    LbNoFilter->Font()->SetStyle(0);
    LbNoFilter->SetVisible(false);

    CmbType = new TComboBox(this);
    CmbType->SetName("CmbType");
    CmbType->SetStyle(csDropDownList); // before the parent: no edit made for nothing
    CmbType->SetParent(this);
    CmbType->SetBounds(176, 71, 145, 21);
    CmbType->Font()->SetName("Tahoma");
    CmbType->Font()->SetHeight(-11);
    CmbType->OnSelect = [this](TObject* sender) { CmbTypeSelect(sender); };

    CreateAddressFields();
    CreateButtons();
}

void TFrameAPFilter::CreateAddressFields() {
    for (int i = 0; i < AddressCount; ++i) {
        const bool left = i < AddressCount / 2;
        const int row = i % (AddressCount / 2);
        const AnsiString number = IntToStr(i + 1);
        Lb[i] = AddLabel(("Lb" + number).c_str(), left ? 168 : 353, 96 + 20 * row, 20, 13,
                         number.c_str());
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
    BtnSave = new TQVBitmapBtn(this);
    BtnSave->SetName("BtnSave");
    BtnSave->SetParent(this);
    BtnSave->SetBounds(417, 261, 58, 21);
    BtnSave->SetNoFocusRect(true);
    BtnSave->SetAutoShape(true);
    BtnSave->SetTabStop(false);
    BtnSave->OnClick = [this](TObject* sender) { BtnSaveClick(sender); };
    BtnCancel = new TQVBitmapBtn(this);
    BtnCancel->SetName("BtnCancel");
    BtnCancel->SetParent(this);
    BtnCancel->SetBounds(483, 261, 58, 21);
    BtnCancel->SetNoFocusRect(true);
    BtnCancel->SetAutoShape(true);
    BtnCancel->OnClick = [this](TObject* sender) { BtnCancelClick(sender); };
}

void TFrameAPFilter::InitPage() {
    LoadTexts("FrameAPFilter");
    if (FormRes) {
        ImgBG->SetPicture(FormRes->ImgFrAPFilter->Picture());
        SetSkinFaces(BtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn,
                     true);
        SetSkinFaces(BtnCancel, FormRes->ImgBtnCancel, FormRes->ImgBtnCancel,
                     FormRes->ImgBtnCancelOn, true);
        AddMarkImage(LbType, FormRes->ImgMark);
        AddMarkImage(LbAddr, FormRes->ImgMark);
    }
    BtnCancel->SetLeft(kButtonsRightEdge - BtnCancel->Width());
    BtnSave->SetLeft(BtnCancel->Left() - BtnSave->Width() - kButtonGap);
    CmbType->Items()->Clear();
    const char* const types[] = {"Disable", "Accept", "Reject"};
    for (int value = mfDisable; value <= mfReject; ++value)
        CmbType->Items()->AddObject(GlobalVar.TextRead("FrameAPFilter", types[value], types[value]),
                                    reinterpret_cast<void*>(static_cast<std::intptr_t>(value)));
    ResetPage();
    TPropertyPageFrame::InitPage();
}

void TFrameAPFilter::ResetPage() {
    CmbType->SetItemIndex(-1);
    CmbTypeSelect(CmbType);
    CmbType->SetEnabled(false);
    for (TMaskEdit* edit : Edt)
        edit->SetText("");
    BtnSave->SetEnabled(false);
    BtnCancel->SetEnabled(false);
    TPropertyPageFrame::ResetPage();
}

bool TFrameAPFilter::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    if (Adapter != nullptr && !Adapter->EnableZeroCfg && Supported())
        LoadFilter();
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

void TFrameAPFilter::AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) {
    if (kind == akAttach) {
        if (adapter == nullptr || (operateMode & 1) != pkAP)
            return;
        SetAdapter(adapter);
    } else if (kind == akDetach) {
        ResetPage();
        LbNoFilter->SetVisible(false);
        Adapter = nullptr;
    }
    TPropertyPageFrame::AttachAdapter(adapter, kind, operateMode);
}

void TFrameAPFilter::AdapterNotify(CNICAdapter* adapter, int code, int param) {
    if (Adapter == nullptr)
        return;
    if (code == ncZeroCfg)
        SetWZCMode(param == 1);
    TPropertyPageFrame::AdapterNotify(adapter, code, param);
}

bool TFrameAPFilter::Supported() const {
    return FilterSupported ? FilterSupported() : LibraryHasFilter();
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

void TFrameAPFilter::Activate() {
    // Without the library's filter the page stays disabled and says why.
    const bool supported = Supported();
    LbNoFilter->SetVisible(!supported);
    if (!supported)
        return;
    CmbType->SetEnabled(true);
    LoadFilter();
    BtnSave->SetEnabled(true);
    BtnCancel->SetEnabled(true);
}

int TFrameAPFilter::SelectedType() const {
    const int index = CmbType->ItemIndex();
    if (index < 0)
        return mfDisable;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(CmbType->Items()->Objects(index)));
}

void TFrameAPFilter::LoadFilter() {
    const WLProfile& profile = GlobalVar.APProf;
    if (!ComboSelectByData(CmbType, profile.APMacFilterMode))
        CmbType->SetItemIndex(CmbType->Items()->Count() > 0 ? 0 : -1);
    CmbTypeSelect(CmbType);
    static constexpr MacBytes kNoEntry = {};
    for (int i = 0; i < AddressCount; ++i) {
        const MacBytes& entry = profile.APMacFilter[i];
        // An unused entry is an empty field, not the address 00:00:00:00:00:00.
        Edt[i]->SetText(std::memcmp(entry, kNoEntry, sizeof entry) == 0 ? AnsiString()
                                                                        : MacToText(entry));
    }
}

void TFrameAPFilter::CmbTypeSelect(TObject*) {
    const bool filtering = SelectedType() != mfDisable;
    for (TMaskEdit* edit : Edt)
        edit->SetEnabled(filtering);
}

void TFrameAPFilter::BtnCancelClick(TObject*) {
    LoadFilter();
}

void TFrameAPFilter::BtnSaveClick(TObject*) {
    if (Adapter == nullptr)
        return;
    WLProfile profile = GlobalVar.APProf;
    profile.APMacFilterMode = SelectedType();
    // The addresses are kept whatever the filter type, also from disabled
    // fields; one that is not a whole address stops the save.
    for (int i = 0; i < AddressCount; ++i) {
        MacBytes mac = {};
        const MacField field = TextToMac(Edt[i]->Text(), mac);
        if (field == MacField::Invalid || field == MacField::NotHex) {
            const bool notHex = field == MacField::NotHex;
            const AnsiString templ =
                notHex ? GlobalVar.TextRead("Message", "ErMacHex", kNotHexAddressText)
                       : GlobalVar.TextRead("Message", "ErMacAddr", kInvalidAddressText);
            GlobalVar.ShowMsgBox(this, ReplaceFirstPlaceholder(templ, IntToStr(i + 1)),
                                 kWarningBox);
            if (Edt[i]->CanFocus())
                Edt[i]->SetFocus();
            return;
        }
        std::memcpy(profile.APMacFilter[i], mac, sizeof mac);
    }
    SaveAPProfile(this, *Adapter, profile);
}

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
    if (text == shown.str())
        return;
    edit->SetText(AnsiString(text));
    edit->SetSelStart(caret);
}

AnsiString TFrameAPFilter::MacToText(const MacBytes& m) {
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
