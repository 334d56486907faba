// Regions over QRegion; a window's region becomes its widget's mask.

#include "vcl/Regions.h"
#include "vcl/WidgetHost.h"

#include "vcl/Controls.h"
#include "vcl/QtBridge.h"

#include <QRegion>
#include <QWidget>

#include <cstring>
#include <mutex>
#include <set>

namespace {

// Keeps regions as heap objects whose addresses serve as HRGN handles. Make enters each address in
// a mutex-guarded set, Get answers a pointer only while its handle is in that set, and
// DeleteObject takes it out before freeing it. CombineRgn writes into an existing destination
// region, while SetWindowRgn turns a region into the widget's mask and then frees it.
struct Region {
    QRegion area;
};

// Regions handed out and not yet freed, so a stale handle is refused.
std::set<Region*>& LiveRegions() {
    // Allocated once and never destroyed, so handles can still be looked up while other static
    // objects are torn down.
    static auto* live = new std::set<Region*>;
    return *live;
}
std::mutex& RegionsMutex() {
    static auto* m = new std::mutex;
    return *m;
}

HRGN Make(QRegion area) {
    auto* r = new Region{std::move(area)};
    std::lock_guard lock(RegionsMutex());
    LiveRegions().insert(r);
    return reinterpret_cast<HRGN>(r);
}

// Null and stale handles give nullptr: the address is only compared with the set's entries, not
// dereferenced.
Region* Get(HRGN h) {
    auto* r = reinterpret_cast<Region*>(h);
    std::lock_guard lock(RegionsMutex());
    return LiveRegions().count(r) ? r : nullptr;
}

int Kind(const QRegion& area) {
    if (area.isEmpty())
        return NULLREGION;
    return area.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return Make(QRegion(vcl::detail::ToQRect(Rect(left, top, right, bottom)).normalized()));
}

HRGN ExtCreateRegion(const void* transform, DWORD count, const RGNDATA* data) {
    if (transform || !data || count < sizeof(RGNDATAHEADER))
        return nullptr;
    RGNDATAHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES)
        return nullptr;
    // Dividing avoids the overflow that 16 * nCount could cause. With count 70, 38 bytes follow
    // the header, so room is 2 and an nCount of 3 is refused.
    const std::size_t room = (count - sizeof(RGNDATAHEADER)) / 16;
    if (header.nCount > room)
        return nullptr;
    QRegion area;
    const auto* bytes = reinterpret_cast<const char*>(data) + sizeof(RGNDATAHEADER);
    for (std::uint32_t i = 0; i < header.nCount; ++i) {
        std::int32_t r[4];
        std::memcpy(r, bytes + 16 * i, sizeof r);
        // Empty and inverted rectangles add nothing. Right and bottom are exclusive: 2, 3, 10, 8
        // gives a rectangle 8 wide and 5 high.
        if (r[2] > r[0] && r[3] > r[1])
            area += QRect(r[0], r[1], r[2] - r[0], r[3] - r[1]);
    }
    return Make(std::move(area));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    Region* d = Get(dest);
    Region* a = Get(src1);
    // RGN_COPY ignores src2, so the first source stands in for it in the null test. The
    // destination may also be a source, since each operation builds its result before the
    // assignment.
    Region* b = mode == RGN_COPY ? a : Get(src2);
    if (!d || !a || !b)
        return ERROR;
    switch (mode) {
    case RGN_AND:
        d->area = a->area.intersected(b->area);
        break;
    case RGN_OR:
        d->area = a->area.united(b->area);
        break;
    case RGN_XOR:
        d->area = a->area.xored(b->area);
        break;
    case RGN_DIFF:
        d->area = a->area.subtracted(b->area);
        break;
    case RGN_COPY:
        d->area = a->area;
        break;
    default:
        return ERROR;
    }
    return Kind(d->area);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    Region* r = Get(region);
    return r && r->area.contains(QPoint(x, y)) ? TRUE : FALSE;
}

BOOL DeleteObject(HGDIOBJ object) {
    auto* r = static_cast<Region*>(object);
    {
        std::lock_guard lock(RegionsMutex());
        if (!LiveRegions().erase(r))
            return FALSE;
    }
    delete r;
    return TRUE;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
    TWinControl* control = FindControl(window);
    QWidget* w = control ? vcl::detail::WidgetOf(control) : nullptr;
    if (!w)
        return 0;
    if (!region) {
        w->clearMask();
    } else {
        Region* r = Get(region);
        if (!r)
            return 0;
        // An empty mask would mean "no mask" to Qt; an empty region hides
        // the whole window, so it becomes a mask outside the window.
        w->setMask(r->area.isEmpty() ? QRegion(-1, -1, 1, 1) : r->area);
        // The mask holds its own QRegion by now, so the handle is freed here and the caller must
        // not use it after success.
        DeleteObject(region);
    }
    if (redraw)
        w->update();
    // Done even without redraw, because a new mask can uncover parts of the parent.
    if (w->parentWidget())
        w->parentWidget()->update(w->geometry());
    return 1;
}
