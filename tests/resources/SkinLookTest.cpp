// Texts that the windows and pages put on the skin stay readable: each text's
// colour keeps its contrast against every background pixel under its place.

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kCaption(0x4F, 0x4F, 0x4F);    // captions and values
const QColor kRightTitle(0x81, 0x81, 0x81); // titles of the right-hand column
const QColor kTabText(0x50, 0x64, 0x79);    // tab captions at rest
const QColor kCopyright(0x41, 0x49, 0x52);
const QColor kVersion(0x00, 0x3D, 0xAD);

constexpr double kText = 4.5;  // body text
constexpr double kLarge = 3.0; // bold titles and tab captions

struct Place {
    const char* picture;
    QRect rect;
    QColor color;
    double minimum;
    const char* what;
};

const Place kPlaces[] = {
    {"ImgFrLink", {33, 44, 288, 16}, kWhite, kText, "left title"},
    {"ImgFrLink", {350, 44, 88, 16}, kRightTitle, kLarge, "right title"},
    {"ImgFrLink", {34, 77, 287, 164}, kCaption, kText, "left pairs with marks"},
    {"ImgFrLink", {361, 77, 208, 140}, kCaption, kText, "right pairs"},
    {"ImgFrLink", {22, 276, 100, 13}, kCaption, kText, "signal caption"},
    {"ImgFrLink", {311, 276, 80, 13}, kCaption, kText, "quality caption"},
    {"ImgSurvey", {32, 44, 289, 16}, kWhite, kText, "left title"},
    {"ImgSurvey", {366, 44, 123, 16}, kRightTitle, kLarge, "right title"},
    {"ImgSurvey", {361, 77, 216, 118}, kCaption, kText, "details"},
    {"ImgAdapter", {33, 44, 536, 16}, kWhite, kText, "title"},
    {"ImgAdapter", {49, 83, 330, 70}, kCaption, kText, "settings"},
    {"ImgFrProfile", {33, 44, 289, 16}, kWhite, kText, "left title"},
    {"ImgFrProfile", {366, 44, 123, 16}, kRightTitle, kLarge, "right title"},
    {"ImgFrProfile", {361, 77, 216, 97}, kCaption, kText, "profile details"},
    {"ImgFrProfile", {34, 75, 288, 122}, kCaption, kText, "network-type fields"},
    {"ImgFrProfSet", {33, 44, 528, 16}, kWhite, kText, "title"},
    {"ImgFrProfSet", {49, 80, 520, 140}, kCaption, kText, "fields"},
    {"ImgFrActive", {162, 130, 295, 63}, kCaption, kText, "message"},
    {"ImgFrAPInfo", {33, 44, 289, 16}, kWhite, kText, "left title"},
    {"ImgFrAPInfo", {366, 44, 123, 16}, kRightTitle, kLarge, "right title"},
    {"ImgFrAPInfo", {34, 79, 287, 139}, kCaption, kText, "status pairs"},
    {"ImgFrAPCfg", {33, 44, 249, 16}, kWhite, kText, "left title"},
    {"ImgFrAPCfg", {318, 44, 249, 16}, kWhite, kText, "right title"},
    {"ImgFrAPCfg", {34, 76, 251, 106}, kCaption, kText, "left fields"},
    {"ImgFrAPCfg", {319, 75, 250, 105}, kCaption, kText, "right fields"},
    {"ImgFrAPFilter", {33, 44, 536, 16}, kWhite, kText, "title"},
    {"ImgFrAPFilter", {37, 71, 482, 207}, kCaption, kText, "filter fields"},
    {"ImgChartBG", {43, 44, 462, 16}, kWhite, kText, "title"},
    {"ImgChartBG", {52, 112, 443, 115}, kCaption, kText, "rates and scale"},
    {"ImgAboutBG", {40, 44, 321, 18}, kCaption, kText, "product"},
    {"ImgAboutBG", {40, 95, 321, 30}, kCaption, kText, "copyright lines"},
    {"ImgAboutBG", {40, 163, 89, 30}, kCaption, kText, "version captions"},
    {"ImgAboutBG", {131, 163, 121, 30}, kVersion, kText, "versions"},
};

} // namespace

TEST(SkinLook, TextsKeepTheirContrastWherePagesPutThem) {
    for (const Place& place : kPlaces) {
        SCOPED_TRACE(std::string(place.picture) + " " + place.what);
        const QImage image = Decode(place.picture);
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(WorstContrast(image, place.rect, place.color), place.minimum);
    }
}

// Each main background highlights its own tab: white text reads on it, the
// slate text of the other tabs reads on theirs, and the copyright line reads
// on the status bar.
TEST(SkinLook, MainBackgroundsHighlightTheirOwnTab) {
    struct Main {
        const char* picture;
        int tabs;
        int selected;
    };
    const Main mains[] = {{"ImgMainInfo", 4, 0},    {"ImgMainSurvey", 4, 1},
                          {"ImgMainProfile", 4, 2}, {"ImgMainAdapter", 4, 3},
                          {"ImgAPInfo", 3, 0},      {"ImgAPCfg", 3, 1},
                          {"ImgAPFilter", 3, 2}};
    for (const Main& m : mains) {
        SCOPED_TRACE(m.picture);
        const QImage image = Decode(m.picture);
        ASSERT_FALSE(image.isNull());
        for (int slot = 0; slot < m.tabs; ++slot) {
            SCOPED_TRACE(slot);
            // Where a tab's caption line is drawn: 40 pixels below the tab's
            // top (the selected tab's notch lies below it).
            const QRect text(250 + 125 * slot + 4, 89, 117, 20);
            if (slot == m.selected)
                EXPECT_GE(WorstContrast(image, text, kWhite), kText);
            else
                EXPECT_GE(WorstContrast(image, text, kTabText), kLarge);
        }
        EXPECT_GE(WorstContrast(image, QRect(10, 442, 361, 14), kCopyright), kText);
    }
}
