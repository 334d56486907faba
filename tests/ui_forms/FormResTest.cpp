// The skin form: every built-in picture in component order at its size, the
// replacement of images from a skin folder, and faces taken from it.

#include "FormsTestSupport.h"
#include "vcl/ImageData.h"
#include "vcl/WidgetHost.h"

#include "controls/QVBitmapBtn.h"
#include "resources/SkinPictures.h"
#include "tests/support/ProcessMaps.h"
#include "ui/UFormRes.h"
#include "vcl/Jpeg.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using formstest::SkinFixture;

namespace {

TImage* Image(const char* name) {
    return dynamic_cast<TImage*>(FormRes->FindComponent(name));
}

TSize SizeOf(TImage* image) {
    return {image->Picture()->Width(), image->Picture()->Height()};
}

// Whether an image-format plugin of Qt is loaded into this process.
bool ImageFormatPluginLoaded() {
    return testsupport::MappedFileContains("/imageformats/");
}

bool IsJpeg(TImage* image) {
    return dynamic_cast<TJPEGImage*>(image->Picture()->Graphic()) != nullptr;
}

} // namespace

TEST_F(SkinFixture, EveryBuiltInPictureIsAnImageInComponentOrder) {
    CreateSkin();
    const auto pictures = AllSkinPictures();
    ASSERT_EQ(FormRes->ComponentCount(),
              static_cast<int>(pictures.size() + AllSkinImageLists().size()));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].name);
        auto* image = dynamic_cast<TImage*>(FormRes->Components(static_cast<int>(i)));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Name(), pictures[i].name);
        EXPECT_EQ(SizeOf(image), (TSize{pictures[i].width, pictures[i].height}));
        EXPECT_EQ(IsJpeg(image), std::string_view(pictures[i].format) == "jpg");
    }
    // The named members are the same images.
    EXPECT_EQ(FormRes->ImgMainInfo, Image("ImgMainInfo"));
    EXPECT_EQ(FormRes->ImgBtnExitOn, Image("ImgBtnExitOn"));
    EXPECT_EQ(SizeOf(FormRes->ImgAboutBG), (TSize{386, 278}));
    EXPECT_EQ(SizeOf(FormRes->ImgBtnCloseN), (TSize{20, 20}));
}

TEST_F(SkinFixture, ImageListsHoldTheirImages) {
    CreateSkin();
    struct Case {
        TImageList* list;
        int width, height, count;
    } cases[] = {
        {FormRes->ImgsType, 44, 22, 4},    {FormRes->ImgsNull, 1, 22, 0},
        {FormRes->ImgsKqIcon, 16, 16, 3},  {FormRes->ImgsKqIconXP, 16, 16, 3},
        {FormRes->ImgsMsgIcon, 32, 32, 4}, {FormRes->ImgsSortArrow, 9, 5, 2},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.list, nullptr);
        SCOPED_TRACE(c.list->Name().c_str());
        EXPECT_EQ(c.list->Width(), c.width);
        EXPECT_EQ(c.list->Height(), c.height);
        EXPECT_EQ(c.list->Count(), c.count);
    }
    // The icons keep their transparency.
    EXPECT_EQ(qAlpha(vcl::detail::ImageOf(*FormRes->ImgsKqIconXP, 1).pixel(0, 0)), 0);
}

