// TBitmap and TPicture.

#include "vcl/Graphics.h"
#include "vcl/ImageData.h"
#include "vcl/Jpeg.h"
#include "vcl/QtBridge.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStyle>

#include <cstring>

using vcl::detail::DeviceContext;
using vcl::detail::ImageData;

namespace {

// Keeps a bitmap's pixels in one image and lets a picture hold either a graphic or a promise to
// make one. Drawing goes through a canvas whose painter stays open on the image between calls, so
// code that reads or replaces the pixels calls FlushCanvas first; that ends the painter and
// reduces a one-bit bitmap to pure black and white. Loading runs from LoadFromFile through
// LoadFromMemory to SetPixels, which converts to the bitmap's own pixel format. In TPicture,
// Realize turns the pending maker into a graphic when somebody asks for it.
QImage::Format FormatFor(TPixelFormat format, bool alpha) {
    switch (format) {
    case pf24bit:
        return QImage::Format_BGR888;
    case pf32bit:
        return QImage::Format_ARGB32;
    // One-bit bitmaps land here as well: they are stored with 32 bits a pixel, which
    // ApplyMonochrome relies on when it treats rows as QRgb.
    default:
        return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
}

// The format named by a file's first bytes. Naming it to the reader spares
// it asking every image-format plugin whether it knows the data.
const char* BitmapFormatOf(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0)
        return "png";
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return "bmp";
    // Other data, JPEG included, gives null, on which LoadFromMemory throws.
    return nullptr;
}

} // namespace

// Draws into the bitmap; the painter lives until the pixels are read.
class TBitmap::BitmapCanvas : public TCanvas {
public:
    explicit BitmapCanvas(TBitmap* owner) : owner_(owner) {
        // Lets BitBlt, which sees just the context, flush this bitmap and ask whether it is
        // monochrome.
        dc_.bitmap = owner;
        Bind(&dc_);
    }
    ~BitmapCanvas() override { End(); }

    // Clearing the pointer makes Active false and lets RequireContext open a new painter at the
    // next drawing.
    void End() {
        if (dc_.painter) {
            dc_.painter->end();
            delete dc_.painter;
            dc_.painter = nullptr;
        }
    }
    bool Active() const { return dc_.painter != nullptr; }

protected:
    // Opens the painter at the first drawing and reuses it until End. An empty bitmap gets a
    // context without a painter, since there are no pixels to paint on.
    DeviceContext* RequireContext() override {
        dc_.image = owner_->image_.get();
        if (!dc_.painter && !owner_->image_->isNull()) {
            dc_.painter = new QPainter(owner_->image_.get());
            dc_.painter->setRenderHint(QPainter::Antialiasing, false);
            // Smoothed glyph edges would be grey, and ApplyMonochrome turns grey into black, so
            // one-bit text would come out too heavy.
            dc_.painter->setRenderHint(QPainter::TextAntialiasing, !owner_->Monochrome());
        }
        return &dc_;
    }

private:
    TBitmap* owner_;
    DeviceContext dc_;
};

TBitmap::TBitmap() : image_(std::make_unique<ImageData>()) {}
TBitmap::~TBitmap() {
    // The canvas may hold a painter open on the image, so it has to go while the image still
    // exists.
    canvas_.reset();
}

int TBitmap::Width() const {
    return image_->width();
}
int TBitmap::Height() const {
    return image_->height();
}

void TBitmap::FlushCanvas() const {
    if (canvas_ && canvas_->Active()) {
        // The painter must be finished before ApplyMonochrome writes to the rows directly.
        canvas_->End();
        if (Monochrome())
            ApplyMonochrome();
    }
}

