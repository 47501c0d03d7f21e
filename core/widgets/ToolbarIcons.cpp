/*
 * Paints the toolbar pictograms from lines and simple shapes, so no image files or fonts are
 * needed. toolbarIcon draws the chosen one on a transparent pixmap, and withRim then sets it on a
 * light silhouette one pixel larger all round. Within a pictogram the order matters: later shapes
 * cover earlier ones, and pen and brush stay as last set.
 */
#include "core/widgets/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vm {

namespace {
// kPaper is both the default fill and the rim colour, so changing it alters both.
const QColor kInk(40, 70, 120);
const QColor kAccent(225, 120, 30);
const QColor kPaper(250, 250, 245);
const QColor kGreen(25, 105, 45);

// A light rim one pixel wide round the drawing: the dark ink reads on light
// skins, the rim on dark ones, without drawing the icons anew per skin.
QPixmap withRim(const QPixmap &drawing)
{
    const QImage shape = drawing.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(shape.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Nine copies shifted by -1 to 1 widen the shape: a pixel at (5, 5) spreads over 4 to 6 in
    // both directions. The image does not grow, so drawings need a free pixel at the border.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            p.drawImage(dx, dy, shape);
    // SourceIn keeps the alpha already there and replaces only the colour, turning the widened
    // shape into a plain light silhouette.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), kPaper);
    // Must be switched back, or the transparent parts of the drawing would erase the rim.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(0, 0, shape);
    p.end();
    return QPixmap::fromImage(out);
}
} // namespace

QIcon toolbarIcon(ToolbarIcon kind, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen scales too: at size 26 the factor is about 1.08, and a width of 1.6 becomes about
    // 1.7 pixels.
    p.scale(size / 24.0, size / 24.0); // drawn on a 24 x 24 grid
    QPen pen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(kPaper);
    // A white sign on a coloured disc, drawn as lines (no font needed).
    auto disc = [&](const QColor &fill) {
        p.setBrush(fill);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this, the open path of the question mark would be filled.
        p.setBrush(Qt::NoBrush);
    };
    // Drops the pen, so it has to come after the lines of the sign.
    auto dot = [&](const QPointF &at) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(at, 1.5, 1.5);
    };
    // A value without a case would give an empty icon.
    switch (kind) {
    case ToolbarIcon::Club: {
        QPainterPath roof;
        roof.moveTo(2, 11);
        roof.lineTo(12, 3);
        roof.lineTo(22, 11);
        p.drawRect(QRectF(5, 11, 14, 10));
        p.drawPath(roof);
        p.setBrush(kAccent);
        p.drawRect(QRectF(10, 14, 4, 7));
        break;
    }
    case ToolbarIcon::Players:
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(8, 3, 8, 8));
        p.setBrush(kPaper);
        // Angles count in sixteenths of a degree. The box reaches down to y = 28, but only its
        // upper half is drawn, closed by a straight line at y = 20.
        p.drawChord(QRectF(4, 12, 16, 16), 0, 180 * 16);
        break;
    case ToolbarIcon::Addresses:
        p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(5, 8, 5, 5));
        p.drawLine(QPointF(13, 9), QPointF(19, 9));
        p.drawLine(QPointF(13, 13), QPointF(19, 13));
        p.drawLine(QPointF(5, 16), QPointF(19, 16));
        break;
    case ToolbarIcon::Referees:
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(3, 9, 11, 11));
        p.setBrush(kPaper);
        p.drawRect(QRectF(10, 8, 11, 5));
        break;
    case ToolbarIcon::NewSheet:
        p.drawRect(QRectF(5, 2, 13, 19));
        p.setPen(QPen(kAccent, 2.2));
        p.drawLine(QPointF(18, 14), QPointF(18, 22));
        p.drawLine(QPointF(14, 18), QPointF(22, 18));
        break;
    case ToolbarIcon::Sheets:
        p.setBrush(kAccent);
        p.drawRect(QRectF(2, 7, 20, 14));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 4, 9, 4));
        break;
    case ToolbarIcon::Season:
        p.setBrush(kAccent);
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        // Starts at the top and runs counterclockwise, giving the left half of a narrow ellipse.
        p.drawArc(QRectF(7, 3, 10, 18), 90 * 16, 180 * 16);
        break;
    case ToolbarIcon::MatchReport:
        p.drawRect(QRectF(6, 2, 12, 8));
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6, 15, 12, 7));
        break;
    case ToolbarIcon::Update:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap));
        // Runs from 30 to 300 degrees, leaving a quarter open at the lower right; the two lines
        // below form the arrowhead near its start.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 270 * 16);
        p.drawLine(QPointF(19, 5), QPointF(19, 10));
        p.drawLine(QPointF(19, 10), QPointF(14, 10));
        break;
    case ToolbarIcon::Backup:
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.drawRect(QRectF(6, 13, 12, 8));
        break;
    case ToolbarIcon::Info:
        disc(kInk);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        dot(QPointF(12, 7.3));
        break;
    case ToolbarIcon::Manual:
        p.setBrush(kAccent);
        p.drawRect(QRectF(4, 3, 16, 18));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 3, 13, 15));
        break;
    case ToolbarIcon::Help: {
        disc(kGreen);
        QPainterPath hook;
        // Moves to the start of the arc first, otherwise a line from the origin would lead to it.
        // Path angles are whole degrees, and the negative sweep runs clockwise from 160 to -70.
        hook.arcMoveTo(QRectF(9, 5.5, 6, 6), 160);
        hook.arcTo(QRectF(9, 5.5, 6, 6), 160, -230);
        hook.lineTo(12, 12.6);
        hook.lineTo(12, 13.8);
        p.drawPath(hook);
        dot(QPointF(12, 17.4));
        break;
    }
    case ToolbarIcon::Quit:
        p.setPen(QPen(QColor(190, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(19, 19));
        p.drawLine(QPointF(19, 5), QPointF(5, 19));
        break;
    }
    // The painter must finish before the pixmap is read for the rim.
    p.end();
    return QIcon(withRim(pm));
}

} // namespace vm
