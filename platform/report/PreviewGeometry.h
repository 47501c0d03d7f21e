#pragma once
// Where the preview window puts its pages: the zoom scale for "fit width",
// "fit page" or a percentage, the page rectangles stacked top to bottom, and
// which page a scroll position shows. No widgets, so it is tested directly.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QVector>

namespace vm::report {

enum class ZoomMode { FitWidth, FitPage, Percent };

struct ZoomChoice {
    ZoomMode mode = ZoomMode::FitWidth;
    int percent = 100;
};

// The entries of the zoom list, in order, and what each means.
QStringList zoomCaptions();
ZoomChoice zoomChoice(int index);

class PreviewGeometry {
public:
    static constexpr int kGap = 12;      // pixels around and between pages

    // Device pixels per point for the choice; `dpi` is the screen's.
    static double scale(const ZoomChoice &zoom, const QVector<QSizeF> &pages, const QSize &viewport, double dpi);
    // Page rectangles in pixels, centred in a view `viewWidth` wide.
    static QVector<QRect> pageRects(const QVector<QSizeF> &pages, double scale, int viewWidth);
    static QSize contentSize(const QVector<QRect> &rects);
    // The page whose area holds `y` (or the nearest one above it); 0 when there are none.
    static int pageAt(const QVector<QRect> &rects, int y);
    // Where the window opens: the preferred size, shrunk so that it and its frame
    // (title bar and borders, `frame`) fit the available screen area, centred in it.
    static QRect windowRect(const QSize &preferred, const QRect &available, const QMargins &frame);
};

} // namespace vm::report
