#pragma once
// The program's own message box: an icon chosen by bits 0xF0 of the type, a
// button set chosen by bits 0x0F, sized to its text and centred on the window
// that asks. Type and result codes are those of the Windows message box.

#include "controls/TrifaceBtn.h"
#include "ui/UFormBase.h"

// Type bits.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_YESNO = 0x04;
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONASTERISK = 0x40;

class TFormMsgBox : public TFormBase {
public:
    explicit TFormMsgBox(TComponent* AOwner);

    TImage* ImgIcon = nullptr;
    TLabel* LbMsg = nullptr;
    TTrifaceBtn* BtnOk = nullptr;
    TTrifaceBtn* BtnCancel = nullptr;

    // Lays the box out for text and type, centres it on parentForm (or the
    // screen), shows it modally and returns the result: 1 OK, 2 Cancel, 6
    // Yes, 7 No; 2 when it is closed without a button.
    int Execute(TCustomForm* parentForm, const AnsiString& text, int type);
    // Everything Execute does before the box is shown.
    void Prepare(TCustomForm* parentForm, const AnsiString& text, int type);

    // Each backslash followed by n becomes a line break; the label takes the
    // width of the widest line (at least 160, at most what the screen
    // allows, wrapping beyond) and the height of the text plus one line
    // (at least 33).
    void SetMessage(const AnsiString& text);
    // Places the buttons under the text, sizes the box around them, shows
    // the icon and gives the buttons their captions and results.
    void SetButtons(int type);

private:
    void ShowIcon(int type);
};

// A message template with its first "%s" replaced by value as text, so a
// value holding "%" never acts as a format; every other character, a
// further "%s" included, stays as it is.
AnsiString FillPlaceholder(const AnsiString& templ, const AnsiString& value);
