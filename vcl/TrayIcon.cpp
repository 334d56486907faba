#include "vcl/TrayIcon.h"

#include "vcl/ImageData.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/QtBridge.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QThread>

namespace {

TTrayIcon::BackendFactory& Factory() {
    static auto* factory = new TTrayIcon::BackendFactory;
    return *factory;
}

// The desktop's tray; where there is none, every call is a quiet no-op.
// Asking for the tray waits on the session bus, so the icon is made on the
// message loop's first turn, after the window has been put up; the tip and
// the wish to be shown are kept until then, and the picture is asked for.
class SystemTrayBackend : public TTrayBackend {
public:
    SystemTrayBackend() : context_(std::make_unique<QObject>()) { CreateOnTheLoop(); }
    bool Available() const override { return icon_ != nullptr; }
    bool NeedsPicture() const override { return icon_ != nullptr; }
    // Only called once the icon exists (NeedsPicture); a picture shows an
    // icon that was asked to be visible.
    void SetIcon(const vcl::detail::ImageData& image, int) override {
        if (!icon_)
            return;
        icon_->setIcon(QIcon(QPixmap::fromImage(image)));
        if (wanted_ && !icon_->icon().isNull())
            icon_->setVisible(true);
    }
    void SetToolTip(const AnsiString& text) override {
        toolTip_ = vcl::detail::ToQString(text);
        if (icon_)
            icon_->setToolTip(toolTip_);
    }
    void SetVisible(bool visible) override {
        wanted_ = visible;
        // A tray icon without a picture cannot be shown; wait for one.
        if (icon_ && (!visible || !icon_->icon().isNull()))
            icon_->setVisible(visible);
    }

private:
    // Events handled while the window is being built (ProcessMessages before
    // the loop runs) are no turn of the loop: the request waits for one.
    void CreateOnTheLoop() {
        QMetaObject::invokeMethod(
            context_.get(),
            [this] {
                if (QThread::currentThread()->loopLevel() == 0)
                    CreateOnTheLoop();
                else
                    Create();
            },
            Qt::QueuedConnection);
    }
    void Create() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        icon_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
        icon_->setToolTip(toolTip_);
        if (OnPictureNeeded)
            OnPictureNeeded();
    }
    void Activated(QSystemTrayIcon::ActivationReason reason) {
        if (!OnActivate)
            return;
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            OnActivate(taLeftClick);
            break;
        case QSystemTrayIcon::Context:
            OnActivate(taRightClick);
            break;
        case QSystemTrayIcon::DoubleClick:
            OnActivate(taDoubleClick);
            break;
        case QSystemTrayIcon::MiddleClick:
            OnActivate(taMiddleClick);
            break;
        default:
            break;
        }
    }

    // Ends the pending creation when the backend goes first.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QString toolTip_;
    bool wanted_ = false;
};

} // namespace

void TRecordingTrayBackend::SetIcon(const vcl::detail::ImageData&, int index) {
    iconIndex = index;
    iconHistory.push_back(index);
}

void TTrayIcon::SetBackendFactory(BackendFactory factory) {
    Factory() = std::move(factory);
}

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner) {
    backend_ = Factory() ? Factory()() : std::make_unique<SystemTrayBackend>();
    backend_->OnActivate = [this](TTrayActivation how) {
        vcl::detail::Guard(this, [&] { Activated(how); });
    };
    backend_->OnPictureNeeded = [this] { UpdateIcon(); };
}

TTrayIcon::~TTrayIcon() {
    backend_->OnActivate = nullptr;
    backend_->OnPictureNeeded = nullptr;
    backend_->SetVisible(false);
}

void TTrayIcon::SetVisible(bool value) {
    if (visible_ == value)
        return;
    visible_ = value;
    UpdateIcon();
    backend_->SetVisible(value);
}

void TTrayIcon::SetHint(const AnsiString& hint) {
    hint_ = hint;
    backend_->SetToolTip(hint);
}

void TTrayIcon::SetIcons(TImageList* icons) {
    icons_ = icons;
    UpdateIcon();
}

void TTrayIcon::SetIconIndex(int index) {
    if (iconIndex_ == index)
        return;
    iconIndex_ = index;
    UpdateIcon();
}

void TTrayIcon::UpdateIcon() {
    // Counting the list decodes its pictures; a backend without a place for
    // one yet asks for it later.
    if (!icons_ || !backend_->NeedsPicture() || iconIndex_ < 0 || iconIndex_ >= icons_->Count())
        return;
    backend_->SetIcon(vcl::detail::ImageOf(*icons_, iconIndex_), iconIndex_);
}

void TTrayIcon::Activated(TTrayActivation how) {
    const QPoint p = QCursor::pos();
    const TMouseButton button = how == taRightClick    ? mbRight
                                : how == taMiddleClick ? mbMiddle
                                                       : mbLeft;
    if (how == taDoubleClick) {
        if (OnDblClick)
            OnDblClick(this);
        return;
    }
    if (OnMouseDown)
        OnMouseDown(this, button, TShiftState(), p.x(), p.y());
    if (OnMouseUp)
        OnMouseUp(this, button, TShiftState(), p.x(), p.y());
    if (how == taLeftClick && OnClick)
        OnClick(this);
    const bool menuNow = (how == taRightClick && popupMenuOn_ == imRightClickUp) ||
                         (how == taLeftClick && popupMenuOn_ == imLeftClickUp);
    if (menuNow && popupMenu_)
        popupMenu_->Popup(p.x(), p.y());
}
