#pragma once
// JPEG pictures, decoded with libjpeg. A damaged picture, or one larger than
// the picture-size cap (checked from the header before anything is
// allocated), raises EInvalidGraphic; the decoder never ends the process.

#include "vcl/Graphics.h"

#include <cstddef>
#include <cstdint>

namespace vcl {
// The largest picture the class library decodes: each side and the total.
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 16LL * 1024 * 1024;
// A progressive picture needs about ten scans; a file that repeats one scan
// thousands of times would keep the decoder busy for minutes.
constexpr int kMaxJpegScans = 100;
// The largest picture file read into memory.
constexpr long long kMaxPictureFileBytes = 64LL * 1024 * 1024;
} // namespace vcl

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;

    int Width() const override;
    int Height() const override;
    void LoadFromFile(const AnsiString& fileName) override;
    void LoadFromMemory(const std::uint8_t* data, std::size_t size);
    std::unique_ptr<TGraphic> Clone() const override;

private:
    const vcl::detail::ImageData& Pixels() const override;
    std::unique_ptr<vcl::detail::ImageData> image_;
};
