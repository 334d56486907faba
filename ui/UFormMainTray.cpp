// TFormMain: skin and texts, the tray icon and its menu, Open and Close,
// the hand-over question, help and about.

#include "ui/UFormMain.h"

#include "core/UNICAdapter.h"
#include "core/Udebug.h"
#include "ui/UFormAbout.h"
#include "ui/UFormMsgBox.h"
#include "ui/UFormRes.h"
#include "ui/UtilityGui.h"

namespace {

constexpr const char* kDefaultProduct = "Wireless Adapter Utility";
constexpr const char* kDefaultUseUtility = "Use %s manage this wireless adapter?";
constexpr TColor kCopyrightColor = 0x524941;

} // namespace

// The form is passed as owner of each component, so it frees them and nothing here is deleted by
// hand. The captions set here also serve later as defaults when LoadTexts and PrepareTrayMenu read
// the configured texts.
void TFormMain::CreateCommands() {
    BtnHelp = new TTrifaceBtn(this);
    BtnHelp->SetName("BtnHelp");
    BtnHelp->SetParent(this);
    BtnHelp->SetBounds(681, 14, 27, 31);
    BtnAbout = new TTrifaceBtn(this);
    BtnAbout->SetName("BtnAbout");
    BtnAbout->SetParent(this);
    BtnAbout->SetBounds(713, 14, 27, 31);
    for (TTrifaceBtn* button : {BtnHelp, BtnAbout}) {
        button->SetCursor(crHandPoint);
        button->SetTabStop(false);
        button->SetNoFocusRect(true);
    }
    BtnHelp->OnClick = [this](TObject* sender) { BtnHelpClick(sender); };
    BtnAbout->OnClick = [this](TObject* sender) { BtnAboutClick(sender); };

    LbCopyright = new TEllipsisLabel(this);
    LbCopyright->SetName("LbCopyright");
    LbCopyright->SetAutoSize(false);
    LbCopyright->SetParent(this);
    LbCopyright->SetBounds(10, 442, 361, 14);
    LbCopyright->Font()->SetName("Tahoma");
    LbCopyright->Font()->SetHeight(-9);
    LbCopyright->Font()->SetColor(kCopyrightColor);
    LbCopyright->SetTransparent(true);
    LbCopyright->SetCaption("Copyright (C) 2004-2025 The Torvane developers. All rights reserved.");

    TrayIconMain = new TTrayIcon(this);
    TrayIconMain->SetName("TrayIconMain");
    TrayIconMain->SetHide(true);
    // The icon's own restore and popup reactions are switched off, because the handlers below
    // decide when the window opens and when the menu appears.
    TrayIconMain->SetRestoreOn(imNone);
    TrayIconMain->SetPopupMenuOn(imNone);
    TrayIconMain->OnClick = [this](TObject* sender) { TrayIconMainClick(sender); };
    TrayIconMain->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift,
                                       int x, int y) {
        TrayIconMainMouseDown(sender, button, shift, x, y);
    };
    TrayIconMain->OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                     int y) { TrayIconMainMouseUp(sender, button, shift, x, y); };

    PMTrayIcon = new TPopupMenu(this);
    PMTrayIcon->SetName("PMTrayIcon");
    PMTrayIcon->SetAutoPopup(false);
    auto addItem = [this](const char* name, const char* caption) {
        auto* item = new TMenuItem(this);
        item->SetName(name);
        item->SetCaption(caption);
        PMTrayIcon->Items()->Add(item);
        return item;
    };
    MenuItWZC = addItem("MenuItWZC", "Window Zero Configuration");
    MenuItWZC->SetChecked(true);
    // A caption of "-" makes a menu item a separator line. PrepareTrayMenu hides it together with
    // MenuItWZC, so the menu never starts with a stray line.
    N1 = addItem("N1", "-");
    MenuItOpen = addItem("MenuItOpen", "Open");
    MenuItClose = addItem("MenuItClose", "Close");
    MenuItWZC->OnClick = [this](TObject* sender) { MenuItWZCClick(sender); };
    MenuItOpen->OnClick = [this](TObject* sender) { MenuItOpenClick(sender); };
    MenuItClose->OnClick = [this](TObject* sender) { MenuItCloseClick(sender); };
    TrayIconMain->SetPopupMenu(PMTrayIcon);
}

