// DrawText with the Win32 flags the system uses: alignment, single line, word
// break, tab expansion, accelerator prefixes and the three ellipsis modes.
// The ellipsis is three periods, never the one-character ellipsis.

#include "vcl/Graphics.h"
#include "vcl/QtBridge.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

using vcl::detail::DeviceContext;

// Measures, breaks, shortens and paints text for a device context. Text is split into lines and
// stripped of its accelerator marks, then wrapped, then either measured for DT_CALCRECT or given
// its periods, placed and painted. That order matters: marks must be gone before a width is taken,
// and an underline is an index into the stripped text, so each later step has to shift or drop it.
// One Layout, built per call from the context's font, supplies the widths for all of these steps,
// which keeps wrapping, alignment and painting in agreement.
const QString kEllipsis = QStringLiteral("...");

// One displayed line: its text and the position of the accelerator character
// (-1 when none).
struct Line {
    QString text;
    int underline = -1;
};

// Font measurements and shortening for one call. Tab stops count from the start of the string
// being measured, not from the rectangle or an earlier line.
class Layout {
public:
    Layout(const QFont& font, bool expandTabs) : fm_(font), expandTabs_(expandTabs) {
        // A tab stop comes every eight average characters; the minimum of 1 keeps the divisions by
        // tabWidth_ from dividing by zero.
        tabWidth_ = std::max(1, fm_.averageCharWidth() * 8);
    }

    // Measuring shapes the text; a line is measured for its ellipsis, its
    // alignment and its background, so the last answer is kept.
    int Width(const QString& s) const {
        // An empty text matches before anything is measured, and measures 0.
        if (s == lastText_)
            return lastWidth_;
        lastText_ = s;
        lastWidth_ = MeasureWidth(s);
        return lastWidth_;
    }
    int LineHeight() const { return fm_.height(); }
    int Ascent() const { return fm_.ascent(); }
    int TabWidth() const { return tabWidth_; }
    const QFontMetrics& Metrics() const { return fm_; }

    // When several mode bits are set, path wins over end and end over word. With none set, text
    // that is too wide comes back whole.
    QString Ellipsize(const QString& s, int maxWidth, UINT mode) const {
        if (Width(s) <= maxWidth)
            return s;
        if (mode & DT_PATH_ELLIPSIS)
            return PathEllipsis(s, maxWidth);
        if (mode & DT_END_ELLIPSIS)
            return EndEllipsis(s, maxWidth);
        if (mode & DT_WORD_ELLIPSIS)
            return WordEllipsis(s, maxWidth);
        return s;
    }

private:
    int MeasureWidth(const QString& s) const {
        if (!expandTabs_ || !s.contains(QLatin1Char('\t')))
            return fm_.horizontalAdvance(s);
        int x = 0;
        const auto parts = s.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            x += fm_.horizontalAdvance(parts[i]);
            // A tab moves to the next stop strictly to the right, so it takes up room even when
            // the text ends on a stop: with stops every 56 pixels, 30 becomes 56 and 56 becomes
            // 112. DrawLineText repeats this formula, and the two must stay alike or the painted
            // parts would drift from the measured width.
            if (i + 1 < parts.size())
                x = (x / tabWidth_ + 1) * tabWidth_;
        }
        return x;
    }

    bool Fits(const QString& s, int maxWidth) const { return Width(s) <= maxWidth; }

    // As many leading characters as fit in front of the periods.
    QString EndEllipsis(const QString& s, int maxWidth) const {
        for (qsizetype k = s.size() - 1; k > 0; --k)
            if (Fits(s.left(k) + kEllipsis, maxWidth))
                return s.left(k) + kEllipsis;
        // The periods are the shortest answer and are returned even when they are wider than
        // maxWidth.
        return kEllipsis;
    }

    // Whole words only; a first word that does not fit is cut like the end.
    QString WordEllipsis(const QString& s, int maxWidth) const {
        // Walks back over the spaces, trying the text before each: "open the file" is tried as
        // "open the..." and then "open...". Spaces before the cut are dropped so the periods touch
        // the word.
        for (qsizetype k = s.size() - 1; k > 0; --k) {
            if (!s[k].isSpace())
                continue;
            QString head = s.left(k);
            while (!head.isEmpty() && head.back().isSpace())
                head.chop(1);
            if (!head.isEmpty() && Fits(head + kEllipsis, maxWidth))
                return head + kEllipsis;
        }
        return EndEllipsis(s, maxWidth);
    }

    // Keeps the last path component whole as long as possible; text without
    // a separator loses its middle.
    QString PathEllipsis(const QString& s, int maxWidth) const {
        qsizetype sep = -1;
        for (qsizetype i = s.size() - 1; i >= 0; --i)
            if (s[i] == QLatin1Char('\\') || s[i] == QLatin1Char('/')) {
                sep = i;
                break;
            }
        if (sep < 0) {
            // Removes one more middle character per round, the left half keeping the odd one:
            // eight characters "abcdefgh" become "abcd...fgh", then "abc...fgh".
            for (qsizetype removed = 1; removed < s.size(); ++removed) {
                const qsizetype keep = s.size() - removed;
                const QString c = s.left((keep + 1) / 2) + kEllipsis + s.right(keep / 2);
                if (Fits(c, maxWidth))
                    return c;
            }
            return kEllipsis;
        }
        // The tail keeps its separator. The text before it shrinks from its right end down to
        // nothing; only then does the tail lose characters from its front, the separator first.
        const QString tail = s.mid(sep);
        for (qsizetype k = sep - 1; k >= 0; --k)
            if (Fits(s.left(k) + kEllipsis + tail, maxWidth))
                return s.left(k) + kEllipsis + tail;
        for (qsizetype m = tail.size() - 1; m > 0; --m)
            if (Fits(kEllipsis + tail.right(m), maxWidth))
                return kEllipsis + tail.right(m);
        return kEllipsis;
    }

    QFontMetrics fm_;
    bool expandTabs_;
    int tabWidth_;
    mutable QString lastText_;
    mutable int lastWidth_ = 0;
};

