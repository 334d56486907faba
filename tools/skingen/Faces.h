#pragma once
// Button faces. Shaped faces keep the pure key colour 0xFF00FF outside their
// outline; the others are opaque and carry the background they sit on.

#include <QImage>
#include <QString>

namespace skingen {

// A page button (21 pixels high, shaped) with its caption drawn in. The hot
// face is drawn one pixel right and down: the page button lays it one pixel
// up and left over the normal face, so the two line up exactly on screen.
QImage PageButtonFace(int width, const QString& caption, bool hot);

// The round close button of the about box and the chart window (shaped).
QImage CloseFace(bool hot);

// The help and about buttons on the main window's title bar (opaque; cut from
// the main background at the button's place).
enum class HeaderGlyph { Help, About };
QImage HeaderButtonFace(const QImage& mainBackground, HeaderGlyph glyph, bool hot);

// The mode buttons of the main window's side bar (opaque).
QImage ModeFace(bool active);

} // namespace skingen
