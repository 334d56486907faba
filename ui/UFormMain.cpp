// TFormMain: controls, page switching, operate mode and notification
// dispatch.

#include "ui/UFormMain.h"

#include "controls/SortLv.h"
#include "core/UNICAdapter.h"
#include "core/WLRecords.h"
#include "ui/UFormRes.h"

// Runs the main window: it builds the tabs and pages, switches between them, changes the operate
// mode and dispatches notifications. Sink turns a notice into a window message and WndProc routes
// it by code to a page or to the engine's event handlers. SelectPage is where the current page,
// tab and background change, and both tab clicks and mode changes go through it. The link page is
// made and started during construction; the others follow from a message posted at its end, or
// earlier when Page is asked for one.
TFormMain* FormMain = nullptr;
bool TFormMain::HandOverAsking = false;

namespace {

constexpr TColor kTabNormalColor = 0x796450;
constexpr TColor kTabActiveColor = 0xFFFFFF;
constexpr int kTabTop = 49;
constexpr int kTabWidth = 125;
constexpr int kTabHeight = 67;
// Posted to itself by the window once it is created: make the hidden pages.
constexpr UINT kMakeHiddenPagesMsg = WM_APP + 0x4D;

// The dash stands for no page in the operation texts given to Watch.
std::string PageName(const TPropertyPageFrame* page) {
    return page ? page->Name().str() : std::string("-");
}

} // namespace

// Returns before the window has handled the code and so brings no answer back; a caller that needs
// the result has to use Send.
void TFormMain::Sink::Post(NotifyCode code, LPARAM lParam) {
    PostMessage(form_.Handle(), NotifyMsg, static_cast<WPARAM>(code), lParam);
}

LRESULT TFormMain::Sink::Send(NotifyCode code, LPARAM lParam) {
    // From another thread this gives up when that thread's stop event fires,
    // so a stopping engine never blocks on the window.
    return SendMessage(form_.Handle(), NotifyMsg, static_cast<WPARAM>(code), lParam);
}

TFormMain::TFormMain(TComponent* AOwner, FormMainSeams seams)
    : TFormBase(AOwner), seams_(std::move(seams)), sink_(std::make_unique<Sink>(*this)) {
    SetName("FormMain");
    SetBorderStyle(bsSingle);
    SetPosition(poScreenCenter);
    SetClientSize(750, 460);
    CreatePageArea();
    CreateCommands();
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
    // The first window keeps the global pointer, and the destructor clears it only if it is its
    // own.
    if (!FormMain)
        FormMain = this;
    // Comes after the controls and the seams are in place, since FormCreate skins and fills the
    // controls and calls Watch while starting the link page.
    FormCreate(this);
}

TTrifaceLabel* TFormMain::AddTab(const char* name, int left, const char* caption) {
    auto* tab = new TTrifaceLabel(this);
    tab->SetName(name);
    tab->SetAutoSize(false);
    tab->SetParent(this);
    tab->SetBounds(left, kTabTop, kTabWidth, kTabHeight);
    tab->SetCaption(caption);
    tab->SetAlignment(taCenter);
    tab->SetWordWrap(true);
    tab->Font()->SetName("Arial");
    tab->Font()->SetHeight(-12);
    tab->Font()->SetStyle(fsBold);
    tab->SetTransparent(true);
    tab->SetCursor(crHandPoint);
    tab->SetOffsetTop(40);
    // Entry 1 is the one SelectPage changes to mark the current tab; the other two stay white.
    tab->SetFontCr(1, kTabNormalColor);
    tab->SetFontCr(2, clWhite);
    tab->SetFontCr(3, clWhite);
    // The tabs share one handler, which tells them apart by the sender.
    tab->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                              int y) { LbLinkInfoMouseDown(sender, button, shift, x, y); };
    return tab;
}

TTrifaceBtn* TFormMain::AddModeButton(const char* name, int top) {
    auto* button = new TTrifaceBtn(this);
    button->SetName(name);
    button->SetParent(this);
    button->SetBounds(19, top, 19, 19);
    // Hidden by design. LoadCtrlState runs later and can show it from the settings, with this
    // value as the fallback.
    button->SetVisible(false);
    button->SetCursor(crHandPoint);
    button->SetTabStop(false);
    button->SetNoFocusRect(true);
    button->OnClick = [this](TObject* sender) { BtnSoftAPClick(sender); };
    return button;
}

