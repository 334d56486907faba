// TFormMsgBox: layout, icon, buttons and centring of the message box.

#include "ui/UFormMsgBox.h"

#include "core/Udefine.h"
#include "core/Uutility.h"
#include "resources/SkinPictures.h"
#include "ui/UFormRes.h"

#include <algorithm>

namespace {

// Fits a message box to its text and shows it modally. Execute calls Prepare, which sizes the
// label first, then derives the buttons and the box from the label, and centres last, when the
// final size is known; another order would work from old sizes. The text decides the dimensions,
// while the type bits choose the icon and the button set. Icons come from the skin form, else from
// the built-in pictures, else from the system. FillPlaceholder stands apart and prepares texts for
// callers.
constexpr int kMinLabelWidth = 160;
constexpr int kMinLabelHeight = 33;
// Space right of the text and below the buttons; space between text and
// buttons; the gap either side of the middle between two buttons.
constexpr int kMargin = 16;
constexpr int kButtonGap = 8;
constexpr int kButtonSpread = 16;
// Added to each measured line, so the label is a little wider than its text and an empty line
// still has a height.
constexpr const char* kMeasurePadding = "    ";

// In the order of the icon bits, since ShowIcon uses the same index here and in the skin's image
// list.
constexpr int kSystemIcons[] = {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK};

// The buttons' plain face in the skin's light blue-grey, so they stand out
// from the white box.
constexpr TColor kButtonFace = 0xF4EEE8;
constexpr TColor kButtonShadow = 0xC4B5A6;

void SetTahoma(TFont* font) {
    font->SetName("Tahoma");
    // A negative height gives the size of the characters themselves, without the leading above
    // them.
    font->SetHeight(-11);
}

} // namespace

