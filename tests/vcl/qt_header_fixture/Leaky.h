#pragma once
// Every way a public header can let Qt through.
#include <QtGlobal>
class QImage;
std::unique_ptr<QTimer> timer_;
inline int Align() { return Qt::AlignLeft; }
