/*
 * Plain value types and constants shared by the visual controls: integer geometry, packed colours,
 * mouse and shift state, cursors and dialog results. Nearly all of it is inline or constexpr and
 * keeps no state; IntersectRect, ColorToRGB and GetSysColor are only declared here. A TColor holds
 * either a literal colour or the name of a system colour, so it goes through ColorToRGB before the
 * channel getters can split it. Rectangles are stored as given, without sorting their edges, and
 * IsEmpty is the test for one that covers nothing.
 */
#pragma once
// Geometry, colours and input-state types of the visual class library.
// Rectangles follow the Win32 convention: right and bottom are exclusive.

#include <cstdint>

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Negative when the edges are swapped: Rect(10, 0, 4, 5) has width -6, and IsEmpty answers
    // true for it.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // Bounds(0, 0, 10, 10) contains (9, 9) but not (10, 9), so two rectangles side by side never
    // both claim a point on their common edge. An empty rectangle contains nothing.
    bool Contains(const TPoint& p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    TPoint TopLeft() const { return {left, top}; }
    // One past the last covered point in both directions; Contains answers false for it.
    TPoint BottomRight() const { return {right, bottom}; }
    void Offset(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Moves both opposite edges, so the size changes by twice the argument: Bounds(10, 10, 20, 20)
    // inflated by (2, 3) becomes (8, 7, 32, 33), 24 wide and 26 high. Negative amounts shrink, and
    // shrinking by more than half the size swaps the edges instead of stopping at zero.
    void Inflate(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};
using RECT = TRect;
using POINT = TPoint;

inline TRect Rect(int left, int top, int right, int bottom) {
    return {left, top, right, bottom};
}
// Takes a size where Rect takes edges: Bounds(10, 10, 20, 20) equals Rect(10, 10, 30, 30).
inline TRect Bounds(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
}
inline TPoint Point(int x, int y) {
    return {x, y};
}
// Both rectangles intersected; an empty result is (0,0,0,0) and answers false.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b);
inline void OffsetRect(TRect& r, int dx, int dy) {
    r.Offset(dx, dy);
}
inline void InflateRect(TRect& r, int dx, int dy) {
    r.Inflate(dx, dy);
}

// Colours are 0x00BBGGRR; values 0x800000nn name system colours (see
// ColorToRGB), which resolve through one fixed table.
using TColor = std::int32_t;
using COLORREF = std::uint32_t;

// System colours have the top bit set, beyond the positive range of TColor; the cast keeps the
// bits, so clWindow and its like are negative numbers.
constexpr TColor ColorConst(std::uint32_t value) {
    return static_cast<TColor>(value);
}
// Red sits in the lowest byte: RGB(255, 128, 0) is 0x000080FF. Each channel is masked, not
// clamped, so 256 wraps to 0.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// The three getters expect a resolved colour; clBtnFace (0x8000000F) passed in directly would read
// as red 15, green 0, blue 0.
constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
// clNone and clDefault lie above 0x00FFFFFF but lack the top bit, so they equal neither a result
// of RGB nor a system colour below.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clScrollBar = ColorConst(0x80000000);
constexpr TColor clBackground = ColorConst(0x80000001);
constexpr TColor clActiveCaption = ColorConst(0x80000002);
constexpr TColor clInactiveCaption = ColorConst(0x80000003);
constexpr TColor clMenu = ColorConst(0x80000004);
constexpr TColor clWindow = ColorConst(0x80000005);
constexpr TColor clWindowFrame = ColorConst(0x80000006);
constexpr TColor clMenuText = ColorConst(0x80000007);
constexpr TColor clWindowText = ColorConst(0x80000008);
constexpr TColor clCaptionText = ColorConst(0x80000009);
constexpr TColor clActiveBorder = ColorConst(0x8000000A);
constexpr TColor clInactiveBorder = ColorConst(0x8000000B);
constexpr TColor clAppWorkSpace = ColorConst(0x8000000C);
constexpr TColor clHighlight = ColorConst(0x8000000D);
constexpr TColor clHighlightText = ColorConst(0x8000000E);
constexpr TColor clBtnFace = ColorConst(0x8000000F);
constexpr TColor clBtnShadow = ColorConst(0x80000010);
constexpr TColor clGrayText = ColorConst(0x80000011);
constexpr TColor clBtnText = ColorConst(0x80000012);
constexpr TColor clInactiveCaptionText = ColorConst(0x80000013);
constexpr TColor clBtnHighlight = ColorConst(0x80000014);
constexpr TColor cl3DDkShadow = ColorConst(0x80000015);
constexpr TColor cl3DLight = ColorConst(0x80000016);
constexpr TColor clInfoText = ColorConst(0x80000017);
constexpr TColor clInfoBk = ColorConst(0x80000018);

// The 0x00BBGGRR value of a colour; system colours come from the fixed table,
// an unknown system index gives black.
COLORREF ColorToRGB(TColor color);
// The fixed table behind the system colours (index 0 to 30).
COLORREF GetSysColor(int index);

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The class library's shift-state set.
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
struct TShiftState {
    unsigned bits = 0;
    TShiftState() = default;
    // Deliberately usable as an implicit conversion: a flag or a combined mask can stand where a
    // state is expected, and ssShift | ssCtrl gives bits 5.
    TShiftState(unsigned b) : bits(b) {}
    bool Contains(TShiftStateFlag f) const { return (bits & f) != 0; }
    TShiftState& operator<<(TShiftStateFlag f) {
        bits |= f;
        return *this;
    }
    // Clearing a flag that is not set changes nothing. Both operators return the state itself, so
    // they chain: TShiftState() << ssShift << ssLeft holds 9.
    TShiftState& operator>>(TShiftStateFlag f) {
        bits &= ~static_cast<unsigned>(f);
        return *this;
    }
    friend bool operator==(const TShiftState&, const TShiftState&) = default;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

using TCursor = int;
// ToQtCursor shows the arrow for crDefault, crArrow and any number it does not list.
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crHandPoint = -21;

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
