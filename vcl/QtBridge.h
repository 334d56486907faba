#pragma once
// Internal to the visual class library: the meeting point of the class
// library's objects and Qt. Never included by system code.

#include "vcl/Graphics.h"
#include "vcl/Types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <exception>
#include <utility>

class TObject;

namespace vcl::detail {

// A drawing context: a painter (while painting) plus the objects selected
// into it. Without a painter it still measures text.
struct DeviceContext {
    QPainter* painter = nullptr;
    QImage* image = nullptr;         // the target when it is a bitmap
    const TBitmap* bitmap = nullptr; // owner of image, if any
    QFont font;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    TPen pen;
    TBrush brush;
};

inline HDC ToHDC(DeviceContext* dc) {
    return reinterpret_cast<HDC>(dc);
}
inline DeviceContext* FromHDC(HDC dc) {
    return reinterpret_cast<DeviceContext*>(dc);
}

QColor ToQColor(TColor color);
// Registers the fonts the program brings along, once, unless they were
// prepared while the Qt application started (TApplication::PrepareFonts).
// Registering starts the font database, so it waits until text is first
// measured or drawn, a bold font is first made (ToQFont must know the bold
// face's strikes), or the main window has been put up.
void RegisterApplicationFonts();
QFont ToQFont(const TFont& font);
inline QRect ToQRect(const TRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
inline TRect FromQRect(const QRect& r) {
    return Bounds(r.x(), r.y(), r.width(), r.height());
}
// 8-bit text to Qt and back. The program's text is UTF-8, but what comes
// from outside (an SSID, a settings value, a profile name) may hold bytes
// that are no UTF-8; they travel as characters of their own and come back
// as the same bytes, so FromQString(ToQString(s)) == s for every s.
QString ToQString(const AnsiString& s);
AnsiString FromQString(const QString& s);

// Runs call; an exception that escapes it is handed to the application's
// exception handling (logged, shown in the exception box) and goes no
// further, so none unwinds through Qt.
void HandleCurrentException(TObject* sender) noexcept;
template <class F> void Guard(TObject* sender, F&& call) noexcept {
    try {
        std::forward<F>(call)();
    } catch (...) {
        HandleCurrentException(sender);
    }
}

// Win32-exact primitives on a context (right and bottom pixel left out).
void FillSolid(DeviceContext& dc, const TRect& r, TColor color);
void DrawLine(DeviceContext& dc, TPoint from, TPoint to);

} // namespace vcl::detail
