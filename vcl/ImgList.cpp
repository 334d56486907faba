/*
 * Keeps pictures of one size as ARGB32 pixels, cut from bitmaps on adding and drawn or copied out
 * by index. Add and AddMasked first make pixels transparent, then hand the result to AddImage,
 * which cuts and stores it. A fill given to SetDeferred waits until Count is first called; the
 * index checks go through Count before images_ is read, so they bring in the deferred images too.
 */
#include "vcl/ImgList.h"

#include "vcl/ImageData.h"
#include "vcl/QtBridge.h"

using vcl::detail::ImageData;

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner) {}
TImageList::~TImageList() = default;

int TImageList::Count() const {
    Fill();
    return static_cast<int>(images_.size());
}

void TImageList::SetDeferred(std::function<void(TImageList&)> fill) {
    images_.clear();
    pending_ = std::move(fill);
}

void TImageList::Fill() const {
    if (!pending_)
        return;
    // Taken first: the fill adds through the list's own Add.
    const auto fill = std::move(pending_);
    // A moved-from std::function may still hold a target; without this the Count call inside
    // AddImage could start the fill again.
    pending_ = nullptr;
    fill(const_cast<TImageList&>(*this));
}

void TImageList::SetWidth(int value) {
    if (value != width_) {
        width_ = value;
        // The stored images have the old size, so they go, and a waiting fill with them.
        Clear();
    }
}

void TImageList::SetHeight(int value) {
    if (value != height_) {
        height_ = value;
        Clear();
    }
}

int TImageList::AddImage(const ImageData& source) {
    if (source.isNull() || width_ <= 0 || height_ <= 0)
        return -1;
    // Runs a waiting fill before the new parts are stored, so its images keep the lower indexes.
    const int first = Count();
    // With Width 16, a source 50 wide gives 3 parts and its last 2 columns are left out; one 10
    // wide gives 1 part, transparent on the right.
    const int parts = std::max(1, source.width() / width_);
    for (int i = 0; i < parts; ++i) {
        QImage part(width_, height_, QImage::Format_ARGB32);
        part.fill(Qt::transparent);
        QPainter p(&part);
        p.drawImage(QPoint(0, 0), source, QRect(i * width_, 0, width_, height_));
        p.end();
        images_.push_back(std::make_unique<ImageData>(std::move(part)));
    }
    return first;
}

int TImageList::Add(TBitmap* image, TBitmap* mask) {
    if (!image)
        return -1;
    QImage pixels = vcl::detail::ImageOf(*image).convertToFormat(QImage::Format_ARGB32);
    if (mask && !mask->Empty()) {
        const QImage m = vcl::detail::ImageOf(*mask).convertToFormat(QImage::Format_RGB32);
        // Only the area both pictures cover is masked; pixels beyond a smaller mask stay as they
        // are.
        for (int y = 0; y < pixels.height() && y < m.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
            const auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
            for (int x = 0; x < pixels.width() && x < m.width(); ++x)
                if ((mrow[x] & 0xFFFFFF) == 0xFFFFFF)
                    row[x] = 0;
        }
    }
    return AddImage(ImageData(std::move(pixels)));
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor) {
    if (!image)
        return -1;
    QImage pixels = vcl::detail::ImageOf(*image).convertToFormat(QImage::Format_ARGB32);
    const COLORREF key = ColorToRGB(maskColor);
    // COLORREF has red in its low byte, QRgb in bits 16 to 23, so 0x0000FF becomes 0xFF0000; alpha
    // takes no part in the comparison.
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int y = 0; y < pixels.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if ((row[x] & 0xFFFFFF) == keyRgb)
                row[x] = 0;
    }
    return AddImage(ImageData(std::move(pixels)));
}

void TImageList::Delete(int index) {
    if (index < 0 || index >= Count())
        throw EInvalidOperation(AnsiString::Fmt("Invalid image list index (%d)", index));
    images_.erase(images_.begin() + index);
}

void TImageList::Clear() {
    pending_ = nullptr;
    images_.clear();
}

const ImageData& TImageList::Pixels(int index) const {
    static const ImageData none;
    if (index < 0 || index >= Count())
        return none;
    // Held by pointer, so the reference outlives later adds, but not the removal of this image.
    return *images_[static_cast<std::size_t>(index)];
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
    if (!canvas || index < 0 || index >= Count())
        return;
    TBitmap bitmap;
    QImage image = Pixels(index);
    if (!enabled)
        image =
            image.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    if (!enabled) {
        // Keep the transparency of the original.
        const QImage& original = Pixels(index);
        // Grayscale8 has no alpha, so the way back to ARGB32 made the pixels opaque.
        for (int row = 0; row < image.height(); ++row) {
            auto* d = reinterpret_cast<QRgb*>(image.scanLine(row));
            const auto* s = reinterpret_cast<const QRgb*>(original.constScanLine(row));
            for (int col = 0; col < image.width(); ++col)
                d[col] = (d[col] & 0xFFFFFF) | (s[col] & 0xFF000000u);
        }
    }
    vcl::detail::SetImage(bitmap, image);
    canvas->Draw(x, y, &bitmap);
}

void TImageList::GetBitmap(int index, TBitmap* bitmap) {
    if (!bitmap || index < 0 || index >= Count())
        return;
    QImage out(width_, height_, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, Pixels(index));
    p.end();
    vcl::detail::SetImage(*bitmap, out);
}