TEllipsisLabel* TFormMain::AddModeLabel(const char* name, int top, const char* caption) {
    auto* label = new TEllipsisLabel(this);
    label->SetName(name);
    label->SetAutoSize(false);
    label->SetParent(this);
    label->SetBounds(40, top, 105, 15);
    label->SetCaption(caption);
    label->SetTransparent(true);
    label->SetVisible(false);
    return label;
}

template <class Page> static Page* AddPage(TFormMain* form, const char* name) {
    auto* page = new Page(form);
    page->SetName(name);
    page->SetParent(form);
    // Fits below the tabs (49 + 67 = 116) and reaches the right edge (155 + 595 = 750).
    page->SetBounds(155, 116, 595, 317);
    page->SetVisible(false);
    return page;
}

void TFormMain::CreatePageArea() {
    // Made before the tabs so that it is painted beneath them.
    PBoxBG = new TPaintBox(this);
    PBoxBG->SetName("PBoxBG");
    PBoxBG->SetParent(this);
    PBoxBG->SetBounds(0, 0, 750, 460);
    PBoxBG->OnPaint = [this](TObject* sender) { PBoxBGPaint(sender); };
    ImgBG = new TImage(this);
    ImgBG->SetName("ImgBG");
    ImgBG->SetParent(this);
    ImgBG->SetBounds(0, 0, 750, 460);
    ImgBG->SetVisible(false);

    // The two rows of tabs use the same places, 125 pixels apart; SetOperateMode shows one row and
    // hides the other.
    LbLinkInfo = AddTab("LbLinkInfo", 250, "Link Info");
    LbSiteSurvey = AddTab("LbSiteSurvey", 375, "Site Survey");
    LbProfile = AddTab("LbProfile", 500, "Profile");
    LbAdapter = AddTab("LbAdapter", 625, "Adapter");
    LbAPInfo = AddTab("LbAPInfo", 250, "Link Info");
    LbAPCfg = AddTab("LbAPCfg", 375, "Configuration");
    LbAPFilter = AddTab("LbAPFilter", 500, "MAC Filter");

    BtnSoftAP = AddModeButton("BtnSoftAP", 359);
    LbSoftAP = AddModeLabel("LbSoftAP", 362, "AP Mode");
    BtnStation = AddModeButton("BtnStation", 385);
    BtnStation->SetAutoShape(true);
    LbStation = AddModeLabel("LbStation", 388, "Station Mode");

    // The link page is the one the window opens on; the others are made
    // once the window is up (MakeHiddenPages), so that it shows sooner.
    FrameLinkInfo1 = AddPage<TFrameLinkInfo>(this, "FrameLinkInfo1");
}

void TFormMain::MakeHiddenPages() {
    if (hiddenPagesMade_)
        return;
    // Set before the pages are made, so a call that comes back here from a page being built or
    // started returns at once and does not make a second set.
    hiddenPagesMade_ = true;
    FrameAdapter1.Set(AddPage<TFrameAdapter>(this, "FrameAdapter1"));
    FrameAPCfg1.Set(AddPage<TFrameAPCfg>(this, "FrameAPCfg1"));
    FrameAPFilter1.Set(AddPage<TFrameAPFilter>(this, "FrameAPFilter1"));
    FrameAPInfo1.Set(AddPage<TFrameAPInfo>(this, "FrameAPInfo1"));
    FrameSurvey1.Set(AddPage<TFrameSurvey>(this, "FrameSurvey1"));
    FrameProfile1.Set(AddPage<TFrameProfile>(this, "FrameProfile1"));
    // Starts at 1 because FormCreate has already laid out and started the link page. This second
    // pass begins when all the pages exist, and each gets its layout before InitPage runs.
    for (int i = 1; i < PageCount; ++i) {
        LoadCtrlStateOf(PageIfMade(i), "FormMain");
        StartPage(PageIfMade(i));
    }
}

void TFormMain::StartPage(TPropertyPageFrame* page) {
    Watch(page, "Init");
    page->InitPage();
    page->Hide();
    // HoldPageStatus reaches only pages that exist when the window is shown or hidden, so a page
    // made later takes over the present state here.
    if (auto* skinned = dynamic_cast<TSkinnedPage*>(page))
        skinned->HoldStatusDisplay(!Visible());
}

TPropertyPageFrame* TFormMain::Page(int index) {
    if (index < 0 || index >= PageCount)
        return nullptr;
    // Any valid index makes the whole set, 0 included; an index out of range makes nothing. Code
    // that must not create pages uses PageIfMade.
    MakeHiddenPages();
    return PageIfMade(index);
}

