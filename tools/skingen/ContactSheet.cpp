// The contact sheet: a few windows put together from the pictures as the
// program lays them out (with stand-in texts), then every picture by itself.

#include "Outputs.h"
#include "Painting.h"

#include <QPainter>

#include <stdexcept>

namespace skingen {

namespace {

const QColor kTitleGrey{0x81, 0x81, 0x81};
const QColor kCopyright{0x41, 0x49, 0x52};
const QColor kVersionBlue{0x00, 0x3D, 0xAD};
const QColor kTabSlate{0x50, 0x64, 0x79};

// Pictures decoded from their encoded bytes, as the program will see them.
class Decoded {
public:
    // Only a reference to the skin is kept, so the skin has to outlive this object.
    explicit Decoded(const Skin& skin) : skin_(skin) {}
    // Searches the single pictures first and then the lists, and takes the first match. An unknown
    // name throws, so a renamed picture stops the sheet instead of leaving a hole in it.
    QImage operator()(const QString& name) const {
        for (const Picture& p : skin_.pictures)
            if (p.name == name)
                return Decode(p);
        for (const ImageList& list : skin_.lists)
            for (const Picture& p : list.images)
                if (p.name == name)
                    return Decode(p);
        throw std::runtime_error("no picture " + name.toStdString());
    }
    // No format is passed, so Qt recognises it from the bytes. Data it can't read gives a null
    // image, not an exception.
    static QImage Decode(const Picture& p) {
        return QImage::fromData(p.bytes.data(), static_cast<int>(p.bytes.size()));
    }

private:
    const Skin& skin_;
};

// The px argument is the font size passed to SansFont. By default the text starts at the top left
// of its box.
void Text(QPainter& p, int x, int y, int w, int h, const QString& text, int px, bool bold,
          const QColor& color, int flags = Qt::AlignLeft | Qt::AlignTop) {
    DrawText(p, QRectF(x, y, w, h), text, SansFont(px, bold), color, flags);
}

// Caption with its mark 12 pixels to the left, then a value.
void Pair(QPainter& p, const QImage& mark, int x, int y, const QString& caption,
          const QString& value, bool withMark) {
    // The mark ends 6 pixels before the caption and is centred on the 13-pixel text row; a mark 5
    // high would start (13 - 5) / 2 = 4 pixels down.
    if (withMark)
        p.drawImage(x - mark.width() - 6, y + (13 - mark.height()) / 2, mark);
    Text(p, x, y, 150, 13, caption, 11, true, palette::kCaption);
    // Measured in the same bold font that drew the caption, so the value starts 6 pixels after its
    // end whatever the caption's length.
    const int w = QFontMetrics(SansFont(11, true)).horizontalAdvance(caption) + 6;
    Text(p, x + w, y, 200, 13, value, 11, false, palette::kCaption);
}

// The look of a page button under the mouse: the hover face one pixel up and
// to the left over the normal face.
QImage HoverComposite(const QImage& face, const QImage& over) {
    QImage out = face.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    // The hover face loses its first row and column at the edge, and the last row and column of
    // the normal face stay visible. Key-coloured pixels are copied too, so the result still has to
    // go through Face.
    p.drawImage(-1, -1, over);
    return out;
}

// Shaped faces drawn with their key colour left out.
void Face(QPainter& p, int x, int y, const QImage& face) {
    // Works on a copy with an alpha channel, since the key pixels are to become transparent. The
    // match is exact, which suits the lossless BMP faces; JPEG could shift the key colour.
    QImage masked = face.convertToFormat(QImage::Format_ARGB32);
    for (int yy = 0; yy < masked.height(); ++yy)
        for (int xx = 0; xx < masked.width(); ++xx)
            if ((masked.pixel(xx, yy) & 0xFFFFFF) == 0xFF00FF)
                masked.setPixel(xx, yy, 0);
    p.drawImage(x, y, masked);
}

// Draws in window coordinates, so it has to run before the painter is moved to the page. The
// selected index only colours the caption; the lit tab is part of the background, and the two must
// name the same tab.
void MainChrome(QPainter& p, const Decoded& pic, const QString& background, const QStringList& tabs,
                int selected) {
    p.drawImage(0, 0, pic(background));
    for (int i = 0; i < tabs.size(); ++i)
        Text(p, 250 + 125 * i, 89, 125, 27, tabs[i], 12, true,
             i == selected ? QColor(Qt::white) : kTabSlate, Qt::AlignHCenter | Qt::AlignTop);
    // One button is shown normal and the other in its hover state, so both looks appear in every
    // main window.
    p.drawImage(681, 14, pic("ImgBtnHelpN"));
    p.drawImage(713, 14, pic("ImgBtnAboutH"));
    Text(p, 10, 442, 361, 14, "Copyright (C) Torvane developers. All rights reserved.", 9, false,
         kCopyright);
}

QImage LinkMock(const Decoded& pic) {
    QImage out(750, 460, QImage::Format_RGB32);
    QPainter p(&out);
    MainChrome(p, pic, "ImgMainInfo", {"Link Info", "Site Survey", "Profile", "Adapter"}, 0);
    // Moves the origin to the page area, so all later positions are relative to the page, as in
    // PageBackground.
    p.translate(155, 116);
    p.drawImage(0, 0, pic("ImgFrLink"));
    Text(p, 33, 44, 288, 16, "Wireless Network Status", 13, true, Qt::white);
    Text(p, 350, 44, 88, 16, "Statistics", 13, true, kTitleGrey, Qt::AlignHCenter);
    const QImage mark = pic("ImgMark");
    const char* left[][2] = {{"Profile Name:", "Office"},
                             {"Network Name (SSID):", "QuillonNet"},
                             {"AP MAC Address:", "00:1A:2B:3C:4D:5E"},
                             {"Network Type:", "Infrastructure"},
                             {"Transmission Rate:", "54 Mbps"},
                             {"Security:", "WPA2-PSK"},
                             {"Channel:", "6"},
                             {"IP Address", "192.168.1.23"}};
    // Rows are 21 pixels apart, the last at 79 + 21 * 7 = 226. The loop limits are written out and
    // must follow the number of entries in the arrays.
    for (int i = 0; i < 8; ++i)
        Pair(p, mark, 46, 79 + 21 * i, left[i][0], left[i][1], true);
    const char* right[][2] = {{"Transmit Rate:", "120 Kbps"},  {"Receive Rate:", "860 Kbps"},
                              {"Authentication:", "WPA2-PSK"}, {"Network Mode:", "802.11g"},
                              {"Total Transmit:", "1.2 MB"},   {"Total Receive:", "14.8 MB"},
                              {"Link Quality:", "-52 dBm"}};
    for (int i = 0; i < 7; ++i)
        Pair(p, mark, 361, 77 + 21 * i, right[i][0], right[i][1], false);
    Face(p, 470, 223, pic("ImgBtnTChart"));
    Text(p, 22, 276, 100, 13, "Signal Strength", 11, true, palette::kCaption);
    Text(p, 311, 276, 100, 13, "Link Quality", 11, true, palette::kCaption);
    // Seven of ten segments are lit in the first bar and five in the second. The starts 125 and
    // 393, the step 15 and y 278 repeat those of BarSlots, so each light covers its slot.
    const QImage light = pic("ImgLight");
    for (int i = 0; i < 7; ++i)
        p.drawImage(125 + 15 * i, 278, light);
    for (int i = 0; i < 5; ++i)
        p.drawImage(393 + 15 * i, 278, light);
    return out;
}

QImage SurveyMock(const Decoded& pic) {
    QImage out(750, 460, QImage::Format_RGB32);
    QPainter p(&out);
    MainChrome(p, pic, "ImgMainSurvey", {"Link Info", "Site Survey", "Profile", "Adapter"}, 1);
    p.translate(155, 116);
    p.drawImage(0, 0, pic("ImgSurvey"));
    Text(p, 32, 44, 289, 16, "Available Network List", 13, true, Qt::white);
    Text(p, 366, 44, 123, 16, "Site Information", 13, true, kTitleGrey);
    // A stand-in list: header, rows with the type icons, the row in use tinted.
    p.fillRect(31, 73, 287, 160, Qt::white);
    p.fillRect(31, 73, 287, 18, QColor(212, 208, 200));
    Text(p, 77, 75, 100, 14, "SSID", 11, false, Qt::black, Qt::AlignHCenter);
    p.drawImage(300, 79, pic("ImgsSortArrow_1"));
    // Rows are 22 high at a step of 23, which leaves one pixel between them; row 1 covers 115 to
    // 136. The tint is filled first so that the icon and name lie on top of it.
    for (int i = 0; i < 4; ++i) {
        const int y = 92 + 23 * i;
        if (i == 1)
            p.fillRect(31, y, 287, 22, QColor(0xEA, 0xF5, 0xF7));
        p.drawImage(32, y, pic(QStringLiteral("ImgsType_%1").arg(i)));
        Text(p, 77, y + 4, 100, 14, QStringLiteral("Network %1").arg(i + 1), 11, false, Qt::black,
             Qt::AlignHCenter);
    }
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the given size, so 286 by 159 frames the 287 by
    // 160 list exactly.
    p.drawRect(31, 73, 286, 159);
    const QImage mark = pic("ImgMark");
    const char* rows[][2] = {{"Network Type:", "Infrastructure"},
                             {"Network Mode:", "802.11g"},
                             {"Channel:", "6"},
                             {"Encryption:", "WPA2"},
                             {"MAC Address:", "00:1A:2B:3C:4D:5E"},
                             {"Surveyed at:", "12:30:05"}};
    for (int i = 0; i < 6; ++i)
        Pair(p, mark, 361, 77 + 21 * i, rows[i][0], rows[i][1], false);
    Face(p, 183, 247, pic("ImgBtnScan"));
    // Scan is 58 wide and ends at 241, so Connect follows after 8 pixels, shown as if the mouse
    // were over it.
    Face(p, 249, 247, HoverComposite(pic("ImgBtnConnect"), pic("ImgBtnConnectOn")));
    return out;
}

QImage ApConfigMock(const Decoded& pic) {
    QImage out(750, 460, QImage::Format_RGB32);
    QPainter p(&out);
    MainChrome(p, pic, "ImgAPCfg", {"Link Info", "Configuration", "MAC Filter"}, 1);
    // The mode buttons belong to the side bar, so they are drawn in window coordinates before the
    // origin moves.
    p.drawImage(19, 359, pic("ImgBtnEnable"));
    p.drawImage(19, 385, pic("ImgBtnDisable"));
    Text(p, 40, 362, 105, 15, "AP Mode", 11, false, Qt::black);
    Text(p, 40, 388, 105, 15, "Station Mode", 11, false, Qt::black);
    p.translate(155, 116);
    p.drawImage(0, 0, pic("ImgFrAPCfg"));
    Text(p, 33, 44, 249, 16, "Wireless Settings", 13, true, Qt::white);
    Text(p, 318, 44, 249, 16, "Security Settings", 13, true, Qt::white);
    const QImage mark = pic("ImgMark");
    const char* left[] = {"SSID", "", "Wireless Mode", "Channel", "Output Power"};
    // The empty caption holds a place: its row is skipped but still counts, so "Wireless Mode"
    // stands at 79 + 21 * 2 = 121.
    for (int i = 0; i < 5; ++i)
        if (*left[i])
            Pair(p, mark, 46, 79 + 21 * i, left[i], "", true);
    const char* right[] = {"WEP", "Authentication Type", "Pass Phrase", "Transmit Key", "Key 1"};
    for (int i = 0; i < 5; ++i)
        Pair(p, mark, 331, 79 + 21 * i, right[i], "", true);
    Face(p, 427, 248, pic("ImgBtnSave"));
    Face(p, 493, 248, HoverComposite(pic("ImgBtnCancel"), pic("ImgBtnCancelOn")));
    return out;
}

// A window of its own with the size of AboutBackground, so nothing is shifted. The text rows are
// fitted around the two rules at 80 and 146, and the version values end at 131 + 121 = 252, left
// of the art at 262.
QImage AboutMock(const Decoded& pic) {
    QImage out(386, 278, QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage(0, 0, pic("ImgAboutBG"));
    Face(p, 360, 4, pic("ImgBtnCloseN"));
    Text(p, 40, 44, 321, 18, "Torvane Wireless LAN Utility", 15, true, palette::kCaption);
    Text(p, 40, 95, 321, 13, "Copyright (C) Torvane developers.", 11, false, palette::kCaption);
    Text(p, 40, 112, 321, 13, "All rights reserved.", 11, false, palette::kCaption);
    Text(p, 40, 163, 89, 13, "Driver Version", 11, true, palette::kCaption);
    Text(p, 40, 180, 89, 13, "Utility Version", 11, true, palette::kCaption);
    Text(p, 131, 163, 121, 13, "3.1.4.1", 11, true, kVersionBlue);
    Text(p, 131, 180, 121, 13, "1.0.0", 11, true, kVersionBlue);
    return out;
}

QImage ChartMock(const Decoded& pic) {
    QImage out(540, 317, QImage::Format_RGB32);
    QPainter p(&out);
    p.drawImage(0, 0, pic("ImgChartBG"));
    Face(p, 516, 8, pic("ImgBtnCloseH"));
    Text(p, 43, 44, 462, 16, "Data Rate", 13, true, Qt::white);
    const QImage mark = pic("ImgMark");
    Pair(p, mark, 64, 115, "Transmit", "", true);
    Pair(p, mark, 322, 115, "Receive", "", true);
    // The inner field is inset by 2 on each side, which leaves a rim around it: 190 - 4 = 186 wide
    // and 76 - 4 = 72 high.
    for (int x : {49, 305}) {
        p.fillRect(x, 148, 190, 76, QColor(0xF7, 0xF0, 0xE8));
        p.fillRect(x + 2, 150, 186, 72, QColor(0x00, 0x41, 0x01));
    }
    const char* scale[] = {"0", "10", "100", "1000", "10000"};
    // The scale runs upwards between the two fields, from y 214 for "0" to 214 - 18 * 4 = 142 for
    // "10000". The four steps add up to 72, the height of a field.
    for (int i = 0; i < 5; ++i)
        Text(p, 244, 214 - 18 * i, 55, 13, scale[i], 11, true, palette::kCaption,
             Qt::AlignHCenter | Qt::AlignTop);
    return out;
}

void Label(QPainter& p, int x, int y, const QString& text) {
    Text(p, x, y, 300, 14, text, 11, false, QColor(0x30, 0x30, 0x30));
}

} // namespace

// Draws on a sheet taller than needed and cuts it to the used height at the end. A missing picture
// or a file that can't be saved throws.
void WriteContactSheet(const Skin& skin, const QString& fileName) {
    const Decoded pic(skin);
    QImage sheet(1560, 4000, QImage::Format_RGB32);
    sheet.fill(QColor(0xF4, 0xF4, 0xF4));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);

