// skingen: draws the utility's skin pictures and writes them out.
//
//   skingen [--out DIR] [--cpp FILE] [--sheet FILE]
//
// --out writes one picture file per image (a complete skin folder), --cpp the
// C++ source that embeds them, --sheet a PNG contact sheet for review. The
// output depends only on the code and the installed fonts.

#include "Catalogue.h"
#include "Outputs.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString outDir, cppFile, sheetFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc || (arg != "--out" && arg != "--cpp" && arg != "--sheet")) {
            std::fprintf(stderr, "usage: skingen [--out DIR] [--cpp FILE] [--sheet FILE]\n");
            return 2;
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        (arg == "--out" ? outDir : arg == "--cpp" ? cppFile : sheetFile) = value;
    }
    QGuiApplication app(argc, argv);
    try {
        const skingen::Skin skin = skingen::BuildSkin();
        if (!outDir.isEmpty())
            skingen::WritePictureFiles(skin, outDir);
        if (!cppFile.isEmpty())
            skingen::WriteEmbedSource(skin, cppFile);
        if (!sheetFile.isEmpty())
            skingen::WriteContactSheet(skin, sheetFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skingen: %s\n", e.what());
        return 1;
    }
    return 0;
}
