#pragma once
// Window regions. A window's region clips both its painting and its
// hit-testing (the widget mask): outside the region the parent shows through
// and the mouse reaches whatever lies below.

#include "vcl/Messages.h"
#include "vcl/Types.h"

#include <cstddef>
#include <cstdint>

// The Win32 region-data record: a 32-byte header followed by 16-byte
// rectangles, all fields 32-bit little-endian.
struct RGNDATAHEADER {
    std::uint32_t dwSize;
    std::uint32_t iType;
    std::uint32_t nCount;
    std::uint32_t nRgnSize;
    std::int32_t rcBound[4];
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
static_assert(sizeof(RGNDATAHEADER) == 32);
static_assert(offsetof(RGNDATAHEADER, nCount) == 8);
static_assert(offsetof(RGNDATAHEADER, rcBound) == 16);
static_assert(offsetof(RGNDATA, Buffer) == 32);
constexpr std::uint32_t RDH_RECTANGLES = 1;

// CombineRgn modes and results.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
// Builds a region from `count` bytes of region data (the transform must be
// null). Null when the data is malformed: a header size other than 32, a type
// other than rectangles, or more rectangles than the bytes hold.
HRGN ExtCreateRegion(const void* transform, DWORD count, const RGNDATA* data);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
// Frees a region (the only GDI object the stand-in hands out).
BOOL DeleteObject(HGDIOBJ object);
// Gives the window the region (null: the whole window again). On success the
// window owns the region; answers 0 on failure, when the caller keeps it.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
