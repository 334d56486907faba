// Pictures: JPEG decoding with its failure paths, loading by extension, the
// Bitmap getter rule.

#include "GuiTestSupport.h"

#include "vcl/ImageData.h"
#include "vcl/ImgList.h"
#include "vcl/Jpeg.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The colour is solid and the quality high, so the decoded pixels stay close to 200, 30, 40. JPEG
// is lossy, so callers compare with a tolerance instead of exactly.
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
    // The bound leaves room for the furthest byte written, at i + 8. The first frame marker found
    // is patched and ends the search.
    for (int i = 0; i + 8 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            // After the two marker bytes come two of length and one of precision, then height and
            // width, high byte first. 60000 is 0xEA60, so it is stored as EA, 60. The compressed
            // data keeps describing the old size.
            jpeg[i + 5] = static_cast<char>(h >> 8);
            jpeg[i + 6] = static_cast<char>(h & 0xFF);
            jpeg[i + 7] = static_cast<char>(w >> 8);
            jpeg[i + 8] = static_cast<char>(w & 0xFF);
            return jpeg;
        }
    }
    // This failure does not stop the test; the caller goes on with the unchanged bytes.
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
    // The slice runs from the last start-of-scan marker (FF DA) up to the end-of-image marker (FF
    // D9), which must stay last. Compressed data cannot imitate either marker, because an FF byte
    // inside it is followed by 00.
    const qsizetype lastScan = bytes.lastIndexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype end = bytes.lastIndexOf(QByteArray("\xFF\xD9", 2));
    EXPECT_GT(lastScan, 0);
    EXPECT_GT(end, lastScan);
    const QByteArray scan = bytes.mid(lastScan, end - lastScan);
    // The original scan stays in place, so the argument counts additional scans, on top of those
    // the progressive writer made.
    return bytes.left(end) + scan.repeated(copies) + bytes.mid(end);
}

// Exceptions from the decoder pass straight through, which the EXPECT_THROW checks rely on. An
// empty array arrives as size 0.
void Load(TJPEGImage& image, const QByteArray& bytes) {
    image.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size()));
}

// The file object goes out of scope on return, which closes and flushes the file before the caller
// loads it by the returned path.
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
        // Reaching the line after this call means that no exception came, so the failure is
        // recorded there.
        Load(hostile, WithRepeatedScan(3000));
        ADD_FAILURE() << "a picture of 3000 scans was decoded";
    } catch (const EInvalidGraphic& e) {
        // Damaged data raises the same exception type, so the text is what shows that the scan
        // limit was the reason.
        EXPECT_NE(std::string(e.what()).find("more than 100 scans"), std::string::npos) << e.what();
    }
    EXPECT_EQ(hostile.Width(), 0);
}

TEST(GuiPicture, DamagedOrHugeJpegRaisesEInvalidGraphicAndThePictureStays) {
    const QByteArray good = SmallJpeg();
    // Keeps the two bytes of the start marker, so the data begins like a JPEG, but no valid
    // segment follows.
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
        // A good picture is loaded first so that the failed load has something to lose: the width
        // must still be 8 afterwards, not 0.
        Load(image, good);
        EXPECT_THROW(Load(image, k.bytes), EInvalidGraphic) << k.what;
        EXPECT_EQ(image.Width(), 8) << k.what << ": the old picture stays";
    }
}

// A 24-bit bitmap of width x height pixels (a negative height: stored
// top-down), blue, with pixel data for at most its first four rows.
QByteArray Bmp24(std::int32_t width, std::int32_t height) {
    const std::int32_t rows = height < 0 ? -height : height;
    // Rows are padded to a multiple of four bytes: a width of 2 gives (6 + 3) & ~3 = 8, a width of
    // 4 gives 12.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    // Four rows at most keep the tall cases small: 4 x 9000 pixels carry 48 bytes of pixel data,
    // while the header still states the full height.
    QByteArray pixels(static_cast<qsizetype>(stride) * std::min(rows, 4), '\0');
    for (std::int32_t row = 0; row < std::min(rows, 4); ++row)
        for (std::int32_t x = 0; x < width; ++x)
            pixels[row * stride + x * 3] = '\xFF'; // blue, green, red
    QByteArray out("BM");
    // Writes the low byte first, as the format requires: 54 in four bytes becomes 36 00 00 00.
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // With the two letters already in place this completes the 14-byte file header. The pixels
    // start at 54, which is 14 plus the 40 bytes of the next header.
    put(54 + static_cast<std::uint32_t>(pixels.size()), 4), put(0, 4), put(54, 4);
    // The cast keeps the bits of a negative height, so -3 is stored as FD FF FF FF and reads back
    // as a signed -3.
    put(40, 4), put(static_cast<std::uint32_t>(width), 4),
        put(static_cast<std::uint32_t>(height), 4);
    put(1, 2), put(24, 2), put(0, 4), put(static_cast<std::uint32_t>(pixels.size()), 4);
    put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    return out + pixels;
}

