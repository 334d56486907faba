// The thread checker as the thread-checker job runs it (the options and
// suppressions of tools/run-tests.sh): a race on this program's own data that
// passes through a copy Qt makes (a QByteArray built from a buffer, a QString
// built from a text, pixels copied by QImage::copy) is reported, and Qt's own
// picture work on large pictures is not. Each case runs in a process of its
// own, as the checker ends a program at its first report.

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// The checker's status for a program it found a race in.
constexpr int kReported = 66;

// Runs write on a thread of its own, then read on this one once the write is
// done, with no hand-over between the two that the checker could see: the
// end of the write is told through a relaxed atomic, which orders nothing.
template <class Write, class Read> void Unordered(Write write, Read read) {
    std::atomic<bool> written{false};
    std::thread writer([&] {
        write();
        written.store(true, std::memory_order_relaxed);
    });
    while (!written.load(std::memory_order_relaxed)) {
        std::this_thread::yield();
    }
    read();
    writer.join();
}

void RaceThroughQByteArray() {
    std::vector<char> buffer(4096, 'a');
    Unordered([&] { std::fill(buffer.begin(), buffer.end(), 'b'); },
              [&] {
                  const QByteArray copy(buffer.data(), static_cast<qsizetype>(buffer.size()));
                  std::exit(copy.isEmpty() ? 1 : 0);
              });
}

void RaceThroughQString() {
    QString shared(4096, QChar(u'a'));
    QChar* const text = shared.data();
    Unordered(
        [&] {
            for (qsizetype i = 0; i < shared.size(); ++i) {
                text[i] = QChar(u'b');
            }
        },
        [&] {
            const QString copy(shared.constData(), shared.size());
            std::exit(copy.isEmpty() ? 1 : 0);
        });
}

void RaceThroughQImage() {
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(0);
    uchar* const pixels = picture.bits();
    Unordered(
        [&] {
            for (qsizetype i = 0; i < picture.sizeInBytes(); ++i) {
                pixels[i] = 0x80;
            }
        },
        [&] {
            const QImage part = picture.copy(0, 0, 64, 32);
            std::exit(part.isNull() ? 1 : 0);
        });
}

// Work Qt Gui spreads over a thread pool when it has one: conversions,
// smooth scaling and painting of pictures of many pixels.
void PaintLargePictures() {
    QImage picture(1024, 768, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    const QImage converted = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage wide = converted.convertToFormat(QImage::Format_RGBA64);
    const QImage scaled = wide.scaled(800, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(1024, 768, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(0, 0, picture);
        painter.drawImage(QRect(10, 10, 900, 700), scaled);
        painter.drawImage(QRect(0, 0, 1000, 760), converted);
    }
    std::exit(canvas.pixel(500, 400) == QColor(Qt::darkCyan).rgb() ? 0 : 1);
}

class ThreadChecker : public testing::Test {
protected:
    void SetUp() override {
        // Each case starts a fresh process of this program, which reads the
        // checker's options anew. Started by hand, without the job's options,
        // it takes the job's suppressions too.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* options = std::getenv("TSAN_OPTIONS");
        if (!options || std::string(options).find("suppressions=") == std::string::npos) {
            const std::string shipped =
                std::string(std::getenv("TORVANE_SOURCE_DIR")) + "/tools/tsan.supp";
            ::setenv("TSAN_OPTIONS", ("halt_on_error=1:suppressions=" + shipped).c_str(), 1);
        }
    }
};

TEST_F(ThreadChecker, ReportsOurBufferRacingWithAQByteArrayBuiltFromIt) {
    EXPECT_EXIT(RaceThroughQByteArray(), testing::ExitedWithCode(kReported),
                "data race(.|\n)*QByteArray::QByteArray");
}

TEST_F(ThreadChecker, ReportsOurTextRacingWithAQStringBuiltFromIt) {
    EXPECT_EXIT(RaceThroughQString(), testing::ExitedWithCode(kReported),
                "data race(.|\n)*QString::QString");
}

TEST_F(ThreadChecker, ReportsOurPixelsRacingWithQImageCopy) {
    EXPECT_EXIT(RaceThroughQImage(), testing::ExitedWithCode(kReported),
                "data race(.|\n)*QImage::copy");
}

TEST_F(ThreadChecker, ReportsNothingOfQtsOwnPictureWork) {
    EXPECT_EXIT(PaintLargePictures(), testing::ExitedWithCode(0), "");
}

} // namespace
