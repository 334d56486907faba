// The embedded skin is exactly what the generator draws, run after run.

#include "SkinTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SkinGenerator, AFreshRunWritesTheEmbeddedBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess generator;
    generator.start(QStringLiteral(SKINGEN_PROGRAM), {QStringLiteral("--out"), dir.path()});
    // This is also false when the program could not be started, so the exit status and code below
    // belong to a run that really ended.
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    // An ASSERT in here leaves only the lambda, so one missing file does not keep the remaining
    // pictures from being compared.
    auto compare = [&](const SkinPicture& picture) {
        // The generator names each file after its picture and format, for example ImgMainInfo.jpg,
        // with list images in the same folder.
        QFile file(dir.path() + '/' + QString::fromLatin1(picture.name) + '.' +
                   QString::fromLatin1(picture.format));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << picture.name;
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes, QByteArray(reinterpret_cast<const char*>(picture.data),
                                    static_cast<qsizetype>(picture.size)))
            << picture.name;
    };
    for (const SkinPicture& picture : AllSkinPictures())
        compare(picture);
    for (const SkinImageList& list : AllSkinImageLists())
        for (const SkinPicture& picture : list.images)
            compare(picture);
}