TEST_F(SkinFixture, SkinFolderReplacesImagesOneByOne) {
    WritePicture("skin/main.jpg", 640, 400);
    WriteFile("skin/bad.jpg", "\xFF\xD8\xFF\xE0 not really a picture");
    WriteFile("skin/notes.txt", "text");
    WritePicture("skin/mark.bmp", 7, 11);
    WritePicture("outside.jpg", 10, 10);
    WriteSettings("[Setting]\nRes_Path=skin\n"
                  "[FormRes_TImage]\n"
                  "ImgMainInfo=main.jpg\n"
                  "ImgMainSurvey=missing.jpg\n"
                  "ImgFrLink=bad.jpg\n"
                  "ImgSurvey=notes.txt\n"
                  "ImgAdapter=../outside.jpg\n"
                  "ImgFrProfile=/etc/passwd\n"
                  "ImgFrProfSet=sub\\main.jpg\n"
                  "ImgFrActive=..\n"
                  "ImgMark=mark.bmp\n");
    CreateSkin();
    // Replaced: the main background's size is what sets the main window's
    // client size.
    EXPECT_EQ(SizeOf(FormRes->ImgMainInfo), (TSize{640, 400}));
    // Each failure keeps that image's built-in picture...
    for (TImage* image :
         {FormRes->ImgMainSurvey, FormRes->ImgFrLink, FormRes->ImgSurvey, FormRes->ImgAdapter,
          FormRes->ImgFrProfile, FormRes->ImgFrProfSet, FormRes->ImgFrActive}) {
        SCOPED_TRACE(image->Name().c_str());
        const SkinPicture* builtIn = FindSkinPicture(image->Name().str());
        EXPECT_EQ(SizeOf(image), (TSize{builtIn->width, builtIn->height}));
        EXPECT_TRUE(IsJpeg(image));
    }
    // ...and a later image is still replaced, as a bitmap.
    EXPECT_EQ(SizeOf(FormRes->ImgMark), (TSize{7, 11}));
    EXPECT_FALSE(IsJpeg(FormRes->ImgMark));
}

TEST_F(SkinFixture, SkinFolderWithBackslashesAndMissingFolders) {
    WritePicture("skins/blue/main.jpg", 320, 200);
    struct Case {
        const char* resPath;
        bool replaced;
    } cases[] = {{"skins\\blue", true}, {"skins/blue/", true}, {"skins\\red", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resPath);
        WriteSettings(std::string("[Setting]\nRes_Path=") + c.resPath +
                      "\n[FormRes_TImage]\nImgMainInfo=main.jpg\n");
        CreateSkin();
        EXPECT_EQ(SizeOf(FormRes->ImgMainInfo), (c.replaced ? TSize{320, 200} : TSize{750, 460}));
    }
}

TEST_F(SkinFixture, JpegGivenForAFaceGivesThePlainFace) {
    WritePicture("skin/save.jpg", 58, 21);
    WriteSettings("[Setting]\nRes_Path=skin\n[FormRes_TImage]\nImgBtnSave=save.jpg\n");
    CreateSkin();
    ASSERT_TRUE(IsJpeg(FormRes->ImgBtnSave));

    TForm host(nullptr);
    host.SetBounds(0, 0, 200, 100);
    TQVBitmapBtn save(nullptr);
    save.SetParent(&host);
    save.SetBounds(10, 10, 58, 21);
    SetSkinFaces(&save, FormRes->ImgBtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn, true);
    EXPECT_TRUE(save.Faces()->Empty());
    EXPECT_TRUE(save.FacesDown()->Empty());
    EXPECT_FALSE(save.FacesOver()->Empty());
    EXPECT_FALSE(save.AutoShape());
    EXPECT_TRUE(vcl::detail::WidgetOf(&save)->mask().isEmpty());
}

TEST_F(SkinFixture, BuiltInFacesShapeTheirButtons) {
    CreateSkin();
    TForm host(nullptr);
    host.SetBounds(0, 0, 200, 100);
    TQVBitmapBtn save(nullptr);
    save.SetParent(&host);
    SetSkinFaces(&save, FormRes->ImgBtnSave, FormRes->ImgBtnSave, FormRes->ImgBtnSaveOn, true);
    EXPECT_TRUE(save.AutoShape());
    EXPECT_EQ(save.Width(), 58);
    EXPECT_EQ(save.Height(), 21);
    const QRegion mask = vcl::detail::WidgetOf(&save)->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));  // rounded corner
    EXPECT_TRUE(mask.contains(QPoint(29, 10))); // middle
}

