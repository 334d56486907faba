// TControl, TGraphicControl, TWinControl, TCustomControl.

#include "vcl/Controls.h"

#include "vcl/Forms.h"
#include "vcl/WidgetHost.h"
#include "vcl/WindowRegistry.h"

#include <algorithm>
#include <map>

using vcl::detail::DeviceContext;
using vcl::detail::FromHDC;
using vcl::detail::Guard;
using vcl::detail::ToHDC;

namespace {

// The control that holds the mouse between a press and its release.
TControl* captureControl = nullptr;
// Windowed controls by handle (main thread only); never destroyed, so
// controls that outlive static destruction can still leave it.
std::map<HWND, TWinControl*>& controlsByHandle = *new std::map<HWND, TWinControl*>;

} // namespace

// ---- TControl ----------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    // Perform and the registered window handle both call through this member, so replacing it
    // intercepts messages before the virtual WndProc sees them.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    // A direct change to the font ends inheritance: parentFont_ goes false, and later font changes
    // of the parent no longer overwrite this one.
    font_.OnChange = [this] {
        parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl() {
    // Set here because ~TComponent would do it only after the control has already left its parent.
    SetDestroying();
    // captureControl is a raw pointer that later mouse messages dereference, so it must not
    // outlive the control.
    if (captureControl == this)
        captureControl = nullptr;
    font_.OnChange = nullptr;
    // Only graphic controls still have a parent here. A windowed one leaves in ~TWinControl, while
    // dynamic_cast still finds its TWinControl part and its widget can be detached.
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_)
        return;
    if (parent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    // Leaving the old parent before joining the new one keeps a control in one controls_ list at a
    // time.
    if (parent_)
        parent_->RemoveControl(this);
    if (parent)
        parent->InsertControl(this);
    // Must follow the insertion, since both calls read parent_. With a null parent they return at
    // once and the control keeps the font and colour it last had.
    if (parentFont_)
        ParentFontChanged();
    if (parentColor_)
        ParentColorChanged();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Clamped before the comparison, so a width of -5 on a control already 0 wide counts as no
    // change.
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    const TRect old = BoundsRect();
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    // A graphic control is drawn on its parent's widget, so both the place it left and the place
    // it now takes need painting; old was saved before the fields changed for this reason.
    if (parent_ && vcl::detail::WidgetOf(parent_) && !dynamic_cast<TWinControl*>(this)) {
        vcl::detail::WidgetOf(parent_)->update(vcl::detail::ToQRect(old));
        vcl::detail::WidgetOf(parent_)->update(vcl::detail::ToQRect(BoundsRect()));
        OpaquenessChanged();
    }
    BoundsChanged();
}

void TControl::SetClientSize(int w, int h) {
    SetBounds(left_, top_, w, h);
}

// Adds Left and Top at each level up to the root, whose own position counts as a screen position.
// A point (1,1) in a control at (5,5) on a root at (10,20) becomes (6,6), then (16,26).
TPoint TControl::ClientToScreen(TPoint p) const {
    if (!parent_)
        return {p.x + left_, p.y + top_};
    return parent_->ClientToScreen({p.x + left_, p.y + top_});
}

// Maps the control's origin to the screen and subtracts it, which is enough because the mapping
// only shifts. With the origin at (15,25), screen point (16,26) gives (1,1).
TPoint TControl::ScreenToClient(TPoint p) const {
    const TPoint origin = ClientToScreen({0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    // Runs while visible_ still has the old value. The message and VisibleChanged after it see the
    // new one.
    VisibleChanging();
    visible_ = visible;
    Perform(CM_VISIBLECHANGED, visible ? 1 : 0, 0);
    VisibleChanged();
}

bool TControl::Showing() const {
    return visible_ && parent_ && parent_->Showing();
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The hook runs before the message here, so a handler of CM_ENABLEDCHANGED finds the widget
    // already switched.
    enabled_ = enabled;
    EnabledChanged();
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetText(const AnsiString& text) {
    if (GetText() == text)
        return;
    text_ = text;
    TextChanged();
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::TextChanged() {
    Invalidate();
}

void TControl::SetParentFont(bool value) {
    if (parentFont_ == value)
        return;
    parentFont_ = value;
    // Turning inheritance on takes the parent's font at once; turning it off just leaves the
    // present font in place.
    if (value)
        ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_)
        return;
    // Detached during the copy because a change notice from the assignment would clear parentFont_
    // and cut the very link being followed. The comparison comes before the copy, as afterwards
    // the two fonts would match.
    font_.OnChange = nullptr;
    const bool changed = !font_.SameAs(*parent_->Font());
    font_ = *parent_->Font();
    font_.OnChange = [this] {
        parentFont_ = false;
        FontChanged();
    };
    if (changed)
        FontChanged();
}

void TControl::FontChanged() {
    Perform(CM_FONTCHANGED, 0, 0);
    Invalidate();
}

TColor TControl::Color() const {
    return color_;
}

void TControl::SetColor(TColor color) {
    // Cleared even when the colour is the same, so setting the parent's present colour explicitly
    // still stops the control from following later changes.
    parentColor_ = false;
    if (color_ == color)
        return;
    color_ = color;
    ColorChanged();
}

void TControl::SetParentColor(bool value) {
    if (parentColor_ == value)
        return;
    parentColor_ = value;
    if (value)
        ParentColorChanged();
}

void TControl::ParentColorChanged() {
    // An equal colour ends the walk here: ColorChanged, which passes the colour on to children, is
    // not run for this branch.
    if (!parentColor_ || !parent_ || color_ == parent_->Color())
        return;
    color_ = parent_->Color();
    ColorChanged();
}

void TControl::ColorChanged() {
    Perform(CM_COLORCHANGED, 0, 0);
    Invalidate();
}

void TControl::EnabledChanged() {
    Invalidate();
}
void TControl::VisibleChanged() {
    if (parent_ && vcl::detail::WidgetOf(parent_))
        vcl::detail::WidgetOf(parent_)->update(vcl::detail::ToQRect(BoundsRect()));
    OpaquenessChanged();
}
// Moving, showing or hiding a graphic child can change whether the parent's whole area is covered,
// so the parent works it out again.
void TControl::OpaquenessChanged() {
    if (parent_ && !dynamic_cast<TWinControl*>(this))
        parent_->UpdateOpaque();
}
void TControl::CursorChanged() {}

void TControl::SetCursor(TCursor cursor) {
    if (cursor_ == cursor)
        return;
    cursor_ = cursor;
    CursorChanged();
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

// A graphic control has no widget, so its rectangle on the parent's widget is marked instead.
// update() only queues the paint, while Repaint below uses repaint() and draws before returning.
void TControl::Invalidate() {
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
        if (QWidget* w = vcl::detail::WidgetOf(self))
            w->update();
    } else if (parent_ && vcl::detail::WidgetOf(parent_)) {
        vcl::detail::WidgetOf(parent_)->update(vcl::detail::ToQRect(BoundsRect()));
    }
}

void TControl::Repaint() {
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
        if (QWidget* w = vcl::detail::WidgetOf(self))
            w->repaint();
    } else if (parent_ && vcl::detail::WidgetOf(parent_)) {
        vcl::detail::WidgetOf(parent_)->repaint(vcl::detail::ToQRect(BoundsRect()));
    }
}

// Paints what is waiting now.
void TControl::Update() {
    // Climbs from a graphic control to the nearest parent with a widget and repaints that; without
    // a parent nothing happens.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && vcl::detail::WidgetOf(self))
        vcl::detail::WidgetOf(self)->repaint();
    else if (parent_)
        parent_->Update();
}

// The order of controls_ is the stacking order of graphic controls: PaintControls draws the last
// one on top and ControlAtPos tries it first. A windowed control also needs raise(), since Qt
// stacks the widgets. The erase relies on the control being in its parent's list, which
// InsertControl ensures.
void TControl::BringToFront() {
    if (!parent_)
        return;
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && vcl::detail::WidgetOf(w))
        vcl::detail::WidgetOf(w)->raise();
    Invalidate();
}

void TControl::SendToBack() {
    if (!parent_)
        return;
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w && vcl::detail::WidgetOf(w))
        vcl::detail::WidgetOf(w)->lower();
    Invalidate();
}

// Calls the handler directly instead of queueing, so the work is done on return. The result is 0
// unless a handler sets it.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    if (WindowProc)
        WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& message) {
    Dispatch(message);
}

