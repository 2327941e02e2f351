#pragma once
#include "store/ColorTable.h"

#include <QColor>

// A stored colour as it shows on screen: fixed colours by their bytes, system colours from
// the desktop's palette, clNone as transparent and clDefault as the fallback given.
QColor toQColor(TColor color, const QColor &defaultColor = QColor(Qt::black));
