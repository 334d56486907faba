// The built-in skin: every picture of the skin form at its size and format,
// the button faces with the masks their buttons build, and the image lists.

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace skintest;

namespace {

// One row of the expected table. The format is compared with the picture's own format text and
// also decides whether the bit depth is checked.
struct Expected {
    const char* name;
    int width;
    int height;
    const char* format;
};

// The images of the skin form in component order.
const std::vector<Expected> kPictures = {
    {"ImgMainInfo", 750, 460, "jpg"},
    {"ImgMainSurvey", 750, 460, "jpg"},
    {"ImgMainProfile", 750, 460, "jpg"},
    {"ImgMainAdapter", 750, 460, "jpg"},
    {"ImgAPInfo", 750, 460, "jpg"},
    {"ImgAPCfg", 750, 460, "jpg"},
    {"ImgAPFilter", 750, 460, "jpg"},
    {"ImgFrLink", 595, 317, "jpg"},
    {"ImgSurvey", 595, 317, "jpg"},
    {"ImgAdapter", 595, 317, "jpg"},
    {"ImgFrProfile", 595, 317, "jpg"},
    {"ImgFrProfSet", 595, 317, "jpg"},
    {"ImgFrActive", 595, 317, "jpg"},
    {"ImgFrAPInfo", 595, 317, "jpg"},
    {"ImgFrAPCfg", 595, 317, "jpg"},
    {"ImgFrAPFilter", 595, 317, "jpg"},
    {"ImgChartBG", 540, 317, "jpg"},
    {"ImgAboutBG", 386, 278, "jpg"},
    {"ImgMark", 6, 9, "jpg"},
    {"ImgLight", 9, 9, "jpg"},
    {"ImgBtnHelpN", 27, 31, "bmp"},
    {"ImgBtnHelpH", 27, 31, "bmp"},
    {"ImgBtnAboutN", 27, 31, "bmp"},
    {"ImgBtnAboutH", 27, 31, "bmp"},
    {"ImgBtnEnable", 19, 19, "bmp"},
    {"ImgBtnDisable", 19, 19, "bmp"},
    {"ImgBtnCloseN", 20, 20, "bmp"},
    {"ImgBtnCloseH", 20, 20, "bmp"},
    {"ImgBtnTChart", 97, 21, "bmp"},
    {"ImgBtnTChartOn", 97, 21, "bmp"},
    {"ImgBtnActnow", 97, 21, "bmp"},
    {"ImgBtnActnowOn", 97, 21, "bmp"},
    {"ImgBtnActlater", 97, 21, "bmp"},
    {"ImgBtnActlaterOn", 97, 21, "bmp"},
    {"ImgBtnAct", 68, 21, "bmp"},
    {"ImgBtnActOn", 68, 21, "bmp"},
    {"ImgBtnConnect", 68, 21, "bmp"},
    {"ImgBtnConnectOn", 68, 21, "bmp"},
    {"ImgBtnRefresh", 68, 21, "bmp"},
    {"ImgBtnRefreshOn", 68, 21, "bmp"},
    {"ImgBtnAdd", 58, 21, "bmp"},
    {"ImgBtnAddOn", 58, 21, "bmp"},
    {"ImgBtnEdit", 58, 21, "bmp"},
    {"ImgBtnEditOn", 58, 21, "bmp"},
    {"ImgBtnDelete", 58, 21, "bmp"},
    {"ImgBtnDeleteOn", 58, 21, "bmp"},
    {"ImgBtnSave", 58, 21, "bmp"},
    {"ImgBtnSaveOn", 58, 21, "bmp"},
    {"ImgBtnCancel", 58, 21, "bmp"},
    {"ImgBtnCancelOn", 58, 21, "bmp"},
    {"ImgBtnScan", 58, 21, "bmp"},
    {"ImgBtnScanOn", 58, 21, "bmp"},
    {"ImgBtnSelect", 58, 21, "bmp"},
    {"ImgBtnSelectOn", 58, 21, "bmp"},
    {"ImgBtnNext", 58, 21, "bmp"},
    {"ImgBtnNextOn", 58, 21, "bmp"},
    {"ImgBtnBack", 58, 21, "bmp"},
    {"ImgBtnBackOn", 58, 21, "bmp"},
    {"ImgBtnExit", 58, 21, "bmp"},
    {"ImgBtnExitOn", 58, 21, "bmp"},
};

// Faces of buttons that shape themselves (AutoShape): the page buttons and
// the round close button.
bool IsShaped(const std::string& name) {
    // rfind with position 0 is a prefix test. Of the ImgBtn names, the Help, About, Enable and
    // Disable faces drop out, which leaves both close faces and the page button pairs.
    return name.rfind("ImgBtn", 0) == 0 && name.find("Help") == std::string::npos &&
           name.find("About") == std::string::npos && name != "ImgBtnEnable" &&
           name != "ImgBtnDisable";
}

// Compares the first bytes with the signature of the format the picture claims, so a JPEG labelled
// bmp fails. The size is tested first, which keeps the reads inside the data.
bool HasMagic(const SkinPicture& p) {
    const std::string format = p.format;
    if (format == "bmp")
        return p.size > 2 && p.data[0] == 'B' && p.data[1] == 'M';
    if (format == "jpg")
        return p.size > 2 && p.data[0] == 0xFF && p.data[1] == 0xD8;
    if (format == "png")
        return p.size > 8 && std::memcmp(p.data, "\x89PNG\r\n\x1a\n", 8) == 0;
    // A format without a known signature counts as a mismatch, so a new format needs its own
    // branch here.
    return false;
}

// Reads the little-endian bit count at offset 28 of a BMP file: bytes 24 and 0 give 24. It does
// not check the size, so call it only for a picture known to hold a full header; the test below
// decodes the picture first.
int BmpBitCount(const SkinPicture& p) {
    return p.data[28] | (p.data[29] << 8);
}

} // namespace