namespace {

// The double click is read from the message, as the key flags do not carry it. MK_SHIFT |
// MK_LBUTTON with WM_LBUTTONDBLCLK gives ssShift, ssLeft and ssDouble.
TShiftState ShiftOf(WPARAM keys, UINT msg) {
    TShiftState s;
    if (keys & MK_SHIFT)
        s << ssShift;
    if (keys & MK_CONTROL)
        s << ssCtrl;
    if (keys & MK_LBUTTON)
        s << ssLeft;
    if (keys & MK_RBUTTON)
        s << ssRight;
    if (keys & MK_MBUTTON)
        s << ssMiddle;
    if (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)
        s << ssDouble;
    return s;
}

} // namespace

void TControl::HandleMouse(TMessage& m) {
    // These macros keep the sign, so a captured pointer left of or above the control gives
    // negative coordinates.
    const int x = GET_X_LPARAM(m.LParam), y = GET_Y_LPARAM(m.LParam);
    const TShiftState shift = ShiftOf(m.WParam, m.Msg);
    switch (m.Msg) {
    case WM_MOUSEMOVE:
        MouseMove(shift, x, y);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Only the left button captures, so its release arrives here even when the pointer has
        // left the control. A double click runs DblClick first and then MouseDown, like any other
        // press.
        SetMouseCapture(true);
        if (m.Msg == WM_LBUTTONDBLCLK)
            DblClick();
        // Arms the click for the coming release; with clickEvents_ false the control gets its
        // mouse events but no Click.
        clicked_ = clickEvents_;
        MouseDown(mbLeft, shift, x, y);
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, shift, x, y);
        return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, shift, x, y);
        return;
    case WM_LBUTTONUP: {
        // Capture and clicked_ are both cleared before the handlers run, so a handler that
        // processes further messages does not meet the old press. Click comes before MouseUp, and
        // only for a release inside the client area: pressed in a control 80 wide and released at
        // x = 95, it gets MouseUp alone.
        SetMouseCapture(false);
        const bool click = clicked_ && ClientRect().Contains({x, y});
        clicked_ = false;
        if (click)
            Click();
        MouseUp(mbLeft, shift, x, y);
        return;
    }
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        return;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        return;
    default:
        return;
    }
}

