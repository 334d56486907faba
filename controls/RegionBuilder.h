#pragma once
// Window shapes from pictures: a 24-bit device-independent bitmap becomes a
// region made of the horizontal runs of its opaque pixels, handed to the
// platform in batches of at most 1000 rectangles and merged with OR.

#include "vcl/Regions.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TBitmap;

// The plain description of a bitmap, as the platform reports it.
struct BITMAP {
    std::int32_t bmType;
    std::int32_t bmWidth;
    std::int32_t bmHeight;
    std::int32_t bmWidthBytes;
    std::uint16_t bmPlanes;
    std::uint16_t bmBitsPixel;
    void* bmBits;
};
static_assert(offsetof(BITMAP, bmWidthBytes) == 12);
static_assert(offsetof(BITMAP, bmBitsPixel) == 18);
static_assert(offsetof(BITMAP, bmBits) == 24);
static_assert(sizeof(BITMAP) == 32);

// A device-independent bitmap: rows of ((width * bits + 31) & ~31) / 8
// bytes, stored from the bottom of the picture up (blue, green, red for 24
// bits per pixel).
class TDibSection {
public:
    // height may be negative (a top-down description); the memory is read
    // bottom-up all the same.
    TDibSection(int width, int height, int bitsPixel);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowBytes() const { return rowBytes_; }
    std::uint8_t* Bits() { return bits_.empty() ? nullptr : bits_.data(); }
    // Fills *out (when size is sizeof(BITMAP)) and returns the bytes written.
    int GetObject(int size, BITMAP* out) const;

    // A 24-bit copy of a picture.
    static std::unique_ptr<TDibSection> FromBitmap(const TBitmap& picture);

private:
    int width_;
    int height_;
    int bitsPixel_;
    int rowBytes_;
    std::vector<std::uint8_t> bits_;
};

// The platform's region calls, replaceable so that a test can count and
// fail them.
struct RegionCalls {
    std::function<HRGN(const void*, DWORD, const RGNDATA*)> create = ExtCreateRegion;
    std::function<int(HRGN, HRGN, HRGN, int)> combine = CombineRgn;
    std::function<BOOL(HGDIOBJ)> remove = DeleteObject;
};

// The most rectangles one region call receives.
constexpr std::size_t kRegionBatch = 1000;

// The region of the pixels farther than `tolerance` (Euclidean, on the three
// channels) from `key` (0x00BBGGRR); null when no pixel is opaque. Raises
// std::runtime_error("!hBatchRgn") when the platform refuses a batch, with
// every region and buffer released.
HRGN CreateRegionFromDIB(TDibSection* dib, COLORREF key, int tolerance,
                         const RegionCalls& calls = RegionCalls());