// Removes the accelerator marks: "&x" underlines x, "&&" is one "&".
Line StripPrefix(const QString& s) {
    Line line;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            if (s[i] != QLatin1Char('&') && line.underline < 0)
                line.underline = static_cast<int>(line.text.size());
            line.text += s[i];
        } else if (s[i] != QLatin1Char('&')) {
            line.text += s[i];
        }
    }
    return line;
}

std::vector<Line> SplitLines(const QString& text, UINT format) {
    std::vector<QString> raw;
    if (format & DT_SINGLELINE) {
        QString s = text;
        // The pair has to be replaced before the single characters, or one line end would turn
        // into two spaces here and two lines below.
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        raw.push_back(s);
    } else {
        QString s = text;
        s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Empty text still yields one empty part, so the result has at least one line.
        for (const QString& part : s.split(QLatin1Char('\n')))
            raw.push_back(part);
    }
    std::vector<Line> lines;
    for (const QString& r : raw)
        lines.push_back((format & DT_NOPREFIX) ? Line{r, -1} : StripPrefix(r));
    return lines;
}

// Greedy breaking between words; a word wider than the line stays whole.
std::vector<Line> WrapLines(const std::vector<Line>& lines, const Layout& layout, int width) {
    std::vector<Line> out;
    for (const Line& line : lines) {
        const QString& s = line.text;
        qsizetype start = 0;
        if (s.isEmpty()) {
            out.push_back(line);
            continue;
        }
        while (start < s.size()) {
            qsizetype end = start, lastFit = -1;
            while (end < s.size()) {
                qsizetype wordEnd = end;
                while (wordEnd < s.size() && s[wordEnd].isSpace())
                    ++wordEnd;
                while (wordEnd < s.size() && !s[wordEnd].isSpace())
                    ++wordEnd;
                // A word is taken together with the spaces before it. The first word of a line is
                // accepted at any width because lastFit is still -1, so each round moves start
                // forward and the loop ends even at width 0.
                if (layout.Width(s.mid(start, wordEnd - start)) > width && lastFit >= 0)
                    break;
                lastFit = wordEnd;
                end = wordEnd;
                if (layout.Width(s.mid(start, wordEnd - start)) > width)
                    break;
            }
            Line piece;
            piece.text = s.mid(start, end - start);
            while (!piece.text.isEmpty() && piece.text.back().isSpace())
                piece.text.chop(1);
            // Turns the index in the whole line into one in this piece: underline 9 in a piece
            // starting at 8 becomes 1. Other pieces keep -1.
            if (line.underline >= start && line.underline < end)
                piece.underline = static_cast<int>(line.underline - start);
            out.push_back(piece);
            start = end;
            while (start < s.size() && s[start].isSpace())
                ++start;
        }
    }
    return out;
}