TEST(GuiPicture, BitmapAboveTheCapIsRefusedAlsoWhenStoredTopDown) {
    // A 1-bit picture of 117 x 64446 pixels stored top-down, in 74 bytes.
    static const unsigned char topDownTall[] = {
        0x42, 0x4d, 0x46, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x3e, 0x00, 0x00, 0x00, 0x28,
        0x00, 0x00, 0x00, 0x75, 0x00, 0x00, 0x00, 0x42, 0x04, 0xff, 0xff, 0x01, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0x76, 0x06, 0xeb, 0x00, 0x00, 0x00, 0x00};
    // The table is passed with its size because it contains zero bytes, at which a constructor
    // taking a plain C string would stop.
    const struct {
        const char* what;
        QByteArray bytes;
    } tooLarge[] = {
        {"1-bit, top-down",
         QByteArray(reinterpret_cast<const char*>(topDownTall), sizeof topDownTall)},
        {"24-bit, top-down", Bmp24(4, -9000)},
        {"24-bit, bottom-up", Bmp24(4, 9000)},
    };
    for (const auto& k : tooLarge) {
        TBitmap bitmap;
        EXPECT_THROW(bitmap.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(k.bytes.data()),
                                           static_cast<std::size_t>(k.bytes.size())),
                     EInvalidGraphic)
            << k.what;
        EXPECT_TRUE(bitmap.Empty()) << k.what;
    }
    // A picture within the cap loads whichever way its rows are stored.
    for (const int height : {-3, 3}) {
        // Three rows are below the limit of four, so here the pixel data is complete.
        const QByteArray bytes = Bmp24(2, height);
        TBitmap bitmap;
        bitmap.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<std::size_t>(bytes.size()));
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 3);
        // This is the last column of the last row, so it lies inside the picture only if both
        // dimensions were read correctly.
        EXPECT_EQ(bitmap.Canvas()->Pixel(1, 2), clBlue) << height;
    }
}

// A deferred image list is filled once, by its first use (the fill adds
// through the list's own Add); cleared or resized before that, it stays empty.
TEST(GuiPicture, DeferredImageListIsFilledOnceOnFirstUse) {
    TBitmap strip;
    // Only the size matters here: 8 pixels across, cut at the list's width of 4, make two images.
    // No check reads the pixels.
    vcl::detail::SetImage(strip, QImage(8, 4, QImage::Format_RGB32));
    int fills = 0;
    // The strip and the counter are captured by reference, so they are declared before the lists
    // that may call this later.
    auto fill = [&](TImageList& list) {
        ++fills;
        list.Add(&strip, nullptr);
    };
    TImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(4);
    // The size is set first, because resizing afterwards would drop the pending fill, as the
    // second list shows.
    list.SetDeferred(fill);
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(list.Width(), 4);
    EXPECT_EQ(list.Count(), 2) << "the strip is split into two images";
    EXPECT_EQ(vcl::detail::ImageOf(list, 1).width(), 4);
    // The result is the index of the first image added. Two are there already from the fill, hence
    // 2.
    EXPECT_EQ(list.Add(&strip, nullptr), 2);
    EXPECT_EQ(fills, 1);

    TImageList dropped(nullptr);
    dropped.SetDeferred(fill);
    // Setting the width discards the pending fill, so the count is 0 and the counter stays at 1
    // from the first list.
    dropped.SetWidth(2);
    EXPECT_EQ(dropped.Count(), 0);
    EXPECT_EQ(fills, 1);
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
    // The width is that of the BMP loaded before the two failures.
    EXPECT_EQ(picture.Width(), 4) << "a failed load keeps the picture";
}

// A deferred picture answers its size without decoding; the first use makes
// the graphic once, also for the copies taken before, and a maker that fails
// leaves an empty picture.
TEST(GuiPicture, DeferredPictureIsMadeOnceOnFirstUse) {
    int made = 0;
    TPicture picture;
    // The return type is spelled out because the lambda returns a pointer to the derived class,
    // which has to convert to the base type.
    picture.SetDeferred(8, 6, [&made]() -> std::unique_ptr<TGraphic> {
        ++made;
        auto jpeg = std::make_unique<TJPEGImage>();
        Load(*jpeg, SmallJpeg());
        return jpeg;
    });
    TPicture copy;
    // Assigning before the first use passes on the pending maker too, without running it.
    copy.Assign(&picture);
    // Both sizes come from the numbers given to SetDeferred, so the counter is still 0 after them.
    EXPECT_EQ(picture.Width(), 8);
    EXPECT_EQ(copy.Height(), 6);
    EXPECT_TRUE(copy.Deferred());
    EXPECT_EQ(made, 0);

    // The copy triggers the maker, and the picture it was copied from then gets its graphic
    // without a second run.
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_GT(qRed(vcl::detail::ImageOf(*copy.Graphic()).pixel(3, 3)), 180);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(picture.Deferred());

    TPicture failing;
    failing.SetDeferred(4, 4, [] { return std::unique_ptr<TGraphic>(); });
    EXPECT_EQ(failing.Graphic(), nullptr);
    // The announced 4 x 4 no longer counts once the maker has returned nothing.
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
