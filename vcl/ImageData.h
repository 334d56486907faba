#pragma once
// Internal: the pixels behind pictures, image lists and tray icons. The
// public headers name them only as the opaque vcl::detail::ImageData; the
// class library itself, and the tests and tools that must read or make
// pixels, reach them through the functions here.

#include "vcl/Graphics.h"
#include "vcl/ImgList.h"

#include <QImage>

#include <utility>

namespace vcl::detail {

// A picture's pixels: a QImage under a name the public headers can declare
// without Qt.
struct ImageData : QImage {
    ImageData() = default;
    explicit ImageData(QImage image) : QImage(std::move(image)) {}
    using QImage::operator=;
};

class PictureAccess {
public:
    static const ImageData& Pixels(const TGraphic& graphic) { return graphic.Pixels(); }
    static void SetPixels(TBitmap& bitmap, const QImage& image) {
        bitmap.SetPixels(ImageData(image));
    }
    static const ImageData& Pixels(const TImageList& list, int index) { return list.Pixels(index); }
};

// The picture as an image (for drawing); a null image when it is empty.
inline const ImageData& ImageOf(const TGraphic& graphic) {
    return PictureAccess::Pixels(graphic);
}

// Replaces the bitmap's picture (any format; converted to the bitmap's
// format).
inline void SetImage(TBitmap& bitmap, const QImage& image) {
    PictureAccess::SetPixels(bitmap, image);
}

// Image index of the list as drawn; a null image for an index outside it.
inline const ImageData& ImageOf(const TImageList& list, int index) {
    return PictureAccess::Pixels(list, index);
}

} // namespace vcl::detail