// Built-in pictures wait until first use: the skin form decodes none, yet
// every image has its catalogue size; a copy decodes to the same pixels.
TEST_F(SkinFixture, BuiltInPicturesAreDecodedOnFirstUse) {
    CreateSkin();
    for (const SkinPicture& picture : AllSkinPictures()) {
        SCOPED_TRACE(picture.name);
        TImage* image = dynamic_cast<TImage*>(FormRes->FindComponent(picture.name));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->Picture()->Deferred());
        EXPECT_EQ(SizeOf(image), (TSize{picture.width, picture.height}));
    }
    TPicture copy;
    copy.Assign(FormRes->ImgAboutBG->Picture());
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_EQ(copy.Graphic()->Width(), 386);
    EXPECT_EQ(vcl::detail::ImageOf(*copy.Graphic()),
              vcl::detail::ImageOf(*FormRes->ImgAboutBG->Picture()->Graphic()));
}

// The built-in pictures are BMP, PNG and JPEG with a known format: decoding
// all of them must not load Qt's image-format plugins, which cost start-up
// time and memory for formats the skin never uses.
// A plugin, once loaded, stays in the process, and other tests of this
// program load some: the check runs in a process started afresh for it (a
// death test of the "threadsafe" style runs the program again for this test
// alone), whatever ran before in this one.
TEST_F(SkinFixture, DecodingBuiltInPicturesLoadsNoImageFormatPlugin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto decodeAll = [this] {
        if (ImageFormatPluginLoaded()) {
            std::fputs("a plugin was loaded before the pictures were decoded\n", stderr);
            std::_Exit(2);
        }
        CreateSkin();
        for (const SkinPicture& picture : AllSkinPictures()) {
            TImage* image = dynamic_cast<TImage*>(FormRes->FindComponent(picture.name));
            if (!image || !image->Picture()->Graphic()) {
                std::fprintf(stderr, "%s was not decoded\n", picture.name);
                std::_Exit(3);
            }
        }
        if (FormRes->ImgsMsgIcon->Count() == 0) {
            std::fputs("no message box icons\n", stderr);
            std::_Exit(4);
        }
        if (ImageFormatPluginLoaded()) {
            std::fputs("decoding loaded a plugin\n", stderr);
            std::_Exit(1);
        }
        std::_Exit(0);
    };
    EXPECT_EXIT(decodeAll(), testing::ExitedWithCode(0), "");
}

// Decoded ahead for the shown window's first frame, the link page's
// backgrounds come out as the same pictures as decoded on first use; one
// replaced from the skin folder is left as it is.
TEST_F(SkinFixture, FirstFrameBackgroundsDecodedAheadAreTheSamePictures) {
    std::vector<QImage> onFirstUse;
    CreateSkin();
    for (TImage* image : {FormRes->ImgMainInfo, FormRes->ImgFrLink})
        onFirstUse.push_back(vcl::detail::ImageOf(*image->Picture()->Graphic()));

    WritePicture("skin/main.jpg", 640, 400);
    WriteSettings("[Setting]\nRes_Path=skin\n[FormRes_TImage]\nImgMainInfo=main.jpg\n");
    CreateSkin();
    FormRes->DecodeFirstFrameAhead();
    EXPECT_EQ(SizeOf(FormRes->ImgMainInfo), (TSize{640, 400}));
    EXPECT_TRUE(FormRes->ImgFrLink->Picture()->Deferred());
    ASSERT_NE(FormRes->ImgFrLink->Picture()->Graphic(), nullptr);
    EXPECT_TRUE(IsJpeg(FormRes->ImgFrLink));
    EXPECT_EQ(vcl::detail::ImageOf(*FormRes->ImgFrLink->Picture()->Graphic()), onFirstUse[1]);

    WriteSettings("");
    CreateSkin();
    FormRes->DecodeFirstFrameAhead();
    EXPECT_EQ(vcl::detail::ImageOf(*FormRes->ImgMainInfo->Picture()->Graphic()), onFirstUse[0]);
    EXPECT_EQ(vcl::detail::ImageOf(*FormRes->ImgFrLink->Picture()->Graphic()), onFirstUse[1]);
}