// Keeps exact white and blackens the rest, whatever the alpha: 0xFFFFFFFF stays white, while
// 0xFFFEFEFE becomes 0xFF000000.
void TBitmap::ApplyMonochrome() const {
    for (int y = 0; y < image_->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_->scanLine(y));
        for (int x = 0; x < image_->width(); ++x)
            row[x] = (row[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

void TBitmap::SetSize(int w, int h) {
    // Widened before multiplying: 100000 x 100000 would overflow an int.
    if (w < 0 || h < 0 || (long long)w * h > vcl::kMaxPicturePixels)
        throw EInvalidGraphicOperation(AnsiString::Fmt("Invalid bitmap size %dx%d", w, h));
    if (w == Width() && h == Height())
        return;
    FlushCanvas();
    // One zero side empties the whole bitmap, so after SetSize(5, 0) the width reads 0 too.
    if (w == 0 || h == 0) {
        *image_ = QImage();
        return;
    }
    QImage sized(w, h, FormatFor(format_, image_->hasAlphaChannel()));
    sized.fill(Qt::white);
    if (!image_->isNull()) {
        QPainter p(&sized);
        // Copies the old pixels with their alpha instead of blending them into the white fill,
        // which remains where the bitmap grew.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, *image_);
    }
    *image_ = std::move(sized);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_)
        return;
    // Must come before format_ changes, so that pending drawing is finished under the old format's
    // rules.
    FlushCanvas();
    format_ = format;
    if (!image_->isNull())
        *image_ = image_->convertToFormat(FormatFor(format_, image_->hasAlphaChannel()));
    if (format_ == pf1bit)
        ApplyMonochrome();
}

TCanvas* TBitmap::Canvas() {
    if (!canvas_)
        canvas_ = std::make_unique<BitmapCanvas>(this);
    return canvas_.get();
}

std::uint8_t* TBitmap::ScanLine(int y) {
    // Direct access is limited to the two formats whose row layout callers can choose by name.
    if (y < 0 || y >= Height() || (format_ != pf24bit && format_ != pf32bit))
        throw EInvalidGraphicOperation(AnsiString::Fmt("Scan line index out of range (%d)", y));
    FlushCanvas();
    return image_->scanLine(y);
}

void TBitmap::SetPixels(const ImageData& image) {
    // Needed even though the old pixels are dropped: the painter must not stay open on an image
    // that is being replaced.
    FlushCanvas();
    *image_ = image.isNull() ? QImage()
                             : image.convertToFormat(FormatFor(format_, image.hasAlphaChannel()));
    if (format_ == pf1bit)
        ApplyMonochrome();
}

const ImageData& TBitmap::Pixels() const {
    FlushCanvas();
    return *image_;
}

void TBitmap::LoadFromFile(const AnsiString& fileName) {
    QFile file(vcl::detail::ToQString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic("Cannot open picture file " + fileName);
    // Checked before readAll, so that an oversized file is not pulled into memory.
    if (file.size() > vcl::kMaxPictureFileBytes)
        throw EInvalidGraphic("Picture file too large: " + fileName);
    const QByteArray bytes = file.readAll();
    try {
        LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<std::size_t>(bytes.size()));
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(e.Message() + ": " + fileName);
    }
}

void TBitmap::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
    const char* format = data ? BitmapFormatOf(data, size) : nullptr;
    if (!format)
        throw EInvalidGraphic("Bitmap image is not valid");
    // Wraps the caller's bytes without copying them; they need to last just until the read below
    // is done.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize dimensions = reader.size();
    // The dimensions are asked for ahead of decoding, so a small file that claims a huge picture
    // is refused before its pixels are allocated.
    if (dimensions.width() > vcl::kMaxPictureSide || dimensions.height() > vcl::kMaxPictureSide ||
        (long long)dimensions.width() * dimensions.height() > vcl::kMaxPicturePixels)
        throw EInvalidGraphic("Picture too large");
    QImage image;
    if (!reader.read(&image))
        throw EInvalidGraphic("Bitmap image is not valid");
    // Reached after a successful read, so a failed load leaves the old pixels in place.
    SetPixels(ImageData(std::move(image)));
}

void TBitmap::SaveToFile(const AnsiString& fileName) {
    if (!Pixels().save(vcl::detail::ToQString(fileName)))
        throw EWriteError("Cannot write picture file " + fileName);
}

void TBitmap::Assign(const TGraphic* source) {
    if (source == this)
        return;
    SetPixels(source ? vcl::detail::ImageOf(*source) : ImageData());
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
    auto copy = std::make_unique<TBitmap>();
    // Set directly, as the pixels are already in this format; the image assignment then shares
    // them until either side writes.
    copy->format_ = format_;
    *copy->image_ = Pixels();
    return copy;
}

// ---- TPicture ----------------------------------------------------------------

struct TPicture::Pending {
    int width;
    int height;
    // Emptied once it has been taken to run; made then holds the result for the other pictures
    // sharing this object.
    GraphicMaker make;
    std::unique_ptr<TGraphic> made;
};

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

TGraphic* TPicture::Graphic() const {
    Realize();
    return graphic_.get();
}

int TPicture::Width() const {
    if (pending_)
        return pending_->width;
    return graphic_ ? graphic_->Width() : 0;
}

int TPicture::Height() const {
    if (pending_)
        return pending_->height;
    return graphic_ ? graphic_->Height() : 0;
}

void TPicture::SetDeferred(int width, int height, GraphicMaker make) {
    graphic_.reset();
    pending_ = std::make_shared<Pending>(Pending{width, height, std::move(make), nullptr});
    Changed();
}

// The first picture of those sharing a pending graphic makes it; each takes
// a copy (the pixels themselves are shared until one of them draws).
void TPicture::Realize() const {
    if (!pending_)
        return;
    // Clears pending_ before the maker runs, so a call back into this picture does not start
    // Realize again; the local pointer keeps the shared object alive.
    const std::shared_ptr<Pending> pending = std::move(pending_);
    if (pending->make) {
        // Taken out before the call, so the maker runs at most once even if it throws.
        const GraphicMaker make = std::move(pending->make);
        pending->make = nullptr;
        pending->made = make();
    }
    graphic_ = pending->made ? pending->made->Clone() : nullptr;
}

void TPicture::Changed() {
    if (OnChange)
        OnChange();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
    // The copy is made before the old graphic is released, so passing this picture's own graphic
    // works.
    graphic_ = graphic ? graphic->Clone() : nullptr;
    pending_.reset();
    Changed();
}

TBitmap* TPicture::Bitmap() {
    Realize();
    // A JPEG or a missing graphic is replaced by an empty bitmap; its picture is not carried over.
    if (!dynamic_cast<TBitmap*>(graphic_.get())) {
        graphic_ = std::make_unique<TBitmap>();
        Changed();
    }
    return static_cast<TBitmap*>(graphic_.get());
}

void TPicture::LoadFromFile(const AnsiString& fileName) {
    const QString ext = QFileInfo(vcl::detail::ToQString(fileName)).suffix().toLower();
    std::unique_ptr<TGraphic> loaded;
    if (ext == QLatin1String("bmp") || ext == QLatin1String("png"))
        loaded = std::make_unique<TBitmap>();
    else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        loaded = std::make_unique<TJPEGImage>();
    else
        throw EInvalidGraphic("Unknown picture file extension (." + vcl::detail::FromQString(ext) +
                              ")");
    // Loads into a new object, so an exception leaves the current picture untouched.
    loaded->LoadFromFile(fileName);
    graphic_ = std::move(loaded);
    pending_.reset();
    Changed();
}

void TPicture::Assign(const TPicture* source) {
    if (source == this)
        return;
    if (source && source->pending_) {
        // Shares the promise instead of making the graphic now, so copying a deferred picture
        // costs no decoding.
        graphic_.reset();
        pending_ = source->pending_;
        Changed();
        return;
    }
    SetGraphic(source ? source->Graphic() : nullptr);
}

void TPicture::LoadSystemIcon(int iconId) {
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxInformation;
    switch (iconId) {
    case IDI_HAND:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case IDI_QUESTION:
        which = QStyle::SP_MessageBoxQuestion;
        break;
    case IDI_EXCLAMATION:
        which = QStyle::SP_MessageBoxWarning;
        break;
    // Other ids keep the information icon chosen above.
    default:
        break;
    }
    auto bitmap = std::make_unique<TBitmap>();
    if (QApplication::style())
        vcl::detail::SetImage(*bitmap,
                              QApplication::style()->standardIcon(which).pixmap(32, 32).toImage());
    graphic_ = std::move(bitmap);
    pending_.reset();
    Changed();
}
