#pragma once
// Small pictures: the caption mark, the lit bar segment, the network-type
// icons, the tray icons, the message-box icons and the sort arrows.

#include <QImage>

namespace skingen {

QImage MarkPicture();  // 6 x 9, on the white of the cards
QImage LightPicture(); // 9 x 9, one lit bar segment

// NetIconIndex: 0 infrastructure open, 1 ad hoc open, 2 infrastructure
// secured, 3 ad hoc secured; 44 x 22 with alpha.
QImage NetworkTypeIcon(int index);

// TrayIconIndex: 0 not connected, 1 connected, 2 AP mode; 16 x 16. The
// classic set has an on/off alpha, the XP set smooth edges.
QImage TrayIcon(int index, bool smooth);

// 0 stop, 1 question, 2 exclamation, 3 information; 32 x 32 with alpha.
QImage MessageIcon(int index);

// 0 ascending, 1 descending; 9 x 5, opaque on the button-face colour of the
// list header, since the list copies the arrow without transparency.
QImage SortArrow(int index);

} // namespace skingen
