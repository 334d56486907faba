#pragma once
// Drawing: fonts, pens, brushes, canvases, pictures.
//
// Drawing follows the Win32 conventions the system's code is written for: a
// rectangle, a filled area or a line leaves out its right and bottom pixel
// (LineTo does not draw its end point), colours are 0x00BBGGRR, and text is
// laid out by one DrawText with the Win32 flags, whose ellipsis is three
// periods.

#include "vcl/Component.h"
#include "vcl/Exceptions.h"
#include "vcl/Messages.h"
#include "vcl/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCanvas;

namespace vcl::detail {
struct DeviceContext;
// The pixels of a picture, known only inside the class library.
struct ImageData;
class PictureAccess;
} // namespace vcl::detail

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Font.Height negative is the character height in pixels, positive the cell
// height; Size is in points at 96 pixels per inch.
class TFont {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);

    const AnsiString& Name() const { return name_; }
    void SetName(const AnsiString& name);
    int Height() const { return height_; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch pitch);
    void Assign(const TFont& other) { *this = other; }
    bool SameAs(const TFont& other) const;

    // Called after every change (not copied by assignment).
    std::function<void()> OnChange;

private:
    void Changed();

    AnsiString name_ = "Tahoma";
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    TFontPitch pitch_ = fpDefault;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TPenMode { pmCopy, pmNot, pmXor };
class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    int Width() const { return width_; }
    void SetWidth(int w) { width_ = w < 1 ? 1 : w; }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle s) { style_ = s; }
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode m) { mode_ = m; }

private:
    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear };
class TBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor c) {
        color_ = c;
        if (style_ == bsClear)
            style_ = bsSolid;
    }
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle s) { style_ = s; }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

class TGraphic;
class TBitmap;

// Win32 raster operations understood by BitBlt and CopyRect.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
// Where the monochrome source is black the brush is painted, elsewhere the
// destination stays (with text colour white and background colour black).
constexpr DWORD ROP_DSPDxax = 0x00E20746;
using TCopyMode = DWORD;
constexpr TCopyMode cmSrcCopy = SRCCOPY;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// A drawing surface. A control's canvas is bound to the control's drawing
// context while it paints (outside painting it only measures); a bitmap's
// canvas draws into the bitmap.
class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont* Font() { return &font_; }
    void SetFont(const TFont& font) { font_ = font; }
    TPen* Pen() { return &pen_; }
    TBrush* Brush() { return &brush_; }
    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }

    // The drawing context with this canvas's font, pen and brush selected;
    // null when the canvas is not bound.
    HDC Handle();
    // Binds the canvas to a context (the owner-drawn button binds to the one
    // its draw request brings); null unbinds.
    void SetHandle(HDC dc);
    bool HandleAllocated() const;

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(const std::vector<TPoint>& points);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r);
    void DrawFocusRect(const TRect& r);
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& r, TGraphic* graphic);
    // Copies part of a bitmap-backed canvas using CopyMode.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& src);
    void TextOut(int x, int y, const AnsiString& text);
    void TextRect(const TRect& r, int x, int y, const AnsiString& text);
    int TextWidth(const AnsiString& text);
    int TextHeight(const AnsiString& text);
    TSize TextExtent(const AnsiString& text);
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    void Lock() {}
    void Unlock() {}

protected:
    // Bitmap canvases create their context on demand.
    virtual vcl::detail::DeviceContext* RequireContext();
    vcl::detail::DeviceContext* BoundContext() const { return dc_; }
    void Bind(vcl::detail::DeviceContext* dc) { dc_ = dc; }

private:
    void SelectState();
    struct Selected {
        vcl::detail::DeviceContext* dc = nullptr;
        bool valid = false;
        TFont font;
        TPen pen;
        TBrush brush;
    };

    TFont font_;
    TPen pen_;
    TBrush brush_;
    TPoint penPos_;
    TCopyMode copyMode_ = cmSrcCopy;
    vcl::detail::DeviceContext* dc_ = nullptr;
    std::unique_ptr<vcl::detail::DeviceContext> measuring_;
    std::unique_ptr<Selected> lastSelected_;
};

// Frame3D of the class library: Width rings of top/left in topColor and
// bottom/right in bottomColor; rect shrinks by Width on every side.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// Win32 text drawing on a context. Flags:
constexpr UINT DT_TOP = 0x0;
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_EXPANDTABS = 0x40;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;
constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
constexpr UINT DT_END_ELLIPSIS = 0x8000;
constexpr UINT DT_RTLREADING = 0x20000;
constexpr UINT DT_WORD_ELLIPSIS = 0x40000;
// Draws (or with DT_CALCRECT measures into rect) text with the context's font
// and text colour; returns the height of the text.
int DrawText(HDC dc, const AnsiString& text, TRect& rect, UINT format);
int DrawText(HDC dc, const char* text, int length, TRect* rect, UINT format);
int SetBkMode(HDC dc, int mode);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
// Block transfer between contexts; the operations listed above.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);

