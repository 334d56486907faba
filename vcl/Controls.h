#pragma once
// Controls: the class library's behaviour on Qt widgets with absolute
// geometry.
//
// - Visible and Enabled are the control's own flags; Showing and CanFocus are
//   the effective ones (a visible control on a hidden parent is Visible but
//   not Showing).
// - Graphic controls (TGraphicControl) have no window: their parent paints
//   them after its own background, in their z-order, so they always lie under
//   every windowed control. Mouse input over them is routed by the parent.
// - Input reaches a control as window messages through WindowProc, which a
//   caller may replace (keeping the old one to pass messages on); WndProc
//   gives them to Dispatch, whose default runs the class library's handling
//   and the widget's own.
// - Every event handler runs inside the stand-in's guard: an exception that
//   escapes it is logged and shown in the exception box, and the program
//   carries on.

#include "vcl/Component.h"
#include "vcl/Graphics.h"
#include "vcl/Messages.h"
#include "vcl/Types.h"

#include <functional>
#include <memory>
#include <vector>

class TWinControl;
class TCustomForm;

namespace vcl::detail {
class WidgetHost;
}

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    // Every change of position or size goes through here.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
    void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
    virtual void SetClientSize(int w, int h);
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and on every parent up to a shown form.
    virtual bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    AnsiString Caption() const { return GetText(); }
    void SetCaption(const AnsiString& text) { SetText(text); }
    AnsiString Text() const { return GetText(); }
    void SetText(const AnsiString& text);

    TFont* Font() { return &font_; }
    void SetFont(const TFont& font) { font_ = font; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    AnsiString Hint() const { return hint_; }
    void SetHint(const AnsiString& hint) { hint_ = hint; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Runs OnClick (whatever the enabled state, as the class library does).
    virtual void Click();
    virtual void DblClick();

    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    void BringToFront();
    void SendToBack();

    // The message through WindowProc, directly.
    LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& message);
    // The control's message handlers; unhandled messages go to
    // DefaultHandler.
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    // The mouse is captured by this control between a button press and its
    // release.
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

    // Paints a graphic control; the parent calls it with the canvas bound.
    virtual void PaintControl(HDC dc);

protected:
    // A graphic control that paints every pixel of its bounds, so nothing
    // under it shows (a picture that fills its image, without transparency).
    virtual bool PaintsBoundsOpaquely() const { return false; }
    // What PaintsBoundsOpaquely answers may have changed: the parent looks
    // again whether anything under it can show.
    void OpaquenessChanged();
    virtual AnsiString GetText() const { return text_; }
    virtual void TextChanged();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // Click on release over the control after a press (labels, images,
    // panels); buttons click through their own widget.
    bool clickEvents_ = true;
    virtual void VisibleChanging() {}
    virtual void BoundsChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void EnabledChanged();
    virtual void VisibleChanged();
    virtual void CursorChanged();
    void ParentFontChanged();
    void ParentColorChanged();

    AnsiString text_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;

private:
    friend class TWinControl;
    void HandleMouse(TMessage& message);

    TWinControl* parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    TCursor cursor_ = crDefault;
    AnsiString hint_;
    bool clicked_ = false;
};

// A control without a window of its own: the parent paints it.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() { return canvas_.get(); }
    void PaintControl(HDC dc) override;

protected:
    virtual void Paint() {}

private:
    std::unique_ptr<TCanvas> canvas_;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window handle; it names this control for SendMessage and
    // PostMessage as long as the control exists.
    HWND Handle() const { return handle_; }
    bool HandleAllocated() const { return handle_ != nullptr; }

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;
    // The topmost visible graphic control at a client point (enabled ones
    // only unless allowDisabled), or null.
    TControl* ControlAtPos(TPoint p, bool allowDisabled) const;

    bool Showing() const override;
    virtual bool CanFocus() const;
    virtual void SetFocus();
    bool Focused() const;
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value) { tabOrder_ = value; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    void WndProc(TMessage& message) override;

    // Paints this control's client area; the widget calls it.
    void PaintWindow(HDC dc);
    // Paints the graphic children over the background.
    void PaintControls(HDC dc);
    // Whether a visible graphic child that paints every pixel of its bounds
    // covers the whole client area: painting the control then paints all of
    // it, and what lies under it need not be painted first.
    bool CoveredByOpaqueControl() const;
    // A graphic child decoded its picture while this control painted: the
    // widget looks again, after the paint, at whether it is covered.
    void PictureDecodedInPaint() { opaqueRecheck_ = true; }

protected:
    // For subclasses that bring their own widget (owned by the control).
    TWinControl(TComponent* AOwner, vcl::detail::WidgetHost* host);
    virtual void Paint(HDC dc);
    void FontChanged() override;
    void ColorChanged() override;
    void EnabledChanged() override;
    void VisibleChanged() override;
    void CursorChanged() override;
    void TextChanged() override;
    void BoundsChanged() override;
    // Applies own visibility to the widget (only shown with a parent, or as a
    // window).
    virtual void ApplyVisible();

public:
    // The stand-in's bridge to the widget (internal).
    vcl::detail::WidgetHost* Host() const { return host_.get(); }

private:
    friend class TControl;
    friend class vcl::detail::WidgetHost;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // Tells the widget whether it paints all of its area (see
    // CoveredByOpaqueControl), so the window under it is left alone.
    void UpdateOpaque();

    std::unique_ptr<vcl::detail::WidgetHost> host_;
    HWND handle_ = nullptr;
    std::vector<TControl*> controls_;
    bool opaqueRecheck_ = false; // see PictureDecodedInPaint
    bool tabStop_ = false;
    int tabOrder_ = 0;
};

// A windowed control that paints itself on its Canvas in Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() { return canvas_.get(); }

protected:
    using TWinControl::Paint;
    virtual void Paint() {}
    void Paint(HDC dc) override;

private:
    std::unique_ptr<TCanvas> canvas_;
};

// The form that holds a control (the control itself when it is one), or null.
TCustomForm* GetParentForm(TControl* control);

// The control a window handle names, or null.
TWinControl* FindControl(HWND handle);
