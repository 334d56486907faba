#pragma once
// Every picture of the skin form, in component order, with its encoded bytes.

#include "Encoders.h"

#include <QImage>
#include <QString>

#include <vector>

namespace skingen {

struct Picture {
    QString name;
    QString format; // "bmp", "jpg" or "png"
    QImage image;   // as drawn, for the contact sheet
    Bytes bytes;
};

struct ImageList {
    QString name;
    int width = 0;
    int height = 0;
    std::vector<Picture> images;
};

struct Skin {
    std::vector<Picture> pictures;
    std::vector<ImageList> lists;
};

Skin BuildSkin();

} // namespace skingen