TEST(SkinPictures, EveryImageOfTheFormInComponentOrderAtItsSizeAndFormat) {
    const auto all = AllSkinPictures();
    // Fatal, because the loop indexes both tables with the same i.
    ASSERT_EQ(all.size(), kPictures.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Expected& e = kPictures[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(all[i].name, e.name);
        EXPECT_STREQ(all[i].format, e.format);
        EXPECT_EQ(all[i].width, e.width);
        EXPECT_EQ(all[i].height, e.height);
        EXPECT_TRUE(HasMagic(all[i])) << "bytes are not a " << e.format << " file";
        const QImage image = Decode(all[i]);
        // Stops here, since the sizes and the bit count below mean nothing for a picture that
        // cannot be decoded.
        ASSERT_FALSE(image.isNull()) << "does not decode";
        EXPECT_EQ(image.width(), e.width);
        EXPECT_EQ(image.height(), e.height);
        if (std::string(e.format) == "bmp") {
            EXPECT_EQ(BmpBitCount(all[i]), 24);
        }
    }
}

TEST(SkinPictures, LookupIsByExactName) {
    const SkinPicture* info = FindSkinPicture("ImgMainInfo");
    ASSERT_NE(info, nullptr);
    // Comparing addresses shows that the lookup hands out the table's own entry, not a copy.
    EXPECT_EQ(info, &AllSkinPictures()[0]);
    // Other case, a shortened name, an empty name and a name from the other table must each find
    // nothing.
    EXPECT_EQ(FindSkinPicture("imgmaininfo"), nullptr);
    EXPECT_EQ(FindSkinPicture("ImgMainInf"), nullptr);
    EXPECT_EQ(FindSkinPicture(""), nullptr);
    EXPECT_EQ(FindSkinPicture("ImgsType"), nullptr) << "image lists are not pictures";
    EXPECT_EQ(FindSkinImageList("ImgMainInfo"), nullptr);
    EXPECT_EQ(FindSkinImageList("imgstype"), nullptr);
}

// Samples each shaped face instead of scanning it: the four corners must be the key colour, and
// the middle half of the centre row must be free of it. For a 58 by 21 face that is x 14 to 43 in
// row 10.
TEST(SkinFaces, ShapedFacesHaveThePureKeyOutsideAndNoneInside) {
    int shaped = 0;
    for (const SkinPicture& p : AllSkinPictures()) {
        const std::string name = p.name;
        if (!IsShaped(name))
            continue;
        ++shaped;
        SCOPED_TRACE(name);
        const QImage face = Decode(p);
        const int w = face.width();
        const int h = face.height();
        for (QPoint corner :
             {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            EXPECT_TRUE(IsKey(face.pixel(corner))) << "corner " << corner.x() << "," << corner.y();
        // The middle row, clear of the rounded ends, is all face.
        for (int x = w / 4; x < w - w / 4; ++x)
            EXPECT_FALSE(IsKey(face.pixel(x, h / 2))) << "x " << x;
    }
    // The close button's two faces plus 16 page buttons with two faces each make 34. The count
    // also catches a change of names that would make the loop skip faces unnoticed.
    EXPECT_EQ(shaped, 2 + 16 * 2);
}

TEST(SkinFaces, UnshapedFacesAreFullyOpaque) {
    for (const char* name : {"ImgBtnHelpN", "ImgBtnHelpH", "ImgBtnAboutN", "ImgBtnAboutH",
                             "ImgBtnEnable", "ImgBtnDisable"}) {
        SCOPED_TRACE(name);
        const QImage face = Decode(name);
        ASSERT_FALSE(face.isNull());
        // ASSERT stops at the first key pixel; a wrong face would otherwise report hundreds of
        // them.
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                ASSERT_FALSE(IsKey(face.pixel(x, y))) << x << "," << y;
    }
}

// Derives the partner from the name: ImgBtnAddOn goes with ImgBtnAdd, ImgBtnCloseH with
// ImgBtnCloseN, and ImgBtnDisable with ImgBtnEnable. Names that fit none of these patterns are
// skipped, so each pair is checked once, from its second face.
TEST(SkinFaces, FacePairsHaveTheSameSize) {
    for (const SkinPicture& p : AllSkinPictures()) {
        const std::string name = p.name;
        std::string partner;
        if (name.size() > 2 && name.compare(name.size() - 2, 2, "On") == 0)
            partner = name.substr(0, name.size() - 2);
        else if (name.rfind("ImgBtn", 0) == 0 && name.back() == 'H')
            partner = name.substr(0, name.size() - 1) + "N";
        else if (name == "ImgBtnDisable")
            partner = "ImgBtnEnable";
        else
            continue;
        SCOPED_TRACE(name);
        const SkinPicture* other = FindSkinPicture(partner);
        // Fatal, because the size checks below read through the pointer.
        ASSERT_NE(other, nullptr) << "no partner " << partner;
        EXPECT_EQ(p.width, other->width);
        EXPECT_EQ(p.height, other->height);
    }
}

// A page button under the mouse shows its hover face one pixel up and left
// over a copy of its normal face, inside the outline of the normal face; the
// key colour must not show through anywhere inside that outline.
TEST(SkinFaces, HoverFaceLaidOverTheNormalFaceShowsNoKeyInsideTheOutline) {
    for (const SkinPicture& p : AllSkinPictures()) {
        const std::string name = p.name;
        // Only names ending in On take part; faces whose hover name ends in H are skipped.
        if (name.size() < 3 || name.compare(name.size() - 2, 2, "On") != 0)
            continue;
        SCOPED_TRACE(name);
        const QImage face = Decode(name.substr(0, name.size() - 2).c_str());
        const QImage over = Decode(p);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                // The shift by one pixel puts hover pixel (1,1) at (0,0). The last column and row
                // have no hover pixel left, so the normal face shows there: on a 58 by 21 face, at
                // x 57 and at y 20.
                const bool fromOver = x + 1 < over.width() && y + 1 < over.height();
                const QRgb shown = fromOver ? over.pixel(x + 1, y + 1) : face.pixel(x, y);
                // Outside the normal face's outline the key colour may appear in either face, so
                // those pixels are not judged.
                if (!IsKey(face.pixel(x, y))) {
                    ASSERT_FALSE(IsKey(shown)) << x << "," << y;
                }
            }
    }
}

// The table is in component order, and ImgsNull is meant to be empty: its sizes are checked but
// the image loop does nothing.
TEST(SkinImageLists, CountsAndSizes) {
    struct ExpectedList {
        const char* name;
        int width;
        int height;
        std::size_t count;
    };
    const ExpectedList lists[] = {
        {"ImgsType", 44, 22, 4},     {"ImgsNull", 1, 22, 0},     {"ImgsKqIcon", 16, 16, 3},
        {"ImgsKqIconXP", 16, 16, 3}, {"ImgsMsgIcon", 32, 32, 4}, {"ImgsSortArrow", 9, 5, 2},
    };
    // Equal counts make the index into AllSkinImageLists() below valid.
    ASSERT_EQ(AllSkinImageLists().size(), std::size(lists));
    // Collects names across all lists, not per list. The generator's files are told apart by name
    // and format in one folder, so a repeated name could make two images share a file.
    std::set<std::string> names;
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        const ExpectedList& e = lists[i];
        SCOPED_TRACE(e.name);
        const SkinImageList* list = FindSkinImageList(e.name);
        ASSERT_NE(list, nullptr);
        // The lookup by name and the position in the table must lead to the same object, which
        // checks order and lookup together.
        EXPECT_EQ(list, &AllSkinImageLists()[i]) << "component order";
        EXPECT_EQ(list->width, e.width);
        EXPECT_EQ(list->height, e.height);
        ASSERT_EQ(list->images.size(), e.count);
        for (const SkinPicture& image : list->images) {
            EXPECT_TRUE(names.insert(image.name).second) << "duplicate " << image.name;
            EXPECT_TRUE(HasMagic(image)) << image.name;
            const QImage decoded = Decode(image);
            // A picture that fails to decode has width and height 0, so it is caught here without
            // a separate null check.
            EXPECT_EQ(decoded.width(), e.width) << image.name;
            EXPECT_EQ(decoded.height(), e.height) << image.name;
        }
    }
}

// Icons shown on varying backgrounds (list rows, the notification area, the
// message box) are transparent around their drawing.
TEST(SkinImageLists, IconsAreTransparentInTheirCorners) {
    // ImgsNull has no images to look at, and ImgsSortArrow is not held to this rule.
    for (const char* name : {"ImgsType", "ImgsKqIcon", "ImgsKqIconXP", "ImgsMsgIcon"}) {
        const SkinImageList* list = FindSkinImageList(name);
        ASSERT_NE(list, nullptr);
        for (const SkinPicture& image : list->images) {
            SCOPED_TRACE(image.name);
            const QImage icon = Decode(image);
            // Only the two top corners are sampled, and they must be fully transparent.
            EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
            EXPECT_EQ(qAlpha(icon.pixel(icon.width() - 1, 0)), 0);
            // At least one fully opaque pixel must exist, otherwise an entirely empty icon would
            // pass the corner checks. Setting drawn ends both loops.
            bool drawn = false;
            for (int y = 0; y < icon.height() && !drawn; ++y)
                for (int x = 0; x < icon.width() && !drawn; ++x)
                    drawn = qAlpha(icon.pixel(x, y)) == 255;
            EXPECT_TRUE(drawn);
        }
    }
}
