#pragma once
// The icon in the notification area. The system tray sits behind
// TTrayBackend; a desktop without a tray gets a backend that does nothing
// and says nothing. Tests install a factory that makes a recording backend.

#include "vcl/Controls.h"

#include <functional>
#include <memory>
#include <vector>

class TImageList;
class TPopupMenu;

enum TTrayActivation { taLeftClick, taRightClick, taDoubleClick, taMiddleClick };

class TTrayBackend {
public:
    virtual ~TTrayBackend() = default;
    virtual bool Available() const = 0;
    // The picture and its index in the icon's image list (-1 for none).
    virtual void SetIcon(const vcl::detail::ImageData& image, int index) = 0;
    virtual void SetToolTip(const AnsiString& text) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Whether SetIcon can use a picture now; while it cannot, the tray icon
    // leaves its image list undecoded and hands the picture over when the
    // backend asks for it through OnPictureNeeded.
    virtual bool NeedsPicture() const { return true; }
    // Set by the tray icon: the user clicked the icon.
    std::function<void(TTrayActivation)> OnActivate;
    // Set by the tray icon: calls SetIcon with the current picture.
    std::function<void()> OnPictureNeeded;
};

// Records what the tray icon asks for; Activate plays a user's click.
class TRecordingTrayBackend : public TTrayBackend {
public:
    bool Available() const override { return true; }
    void SetIcon(const vcl::detail::ImageData& image, int index) override;
    void SetToolTip(const AnsiString& text) override { toolTip = text; }
    void SetVisible(bool value) override { visible = value; }
    void Activate(TTrayActivation how) {
        if (OnActivate)
            OnActivate(how);
    }

    bool visible = false;
    int iconIndex = -1;
    AnsiString toolTip;
    std::vector<int> iconHistory;
};

enum TTrayMenuOn { imNone, imLeftClickUp, imRightClickUp };

class TTrayIcon : public TComponent {
public:
    explicit TTrayIcon(TComponent* AOwner);
    ~TTrayIcon() override;

    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    const AnsiString& Hint() const { return hint_; }
    void SetHint(const AnsiString& hint);
    TImageList* Icons() const { return icons_; }
    void SetIcons(TImageList* icons);
    int IconIndex() const { return iconIndex_; }
    void SetIconIndex(int index);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    TTrayMenuOn PopupMenuOn() const { return popupMenuOn_; }
    void SetPopupMenuOn(TTrayMenuOn value) { popupMenuOn_ = value; }
    // Kept for the form layouts that set them; the utility shows and hides
    // its window itself.
    bool Hide() const { return hide_; }
    void SetHide(bool value) { hide_ = value; }
    TTrayMenuOn RestoreOn() const { return restoreOn_; }
    void SetRestoreOn(TTrayMenuOn value) { restoreOn_ = value; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    TTrayBackend* Backend() const { return backend_.get(); }
    using BackendFactory = std::function<std::unique_ptr<TTrayBackend>()>;
    // Replaces how new tray icons get their backend (empty: the system tray).
    static void SetBackendFactory(BackendFactory factory);

private:
    void UpdateIcon();
    void Activated(TTrayActivation how);

    std::unique_ptr<TTrayBackend> backend_;
    bool visible_ = false;
    AnsiString hint_;
    TImageList* icons_ = nullptr;
    int iconIndex_ = 0;
    TPopupMenu* popupMenu_ = nullptr;
    TTrayMenuOn popupMenuOn_ = imNone;
    TTrayMenuOn restoreOn_ = imNone;
    bool hide_ = false;
};