// The first two calls also run without a skin: SetSkinFaces turns a null image into a null face.
// Passing BtnStation's own AutoShape back in keeps the outline setting it already has.
void TFormMain::ApplySkin() {
    SetSkinFaces(BtnSoftAP, FormRes ? FormRes->ImgBtnDisable : nullptr, nullptr, nullptr, false);
    SetSkinFaces(BtnStation, FormRes ? FormRes->ImgBtnDisable : nullptr, nullptr, nullptr,
                 BtnStation->AutoShape());
    if (!FormRes)
        return;
    SetSkinFaces(BtnHelp, FormRes->ImgBtnHelpN, FormRes->ImgBtnHelpH, FormRes->ImgBtnHelpH, false);
    SetSkinFaces(BtnAbout, FormRes->ImgBtnAboutN, FormRes->ImgBtnAboutH, FormRes->ImgBtnAboutH,
                 false);
    TPicture* const background = FormRes->ImgMainInfo->Picture();
    // A background without a size, such as a picture that is empty, leaves the window as it was
    // instead of shrinking it to nothing. PBoxBG has to cover the same area as the client size.
    if (background->Width() > 0 && background->Height() > 0) {
        SetClientSize(background->Width(), background->Height());
        PBoxBG->SetBounds(0, 0, background->Width(), background->Height());
    }
    // The comparison relies on the OSKind values rising with the Windows release.
    TrayIconMain->SetIcons(GlobalVar.OSKind < okWinXP ? FormRes->ImgsKqIcon
                                                      : FormRes->ImgsKqIconXP);
}

void TFormMain::LoadTexts() {
    LoadLabelTexts("FormMain");
    SetCaption(GlobalVar.AppTitle);
    TrayIconMain->SetHint(GlobalVar.TextRead("Utility", "ProductName", GlobalVar.AppTitle));
    LbCopyright->SetCaption(GlobalVar.TextRead("Utility", "Copyright1", LbCopyright->Caption()));
}

// Sets the index only when it differs, so repeated updates in an unchanged state do not touch the
// icon.
void TFormMain::SetTrayPicture(int index) {
    if (TrayIconMain->IconIndex() != index)
        TrayIconMain->SetIconIndex(index);
}

// Leaves the last picture standing while there is no adapter or zero configuration is on.
// Otherwise a non-zero OperateMode outranks the media state: mode 1 with MediaState 0 shows
// tiAPMode, mode 0 with MediaState 0 shows tiConnected, and mode 0 with MediaState 1 shows
// tiNotConnected.
void TFormMain::UpdateTrayIcon() {
    CNICAdapter* const engine = Adapter.get();
    if (!engine || engine->EnableZeroCfg)
        return;
    WLStatus status{};
    engine->GetStatus(&status);
    int picture = tiNotConnected;
    if (OperateMode != 0)
        picture = tiAPMode;
    else if (status.MediaState == 0)
        picture = tiConnected;
    SetTrayPicture(picture);
}

void TFormMain::TrayIconMainClick(TObject*) {
    MenuItOpenClick(MenuItOpen);
}

void TFormMain::TrayIconMainMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
    // Windows closes a tray menu on a click elsewhere only if its owner is in the foreground, so
    // this happens on the press, before the release opens the menu.
    if (Button == mbRight)
        ForceForegroundWindow(Application->Handle());
}

