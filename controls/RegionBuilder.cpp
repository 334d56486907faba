// The run builder behind the shaped buttons.

#include "controls/RegionBuilder.h"

#include "vcl/Graphics.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <utility>

// Builds a window region from a picture by leaving out the pixels close to a key colour.
// FromBitmap copies the picture into a bottom-up 24-bit pixel block, which CreateRegionFromDIB
// reads through GetObject. Each row is cut into runs of opaque pixels, each run becomes a
// rectangle one pixel high, and the rectangles go in batches to the region calls, which are joined
// into one region. The caller owns the returned region.
TDibSection::TDibSection(int width, int height, int bitsPixel)
    : width_(std::max(0, width)), height_(height), bitsPixel_(bitsPixel),
      rowBytes_(((width_ * bitsPixel + 31) & ~31) / 8) {
    // Rows are padded to four bytes: 5 pixels of 24 bits need 15 bytes and take 16. A negative
    // height is kept as given but counts by its absolute value here.
    bits_.assign(static_cast<std::size_t>(rowBytes_) *
                     static_cast<std::size_t>(height < 0 ? -height : height),
                 0);
}

int TDibSection::GetObject(int size, BITMAP* out) const {
    if (!out || size != static_cast<int>(sizeof(BITMAP)))
        return 0;
    out->bmType = 0;
    out->bmWidth = width_;
    out->bmHeight = height_;
    out->bmWidthBytes = rowBytes_;
    out->bmPlanes = 1;
    out->bmBitsPixel = static_cast<std::uint16_t>(bitsPixel_);
    // The pointer leads into this object's own storage, so it must not be used after the object is
    // gone.
    out->bmBits = bits_.empty() ? nullptr : const_cast<std::uint8_t*>(bits_.data());
    return size;
}

std::unique_ptr<TDibSection> TDibSection::FromBitmap(const TBitmap& picture) {
    TBitmap copy;
    copy.SetPixelFormat(pf24bit);
    copy.Assign(&picture);
    const int w = copy.Width();
    const int h = copy.Height();
    auto dib = std::make_unique<TDibSection>(w, h, 24);
    for (int y = 0; y < h; ++y) {
        // Picture row y is memory row h - 1 - y.
        std::memcpy(dib->Bits() + static_cast<std::size_t>(h - 1 - y) * dib->RowBytes(),
                    copy.ScanLine(y), static_cast<std::size_t>(w) * 3);
    }
    return dib;
}

namespace {

// A region handle released on every path unless handed on.
class RegionHolder {
public:
    // Keeps a reference to the calls, which must therefore outlive the holder.
    explicit RegionHolder(const RegionCalls& calls) : calls_(calls) {}
    ~RegionHolder() {
        if (region_)
            calls_.remove(region_);
    }
    RegionHolder(const RegionHolder&) = delete;
    RegionHolder& operator=(const RegionHolder&) = delete;
    HRGN Get() const { return region_; }
    void Reset(HRGN region) {
        if (region_)
            calls_.remove(region_);
        region_ = region;
    }
    // Leaves the holder empty, so its destructor does not delete the region handed on.
    HRGN Release() { return std::exchange(region_, nullptr); }

private:
    const RegionCalls& calls_;
    HRGN region_ = nullptr;
};

// The runs are copied as raw bytes behind the region header, so the layout must equal four 32-bit
// rectangle fields.
struct RunRect {
    std::int32_t left, top, right, bottom;
};
static_assert(sizeof(RunRect) == 16);

} // namespace

HRGN CreateRegionFromDIB(TDibSection* dib, COLORREF key, int tolerance, const RegionCalls& calls) {
    BITMAP bmp{};
    [[maybe_unused]] const int size = dib ? dib->GetObject(sizeof(BITMAP), &bmp) : 0;
    assert(size == sizeof(BITMAP));
    assert(bmp.bmBitsPixel == 24);
    assert(bmp.bmBits != NULL);
    // Where asserts are compiled out, an unusable source ends here with a null result.
    if (size != sizeof(BITMAP) || bmp.bmBitsPixel != 24 || bmp.bmBits == nullptr)
        return nullptr;

    const int w = bmp.bmWidth;
    const int h = bmp.bmHeight < 0 ? -bmp.bmHeight : bmp.bmHeight;
    const int stride = ((w * 24 + 31) & ~31) / 8;
    const auto* bits = static_cast<const std::uint8_t*>(bmp.bmBits);
    const int kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
    // Distances are compared squared, which avoids a root. With tolerance 10 the limit is 100: a
    // pixel off by 6 and 8 in two channels reaches exactly 100 and still counts as transparent.
    // Tolerance 0 drops just the exact key colour.
    const long t2 = static_cast<long>(tolerance) * tolerance;
    auto opaque = [&](const std::uint8_t* px) {
        // The bytes of a 24-bit pixel lie in the order blue, green, red.
        const long db = px[0] - kb, dg = px[1] - kg, dr = px[2] - kr;
        return dr * dr + dg * dg + db * db > t2;
    };
    auto row = [&](int y) { return bits + static_cast<std::size_t>(h - 1 - y) * stride; };

    // First pass: count, so that the rectangles are allocated once.
    std::size_t count = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* line = row(y);
        bool inside = false;
        for (int x = 0; x < w; ++x) {
            const bool o = opaque(line + 3 * x);
            // Counts a run at its first pixel. A row of key, opaque, opaque, key, opaque gives 2,
            // and a run does not continue into the next row.
            if (o && !inside)
                ++count;
            inside = o;
        }
    }
    // A picture made up entirely of key colour gives null too, so the caller cannot tell it from
    // an unusable source.
    if (count == 0)
        return nullptr;

    std::vector<RunRect> runs;
    runs.reserve(count);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* line = row(y);
        int x = 0;
        while (x < w) {
            if (!opaque(line + 3 * x)) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < w && opaque(line + 3 * x))
                ++x;
            // Right and bottom are exclusive: opaque pixels 1 and 2 of row 5 become (1, 5, 3, 6).
            runs.push_back({x0, y, x, y + 1});
        }
    }

    // One buffer, sized for the largest batch, serves all batches.
    const std::size_t n = std::min(count, kRegionBatch);
    const std::size_t bufferSize = sizeof(RGNDATAHEADER) + sizeof(RunRect) * n;
    std::vector<std::uint8_t> buffer(bufferSize, 0);
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;

    RegionHolder result(calls);
    for (std::size_t done = 0; done < runs.size();) {
        const std::size_t take = std::min(n, runs.size() - done);
        // The count limits what is read: after a shorter last batch the buffer still holds
        // rectangles of the batch before.
        header.nCount = static_cast<std::uint32_t>(take);
        std::memcpy(buffer.data(), &header, sizeof header);
        std::memcpy(buffer.data() + sizeof header, runs.data() + done, sizeof(RunRect) * take);
        // The size passed is the whole buffer, also for a shorter last batch.
        HRGN batch = calls.create(nullptr, static_cast<DWORD>(bufferSize),
                                  reinterpret_cast<const RGNDATA*>(buffer.data()));
        // When this raises, the holder deletes what was joined so far.
        if (!batch)
            throw std::runtime_error("!hBatchRgn");
        if (!result.Get()) {
            result.Reset(batch);
        } else {
            // Combining copies the batch into the result, so the batch handle is still ours to
            // delete. The first batch is not copied but becomes the result itself.
            calls.combine(result.Get(), result.Get(), batch, RGN_OR);
            calls.remove(batch);
        }
        done += take;
    }
    return result.Release();
}