// Takes y as the top of the line and needs a painter, which DrawText checks. The background is
// filled before the text, which it would otherwise cover, and only as wide as the text.
void DrawLineText(DeviceContext& dc, const Layout& layout, const Line& line, int x, int y,
                  bool expandTabs) {
    QPainter* p = dc.painter;
    const int width = layout.Width(line.text);
    if (dc.bkMode == OPAQUE)
        p->fillRect(QRect(x, y, width, layout.LineHeight()), vcl::detail::ToQColor(dc.bkColor));
    const int baseline = y + layout.Ascent();
    if (expandTabs && line.text.contains(QLatin1Char('\t'))) {
        int cx = 0;
        const auto parts = line.text.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            p->drawText(x + cx, baseline, parts[i]);
            cx += layout.Metrics().horizontalAdvance(parts[i]);
            if (i + 1 < parts.size())
                cx = (cx / layout.TabWidth() + 1) * layout.TabWidth();
        }
    } else {
        p->drawText(x, baseline, line.text);
    }
    if (line.underline >= 0 && line.underline < line.text.size()) {
        // Measuring the text before the marked character includes its expanded tabs, so the
        // underline lands under the character as painted.
        const int ux = x + layout.Width(line.text.left(line.underline));
        const int uw = layout.Metrics().horizontalAdvance(line.text[line.underline]);
        const int uy = baseline + std::max(1, layout.Metrics().underlinePos());
        p->fillRect(QRect(ux, uy, uw, std::max(1, layout.Metrics().lineWidth())),
                    vcl::detail::ToQColor(dc.textColor));
    }
}

} // namespace

// Returns the text height, or 0 without a device context. A context without a painter still gets
// the measurement.
int DrawText(HDC hdc, const AnsiString& text, TRect& rect, UINT format) {
    DeviceContext* dc = vcl::detail::FromHDC(hdc);
    if (!dc)
        return 0;
    const bool expandTabs = format & DT_EXPANDTABS;
    const Layout layout(dc->font, expandTabs);
    std::vector<Line> lines = SplitLines(vcl::detail::ToQString(text), format);
    const int width = rect.Width();
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        lines = WrapLines(lines, layout, std::max(0, width));
    const int lineHeight = layout.LineHeight();

    // Only right and bottom change. With DT_WORDBREAK the incoming width has already set the line
    // breaks, so the caller must fill it in; a single long word can still make the result wider.
    // Ellipsis flags have no effect here.
    if (format & DT_CALCRECT) {
        if (text.IsEmpty()) {
            rect.right = rect.left;
            rect.bottom = rect.top;
            return 0;
        }
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, layout.Width(l.text));
        rect.right = rect.left + widest;
        rect.bottom = rect.top + lineHeight * static_cast<int>(lines.size());
        return rect.Height();
    }

    const UINT ellipsis = format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    if (ellipsis) {
        for (Line& l : lines) {
            const QString shown = layout.Ellipsize(l.text, width, ellipsis);
            if (shown != l.text) {
                l.text = shown;
                // The index may now point into the periods or at another character, so a shortened
                // line loses its underline.
                l.underline = -1;
            }
        }
    }
    const int total = lineHeight * static_cast<int>(lines.size());
    int y = rect.top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect.top + (rect.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect.bottom - lineHeight;
    }
    if (dc->painter) {
        QPainter* p = dc->painter;
        p->save();
        // Intersecting keeps whatever clip the painter already had; restore() below brings back
        // that clip, the font and the pen.
        if (!(format & DT_NOCLIP))
            p->setClipRect(vcl::detail::ToQRect(rect), Qt::IntersectClip);
        p->setFont(dc->font);
        p->setPen(vcl::detail::ToQColor(dc->textColor));
        int ly = y;
        for (const Line& l : lines) {
            const int lw = layout.Width(l.text);
            int x = rect.left;
            if (format & DT_CENTER)
                x = rect.left + (width - lw) / 2;
            else if (format & DT_RIGHT)
                x = rect.right - lw;
            DrawLineText(*dc, layout, l, x, ly, expandTabs);
            ly += lineHeight;
        }
        p->restore();
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return y - rect.top + total;
    return total;
}

int DrawText(HDC dc, const char* text, int length, TRect* rect, UINT format) {
    if (!rect || !text)
        return 0;
    // A negative length means the text ends at its terminating zero.
    const AnsiString s = length < 0 ? AnsiString(text) : AnsiString(text, length);
    return DrawText(dc, s, *rect, format);
}

// Tabs are measured expanded and "&" counts as an ordinary character, since no marks are stripped
// here. Without a device context the text comes back unchanged.
AnsiString EllipsizeText(HDC hdc, const AnsiString& text, int maxWidth, UINT mode) {
    DeviceContext* dc = vcl::detail::FromHDC(hdc);
    if (!dc)
        return text;
    const Layout layout(dc->font, true);
    return vcl::detail::FromQString(layout.Ellipsize(vcl::detail::ToQString(text), maxWidth, mode));
}
