#pragma once
// A report template: our own XML (see FORMAT.md), read into pages, bands and
// objects. Lengths are millimetres as in the file; the layout converts them.
#include "platform/Result.h"
#include "platform/report/Expression.h"

#include <QColor>
#include <QIODevice>
#include <QLineF>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace vm::report {

// Line and column in the template file, for messages.
struct Place {
    int line = 0;
    int column = 0;
};

enum class BandKind { ReportTitle, PageHeader, Header, GroupHeader, MasterData, GroupFooter, Footer,
                      PageFooter, ReportSummary, Child };
enum class ObjectKind { Text, Shape, Line, Picture };
enum class ShapeKind { Rectangle, Ellipse, RoundRect };
enum class Stretch { None, Grow, Max };

enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct Highlight {
    Expression condition;
    QColor color;          // invalid = unchanged
    QColor fill;
    int bold = -1;         // -1 unchanged, 0 off, 1 on
    Place place;
};

struct FontSpec {
    QString family = QStringLiteral("Liberation Sans");
    double size = 10;      // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Object {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;                     // mm, relative to the band
    Place place;
    Expression visible;              // null = always

    // Text
    QString text;
    QList<TextPart> parts;
    FontSpec font;
    QColor color = Qt::black;
    int align = 0x0001 | 0x0020;     // Qt::AlignLeft | Qt::AlignTop
    bool wrap = true;
    bool markup = false;
    double padding = 0.5;            // mm
    Stretch stretch = Stretch::None;
    QList<Highlight> highlights;

    // Frame and fill (text and shapes)
    int frame = 0;                   // FrameSide bits
    double frameWidth = 0.5;         // points
    QColor frameColor = Qt::black;
    QColor fill;                     // invalid = none

    // Shape
    ShapeKind shape = ShapeKind::Rectangle;
    double radius = 2;               // mm, rounded rectangle

    // Line, mm relative to the band
    QLineF line;

    // Picture: file relative to the template's folder, or set at run time
    QString picture;
    bool keepAspect = true;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;               // mm
    Place place;
    Expression visible;
    bool stretch = false;
    bool startNewPage = false;
    bool reprint = false;            // Header: repeated on each new page
    bool firstPage = true;           // PageHeader/PageFooter on the first page
    QString dataset;                 // MasterData; empty = printed once
    Expression condition;            // GroupHeader
    std::vector<Object> objects;
    std::vector<Band> children;      // Child bands printed after this one
    // MasterData only: its header/footer and groups (outermost first)
    std::vector<Band> headers, footers, groupHeaders, groupFooters;
};

struct PageDef {
    QSizeF size{210, 297};           // mm, already turned for landscape
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    Place place;
    std::vector<Band> bands;         // in file order
};

struct VariableDef {
    QString name;
    QString expression;
    Place place;
};

struct Template {
    QString path;
    QString name;                    // file name, for messages
    QString title;
    std::vector<PageDef> pages;
    QList<VariableDef> variables;
};

// Reads a template; errors name the template, line and column.
Result<Template> readTemplate(QIODevice &device, const QString &name, const QString &path = {});
Result<Template> loadTemplate(const QString &path);

// "Fehler in der Berichtsvorlage "x.fr3", Zeile 3, Spalte 5: ..."
QString templateError(const QString &templateName, const Place &place, const QString &detail);

// Visits every object of a template (bands, children, headers, groups).
template <class F>
void forEachObject(std::vector<Band> &bands, F &&f)
{
    for (Band &b : bands) {
        for (Object &o : b.objects)
            f(b, o);
        forEachObject(b.children, f);
        forEachObject(b.headers, f);
        forEachObject(b.footers, f);
        forEachObject(b.groupHeaders, f);
        forEachObject(b.groupFooters, f);
    }
}

template <class F>
void forEachBand(const std::vector<Band> &bands, F &&f)
{
    for (const Band &b : bands) {
        f(b);
        forEachBand(b.children, f);
        forEachBand(b.headers, f);
        forEachBand(b.footers, f);
        forEachBand(b.groupHeaders, f);
        forEachBand(b.groupFooters, f);
    }
}

} // namespace vm::report