// The text DrawText shows in a line of maxWidth pixels with the ellipsis mode
// (DT_END_ELLIPSIS, DT_WORD_ELLIPSIS or DT_PATH_ELLIPSIS); exposed for tests
// and measuring.
AnsiString EllipsizeText(HDC dc, const AnsiString& text, int maxWidth, UINT mode);

// A picture of some format.
class TGraphic : public TObject {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual void LoadFromFile(const AnsiString& fileName) = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

private:
    friend class vcl::detail::PictureAccess;
    // The picture's pixels (for drawing); null pixels when empty.
    virtual const vcl::detail::ImageData& Pixels() const = 0;
};

enum TPixelFormat { pfDevice, pf1bit, pf24bit, pf32bit };

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const override;
    int Height() const override;
    void SetWidth(int w) { SetSize(w, Height()); }
    void SetHeight(int h) { SetSize(Width(), h); }
    void SetSize(int w, int h);
    TPixelFormat PixelFormat() const { return format_; }
    void SetPixelFormat(TPixelFormat format);
    // A monochrome bitmap keeps white as white and turns every other colour
    // black when drawing into it ends.
    bool Monochrome() const { return format_ == pf1bit; }
    void SetMonochrome(bool mono) { SetPixelFormat(mono ? pf1bit : pfDevice); }

    TCanvas* Canvas();
    // Row y of a pf24bit (blue, green, red bytes; rows padded to 4 bytes) or
    // pf32bit (blue, green, red, alpha) bitmap.
    std::uint8_t* ScanLine(int y);

    // BMP or PNG by content; EInvalidGraphic when it cannot be read.
    void LoadFromFile(const AnsiString& fileName) override;
    void LoadFromMemory(const std::uint8_t* data, std::size_t size);
    void SaveToFile(const AnsiString& fileName);
    void Assign(const TGraphic* source);
    void Dormant() {}
    std::unique_ptr<TGraphic> Clone() const override;

    // Ends drawing through the canvas so the pixels can be read.
    void FlushCanvas() const;

private:
    class BitmapCanvas;
    friend class BitmapCanvas;
    friend class vcl::detail::PictureAccess;
    const vcl::detail::ImageData& Pixels() const override;
    // Replaces the picture (any format; converted to this bitmap's format).
    void SetPixels(const vcl::detail::ImageData& image);
    void ApplyMonochrome() const;

    std::unique_ptr<vcl::detail::ImageData> image_;
    TPixelFormat format_ = pfDevice;
    std::unique_ptr<BitmapCanvas> canvas_;
};

// Holds one graphic of any format; loads by file extension.
class TPicture : public TObject {
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const;
    // Takes a copy of graphic (null clears).
    void SetGraphic(const TGraphic* graphic);
    // The class library's rule: a picture that holds another format is
    // replaced by an empty bitmap, which is returned.
    TBitmap* Bitmap();
    int Width() const;
    int Height() const;

    // The graphic is made by make when it is first asked for (make returns
    // null when it cannot); until then Width and Height are the given size.
    // A copy taken by Assign before that shares the one graphic made.
    using GraphicMaker = std::function<std::unique_ptr<TGraphic>()>;
    void SetDeferred(int width, int height, GraphicMaker make);
    // True while the graphic has not been made yet.
    bool Deferred() const { return pending_ != nullptr; }
    // ".bmp" and ".png" load as TBitmap, ".jpg" and ".jpeg" as TJPEGImage;
    // any other extension or damaged data raises EInvalidGraphic and leaves
    // the picture as it was.
    void LoadFromFile(const AnsiString& fileName);
    void Assign(const TPicture* source);
    // One of the system's message-box icons (IDI_HAND, IDI_QUESTION,
    // IDI_EXCLAMATION, IDI_ASTERISK) as a 32 x 32 bitmap.
    void LoadSystemIcon(int iconId);

    std::function<void()> OnChange;

private:
    struct Pending;
    void Changed();
    void Realize() const;
    mutable std::unique_ptr<TGraphic> graphic_;
    mutable std::shared_ptr<Pending> pending_;
};

constexpr int IDI_HAND = 32513;
constexpr int IDI_QUESTION = 32514;
constexpr int IDI_EXCLAMATION = 32515;
constexpr int IDI_ASTERISK = 32516;
