#pragma once
// A prepared report: pages holding positioned items (a display list) in
// points (1/72 inch). The same list is painted on screen, into PDF, images
// and the printer, and read by the text exporters.
#include "platform/report/Template.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;

namespace vm::report {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A piece of marked-up text (<b>, <i>, <u>, <font color=...>).
struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;          // invalid = the item's colour
};

// Splits simple markup into runs; anything that is not one of the known tags
// stays text. `<br>` becomes a line break; &lt; &gt; &amp; are decoded.
QList<Run> parseMarkup(const QString &text);
QString runsToPlain(const QList<Run> &runs);

struct Item {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;                 // points on the page
    BandKind band = BandKind::ReportTitle;

    QString text;                // plain text (markup removed)
    QList<Run> runs;             // only when the text carries markup
    FontSpec font;
    QColor color = Qt::black;
    int align = 0;
    bool wrap = true;
    double padding = 0;          // points

    int frame = 0;
    double frameWidth = 0.5;     // points
    QColor frameColor = Qt::black;
    QColor fill;

    ShapeKind shape = ShapeKind::Rectangle;
    double radius = 0;           // points
    QLineF line;                 // points
    QImage image;
    bool keepAspect = true;
};

struct Page {
    QSizeF size;                 // points
    bool landscape = false;
    QVector<Item> items;
};

struct Document {
    QString templateName;
    QString title;
    QVector<Page> pages;
    QVector<QStringList> dataRows;   // texts of each printed master data row
};

// Paints one page; `scale` is device units per point (zoom included).
void paintPage(QPainter &painter, const Page &page, double scale);
// Height in points that the item's text needs at the item's width (padding included).
double measureTextHeight(const Item &item);

// Rows of text as they stand on the page (top to bottom, cells left to right),
// for the exporters that write flowing text.
struct FlowCell {
    QString text;
    bool bold = false;
    double x = 0;                // points from the page's left edge
};
using FlowRow = QVector<FlowCell>;
QVector<FlowRow> flowRows(const Page &page);

} // namespace vm::report
