/*
 * Computes where a control's rectangle lands after its client area resizes. The horizontal and
 * vertical axes each go through the same one-axis rule, and the result's size is never negative.
 */
#include "draw/Anchoring.h"

#include <cmath>

namespace {
// One axis: start and length of the control, old and new length of the client area.
void followAxis(int *start, int *length, bool nearEdge, bool farEdge, int oldClient, int newClient)
{
    const int change = newClient - oldClient;
    if (nearEdge && farEdge)
        *length += change;
    else if (farEdge)
        *start += change;
    else if (!nearEdge && oldClient > 0) {
        // Unanchored, the centre scales with the area. For example, start 100, length 50 and a
        // width going from 400 to 800 give centre 250 and start 225. A zero old size leaves the
        // control where it is.
        const double centre = (*start + *length / 2.0) * newClient / oldClient;
        *start = int(std::lround(centre - *length / 2.0));
    }
}
} // namespace

QRect AnchoredRect(const QRect &rect, unsigned anchors, const QSize &oldClient, const QSize &newClient)
{
    int x = rect.x(), width = rect.width(), y = rect.y(), height = rect.height();
    followAxis(&x, &width, anchors & AnchorLeft, anchors & AnchorRight, oldClient.width(), newClient.width());
    followAxis(&y, &height, anchors & AnchorTop, anchors & AnchorBottom, oldClient.height(), newClient.height());
    return {x, y, std::max(width, 0), std::max(height, 0)};
}
