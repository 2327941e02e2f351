#pragma once
#include <QRect>
#include <QSize>

// How a control follows its window's client area when that area changes size: anchored to an
// edge it keeps its distance to that edge; anchored to both it stretches; anchored to neither
// its centre keeps the same proportion of the area.
enum Anchor : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

QRect AnchoredRect(const QRect &rect, unsigned anchors, const QSize &oldClient, const QSize &newClient);