void TControl::Dispatch(TMessage& message) {
    // Wheel messages are numbered above WM_MBUTTONDBLCLK, so they skip HandleMouse and reach only
    // DefaultHandler.
    if (message.Msg >= WM_MOUSEMOVE && message.Msg <= WM_MBUTTONDBLCLK) {
        // The window's own handling first, then the class library's events.
        DefaultHandler(message);
        HandleMouse(message);
        return;
    }
    DefaultHandler(message);
}

void TControl::DefaultHandler(TMessage&) {}

bool TControl::MouseCapture() const {
    return captureControl == this;
}

// A control can give up only its own capture; a release by one that does not hold it changes
// nothing.
void TControl::SetMouseCapture(bool capture) {
    if (capture)
        captureControl = this;
    else if (captureControl == this)
        captureControl = nullptr;
}

void TControl::PaintControl(HDC) {}

// ---- TGraphicControl ---------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

namespace {

// Binds a canvas to a context for the length of a paint.
class CanvasBinding {
public:
    CanvasBinding(TCanvas* canvas, HDC dc) : canvas_(canvas) { canvas_->SetHandle(dc); }
    // Runs even when Paint throws, so the canvas does not keep a context that ends with the paint.
    ~CanvasBinding() { canvas_->SetHandle(nullptr); }

private:
    TCanvas* canvas_;
};

} // namespace

void TGraphicControl::PaintControl(HDC dc) {
    CanvasBinding binding(canvas_.get(), dc);
    // Set anew for each paint, so a font chosen by earlier drawing code does not carry over.
    canvas_->SetFont(*Font());
    Paint();
}

// ---- TWinControl -------------------------------------------------------------

namespace vcl::detail {
namespace {
class PlainHost : public WidgetHost {
public:
    explicit PlainHost(TWinControl* control) : WidgetHost(control) {
        new HostedWidget<QWidget>(this);
    }
};
} // namespace
} // namespace vcl::detail