    // Windows put together.
    p.drawImage(20, 20, LinkMock(pic));
    p.drawImage(790, 20, SurveyMock(pic));
    p.drawImage(20, 500, ApConfigMock(pic));
    p.drawImage(790, 500, AboutMock(pic));
    p.drawImage(790, 800, ChartMock(pic));

    // Every picture, large ones first.
    int x = 20;
    // The composed windows end at 800 + 317 = 1117, so the single pictures start below them.
    int y = 1140;
    int rowHeight = 0;
    // Backgrounds at half size (the windows above show them whole), small
    // pictures enlarged three times.
    auto place = [&](const Picture& picture) {
        const QImage image = Decoded::Decode(picture);
        // The limit is on width alone: a main window of 750 by 460 shrinks to 375 by 230, while a
        // button 58 wide grows to 174.
        const bool big = image.width() > 100;
        const int w = big ? image.width() / 2 : image.width() * 3;
        const int h = big ? image.height() / 2 : image.height() * 3;
        // Narrow pictures still take a cell of 110, to leave room for the name below.
        const int cellW = std::max(w, 110);
        // Wraps before drawing. Cells of 375 start at 20, 411 and 802; a fourth at 1193 would end
        // at 1568, so it goes to the next row.
        if (x + cellW > 1540) {
            x = 20;
            y += rowHeight + 24;
            rowHeight = 0;
        }
        p.drawImage(QRect(x, y, w, h), image);
        Label(p, x, y + h + 2, picture.name);
        x += cellW + 16;
        // The tallest picture sets the row height, with 16 added for its label. A row of pictures
        // 230 high therefore puts the next one 230 + 16 + 24 = 270 lower.
        rowHeight = std::max(rowHeight, h + 16);
    };
    for (const Picture& picture : skin.pictures)
        place(picture);
    for (const ImageList& list : skin.lists)
        for (const Picture& picture : list.images)
            place(picture);
    // Painting has to be finished before the sheet is copied and saved.
    p.end();
    // Leaves a margin of 30 under the last row. The minimum keeps the cut inside the sheet, as
    // copy would fill rows beyond it with blank pixels.
    if (!sheet.copy(0, 0, 1560, std::min(sheet.height(), y + rowHeight + 30)).save(fileName, "PNG"))
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

} // namespace skingen
