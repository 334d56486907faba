#pragma once
// What the generator writes: the picture files, the C++ source that embeds
// them, and a contact sheet for people to look at.

#include "Catalogue.h"

#include <QString>

namespace skingen {

// One file per picture, named like the image ("ImgMainInfo.jpg"); image-list
// members as "<list>_<index>.<ext>".
void WritePictureFiles(const Skin& skin, const QString& folder);
void WriteEmbedSource(const Skin& skin, const QString& fileName);
void WriteContactSheet(const Skin& skin, const QString& fileName);

} // namespace skingen
