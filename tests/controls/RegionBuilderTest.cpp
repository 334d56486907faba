// The run builder: runs per row, row order from the top of the picture, the
// tolerance, the batches of at most 1000 rectangles, and failures.

#include "controls/RegionBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

struct Rectangle {
    std::int32_t l, t, r, b;
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// Records every batch and keeps count of the regions still alive.
struct Recorder {
    struct Batch {
        std::uint32_t count;
        DWORD size;
        std::vector<Rectangle> rects;
    };
    std::vector<Batch> batches;
    int alive = 0;
    int failAt = -1; // batch index the platform refuses
    RegionCalls calls;

    Recorder() {
        calls.create = [this](const void* x, DWORD size, const RGNDATA* data) -> HRGN {
            Batch b{data->rdh.nCount, size, {}};
            b.rects.resize(b.count);
            std::memcpy(b.rects.data(), reinterpret_cast<const char*>(data) + 32, 16 * b.count);
            batches.push_back(b);
            if (static_cast<int>(batches.size()) - 1 == failAt)
                return nullptr;
            HRGN h = ExtCreateRegion(x, size, data);
            alive += h ? 1 : 0;
            return h;
        };
        calls.remove = [this](HGDIOBJ h) {
            --alive;
            return DeleteObject(h);
        };
    }
};

// A 24-bit bottom-up picture filled by colour(x, y) with y counted from the
// top of the picture.
TDibSection Dib(int w, int h, const std::function<COLORREF(int, int)>& colour) {
    TDibSection dib(w, h, 24);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = dib.Bits() + static_cast<std::size_t>(h - 1 - y) * dib.RowBytes();
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colour(x, y);
            row[3 * x] = static_cast<std::uint8_t>(GetBValue(c));
            row[3 * x + 1] = static_cast<std::uint8_t>(GetGValue(c));
            row[3 * x + 2] = static_cast<std::uint8_t>(GetRValue(c));
        }
    }
    return dib;
}

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kInk = RGB(10, 20, 30);

} // namespace

TEST(RegionBuilder, HalfKeyPictureGivesOneRunPerRow) {
    Recorder rec;
    TDibSection dib = Dib(10, 10, [](int x, int) { return x < 5 ? kKey : kInk; });
    HRGN region = CreateRegionFromDIB(&dib, kKey, 0, rec.calls);
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(rec.batches.size(), 1u);
    EXPECT_EQ(rec.batches[0].size, 32u + 16u * 10u);
    ASSERT_EQ(rec.batches[0].rects.size(), 10u);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(rec.batches[0].rects[y], (Rectangle{5, y, 10, y + 1}));
    EXPECT_TRUE(PtInRegion(region, 7, 3));
    EXPECT_FALSE(PtInRegion(region, 2, 3));
    DeleteObject(region);
}

TEST(RegionBuilder, TopPictureRowIsTheLastMemoryRow) {
    Recorder rec;
    // Only the top row of the picture is opaque: it lies last in memory.
    TDibSection dib = Dib(4, 3, [](int x, int y) { return y == 0 && x >= 1 ? kInk : kKey; });
    const std::uint8_t* lastMemoryRow = dib.Bits() + 2 * dib.RowBytes();
    ASSERT_EQ(lastMemoryRow[3], GetBValue(kInk));
    HRGN region = CreateRegionFromDIB(&dib, kKey, 0, rec.calls);
    ASSERT_EQ(rec.batches.size(), 1u);
    EXPECT_EQ(rec.batches[0].rects, (std::vector<Rectangle>{{1, 0, 4, 1}}));
    DeleteObject(region);

    // A negative (top-down) height is read bottom-up all the same.
    TDibSection topDown(4, -3, 24);
    std::memcpy(topDown.Bits(), dib.Bits(), 3 * static_cast<std::size_t>(dib.RowBytes()));
    Recorder again;
    region = CreateRegionFromDIB(&topDown, kKey, 0, again.calls);
    EXPECT_EQ(again.batches.at(0).rects, (std::vector<Rectangle>{{1, 0, 4, 1}}));
    DeleteObject(region);
}

TEST(RegionBuilder, ToleranceIsEuclideanDistanceInclusive) {
    const COLORREF key = RGB(100, 100, 100);
    struct Case {
        COLORREF pixel;
        int tolerance;
        bool opaque;
    } cases[] = {
        {RGB(101, 100, 100), 0, true},    {RGB(101, 100, 100), 1, false},
        {RGB(100, 100, 99), 0, true},     {RGB(100, 100, 100), 0, false},
        {RGB(102, 102, 102), 3, true},    {RGB(102, 102, 102), 4, false},
        {RGB(255, 100, 100), 155, false}, {RGB(255, 100, 100), 154, true},
        {RGB(0, 0, 0), 255, false},       {RGB(255, 255, 255), 255, true},
    };
    for (const Case& c : cases) {
        TDibSection dib = Dib(1, 1, [&](int, int) { return c.pixel; });
        HRGN region = CreateRegionFromDIB(&dib, key, c.tolerance);
        EXPECT_EQ(region != nullptr, c.opaque)
            << std::hex << c.pixel << " tolerance " << std::dec << c.tolerance;
        if (region)
            DeleteObject(region);
    }
}

TEST(RegionBuilder, BatchesHoldAtMostAThousandRectangles) {
    // Every other pixel opaque: 1000 runs in a 2000 x 1 picture.
    auto alternate = [](int x, int) { return x % 2 == 0 ? kInk : kKey; };
    Recorder exact;
    TDibSection thousand = Dib(2000, 1, alternate);
    HRGN region = CreateRegionFromDIB(&thousand, kKey, 0, exact.calls);
    ASSERT_EQ(exact.batches.size(), 1u);
    EXPECT_EQ(exact.batches[0].count, 1000u);
    DeleteObject(region);

    Recorder over;
    TDibSection more = Dib(2001, 1, alternate);
    region = CreateRegionFromDIB(&more, kKey, 0, over.calls);
    ASSERT_EQ(over.batches.size(), 2u);
    EXPECT_EQ(over.batches[1].count, 1u);
    EXPECT_EQ(over.batches[1].size, 32u + 16u * 1000u);
    EXPECT_EQ(over.batches[1].rects[0], (Rectangle{2000, 0, 2001, 1}));
    // Merged by OR, the later batch released.
    EXPECT_TRUE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 2000, 0));
    EXPECT_FALSE(PtInRegion(region, 1999, 0));
    EXPECT_EQ(over.alive, 1);
    DeleteObject(region);
}

TEST(RegionBuilder, FailuresReleaseEverything) {
    // No opaque pixel: no region and no platform call.
    Recorder none;
    TDibSection allKey = Dib(5, 5, [](int, int) { return kKey; });
    EXPECT_EQ(CreateRegionFromDIB(&allKey, kKey, 0, none.calls), nullptr);
    EXPECT_TRUE(none.batches.empty());

    // A refused batch: the standard runtime error, the partial result freed.
    Recorder refused;
    refused.failAt = 1;
    TDibSection many = Dib(2001, 1, [](int x, int) { return x % 2 == 0 ? kInk : kKey; });
    try {
        CreateRegionFromDIB(&many, kKey, 0, refused.calls);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "!hBatchRgn");
    }
    EXPECT_EQ(refused.batches.size(), 2u);
    EXPECT_EQ(refused.alive, 0);
}
