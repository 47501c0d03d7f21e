/*
 * Turns a zoom list entry into a scale, and the scale into page rectangles, a scrollable size and
 * the page at a scroll position. A list index passes through zoomChoice to scale, whose result
 * feeds pageRects; contentSize and pageAt then work on those rectangles. Page sizes are in points
 * and results in pixels, and no state is kept between calls.
 */
#include "platform/report/PreviewGeometry.h"

#include <algorithm>
#include <cmath>

namespace vm::report {

namespace {
// zoomCaptions and zoomChoice both read this table, so the captions and their meaning stay in step
// when a value is added.
constexpr int kPercents[] = {25, 50, 75, 100, 150, 200, 400};
}

QStringList zoomCaptions()
{
    QStringList list{QStringLiteral("Seitenbreite"), QStringLiteral("Ganze Seite")};
    for (int p : kPercents)
        list << QStringLiteral("%1 %").arg(p);
    return list;
}

ZoomChoice zoomChoice(int index)
{
    if (index <= 0)
        return {ZoomMode::FitWidth, 100};
    if (index == 1)
        return {ZoomMode::FitPage, 100};
    // The two fit entries come first, so index 5 gives kPercents[3], which is 100. An index past
    // the end gives 400.
    const int i = std::min(index - 2, int(std::size(kPercents)) - 1);
    return {ZoomMode::Percent, kPercents[i]};
}

double PreviewGeometry::scale(const ZoomChoice &zoom, const QVector<QSizeF> &pages, const QSize &viewport, double dpi)
{
    // A point is 1/72 inch, so 96 dpi gives 1.333 pixels per point at 100 %.
    const double real = (dpi > 0 ? dpi : 96) / 72.0;
    if (zoom.mode == ZoomMode::Percent || pages.isEmpty())
        return real * std::clamp(zoom.percent, 10, 1000) / 100.0;
    // The largest width and height over all pages count, so one scale fits mixed page sizes.
    // Starting at 1 keeps the divisions below away from zero.
    double w = 1, h = 1;
    for (const QSizeF &s : pages) {
        w = std::max(w, s.width());
        h = std::max(h, s.height());
    }
    const double byWidth = std::max(10, viewport.width() - 2 * kGap) / w;
    if (zoom.mode == ZoomMode::FitWidth)
        return byWidth;
    return std::min(byWidth, std::max(10, viewport.height() - 2 * kGap) / h);
}

QVector<QRect> PreviewGeometry::pageRects(const QVector<QSizeF> &pages, double scale, int viewWidth)
{
    QVector<QRect> rects;
    int y = kGap;
    for (const QSizeF &s : pages) {
        const int w = int(std::lround(s.width() * scale));
        const int h = int(std::lround(s.height() * scale));
        // A page wider than the view starts at the gap instead of a negative x, so its left edge
        // can still be reached by scrolling.
        const int x = std::max(kGap, (viewWidth - w) / 2);
        rects.append(QRect(x, y, w, h));
        y += h + kGap;
    }
    return rects;
}

QSize PreviewGeometry::contentSize(const QVector<QRect> &rects)
{
    int w = 0, h = kGap;
    for (const QRect &r : rects) {
        // QRect::right() and bottom() are the last pixel inside, hence the + 1.
        w = std::max(w, r.right() + 1 + kGap);
        h = r.bottom() + 1 + kGap;
    }
    return QSize(w, h);
}

int PreviewGeometry::pageAt(const QVector<QRect> &rects, int y)
{
    int page = 0;
    // The gap above a page already counts as that page: with tops at 12 and 124, y = 112 gives
    // page 1. The last match wins, so the rectangles must run top to bottom.
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].top() - kGap <= y)
            page = i;
    return page;
}

QRect PreviewGeometry::windowRect(const QSize &preferred, const QRect &available, const QMargins &frame)
{
    const QRect room = available.marginsRemoved(frame);
    // If the frame leaves no room, the size still stays at least 1 x 1.
    const QSize size = preferred.boundedTo(room.size()).expandedTo(QSize(1, 1));
    QRect r(QPoint(0, 0), size);
    r.moveCenter(room.center());
    return r;
}

} // namespace vm::report
