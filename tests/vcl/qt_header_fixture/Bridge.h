#pragma once
// An internal header may name Qt.
#include <QImage>