// Sizes, positions and captions given here are only starting values; Prepare sets them anew for
// each message. The label's left and top stay, and the whole layout is computed from them.
TFormMsgBox::TFormMsgBox(TComponent* AOwner) : TFormBase(AOwner) {
    SetName("FormMsgBox");
    SetBorderStyle(bsDialog);
    SetColor(clWhite);
    // Execute places the box itself.
    SetPosition(poDesigned);
    SetClientSize(233, 95);

    ImgIcon = new TImage(this);
    ImgIcon->SetName("ImgIcon");
    ImgIcon->SetParent(this);
    ImgIcon->SetBounds(8, 16, 34, 34);
    ImgIcon->SetCenter(true);

    LbMsg = new TLabel(this);
    LbMsg->SetName("LbMsg");
    LbMsg->SetParent(this);
    LbMsg->SetAutoSize(false);
    LbMsg->SetBounds(58, 16, kMinLabelWidth, kMinLabelHeight);
    SetTahoma(LbMsg->Font());
    LbMsg->SetLayout(tlCenter);
    LbMsg->SetWordWrap(true);
    LbMsg->SetTransparent(true);
    // Messages quote names (profiles, networks) that may hold '&'.
    LbMsg->SetShowAccelChar(false);

    auto makeButton = [this](const char* name, int left, const char* caption, int tabOrder) {
        auto* button = new TTrifaceBtn(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetBounds(left, 57, 75, 24);
        button->SetCaption(caption);
        SetTahoma(button->Font());
        button->SetColor(kButtonFace);
        button->SetColorLo(kButtonShadow);
        button->SetTabOrder(tabOrder);
        return button;
    };
    BtnOk = makeButton("BtnOk", 31, "OK", 0);
    BtnCancel = makeButton("BtnCancel", 127, "Cancel", 1);
}

int TFormMsgBox::Execute(TCustomForm* parentForm, const AnsiString& text, int type) {
    Prepare(parentForm, text, type);
    const int result = ShowModal();
    // Handles messages still waiting, such as repaints of windows the box covered, before the
    // caller goes on. Other handlers may therefore run before Execute returns.
    Application->ProcessMessages();
    return result;
}

void TFormMsgBox::Prepare(TCustomForm* parentForm, const AnsiString& text, int type) {
    SetCaption(GlobalVar.MsgTitle);
    SetMessage(text);
    SetButtons(type);
    CentreOn(parentForm);
}

void TFormMsgBox::SetMessage(const AnsiString& text) {
    AnsiString converted = text;
    ConvertLineBreaks(converted);
    LbMsg->SetCaption(converted);

    TCanvas* canvas = LbMsg->Canvas();
    // The canvas must measure in the font the label draws with, or the width would not fit.
    canvas->SetFont(*LbMsg->Font());
    // Lines are measured one by one: the widest is not always the longest.
    int lines = 0;
    int widest = 0;
    int lineHeight = canvas->TextExtent(kMeasurePadding).cy;
    // String positions count from 1. For "ab", a line break and "cd", the first pass takes 2
    // characters from 1 and the second takes 2 from 4. A break at the very end adds no line, and
    // an empty text skips the loop, leaving the minimum size.
    int start = 1;
    while (start <= converted.Length()) {
        int end = start;
        while (end <= converted.Length() && converted[end] != '\n')
            ++end;
        const TSize size =
            canvas->TextExtent(converted.SubString(start, end - start) + kMeasurePadding);
        widest = std::max(widest, size.cx);
        lineHeight = size.cy;
        ++lines;
        start = end + 1;
    }

    // Never wider than the screen: a longer line wraps.
    const int maxWidth = std::max(kMinLabelWidth, Screen->Width() - LbMsg->Left() - kMargin);
    const int width = std::clamp(widest, kMinLabelWidth, maxWidth);
    int textHeight = lineHeight * lines;
    if (widest > width) {
        TRect wrapped = Rect(0, 0, width, 0);
        // DT_CALCRECT draws nothing and only extends the rectangle to the height the wrapped text
        // needs at this width.
        LbMsg->DoDrawText(wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        textHeight = std::max(textHeight, wrapped.Height());
    }
    LbMsg->SetWidth(width);
    LbMsg->SetHeight(std::max(textHeight + lineHeight, kMinLabelHeight));
}

// Needs the label's final size. For the smallest label, 160 by 33, the buttons sit at 16 + 33 + 8
// = 57 and the client area is 234 by 97. Two buttons then start at 26 and 133, and a single one at
// 79.
void TFormMsgBox::SetButtons(int type) {
    const int buttonTop = LbMsg->Top() + LbMsg->Height() + kButtonGap;
    BtnOk->SetTop(buttonTop);
    BtnCancel->SetTop(buttonTop);
    const int clientWidth = LbMsg->Left() + LbMsg->Width() + kMargin;
    SetClientSize(clientWidth, BtnOk->Top() + BtnOk->Height() + kMargin);

    ShowIcon(type);
    ImgIcon->SetTop(LbMsg->Top() + (LbMsg->Height() - ImgIcon->Height()) / 2);

    BtnOk->SetLeft(clientWidth / 2 - BtnOk->Width() - kButtonSpread);
    BtnCancel->SetLeft(clientWidth / 2 + kButtonSpread);
    // Both are shown again because an earlier message with one button may have hidden BtnCancel.
    BtnOk->Show();
    BtnCancel->Show();
    // Type 0x41 gives 1, so OK and Cancel. MB_OK and any set not listed here end in the default
    // case with a single button.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        BtnOk->SetCaption(GlobalVar.TextRead("BtnCaption", "BtnOk", "Ok"));
        BtnOk->SetModalResult(IDOK);
        BtnCancel->SetCaption(GlobalVar.TextRead("BtnCaption", "BtnCancel", "Cancel"));
        BtnCancel->SetModalResult(IDCANCEL);
        break;
    case MB_YESNO:
        BtnOk->SetCaption(GlobalVar.TextRead("BtnCaption", "BtnYes", "Yes"));
        BtnOk->SetModalResult(IDYES);
        BtnCancel->SetCaption(GlobalVar.TextRead("BtnCaption", "BtnNo", "No"));
        BtnCancel->SetModalResult(IDNO);
        break;
    default:
        BtnOk->SetLeft((clientWidth - BtnOk->Width()) / 2);
        BtnOk->SetCaption(GlobalVar.TextRead("BtnCaption", "BtnOk", "Ok"));
        BtnOk->SetModalResult(IDOK);
        BtnCancel->Hide();
        break;
    }
}

void TFormMsgBox::ShowIcon(int type) {
    const int bits = type & 0xF0;
    // Only 0x10 to 0x40 pass, which keeps the index below between 0 and 3; 0x40 gives 3. A type
    // without icon bits hides the image.
    if (bits < MB_ICONHAND || bits > MB_ICONASTERISK) {
        ImgIcon->Hide();
        return;
    }
    const int index = bits / 0x10 - 1;
    TBitmap icon;
    if (FormRes && index < FormRes->ImgsMsgIcon->Count()) {
        FormRes->ImgsMsgIcon->GetBitmap(index, &icon);
    } else if (const SkinImageList* builtIn = FindSkinImageList("ImgsMsgIcon")) {
        // Before the skin form exists (a failed start) the built-in icons
        // serve all the same.
        TImageList list(nullptr);
        LoadSkinImageList(&list, *builtIn);
        // LoadSkinImageList leaves out pictures it cannot decode, so the list may be shorter than
        // expected.
        if (index < list.Count())
            list.GetBitmap(index, &icon);
    }
    // Still empty when neither source supplied a picture; the system icon of the same meaning then
    // stands in.
    if (icon.Empty())
        ImgIcon->Picture()->LoadSystemIcon(kSystemIcons[index]);
    else
        ImgIcon->Picture()->SetGraphic(&icon);
    ImgIcon->Show();
}

// Pos returns 0 when there is no placeholder, and the template comes back unchanged. In "Use %s
// now" it is found at 5, so characters 1 to 4 are kept, then the value, then everything from 7.
// The count passed for the tail is larger than what remains, and SubString stops at the end.
AnsiString FillPlaceholder(const AnsiString& templ, const AnsiString& value) {
    const int at = templ.Pos("%s");
    if (at == 0)
        return templ;
    return templ.SubString(1, at - 1) + value + templ.SubString(at + 2, templ.Length());
}