void TFormMain::TrayIconMainMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button != mbRight)
        return;
    // Another program in front: its window keeps the focus, no menu.
    const HWND foreground = GetForegroundWindow();
    if (foreground && !IsWindow(foreground))
        return;
    TPoint cursor;
    // The menu is placed in screen coordinates, so the cursor position is read here and the
    // handler's own x and y stay unused.
    GetCursorPos(&cursor);
    PrepareTrayMenu();
    PMTrayIcon->Popup(cursor.x, cursor.y);
    // The empty message follows the menu as Windows advises for tray menus; without it the next
    // menu may vanish as soon as it opens.
    PostMessage(Handle(), WM_NULL, 0, 0);
}

// Runs before each popup, so captions, visible items and the check mark follow the current texts
// and adapter state.
void TFormMain::PrepareTrayMenu() {
    MenuItWZC->SetCaption(GlobalVar.TextRead("Menu", "MenuWZC", MenuItWZC->Caption()));
    MenuItOpen->SetCaption(GlobalVar.TextRead("Menu", "MenuOpen", MenuItOpen->Caption()));
    MenuItClose->SetCaption(GlobalVar.TextRead("Menu", "MenuClose", MenuItClose->Caption()));
    // Testing Adapter here also guards the dereference that sets the check mark below.
    const bool wzc = GlobalVar.OSKind >= okWinXP && Adapter;
    MenuItWZC->SetVisible(wzc);
    N1->SetVisible(wzc);
    if (wzc)
        MenuItWZC->SetChecked(Adapter->EnableZeroCfg);
    MenuItOpen->SetVisible(false);
}

// Without an adapter the window opens only if the program was started with sfTrayIcon. With zero
// configuration on, the user must first agree to hand the adapter over; a refusal leaves
// everything unchanged.
void TFormMain::MenuItOpenClick(TObject*) {
    if (!Adapter && (StartFlags & sfTrayIcon) == 0)
        return;
    if (Adapter && Adapter->EnableZeroCfg) {
        // Adapter is tested again because the question runs a message loop, during which the
        // adapter can go away.
        if (!AskHandOver() || !Adapter)
            return;
        Adapter->WriteUseWZC(false);
    }
    if (Showing())
        Application->Restore();
    else
        Show();
    ForceForegroundWindow(Application->Handle());
}

// The tray icon still answers clicks while the question is open. A second call therefore only
// brings the application forward and returns false, which makes its caller give up rather than
// stack another box.
bool TFormMain::AskHandOver() {
    if (HandOverAsking) {
        ForceForegroundWindow(Application->Handle());
        return false;
    }
    const AnsiString product = GlobalVar.TextRead("Utility", "ProductName", kDefaultProduct);
    const AnsiString templ = GlobalVar.TextRead("Message", "UseUtility", kDefaultUseUtility);
    const AnsiString text = FillPlaceholder(templ, product);
    // The flag is held by an object's lifetime, so it is cleared on return and also when showing
    // the box throws.
    struct Asking {
        Asking() { HandOverAsking = true; }
        ~Asking() { HandOverAsking = false; }
    } asking;
    ForceForegroundWindow(Application->Handle());
    return GlobalVar.ShowMsgBox(this, text, MB_OKCANCEL | MB_ICONASTERISK) == IDOK;
}

void TFormMain::MenuItCloseClick(TObject*) {
    // Must be set before Close, which calls FormClose while it runs.
    ClosingFlag = true;
    Close();
}

void TFormMain::FormClose(TObject*, TCloseAction& Action) {
    // Only the Close command ends the program; otherwise the window hides
    // and the utility stays in the notification area.
    if (ClosingFlag)
        return;
    // With caNone the closing itself does nothing, and Hide takes the window away. Showing is then
    // false, so the next opening goes through Show rather than Restore.
    Action = caNone;
    Hide();
}

// Switches without the question that opening asks. The check mark is not changed here;
// PrepareTrayMenu sets it at the next popup.
void TFormMain::MenuItWZCClick(TObject*) {
    if (Adapter)
        Adapter->WriteUseWZC(!Adapter->EnableZeroCfg);
}

void TFormMain::BtnAboutClick(TObject*) {
    // While an about box exists, another click does nothing.
    if (FormAbout)
        return;
    OpenAboutBox(this, Adapter.get());
}
