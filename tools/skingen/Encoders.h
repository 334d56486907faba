#pragma once
// Picture files: 24-bit bitmaps, PNG and JPEG, byte for byte reproducible.

#include <QImage>

#include <cstdint>
#include <vector>

namespace skingen {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed 24-bit Windows bitmap, rows bottom-up and padded to 4 bytes.
Bytes EncodeBmp24(const QImage& image);
// PNG with an alpha channel when the image has one.
Bytes EncodePng(const QImage& image);
// Baseline JPEG without chroma subsampling, so thin lines keep their colour.
Bytes EncodeJpeg(const QImage& image, int quality);

} // namespace skingen
