#include "vcl/TrayIcon.h"

#include "vcl/ImageData.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/QtBridge.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

TTrayIcon::BackendFactory& Factory() {
    static auto* factory = new TTrayIcon::BackendFactory;
    return *factory;
}

// The desktop's tray; where there is none, every call is a quiet no-op.
// Asking for the tray waits on the session bus, so the icon is made on the
// message loop's first turn, after the window has been put up; what was set
// before is kept and handed over then.
class SystemTrayBackend : public TTrayBackend {
public:
    SystemTrayBackend() : context_(std::make_unique<QObject>()) {
        QMetaObject::invokeMethod(
            context_.get(), [this] { Create(); }, Qt::QueuedConnection);
    }
    bool Available() const override { return icon_ != nullptr; }
    void SetIcon(const vcl::detail::ImageData& image, int) override {
        picture_ = image;
        if (icon_)
            icon_->setIcon(QIcon(QPixmap::fromImage(image)));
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
    void IconSet() {
        if (icon_ && wanted_ && !icon_->icon().isNull())
            icon_->setVisible(true);
    }

private:
    void Create() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        icon_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
        if (!picture_.isNull())
            icon_->setIcon(QIcon(QPixmap::fromImage(picture_)));
        icon_->setToolTip(toolTip_);
        IconSet();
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
    QImage picture_;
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
}

TTrayIcon::~TTrayIcon() {
    backend_->OnActivate = nullptr;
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
    if (!icons_ || iconIndex_ < 0 || iconIndex_ >= icons_->Count())
        return;
    backend_->SetIcon(vcl::detail::ImageOf(*icons_, iconIndex_), iconIndex_);
    if (auto* system = dynamic_cast<SystemTrayBackend*>(backend_.get()))
        system->IconSet();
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
