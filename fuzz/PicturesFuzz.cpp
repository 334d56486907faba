// Picture files as the class library decodes them: the same bytes go to the
// JPEG decoder and to the bitmap loader (BMP and PNG). Damaged data may only
// raise EInvalidGraphic; a picture that loads has a size within the caps.

#include "vcl/Graphics.h"
#include "vcl/Jpeg.h"

#include <cstdio>
#include <cstdlib>

namespace {

void CheckSize(const TGraphic& picture) {
    if (picture.Width() <= 0 || picture.Height() <= 0 || picture.Width() > vcl::kMaxPictureSide ||
        picture.Height() > vcl::kMaxPictureSide ||
        static_cast<long long>(picture.Width()) * picture.Height() > vcl::kMaxPicturePixels) {
        std::fprintf(stderr, "loaded picture of %dx%d pixels\n", picture.Width(), picture.Height());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        TJPEGImage jpeg;
        jpeg.LoadFromMemory(data, size);
        CheckSize(jpeg);
        CheckSize(*jpeg.Clone());
    } catch (const EInvalidGraphic&) {
    }
    try {
        TBitmap bitmap;
        bitmap.LoadFromMemory(data, size);
        CheckSize(bitmap);
        bitmap.SetPixelFormat(pf1bit);
        CheckSize(bitmap);
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
