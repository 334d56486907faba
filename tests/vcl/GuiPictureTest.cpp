// Pictures: JPEG decoding with its failure paths, loading by extension, the
// Bitmap getter rule.

#include "GuiTestSupport.h"

#include "vcl/ImageData.h"
#include "vcl/Jpeg.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray SmallJpeg(int w = 8, int h = 6) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// The same picture claiming another size in its frame header.
QByteArray WithFrameSize(QByteArray jpeg, int w, int h) {
    for (int i = 0; i + 8 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = static_cast<char>(h >> 8);
            jpeg[i + 6] = static_cast<char>(h & 0xFF);
            jpeg[i + 7] = static_cast<char>(w >> 8);
            jpeg[i + 8] = static_cast<char>(w & 0xFF);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A progressive picture whose last scan is repeated: the decoder accepts
// each repetition with a warning, so such a file costs one pass per copy.
QByteArray WithRepeatedScan(int copies) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(image));
    const qsizetype lastScan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = bytes.lastIndexOf(QByteArray("\xFF\xD9", 2));
    EXPECT_GT(lastScan, 0);
    EXPECT_GT(end, lastScan);
    const QByteArray scan = bytes.mid(lastScan, end - lastScan);
    return bytes.left(end) + scan.repeated(copies) + bytes.mid(end);
}

void Load(TJPEGImage& image, const QByteArray& bytes) {
    image.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
}

AnsiString Save(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return AnsiString(path.toStdString());
}

} // namespace

TEST(GuiPicture, JpegDecodesToItsPixels) {
    TJPEGImage image;
    Load(image, SmallJpeg());
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 6);
    const QColor c(vcl::detail::ImageOf(image).pixel(3, 3));
    EXPECT_NEAR(c.red(), 200, 8);
    EXPECT_NEAR(c.green(), 30, 8);
    EXPECT_NEAR(c.blue(), 40, 8);
}

TEST(GuiPicture, JpegWithFarMoreScansThanAnyPictureIsRefused) {
    TJPEGImage image;
    Load(image, WithRepeatedScan(5)); // a few extra scans still decode
    EXPECT_EQ(image.Width(), 64);
    TJPEGImage hostile;
    try {
        Load(hostile, WithRepeatedScan(3000));
        ADD_FAILURE() << "a picture of 3000 scans was decoded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(std::string(e.what()).find("more than 100 scans"), std::string::npos) << e.what();
    }
    EXPECT_EQ(hostile.Width(), 0);
}

TEST(GuiPicture, DamagedOrHugeJpegRaisesEInvalidGraphicAndThePictureStays) {
    const QByteArray good = SmallJpeg();
    QByteArray garbage = good.left(2) + QByteArray(64, '\x55');
    QByteArray cut = good.left(good.size() / 2);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a JPEG", QByteArray("plain text, no picture")},
        {"damaged after the start marker", garbage},
        {"truncated", cut},
        {"larger than the cap", WithFrameSize(good, 60000, 60000)},
        {"empty", QByteArray()},
    };
    for (const auto& k : cases) {
        TJPEGImage image;
        Load(image, good);
        EXPECT_THROW(Load(image, k.bytes), EInvalidGraphic) << k.what;
        EXPECT_EQ(image.Width(), 8) << k.what << ": the old picture stays";
    }
}

TEST(GuiPicture, LoadsByExtensionAndTheBitmapGetterReplacesOtherFormats) {
    QTemporaryDir dir;
    const AnsiString jpg = Save(dir, "face.jpg", SmallJpeg());
    QImage bmpImage(4, 3, QImage::Format_RGB32);
    bmpImage.fill(Qt::blue);
    const QString bmpPath = dir.filePath("face.bmp");
    ASSERT_TRUE(bmpImage.save(bmpPath, "BMP"));

    TPicture picture;
    picture.LoadFromFile(jpg);
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 8);
    // The class library's rule: asking a JPEG picture for its bitmap leaves
    // an empty bitmap.
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(picture.Graphic(), bitmap);

    picture.LoadFromFile(AnsiString(bmpPath.toStdString()));
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Bitmap()->Width(), 4);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(1, 1), clBlue);

    const AnsiString unknown = Save(dir, "face.gif", QByteArray("GIF89a"));
    EXPECT_THROW(picture.LoadFromFile(unknown), EInvalidGraphic);
    const AnsiString fakeJpeg = Save(dir, "fake.jpeg", QByteArray("not a picture"));
    EXPECT_THROW(picture.LoadFromFile(fakeJpeg), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 4) << "a failed load keeps the picture";
}

// A deferred picture answers its size without decoding; the first use makes
// the graphic once, also for the copies taken before, and a maker that fails
// leaves an empty picture.
TEST(GuiPicture, DeferredPictureIsMadeOnceOnFirstUse) {
    int made = 0;
    TPicture picture;
    picture.SetDeferred(8, 6, [&made]() -> std::unique_ptr<TGraphic> {
        ++made;
        auto jpeg = std::make_unique<TJPEGImage>();
        Load(*jpeg, SmallJpeg());
        return jpeg;
    });
    TPicture copy;
    copy.Assign(&picture);
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_EQ(copy.Height(), 6);
    EXPECT_TRUE(copy.Deferred());
    EXPECT_EQ(made, 0);

    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_GT(qRed(vcl::detail::ImageOf(*copy.Graphic()).pixel(3, 3)), 180);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(picture.Deferred());

    TPicture failing;
    failing.SetDeferred(4, 4, [] { return std::unique_ptr<TGraphic>(); });
    EXPECT_EQ(failing.Graphic(), nullptr);
    EXPECT_EQ(failing.Width(), 0);
    // The bitmap getter decodes first: a deferred JPEG becomes an empty bitmap.
    TPicture other;
    other.SetDeferred(8, 6, [] {
        auto jpeg = std::make_unique<TJPEGImage>();
        Load(*jpeg, SmallJpeg());
        return std::unique_ptr<TGraphic>(std::move(jpeg));
    });
    EXPECT_EQ(other.Bitmap()->Width(), 0);
}
