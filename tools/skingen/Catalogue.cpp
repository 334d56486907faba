/*
 * Collects the pictures of the skin and encodes each one as it is added. BuildSkin paints the
 * seven main backgrounds once, then uses them both as pictures and, through the first of them, as
 * the ground for the header buttons. Single pictures go into one vector and the indexed icons into
 * named lists. The order of the push_back calls is the order of the result, so moving a call moves
 * the component.
 */
#include "Catalogue.h"

#include "Backgrounds.h"
#include "Faces.h"
#include "Icons.h"

namespace skingen {

namespace {

constexpr int kBackgroundQuality = 93;

// Keeps the drawn image beside the encoded bytes. JPEG loses detail, so the two can differ, and
// whoever wants the real result has to decode the bytes.
Picture Jpeg(const QString& name, const QImage& image, int quality = kBackgroundQuality) {
    return {name, QStringLiteral("jpg"), image, EncodeJpeg(image, quality)};
}

Picture Bmp(const QString& name, const QImage& image) {
    return {name, QStringLiteral("bmp"), image, EncodeBmp24(image)};
}

Picture Png(const QString& name, const QImage& image) {
    return {name, QStringLiteral("png"), image, EncodePng(image)};
}

// The names and captions are read as Latin-1 in AddFaces, so characters outside that set don't
// belong in this table.
struct PageButton {
    const char* name;
    int width;
    const char* caption;
};

// The page buttons in component order; each has its hover face "On".
constexpr PageButton kPageButtons[] = {
    {"ImgBtnTChart", 97, "Rate Chart"},
    {"ImgBtnActnow", 97, "Activate Now"},
    {"ImgBtnActlater", 97, "Activate Later"},
    {"ImgBtnAct", 68, "Activate"},
    {"ImgBtnConnect", 68, "Connect"},
    {"ImgBtnRefresh", 68, "Refresh"},
    {"ImgBtnAdd", 58, "Add"},
    {"ImgBtnEdit", 58, "Edit"},
    {"ImgBtnDelete", 58, "Delete"},
    {"ImgBtnSave", 58, "Save"},
    {"ImgBtnCancel", 58, "Cancel"},
    {"ImgBtnScan", 58, "Scan"},
    {"ImgBtnSelect", 58, "Select"},
    {"ImgBtnNext", 58, "Next"},
    {"ImgBtnBack", 58, "Back"},
    {"ImgBtnExit", 58, "Exit"},
};

// Adds 20 pictures: seven main windows, nine pages, the chart and about backgrounds and two small
// marks.
void AddBackgrounds(std::vector<Picture>& out, const std::vector<QImage>& mains) {
    // Matched to mains by index alone, so the names must follow the tab order in BuildSkin, and an
    // eighth main needs an eighth name here.
    const char* mainNames[] = {"ImgMainInfo", "ImgMainSurvey", "ImgMainProfile", "ImgMainAdapter",
                               "ImgAPInfo",   "ImgAPCfg",      "ImgAPFilter"};
    for (std::size_t i = 0; i < mains.size(); ++i)
        out.push_back(Jpeg(QString::fromLatin1(mainNames[i]), mains[i]));

    // Here each name is tied to its kind, so the order decides only the place in the result.
    const std::pair<const char*, PageKind> pages[] = {
        {"ImgFrLink", PageKind::Link},         {"ImgSurvey", PageKind::Survey},
        {"ImgAdapter", PageKind::Adapter},     {"ImgFrProfile", PageKind::Profile},
        {"ImgFrProfSet", PageKind::ProfSet},   {"ImgFrActive", PageKind::Active},
        {"ImgFrAPInfo", PageKind::APInfo},     {"ImgFrAPCfg", PageKind::APConfig},
        {"ImgFrAPFilter", PageKind::APFilter},
    };
    for (const auto& [name, kind] : pages)
        out.push_back(Jpeg(QString::fromLatin1(name), PageBackground(kind)));
    out.push_back(Jpeg(QStringLiteral("ImgChartBG"), ChartBackground()));
    out.push_back(Jpeg(QStringLiteral("ImgAboutBG"), AboutBackground()));
    // The two small pictures sit on white; best quality keeps their colours.
    out.push_back(Jpeg(QStringLiteral("ImgMark"), MarkPicture(), 100));
    out.push_back(Jpeg(QStringLiteral("ImgLight"), LightPicture(), 100));
}

// The header buttons are made from the main background they will sit on, so it has to be painted
// before this call.
void AddFaces(std::vector<Picture>& out, const QImage& mainBackground) {
    out.push_back(Bmp(QStringLiteral("ImgBtnHelpN"),
                      HeaderButtonFace(mainBackground, HeaderGlyph::Help, false)));
    out.push_back(Bmp(QStringLiteral("ImgBtnHelpH"),
                      HeaderButtonFace(mainBackground, HeaderGlyph::Help, true)));
    out.push_back(Bmp(QStringLiteral("ImgBtnAboutN"),
                      HeaderButtonFace(mainBackground, HeaderGlyph::About, false)));
    out.push_back(Bmp(QStringLiteral("ImgBtnAboutH"),
                      HeaderButtonFace(mainBackground, HeaderGlyph::About, true)));
    out.push_back(Bmp(QStringLiteral("ImgBtnEnable"), ModeFace(true)));
    out.push_back(Bmp(QStringLiteral("ImgBtnDisable"), ModeFace(false)));
    out.push_back(Bmp(QStringLiteral("ImgBtnCloseN"), CloseFace(false)));
    out.push_back(Bmp(QStringLiteral("ImgBtnCloseH"), CloseFace(true)));
    // Each entry gives two pictures of equal width, the normal face and then the hover face:
    // "ImgBtnAdd" is followed by "ImgBtnAddOn". Sixteen entries make 32 pictures.
    for (const PageButton& b : kPageButtons) {
        const QString name = QString::fromLatin1(b.name);
        const QString caption = QString::fromLatin1(b.caption);
        out.push_back(Bmp(name, PageButtonFace(b.width, caption, false)));
        out.push_back(Bmp(name + QStringLiteral("On"), PageButtonFace(b.width, caption, true)));
    }
}

// Calls draw with 0 to count - 1 and names each image after the list and its index, such as
// "ImgsType_2", the form by which the contact sheet finds it. Any format other than "bmp" is
// stored as PNG. The width and height are only recorded, so they must agree with what draw
// returns.
template <typename Draw>
ImageList MakeList(const char* name, int width, int height, int count, const QString& format,
                   Draw draw) {
    ImageList list{QString::fromLatin1(name), width, height, {}};
    for (int i = 0; i < count; ++i) {
        const QString itemName = list.name + QStringLiteral("_%1").arg(i);
        const QImage image = draw(i);
        list.images.push_back(format == QLatin1String("bmp") ? Bmp(itemName, image)
                                                             : Png(itemName, image));
    }
    return list;
}

} // namespace

Skin BuildSkin() {
    Skin skin;
    std::vector<QImage> mains;
    for (MainTab tab : {MainTab::LinkInfo, MainTab::SiteSurvey, MainTab::Profile, MainTab::Adapter,
                        MainTab::APInfo, MainTab::APConfig, MainTab::APFilter})
        mains.push_back(MainBackground(tab));
    AddBackgrounds(skin.pictures, mains);
    // Any of the mains would serve, because DrawBrand paints the header without regard to the
    // selected tab.
    AddFaces(skin.pictures, mains.front());

    const QString png = QStringLiteral("png");
    skin.lists.push_back(MakeList("ImgsType", 44, 22, 4, png, NetworkTypeIcon));
    // A list with a size but no images.
    skin.lists.push_back(ImageList{QStringLiteral("ImgsNull"), 1, 22, {}});
    skin.lists.push_back(
        MakeList("ImgsKqIcon", 16, 16, 3, png, [](int i) { return TrayIcon(i, false); }));
    skin.lists.push_back(
        MakeList("ImgsKqIconXP", 16, 16, 3, png, [](int i) { return TrayIcon(i, true); }));
    skin.lists.push_back(MakeList("ImgsMsgIcon", 32, 32, 4, png, MessageIcon));
    skin.lists.push_back(MakeList("ImgsSortArrow", 9, 5, 2, QStringLiteral("bmp"), SortArrow));
    return skin;
}

} // namespace skingen