TPropertyPageFrame* TFormMain::PageIfMade(int index) const {
    // The link page has to stay at index 0, since MakeHiddenPages skips that entry. A page not yet
    // made gives null.
    TPropertyPageFrame* const pages[PageCount] = {
        FrameLinkInfo1,      FrameAdapter1.Made(), FrameAPCfg1.Made(),  FrameAPFilter1.Made(),
        FrameAPInfo1.Made(), FrameSurvey1.Made(),  FrameProfile1.Made()};
    return index >= 0 && index < PageCount ? pages[index] : nullptr;
}

void TFormMain::FormCreate(TObject*) {
    ApplySkin();
    LoadTexts();
    LoadCtrlState(this, "FormMain");
    // The page must be started before SetOperateMode, which selects a page and so calls its
    // EnterPage.
    StartPage(FrameLinkInfo1);
    SetOperateMode(0);
    // Posted after SetOperateMode because that call processes waiting messages and could otherwise
    // dispatch this one while the window is still being built.
    PostMessage(Handle(), kMakeHiddenPagesMsg, 0, 0);
}

TPropertyPageFrame* TFormMain::PageOfTab(TTrifaceLabel* tab) const {
    if (tab == nullptr)
        return nullptr;
    if (tab == LbLinkInfo)
        return FrameLinkInfo1;
    if (tab == LbSiteSurvey)
        return FrameSurvey1;
    if (tab == LbProfile)
        return FrameProfile1;
    if (tab == LbAdapter)
        return FrameAdapter1;
    if (tab == LbAPInfo)
        return FrameAPInfo1;
    if (tab == LbAPCfg)
        return FrameAPCfg1;
    if (tab == LbAPFilter)
        return FrameAPFilter1;
    return nullptr;
}

TImage* TFormMain::BackgroundOfTab(TTrifaceLabel* tab) const {
    // Tabs without a page are sorted out here, which is why the last return can stand for
    // LbAPFilter without a test.
    if (!FormRes || !PageOfTab(tab))
        return nullptr;
    if (tab == LbLinkInfo)
        return FormRes->ImgMainInfo;
    if (tab == LbSiteSurvey)
        return FormRes->ImgMainSurvey;
    if (tab == LbProfile)
        return FormRes->ImgMainProfile;
    if (tab == LbAdapter)
        return FormRes->ImgMainAdapter;
    if (tab == LbAPInfo)
        return FormRes->ImgAPInfo;
    if (tab == LbAPCfg)
        return FormRes->ImgAPCfg;
    return FormRes->ImgAPFilter;
}

void TFormMain::SelectPage(TTrifaceLabel* tab, int param) {
    TPropertyPageFrame* const newPage = PageOfTab(tab);
    TImage* const newBackground = BackgroundOfTab(tab);
    TPropertyPageFrame* const oldPage = CurrentPage;
    // The old page may refuse to be left, and the new one to be entered; either way the current
    // page, tab and background stay as they were. A false answer from Watch has the same effect
    // and also skips the page's own call.
    if (oldPage && !(Watch(oldPage, "Leave " + PageName(newPage) + " 0 0") &&
                     oldPage->LeavePage(newPage, pdSwitch, 0)))
        return;
    if (!newPage)
        return;
    if (!(Watch(newPage, "Enter " + PageName(oldPage) + " 0 " + std::to_string(param)) &&
          newPage->EnterPage(oldPage, pdSwitch, param)))
        return;
    // Selecting the current page again leaves and enters it but does not hide it, which would make
    // it flicker.
    if (oldPage && oldPage != newPage)
        oldPage->Hide();
    newPage->Show();

    TWinControl* list = nullptr;
    if (tab == LbProfile)
        list = FrameProfile1->LvProf;
    else if (tab == LbSiteSurvey)
        list = FrameSurvey1->LvSite;
    // Focusing a control in a hidden window raises an exception, and this code also runs during
    // construction.
    if (list && list->CanFocus() && Visible())
        list->SetFocus();

    // The old tab is reset before the new one is marked, so a tab that is selected again ends up
    // active.
    if (CurrentTab)
        CurrentTab->SetFontCr(1, kTabNormalColor);
    tab->SetFontCr(1, kTabActiveColor);
    CurrentPage = newPage;
    CurrentTab = tab;
    PageBackground = newBackground;
    // Comes after the background is set, because PBoxBGPaint draws from it.
    Repaint();
}