// The host is created before the TControl base exists, so its constructor may keep the pointer but
// must not use the control. Work that needs the control waits for Bind().
TWinControl::TWinControl(TComponent* AOwner)
    : TWinControl(AOwner, new vcl::detail::PlainHost(this)) {}

TWinControl::TWinControl(TComponent* AOwner, vcl::detail::WidgetHost* host)
    : TControl(AOwner), host_(host) {
    host_->Bind();
    // The lambda looks up WindowProc for every message, so a replacement installed later takes
    // effect for window messages too.
    handle_ =
        vcl::detail::RegisterWindow([this](TMessage& m) { WindowProc(m); }, false, host_->Widget());
    controlsByHandle[handle_] = this;
    QWidget* w = host_->Widget();
    // Stays hidden until InsertControl applies the visibility, as a widget without a parent would
    // show up as a window of its own.
    w->hide();
    w->setFocusPolicy(Qt::ClickFocus);
    w->setFont(vcl::detail::ToQFont(*Font()));
}

TWinControl::~TWinControl() {
    SetDestroying();
    // The handle goes first, so neither a message nor FindControl reaches the control while it is
    // being taken apart.
    vcl::detail::UnregisterWindow(handle_);
    controlsByHandle.erase(handle_);
    // Owned components go while the widget still stands; controls shown here
    // but owned elsewhere are taken off so Qt does not delete their widgets.
    DestroyComponents();
    // SetParent(nullptr) removes the control from controls_ through RemoveControl, which is what
    // makes this loop end.
    while (!controls_.empty())
        controls_.back()->SetParent(nullptr);
    if (Parent())
        Parent()->RemoveControl(this);
    host_->Detach();
    host_.reset();
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError(AnsiString::Fmt("List index out of bounds (%d)", index));
    return controls_[static_cast<std::size_t>(index)];
}

// SetParent calls this after the control has left its former parent. Qt hides a widget when its
// parent changes, so ApplyVisible has to come after setParent to bring it back.
void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    control->parent_ = this;
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        QWidget* w = vcl::detail::WidgetOf(win);
        w->setParent(vcl::detail::WidgetOf(this));
        w->setGeometry(win->Left(), win->Top(), win->Width(), win->Height());
        win->ApplyVisible();
    } else {
        vcl::detail::WidgetOf(this)->update(vcl::detail::ToQRect(control->BoundsRect()));
        UpdateOpaque();
    }
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return;
    controls_.erase(it);
    control->parent_ = nullptr;
    // host_ is null once the destructor has released it, hence the test.
    if (host_)
        host_->ForgetControl(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        if (QWidget* w = vcl::detail::WidgetOf(win)) {
            w->hide();
            w->setParent(nullptr);
        }
    } else if (vcl::detail::WidgetOf(this)) {
        vcl::detail::WidgetOf(this)->update(vcl::detail::ToQRect(control->BoundsRect()));
        UpdateOpaque();
    }
}

// One control must cover the client area alone; two halves side by side do not count. For a client
// of 100 by 50, a control at (-5,0) sized 110 by 50 covers it, since -5 + 110 = 105, while one at
// (0,0) and 99 wide does not.
bool TWinControl::CoveredByOpaqueControl() const {
    const TRect client = ClientRect();
    return std::any_of(controls_.begin(), controls_.end(), [&](const TControl* c) {
        return !dynamic_cast<const TWinControl*>(c) && c->Visible() && c->Left() <= client.left &&
               c->Top() <= client.top && c->Left() + c->Width() >= client.right &&
               c->Top() + c->Height() >= client.bottom && c->PaintsBoundsOpaquely();
    });
}

void TWinControl::UpdateOpaque() {
    // Only a child window the stand-in paints: a window has a background of
    // its own, and a native widget knows how it paints.
    QWidget* w = vcl::detail::WidgetOf(this);
    if (!w || w->isWindow() || host_->PaintsNatively())
        return;
    // With this attribute Qt leaves the background unfilled before a paint, which is right only
    // while some child really covers everything. That is why moves, visibility changes, insertions
    // and removals all lead here.
    const bool opaque = CoveredByOpaqueControl();
    if (w->testAttribute(Qt::WA_OpaquePaintEvent) != opaque)
        w->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
    // Searches from the topmost control down. Windowed children are skipped because their own
    // widgets receive the mouse, and a disabled control lets the one beneath it be found unless
    // allowDisabled is set.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (dynamic_cast<TWinControl*>(c))
            continue;
        if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(p))
            return c;
    }
    return nullptr;
}

