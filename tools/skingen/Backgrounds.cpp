/*
 * Paints the still backdrops of the skin at full size, over which the values, buttons and most
 * captions are laid later. The main window is put together from a brand area, four tab slots, a
 * side bar and a status bar, while a page is made of cards chosen by its kind. Each public
 * function makes an image, opens a canvas on it and passes the canvas's painter to the helpers.
 * They share that painter, so a pen, brush or clip set by one stays in force until it is replaced
 * or restored, and later shapes cover earlier ones.
 */
#include "Backgrounds.h"

#include "Glyphs.h"
#include "Painting.h"

#include <QPainterPath>

namespace skingen {

namespace {

using namespace palette;

// Fixed places of the main window: the tab strip, the page area, the mode
// buttons and the copyright line are laid out by the window at these spots.
constexpr int kStripTop = 49;
constexpr int kStripBottom = 116;
constexpr int kTabLeft = 250;
// Four slots of 125 starting at 250 end at 750, which is kMainWidth, so the strip has no gap at
// its right end.
constexpr int kTabWidth = 125;
constexpr int kPageLeft = 155;
// The page area left free by the frame has the size of a page image: 750 - 155 = 595 wide and 433
// - 116 = 317 high.
constexpr int kPageBottom = 433;

// Cards of the pages: a title band from 34 to 68 holds the titles at y 44.
constexpr qreal kCardTop = 34;
constexpr qreal kBandHeight = 34;
constexpr qreal kCardBottom = 300;
constexpr qreal kCardLeft = 16;
constexpr qreal kCardRight = 585;

using GlyphFn = void (*)(QPainter&, const QRectF&, const QColor&);

// The index in the arrays below is the slot number, so the order of the entries is the order on
// screen.
struct TabSlot {
    MainTab tab;
    GlyphFn glyph;
};

constexpr TabSlot kStationTabs[] = {{MainTab::LinkInfo, glyph::SignalBars},
                                    {MainTab::SiteSurvey, glyph::Radar},
                                    {MainTab::Profile, glyph::ProfileList},
                                    {MainTab::Adapter, glyph::Adapter}};
constexpr TabSlot kApTabs[] = {{MainTab::APInfo, glyph::Tower},
                               {MainTab::APConfig, glyph::Sliders},
                               {MainTab::APFilter, glyph::Funnel}};

// Selects the tab set of the window. An AP tab missing here would be looked up among the station
// tabs and no slot would be lit.
bool IsApTab(MainTab tab) {
    return tab == MainTab::APInfo || tab == MainTab::APConfig || tab == MainTab::APFilter;
}

void DrawBrand(QPainter& p) {
    // The dark frame: a bar across the top and a brand block left of the tabs.
    FillVertical(p, QRectF(0, 0, kMainWidth, kStripTop), kHeaderTop, kHeaderBottom);
    FillVertical(p, QRectF(0, kStripTop, kTabLeft, kStripBottom - kStripTop), kHeaderBottom,
                 kHeaderBottom.darker(112));
    // With a one-pixel pen, y 0.5 covers exactly row 0; the other half-pixel coordinates in these
    // helpers work the same way.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(kMainWidth, 0.5));

    // Emblem: a disc with radio waves.
    p.setPen(Qt::NoPen);
    // The gradient spans the disc's own height, 30 + 56 = 86, and has equal x values so that the
    // colour changes only downwards.
    QLinearGradient disc(QPointF(0, 30), QPointF(0, 86));
    disc.setColorAt(0, QColor(0x4F, 0x8F, 0xD8));
    disc.setColorAt(1, QColor(0x2B, 0x62, 0xA8));
    p.setBrush(disc);
    p.drawEllipse(QRectF(20, 30, 56, 56));
    glyph::Waves(p, QRectF(30, 36, 36, 40), Qt::white);

    DrawText(p, QRectF(88, 33, 160, 30), QStringLiteral("Torvane"), SansFont(27, true), Qt::white,
             Qt::AlignLeft | Qt::AlignVCenter);
    DrawText(p, QRectF(90, 63, 160, 18), QStringLiteral("Wireless LAN Utility"),
             SansFont(12, false), QColor(0xAE, 0xC5, 0xE0), Qt::AlignLeft | Qt::AlignVCenter);
}

// Slots count from 0 at the left and must be painted in that order after DrawBrand, because an
// unselected tab also draws on the last column of whatever lies to its left.
void DrawTab(QPainter& p, int slot, GlyphFn glyph, bool selected) {
    const QRectF r(kTabLeft + kTabWidth * slot, kStripTop, kTabWidth, kStripBottom - kStripTop);
    if (selected) {
        FillVertical(p, r, kTabSelTop, kTabSelBottom);
        // A notch pointing down into the page below.
        QPainterPath notch;
        const qreal cx = r.center().x();
        // The base lies on the strip's lower edge and the tip 5 pixels above it, so the page
        // colour cuts into the lit tab.
        notch.moveTo(cx - 6, kStripBottom);
        notch.lineTo(cx, kStripBottom - 5);
        notch.lineTo(cx + 6, kStripBottom);
        notch.closeSubpath();
        p.fillPath(notch, kPageOuter);
    } else {
        FillVertical(p, r, palette::kTabTop, palette::kTabBottom);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        p.drawLine(QPointF(r.left() + 0.5, r.top() + 6), QPointF(r.left() + 0.5, r.bottom() - 6));
        p.setPen(QPen(QColor(0x97, 0xAA, 0xBF), 1));
        // The dark half of the groove falls outside this slot: for slot 1 it is column 374, the
        // last one of slot 0.
        p.drawLine(QPointF(r.left() - 0.5, r.top() + 6), QPointF(r.left() - 0.5, r.bottom() - 6));
    }
    // A null glyph marks an unused slot, which gets the plain tab face only.
    if (glyph) {
        const QColor color = selected ? QColor(Qt::white) : kSlate;
        glyph(p, QRectF(r.center().x() - 14, kStripTop + 8, 28, 28), color);
    }
}

void DrawSidebar(QPainter& p) {
    const QRectF side(0, kStripBottom, kPageLeft, kPageBottom - kStripBottom);
    p.fillRect(side, kSidebar);
    p.setPen(QPen(QColor(0xC3, 0xCF, 0xDB), 1));
    p.drawLine(QPointF(kPageLeft - 0.5, kStripBottom), QPointF(kPageLeft - 0.5, kPageBottom));
    // A quiet emblem in the upper half; the mode buttons below stay on flat colour.
    QLinearGradient disc(QPointF(0, 175), QPointF(0, 295));
    disc.setColorAt(0, QColor(0xF1, 0xF5, 0xF9));
    disc.setColorAt(1, QColor(0xE1, 0xE8, 0xF0));
    p.setBrush(disc);
    p.setPen(QPen(QColor(0xC8, 0xD3, 0xDF), 1));
    p.drawEllipse(QRectF(18, 175, 118, 118));
    glyph::Waves(p, QRectF(41, 196, 72, 76), QColor(0x9D, 0xB7, 0xD3));
}

void DrawStatusBar(QPainter& p) {
    p.fillRect(QRectF(0, kPageBottom, kMainWidth, kMainHeight - kPageBottom), kStatusBar);
    p.setPen(QPen(QColor(0xB5, 0xC3, 0xD1), 1));
    p.drawLine(QPointF(0, kPageBottom + 0.5), QPointF(kMainWidth, kPageBottom + 0.5));
}

// Takes edges rather than sizes, so neighbouring cards can be lined up by their coordinates.
QRectF CardRect(qreal left, qreal right, qreal top = kCardTop, qreal bottom = kCardBottom) {
    return QRectF(left, top, right - left, bottom - top);
}

// The band lies on the card, so the card has to be drawn first.
void DarkCard(QPainter& p, const QRectF& card) {
    DrawCard(p, card);
    DrawDarkBand(p, card, kBandHeight);
}

void LightCard(QPainter& p, const QRectF& card) {
    DrawCard(p, card);
    DrawLightBand(p, card, kBandHeight);
}

// The usual page: a list or values on the left, details on the right.
void TwoColumns(QPainter& p, qreal bottom) {
    DarkCard(p, CardRect(kCardLeft, 330, kCardTop, bottom));
    LightCard(p, CardRect(338, kCardRight, kCardTop, bottom));
}

// Ten slots, 9 wide and 15 apart; from x0 125 they reach 269. The lit segments use the same
// spacing, so both have to move together.
void BarSlots(QPainter& p, qreal x0) {
    p.setPen(Qt::NoPen);
    p.setBrush(kSlot);
    for (int i = 0; i < 10; ++i)
        p.drawRoundedRect(QRectF(x0 + 15 * i, 278, 9, 9), 2, 2);
}

void LinkPage(QPainter& p) {
    // Ending the columns at 260 leaves 8 pixels above the strip at 268, the same gap as between
    // the columns.
    TwoColumns(p, 260);
    // The strip of the two bars; the lit segments are laid over the slots.
    DrawCard(p, CardRect(kCardLeft, kCardRight, 268, 301));
    BarSlots(p, 125);
    BarSlots(p, 393);
    p.setPen(QPen(QColor(0xE3, 0xE9, 0xEF), 1));
    // The divider stands midway between the card edges: (16 + 585) / 2 = 300.5.
    p.drawLine(QPointF(300.5, 273), QPointF(300.5, 296));
}

void ActivePage(QPainter& p) {
    // Centred on the page: (120 + 475) / 2 = 297.5, half of 595. The disc and its check mark share
    // that centre.
    const QRectF card = CardRect(120, 475, 50, 262);
    DrawCard(p, card);
    QLinearGradient top(card.topLeft(), card.topRight());
    top.setColorAt(0, kAccent);
    top.setColorAt(1, kAccentLight);
    QPainterPath clip;
    // Clipping to the rounded outline keeps the square ends of the accent bar inside the corners;
    // the restore below lifts the clip before the disc is drawn.
    clip.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.save();
    p.setClipPath(clip);
    p.fillRect(QRectF(card.left(), card.top(), card.width(), 4), top);
    p.restore();
    p.setPen(Qt::NoPen);
    QLinearGradient disc(QPointF(0, 70), QPointF(0, 118));
    disc.setColorAt(0, kLitTop);
    disc.setColorAt(1, kLitBottom);
    p.setBrush(disc);
    p.drawEllipse(QRectF(273.5, 70, 48, 48));
    glyph::Check(p, QRectF(281.5, 78, 32, 32), Qt::white);
}

} // namespace

QImage MainBackground(MainTab selected) {
    QImage image = NewImage(kMainWidth, kMainHeight, kPageOuter);
    Canvas canvas(image);
    QPainter& p = canvas.p();
    DrawBrand(p);
    const bool ap = IsApTab(selected);
    const TabSlot* tabs = ap ? kApTabs : kStationTabs;
    const int count = ap ? 3 : 4;
    // All four slots are painted even for the three AP tabs. The test against count comes first,
    // so kApTabs is not read past its end.
    for (int slot = 0; slot < 4; ++slot) {
        if (slot < count)
            DrawTab(p, slot, tabs[slot].glyph, tabs[slot].tab == selected);
        else
            DrawTab(p, slot, nullptr, false);
    }
    DrawSidebar(p);
    DrawStatusBar(p);
    return image;
}

// The kinds differ only in their cards, and several share a layout. There is no default case, so a
// new kind needs its own entry to get any cards.
QImage PageBackground(PageKind kind) {
    QImage image = NewImage(kPageWidth, kPageHeight, kPageOuter);
    Canvas canvas(image);
    QPainter& p = canvas.p();
    switch (kind) {
    case PageKind::Link:
        LinkPage(p);
        break;
    case PageKind::Survey:
    case PageKind::Profile:
    case PageKind::APInfo:
        TwoColumns(p, 282);
        break;
    case PageKind::Adapter:
        DarkCard(p, CardRect(kCardLeft, kCardRight, kCardTop, 282));
        glyph::Adapter(p, QRectF(420, 86, 128, 128), kWatermark);
        break;
    case PageKind::ProfSet:
    case PageKind::APFilter:
        DarkCard(p, CardRect(kCardLeft, kCardRight));
        break;
    case PageKind::APConfig:
        DarkCard(p, CardRect(kCardLeft, 300));
        DarkCard(p, CardRect(306, kCardRight));
        break;
    case PageKind::Active:
        ActivePage(p);
        break;
    }
    return image;
}

QImage ChartBackground() {
    QImage image = NewImage(540, 317, kPageOuter);
    Canvas canvas(image);
    QPainter& p = canvas.p();
    // A flat title bar: the close button sits on it at (516, 8).
    p.fillRect(QRectF(0, 0, 540, 30), kNavy);
    glyph::Chart(p, QRectF(10, 7, 16, 16), kAccentLight);
    DarkCard(p, CardRect(kCardLeft, 524, 36, 300));
    return image;
}

QImage AboutBackground() {
    QImage image = NewImage(386, 278, kCard);
    Canvas canvas(image);
    QPainter& p = canvas.p();
    p.fillRect(QRectF(0, 0, 386, 30), kNavy);
    glyph::Waves(p, QRectF(10, 6, 18, 18), kAccentLight);
    DrawText(p, QRectF(34, 0, 200, 30), QStringLiteral("About"), SansFont(12, true),
             QColor(0xC9, 0xD8, 0xEA), Qt::AlignLeft | Qt::AlignVCenter);
    // Art in the free lower right corner, clear of the version values.
    glyph::Waves(p, QRectF(262, 150, 112, 112), kWatermark);
    p.setPen(QPen(QColor(0xE1, 0xE7, 0xEE), 1));
    p.drawLine(QPointF(40, 80.5), QPointF(346, 80.5));
    p.drawLine(QPointF(40, 146.5), QPointF(346, 146.5));
    FillHorizontal(p, QRectF(0, 272, 386, 6), kAccent, kAccentLight);
    p.setPen(QPen(kCardBorder, 1));
    p.setBrush(Qt::NoBrush);
    // Outlines the area between the title bar and the accent strip, rows 30 to 271. The brush is
    // cleared first, as drawRect would otherwise fill over the art and rules.
    p.drawRect(QRectF(0.5, 30.5, 385, 241));
    return image;
}

} // namespace skingen