void TFormMain::ShowPage(int pageId) {
    switch (pageId) {
    case pgLinkInfo:
        SelectPage(LbLinkInfo, 0);
        break;
    case pgProfile:
        SelectPage(LbProfile, 0);
        break;
    case pgSiteSurvey:
        // Unlike a click on the tab, which passes 0, this request hands pfNoScan to the page.
        SelectPage(LbSiteSurvey, pfNoScan);
        break;
    case pgAPInfo:
        SelectPage(LbAPInfo, 0);
        break;
    default:
        break;
    }
}

// Changes the window only: the mode, the visible tabs, the button faces, the page and the tray
// picture. Writing the mode to the engine and attaching the pages again is left to the caller.
void TFormMain::SetOperateMode(int mode) {
    OperateMode = mode;
    const bool ap = IsAPKind(mode);
    for (TTrifaceLabel* tab : {LbLinkInfo, LbSiteSurvey, LbProfile, LbAdapter})
        tab->SetVisible(!ap);
    for (TTrifaceLabel* tab : {LbAPInfo, LbAPCfg, LbAPFilter})
        tab->SetVisible(ap);
    if (FormRes) {
        SetSkinFaces(BtnSoftAP, ap ? FormRes->ImgBtnEnable : FormRes->ImgBtnDisable, nullptr,
                     nullptr, false);
        SetSkinFaces(BtnStation, ap ? FormRes->ImgBtnDisable : FormRes->ImgBtnEnable, nullptr,
                     nullptr, BtnStation->AutoShape());
    }
    if (ap) {
        SelectPage(LbAPInfo, 0);
        SetTrayPicture(tiAPMode);
    } else {
        SelectPage(LbLinkInfo, 0);
        SetTrayPicture(tiNotConnected);
    }
    // Lets the new page appear before the caller goes on with slower work. Waiting clicks and
    // notices are handled here too, so the mode and page must be settled by this point.
    Application->ProcessMessages();
}

void TFormMain::AttachPages(CNICAdapter* engine, int kind, int mode) {
    for (int i = 0; i < PageCount; ++i) {
        // Page makes the hidden pages if need be, so an attach that comes early still reaches all
        // of them, in index order.
        Watch(Page(i), "Attach " + std::to_string(kind) + " " + std::to_string(mode));
        Page(i)->AttachAdapter(engine, kind, mode);
    }
}

void TFormMain::NotifyPages(CNICAdapter* engine, int code, int param) {
    for (int i = 0; i < PageCount; ++i) {
        Watch(Page(i), "Notify " + std::to_string(code) + " " + std::to_string(param));
        Page(i)->AdapterNotify(engine, code, param);
    }
}

void TFormMain::LbLinkInfoMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    auto* tab = dynamic_cast<TTrifaceLabel*>(Sender);
    // A press on the current tab is ignored, so its page is not left and entered again.
    if (tab && tab != CurrentTab)
        SelectPage(tab, 0);
}

void TFormMain::PBoxBGPaint(TObject*) {
    if (PageBackground && PageBackground->Picture()->Graphic())
        PBoxBG->Canvas()->Draw(0, 0, PageBackground->Picture()->Graphic());
}

void TFormMain::BtnSoftAPClick(TObject* Sender) {
    const int newMode = Sender == BtnSoftAP ? pkAP : pkStation;
    // While an attach is running the wish is only noted; if there are several clicks, the last one
    // counts.
    if (attaching_) {
        modeAskedWhileAttaching_ = newMode;
        return;
    }
    if (newMode == OperateMode)
        return;
    CNICAdapter* const engine = Adapter.get();
    // Without an engine there is nothing to detach or store, so only the window changes.
    if (!engine) {
        SetOperateMode(newMode);
        return;
    }
    // The pages are detached under the old mode, so this must come before SetOperateMode
    // overwrites it. The new mode is then written before the pages attach again.
    AttachPages(engine, akDetach, OperateMode);
    SetOperateMode(newMode);
    engine->WriteSet(AnsiString("OperateMode"), newMode);
    AttachPages(engine, akAttach, newMode);
    // AP mode uses 0; otherwise the stored "AntennaMode" is restored, with 4 as the fallback.
    if (engine->EnableAntenna)
        engine->SetAntenna(static_cast<std::uint8_t>(
            IsAPKind(newMode) ? 0 : engine->ReadSet(AnsiString("AntennaMode"), 4)));
    if (!engine->EnableZeroCfg)
        InitConnectPage(newMode);
}