bool TWinControl::Showing() const {
    if (!Visible())
        return false;
    // The root answers from the real widget, so a control whose Visible() is true still does not
    // count as showing before its window is shown.
    if (!Parent())
        return vcl::detail::WidgetOf(this) && vcl::detail::WidgetOf(this)->isVisible();
    return Parent()->Showing();
}

bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(const_cast<TWinControl*>(this));
    if (!form)
        return false;
    // Checks this control and each parent below the form, but not the form itself: a hidden or
    // disabled panel in between blocks the focus, a form not yet shown does not.
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus() {
    if (!CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    if (QWidget* w = vcl::detail::WidgetOf(this)) {
        // A widget gets the keyboard only in the active window, so the window is activated before
        // the focus is set.
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

bool TWinControl::Focused() const {
    return vcl::detail::WidgetOf(this) && vcl::detail::WidgetOf(this)->hasFocus();
}

void TWinControl::SetTabStop(bool value) {
    tabStop_ = value;
    // A widget that refuses focus altogether keeps its policy; only tabStop_ is recorded then.
    // StrongFocus accepts Tab and clicks, ClickFocus clicks alone.
    if (QWidget* w = vcl::detail::WidgetOf(this); w && w->focusPolicy() != Qt::NoFocus)
        w->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TWinControl::BoundsChanged() {
    if (QWidget* w = vcl::detail::WidgetOf(this))
        w->setGeometry(Left(), Top(), Width(), Height());
    // A new size changes the area a child has to cover, so a child that filled the window may no
    // longer do so.
    UpdateOpaque();
}

void TWinControl::ApplyVisible() {
    if (QWidget* w = vcl::detail::WidgetOf(this))
        w->setVisible(Visible() && Parent());
}

void TWinControl::VisibleChanged() {
    ApplyVisible();
}

void TWinControl::EnabledChanged() {
    // Qt disables child widgets along with this one, although their own Enabled() still returns
    // true.
    if (QWidget* w = vcl::detail::WidgetOf(this))
        w->setEnabled(Enabled());
}

void TWinControl::FontChanged() {
    if (QWidget* w = vcl::detail::WidgetOf(this)) {
        w->setFont(vcl::detail::ToQFont(*Font()));
        QPalette pal = w->palette();
        const QColor text = vcl::detail::ToQColor(Font()->Color());
        // Qt widgets read their text colour from different roles: labels from WindowText, edit
        // fields from Text, buttons from ButtonText. Setting all three covers each kind.
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::ButtonText, text);
        w->setPalette(pal);
    }
    TControl::FontChanged();
    // Each child decides for itself and ignores the call when its parentFont_ is false. A windowed
    // child whose font did change passes it on to its own children.
    for (TControl* c : controls_)
        c->ParentFontChanged();
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    if (QWidget* w = vcl::detail::WidgetOf(this))
        w->update();
    for (TControl* c : controls_)
        c->ParentColorChanged();
}

void TWinControl::CursorChanged() {
    if (QWidget* w = vcl::detail::WidgetOf(this))
        w->setCursor(vcl::detail::ToQtCursor(Cursor()));
}

void TWinControl::TextChanged() {
    if (QWidget* w = vcl::detail::WidgetOf(this))
        w->update();
}

void TWinControl::WndProc(TMessage& message) {
    // Mouse input over a graphic child (or held by one) goes to that child,
    // in its own coordinates.
    if (message.Msg >= WM_MOUSEMOVE && message.Msg <= WM_MBUTTONDBLCLK) {
        TControl* target = nullptr;
        // A graphic child holding the capture gets the input even after the pointer has left it.
        // While a control elsewhere holds it, no child is looked up and the message stays with
        // this window.
        if (captureControl && captureControl->Parent() == this &&
            !dynamic_cast<TWinControl*>(captureControl))
            target = captureControl;
        else if (!captureControl || captureControl == this)
            target =
                ControlAtPos({GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}, false);
        if (target) {
            // A message at (30,12) reaches a child at (20,10) as (10,2). With capture and the
            // pointer at x = 15 the child gets -5, which survives the packing because GET_X_LPARAM
            // restores the sign.
            const int x = GET_X_LPARAM(message.LParam) - target->Left();
            const int y = GET_Y_LPARAM(message.LParam) - target->Top();
            message.Result = target->Perform(message.Msg, message.WParam, MAKELPARAM(x, y));
            return;
        }
    }
    TControl::WndProc(message);
}

void TWinControl::Dispatch(TMessage& message) {
    TControl::Dispatch(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
    if (message.Msg == WM_ERASEBKGND) {
        // The class library erases with the control's colour.
        if (DeviceContext* dc = FromHDC(reinterpret_cast<HDC>(message.WParam)))
            vcl::detail::FillSolid(*dc, ClientRect(), Color());
        // A nonzero result reports the background as erased, and the return keeps the host from
        // handling the message as well.
        message.Result = 1;
        return;
    }
    if (host_)
        host_->Default(message);
}

void TWinControl::PaintWindow(HDC dc) {
    // The order sets the layers: background, then the control's own drawing, then its graphic
    // children. Erasing goes through Perform so that a replaced WindowProc can take it over.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    Paint(dc);
    PaintControls(dc);
}

void TWinControl::Paint(HDC) {}

void TWinControl::PaintControls(HDC hdc) {
    DeviceContext* dc = FromHDC(hdc);
    if (!dc || !dc->painter)
        return;
    QPainter* p = dc->painter;
    // Like a window's paint, only the controls that meet the area to paint
    // draw: a label whose text changed repaints itself, not all its siblings.
    const QRegion area = p->hasClipping() ? p->clipRegion() : QRegion();
    // Iterates over a copy, since a paint handler that adds or removes controls would invalidate
    // iterators into controls_.
    const std::vector<TControl*> controls = controls_;
    for (TControl* c : controls) {
        if (dynamic_cast<TWinControl*>(c) || !c->Visible() || c->Width() <= 0 || c->Height() <= 0)
            continue;
        if (p->hasClipping() &&
            !area.intersects(QRect(c->Left(), c->Top(), c->Width(), c->Height())))
            continue;
        // Moves the origin to the child's corner, so it draws from (0,0), and narrows the clip to
        // its bounds. restore() undoes both; without it the next child would be shifted by this
        // one's position.
        p->save();
        p->translate(c->Left(), c->Top());
        p->setClipRect(QRect(0, 0, c->Width(), c->Height()), Qt::IntersectClip);
        DeviceContext child;
        child.painter = p;
        Guard(c, [&] { c->PaintControl(ToHDC(&child)); });
        p->restore();
    }
}

// ---- TCustomControl ----------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), canvas_(std::make_unique<TCanvas>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint(HDC dc) {
    CanvasBinding binding(canvas_.get(), dc);
    canvas_->SetFont(*Font());
    // This overload without a context is the one that draws on the canvas, whose handle is bound
    // only for the length of this call.
    Paint();
}

// ---- free functions ----------------------------------------------------------

TCustomForm* GetParentForm(TControl* control) {
    // Climbs to the root, which need not be a form: a control on a parentless panel yields null,
    // and so does a null argument.
    while (control && control->Parent())
        control = control->Parent();
    return dynamic_cast<TCustomForm*>(control);
}

// Knows only windowed controls between their construction and the start of their destruction; any
// other handle gives null.
TWinControl* FindControl(HWND handle) {
    auto it = controlsByHandle.find(handle);
    return it == controlsByHandle.end() ? nullptr : it->second;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request)
        return FALSE;
    TWinControl* c = FindControl(request->hwndTrack);
    if (!c || !vcl::detail::WidgetOf(c))
        return FALSE;
    if (request->dwFlags & TME_LEAVE) {
        // Windows answers at once when the pointer is already outside.
        if (!vcl::detail::WidgetOf(c)->underMouse()) {
            // Posted rather than performed, so the leave message arrives after the caller has
            // finished its current work.
            PostMessage(request->hwndTrack, WM_MOUSELEAVE, 0, 0);
            return TRUE;
        }
        c->Host()->SetTrackLeave(true);
    }
    return TRUE;
}

BOOL ReleaseCapture() {
    // Clears whichever control holds the capture, not one in particular, then frees Qt's own mouse
    // grab, which is tracked separately.
    captureControl = nullptr;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    return TRUE;
}