void TFormMain::InitConnectPage(int mode) {
    TPropertyPageFrame* const page =
        IsAPKind(mode) ? static_cast<TPropertyPageFrame*>(FrameAPInfo1) : FrameProfile1;
    Watch(page, "InitConnect");
    if (IsAPKind(mode))
        FrameAPInfo1->InitConnect();
    else
        FrameProfile1->InitConnect();
}

bool TFormMain::Watch(TPropertyPageFrame* page, const std::string& operation) const {
    // Without a seam the answer is true, so operations go ahead. SelectPage obeys a false answer,
    // while StartPage and AttachPages call Watch without using it.
    return !seams_.WatchPage || seams_.WatchPage(page, operation);
}

void TFormMain::WndProc(TMessage& message) {
    // The test for 0 matters because an unset NotifyMsg would otherwise match WM_NULL, whose
    // number is 0.
    if (NotifyMsg != 0 && message.Msg == NotifyMsg) {
        const int code = static_cast<int>(message.WParam);
        const int param = static_cast<int>(message.LParam);
        // A sender gets 0 unless a case sets something else, as saving a profile does. Cases that
        // break go on to the base class with the same message; those that return do not.
        message.Result = 0;
        switch (code) {
        case ncOpen:
            MenuItOpenClick(MenuItOpen);
            break;
        case ncDeviceEvent:
            // A held event is posted again later and handled then, so nothing may be done with it
            // now.
            if (HeldForFirstFrame(message))
                return;
            DeviceEvent(param);
            break;
        case ncStatus:
        case ncZeroCfg:
        case ncApplyStart:
        case ncProfListChanged:
            AdapterEvent(code, param);
            break;
        case ncSaveProfile:
            message.Result = SaveProfileRequest(message.LParam);
            return;
        case ncClose:
            MenuItCloseClick(MenuItClose);
            return;
        case ncShowPage:
            ShowPage(param);
            return;
        case ncProfilePage:
            SelectPage(LbProfile, param);
            return;
        default:
            break;
        }
        TFormBase::WndProc(message);
        return;
    }
    if (message.Msg == kMakeHiddenPagesMsg) {
        if (!HeldForFirstFrame(message))
            MakeHiddenPages();
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_ERASEBKGND && PageBackground) {
        // Reports the background as erased. PBoxBG paints the picture over the window anyway, and
        // erasing first would make it flicker.
        message.Result = 1;
        return;
    }
    if (message.Msg == CM_VISIBLECHANGED)
        HoldPageStatus(message.WParam == 0); // before the window shows or after it hid
    TFormBase::WndProc(message);
}

void TFormMain::HoldPageStatus(bool hold) {
    for (int i = 0; i < PageCount; ++i)
        if (auto* page = dynamic_cast<TSkinnedPage*>(PageIfMade(i)))
            page->HoldStatusDisplay(hold);
}

bool TFormMain::HeldForFirstFrame(TMessage& message) {
    // The attach and the hidden pages take tens of milliseconds; posted
    // before the window was first painted, they would keep it black that
    // long. They come back as the same message, in their order, once the
    // window is on the screen: what they do and its order stay the same.
    const HWND window = Handle();
    message.Result = 0;
    return HoldUntilFirstFrame(
        [window, msg = message.Msg, wParam = message.WParam, lParam = message.LParam] {
            PostMessage(window, msg, wParam, lParam);
        });
}

LRESULT TFormMain::SaveProfileRequest(LPARAM flags) {
    // A set lowest bit is answered with 0 without asking the page: flags of 3 save nothing, while
    // 2 goes to SaveProfile.
    if (flags & 1)
        return 0;
    Watch(FrameProfile1, "Save " + std::to_string(flags));
    return FrameProfile1->SaveProfile(static_cast<int>(flags)) ? 1 : 0;
}

TFormMain::~TFormMain() {
    // FormDestroy: the pages finish, then the engine and the detection go.
    for (int i = 0; i < PageCount; ++i) {
        // PageIfMade keeps the shutdown from creating pages just to finish them.
        TPropertyPageFrame* const page = PageIfMade(i);
        if (!page)
            continue; // never made, never started
        Watch(page, "Done");
        page->DonePage();
    }
    // Follows the loop so that the engine still exists while the pages run DonePage.
    ReleaseEngineAndDetection();
    if (FormMain == this)
        FormMain = nullptr;
}
