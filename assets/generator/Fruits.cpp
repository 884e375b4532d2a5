// img1: one big fruit per picture on a warm gradient with polka dots.
#include "PictureKit.h"
#include "Pictures.h"
#include "Synth.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace pictures {
namespace {

// Fruit coordinates are pixels around kCentre, scaled by R (150).
const QPointF kCentre(290, 300);
constexpr qreal R = 150;

// The focal point sits up and to the left by 0.35r and 0.4r, so every fruit is lit from the same
// side.
QRadialGradient ball(QPointF c, qreal r, QColor light, QColor dark)
{
    QRadialGradient g(c, r, c + QPointF(-r * 0.35, -r * 0.4));
    g.setColorAt(0.0, light);
    g.setColorAt(1.0, dark);
    return g;
}

// The leaf is built along the +x axis of a frame moved to base and turned by angleDeg. Two
// mirrored cubic curves form its outline, and a darker line is drawn as the vein. save and restore
// keep the rotation out of later drawing.
void leaf(QPainter &p, QPointF base, qreal length, qreal angleDeg, QColor colour = QColor(76, 175, 80))
{
    p.save();
    p.translate(base);
    p.rotate(angleDeg);
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(length * 0.3, -length * 0.35, length * 0.75, -length * 0.3, length, 0);
    path.cubicTo(length * 0.75, length * 0.3, length * 0.3, length * 0.35, 0, 0);
    p.setPen(QPen(colour.darker(130), 3));
    p.setBrush(colour);
    p.drawPath(path);
    p.setPen(QPen(colour.darker(150), 2));
    p.drawLine(QPointF(2, 0), QPointF(length * 0.85, 0));
    p.restore();
}

void stem(QPainter &p, QPointF from, QPointF to, qreal width = 10)
{
    p.save();
    p.setPen(QPen(QColor(121, 85, 61), width, Qt::SolidLine, Qt::RoundCap));
    QPainterPath path(from);
    // The control point is the midpoint pushed 8 pixels to the right, so every stem bows the same
    // way.
    path.quadTo(QPointF((from.x() + to.x()) / 2 + 8, (from.y() + to.y()) / 2), to);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void outlineAndFill(QPainter &p, const QPainterPath &path, const QBrush &brush, QColor edge)
{
    p.setPen(QPen(edge, 4));
    p.setBrush(brush);
    p.drawPath(path);
}

void apple(QPainter &p)
{
    const QPointF c = kCentre;
    // Two circles of radius R·0.78 (117 px), centred 57 px left and right of centre, plus a lower
    // rectangle. Together they give the apple its dip at the top.
    const QPainterPath body = kit::ellipses({
        kit::circle(c + QPointF(-R * 0.38, 0), R * 0.78),
        kit::circle(c + QPointF(R * 0.38, 0), R * 0.78),
        QRectF(c.x() - R * 0.7, c.y() - R * 0.1, R * 1.4, R * 0.95),
    });
    // The shadow goes first so the body covers its upper part.
    kit::shadow(p, QRectF(c.x() - R, c.y() + R * 0.6, 2 * R, R * 0.45));
    outlineAndFill(p, body, ball(c, R * 1.2, QColor(255, 107, 107), QColor(192, 21, 38)),
                   QColor(150, 20, 30));
    stem(p, c + QPointF(0, -R * 0.62), c + QPointF(8, -R * 1.05));
    leaf(p, c + QPointF(6, -R * 0.85), R * 0.6, -30);
    kit::gloss(p, QRectF(c.x() - R * 0.85, c.y() - R * 0.55, R * 0.5, R * 0.4));
}

void orange(QPainter &p, synth::Rng &rng)
{
    const QPointF c = kCentre;
    kit::shadow(p, QRectF(c.x() - R, c.y() + R * 0.7, 2 * R, R * 0.45));
    QPainterPath body;
    body.addEllipse(kit::circle(c, R));
    outlineAndFill(p, body, ball(c, R * 1.2, QColor(255, 204, 102), QColor(239, 108, 0)),
                   QColor(200, 90, 0));
    // The 90 pores are clipped to the body. Taking the square root of the radial draw spreads them
    // over the disc's area instead of bunching them near the centre. The generator continues from
    // the draws already used by the background dots.
    p.save();
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 90, 0, 45));
    for (int i = 0; i < 90; ++i) {
        const qreal a = rng.uniform(0, 2 * M_PI);
        const qreal d = std::sqrt(rng.uniform()) * R;
        p.drawEllipse(kit::circle(c + QPointF(d * std::cos(a), d * std::sin(a)), 3));
    }
    p.restore();
    // The leaf comes before the dark calyx disc at the same point, so the disc covers the leaf's
    // base.
    leaf(p, c + QPointF(0, -R * 0.95), R * 0.65, -20);
    p.setBrush(QColor(120, 90, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(kit::circle(c + QPointF(0, -R * 0.95), 8));
    kit::gloss(p, QRectF(c.x() - R * 0.7, c.y() - R * 0.7, R * 0.6, R * 0.45));
}

void cherries(QPainter &p)
{
    const QPointF top = kCentre + QPointF(R * 0.15, -R * 0.95);
    const QPointF a = kCentre + QPointF(-R * 0.5, R * 0.35);
    const QPointF b = kCentre + QPointF(R * 0.5, R * 0.5);
    const qreal r = R * 0.48;
    kit::shadow(p, QRectF(kCentre.x() - R, kCentre.y() + R * 0.75, 2 * R, R * 0.4));
    // Both stems start R·0.8·0.48 above a cherry centre, inside that cherry, and are drawn first
    // so the cherries hide their lower ends.
    stem(p, a + QPointF(0, -r * 0.8), top, 8);
    stem(p, b + QPointF(0, -r * 0.8), top, 8);
    for (QPointF pt : {a, b}) {
        QPainterPath cherry;
        cherry.addEllipse(kit::circle(pt, r));
        outlineAndFill(p, cherry, ball(pt, r * 1.2, QColor(255, 82, 110), QColor(160, 0, 40)),
                       QColor(120, 0, 30));
        kit::gloss(p, QRectF(pt.x() - r * 0.65, pt.y() - r * 0.6, r * 0.55, r * 0.4), 150);
    }
    leaf(p, top, R * 0.7, -10);
}

void grapes(QPainter &p)
{
    const qreal r = R * 0.24;
    // Rows of 4, 3, 3, 2 and 1 grapes, 13 in all, narrowing downwards into a bunch.
    const int rows[] = {4, 3, 3, 2, 1};
    kit::shadow(p, QRectF(kCentre.x() - R * 0.8, kCentre.y() + R * 0.95, R * 1.6, R * 0.35));
    stem(p, kCentre + QPointF(0, -R * 0.7), kCentre + QPointF(10, -R * 1.15), 9);
    leaf(p, kCentre + QPointF(8, -R * 1.0), R * 0.75, -15);
    for (int row = 0; row < 5; ++row) {
        const int n = rows[row];
        for (int i = 0; i < n; ++i) {
            // Each row is centred: for n = 4, i − 1.5 runs from −1.5 to 1.5, times r·1.7 (61.2
            // px). Odd rows shift 4 px right. Rows start 82.5 px above centre and step down 55.8
            // px.
            const QPointF pt = kCentre + QPointF((i - (n - 1) / 2.0) * r * 1.7 + (row % 2) * 4,
                                                 -R * 0.55 + row * r * 1.55);
            QPainterPath g;
            g.addEllipse(kit::circle(pt, r));
            outlineAndFill(p, g, ball(pt, r * 1.2, QColor(186, 104, 200), QColor(74, 20, 140)),
                           QColor(60, 15, 110));
            kit::gloss(p, QRectF(pt.x() - r * 0.6, pt.y() - r * 0.6, r * 0.55, r * 0.4), 160);
        }
    }
}

void lemon(QPainter &p)
{
    // Drawn in a frame moved to kCentre and tilted -20 degrees, so all the rectangles below are
    // relative to (0, 0).
    p.save();
    p.translate(kCentre);
    p.rotate(-20);
    kit::shadow(p, QRectF(-R, R * 0.55, 2 * R, R * 0.4));
    // A wide ellipse plus two small ellipses at the ends that form the lemon's pointed tips.
    const QPainterPath body = kit::ellipses({
        QRectF(-R * 1.05, -R * 0.72, R * 2.1, R * 1.44),
        QRectF(-R * 1.22, -R * 0.16, R * 0.4, R * 0.32),
        QRectF(R * 0.82, -R * 0.16, R * 0.4, R * 0.32),
    });
    QRadialGradient g(QPointF(0, 0), R * 1.2, QPointF(-R * 0.4, -R * 0.35));
    g.setColorAt(0, QColor(255, 249, 160));
    g.setColorAt(1, QColor(250, 200, 20));
    outlineAndFill(p, body, g, QColor(210, 160, 0));
    kit::gloss(p, QRectF(-R * 0.7, -R * 0.5, R * 0.6, R * 0.35));
    leaf(p, QPointF(R * 1.1, -R * 0.1), R * 0.55, -50);
    p.restore();
}

void watermelon(QPainter &p)
{
    p.save();
    p.translate(kCentre + QPointF(0, -R * 0.2));
    p.rotate(8);
    kit::shadow(p, QRectF(-R * 1.1, R * 0.95, R * 2.2, R * 0.4));
    // Rind, pale band and red flesh are lower half-discs of radius 1.15R, 1.03R and 0.95R, painted
    // from largest to smallest. arcTo from 180 degrees with a 180-degree sweep runs from the left
    // point down through the bottom.
    const QRectF outer(-R * 1.15, -R * 1.15, R * 2.3, R * 2.3);
    QPainterPath rind;
    rind.moveTo(-R * 1.15, 0);
    rind.arcTo(outer, 180, 180);
    rind.closeSubpath();
    outlineAndFill(p, rind, QColor(46, 125, 50), QColor(27, 94, 32));
    QPainterPath pale;
    const QRectF mid(-R * 1.03, -R * 1.03, R * 2.06, R * 2.06);
    pale.moveTo(-R * 1.03, 0);
    pale.arcTo(mid, 180, 180);
    pale.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 230, 160));
    p.drawPath(pale);
    QPainterPath flesh;
    const QRectF in(-R * 0.95, -R * 0.95, R * 1.9, R * 1.9);
    flesh.moveTo(-R * 0.95, 0);
    flesh.arcTo(in, 180, 180);
    flesh.closeSubpath();
    QRadialGradient g(QPointF(0, 0), R);
    g.setColorAt(0, QColor(255, 110, 110));
    g.setColorAt(1, QColor(235, 40, 60));
    p.setBrush(g);
    p.drawPath(flesh);
    p.setBrush(QColor(40, 30, 30));
    for (int i = 0; i < 7; ++i) {
        // Seven seeds at 200 to 338 degrees in steps of 23, alternately at 0.55R and 0.7R. The y
        // term is negated because screen y grows downwards, which puts them below the cut. Each
        // seed is turned to point along its radius.
        const qreal a = (200 + i * 23) * M_PI / 180.0;
        const qreal d = (i % 2 ? 0.55 : 0.7) * R;
        p.save();
        p.translate(d * std::cos(a), -d * std::sin(a));
        p.rotate(-(200 + i * 23) + 90);
        p.drawEllipse(QRectF(-6, -11, 12, 22));
        p.restore();
    }
    p.restore();
}

void peach(QPainter &p)
{
    const QPointF c = kCentre;
    kit::shadow(p, QRectF(c.x() - R, c.y() + R * 0.7, 2 * R, R * 0.45));
    QPainterPath body;
    body.addEllipse(QRectF(c.x() - R * 1.02, c.y() - R * 0.92, R * 2.04, R * 1.95));
    // Three stops take the skin from cream through salmon to pink at the rim.
    QRadialGradient g(c, R * 1.2, c + QPointF(-R * 0.3, -R * 0.2));
    g.setColorAt(0.0, QColor(255, 224, 178));
    g.setColorAt(0.55, QColor(255, 171, 145));
    g.setColorAt(1.0, QColor(236, 64, 122));
    outlineAndFill(p, body, g, QColor(216, 67, 100));
    p.setPen(QPen(QColor(216, 67, 100), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath cleft(c + QPointF(R * 0.05, -R * 0.85));
    cleft.cubicTo(c + QPointF(R * 0.45, -R * 0.4), c + QPointF(R * 0.4, R * 0.4),
                  c + QPointF(R * 0.1, R * 0.95));
    p.drawPath(cleft);
    // Two leaves share one base and point different ways, at -40 and -150 degrees.
    leaf(p, c + QPointF(0, -R * 0.9), R * 0.6, -40);
    leaf(p, c + QPointF(0, -R * 0.9), R * 0.5, -150);
    kit::gloss(p, QRectF(c.x() - R * 0.75, c.y() - R * 0.55, R * 0.55, R * 0.45));
}

void strawberry(QPainter &p)
{
    const QPointF c = kCentre + QPointF(0, R * 0.05);
    kit::shadow(p, QRectF(c.x() - R * 0.7, c.y() + R * 0.95, R * 1.4, R * 0.35));
    QPainterPath body;
    // Four cubic curves trace a shape symmetric about the vertical axis, from the shoulder dip at
    // the top round to the point at the bottom.
    body.moveTo(c + QPointF(0, -R * 0.75));
    body.cubicTo(c + QPointF(R * 0.75, -R * 1.0), c + QPointF(R * 1.25, -R * 0.35),
                 c + QPointF(R * 0.75, R * 0.45));
    body.cubicTo(c + QPointF(R * 0.45, R * 0.9), c + QPointF(R * 0.15, R * 1.1),
                 c + QPointF(0, R * 1.12));
    body.cubicTo(c + QPointF(-R * 0.15, R * 1.1), c + QPointF(-R * 0.45, R * 0.9),
                 c + QPointF(-R * 0.75, R * 0.45));
    body.cubicTo(c + QPointF(-R * 1.25, -R * 0.35), c + QPointF(-R * 0.75, -R * 1.0),
                 c + QPointF(0, -R * 0.75));
    outlineAndFill(p, body, ball(c, R * 1.3, QColor(255, 99, 99), QColor(198, 20, 40)),
                   QColor(150, 10, 30));
    p.save();
    p.setClipPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 130));
    // An 8-by-11 grid of seeds, odd rows shifted half a spacing (R·0.13). The clip keeps only
    // those inside the body.
    for (int row = 0; row < 8; ++row) {
        for (int col = -5; col <= 5; ++col) {
            const QPointF s = c + QPointF(col * R * 0.26 + (row % 2) * R * 0.13,
                                          -R * 0.55 + row * R * 0.22);
            p.drawEllipse(QRectF(s.x() - 4, s.y() - 6, 8, 12));
        }
    }
    p.restore();
    p.setPen(QPen(QColor(27, 94, 32), 3));
    p.setBrush(QColor(67, 160, 71));
    // A six-pointed green star forms the calyx, and the stem is drawn over its centre.
    p.drawPath(kit::star(c + QPointF(0, -R * 0.78), R * 0.5, R * 0.18, 6, 0));
    stem(p, c + QPointF(0, -R * 0.8), c + QPointF(6, -R * 1.1), 9);
    kit::gloss(p, QRectF(c.x() - R * 0.65, c.y() - R * 0.45, R * 0.45, R * 0.35));
}

void pear(QPainter &p)
{
    const QPointF c = kCentre;
    kit::shadow(p, QRectF(c.x() - R * 0.9, c.y() + R * 0.95, R * 1.8, R * 0.4));
    QPainterPath body;
    body.moveTo(c + QPointF(0, -R * 0.95));
    body.cubicTo(c + QPointF(R * 0.45, -R * 0.95), c + QPointF(R * 0.35, -R * 0.3),
                 c + QPointF(R * 0.7, R * 0.15));
    body.cubicTo(c + QPointF(R * 1.1, R * 0.6), c + QPointF(R * 0.75, R * 1.15),
                 c + QPointF(0, R * 1.15));
    body.cubicTo(c + QPointF(-R * 0.75, R * 1.15), c + QPointF(-R * 1.1, R * 0.6),
                 c + QPointF(-R * 0.7, R * 0.15));
    body.cubicTo(c + QPointF(-R * 0.35, -R * 0.3), c + QPointF(-R * 0.45, -R * 0.95),
                 c + QPointF(0, -R * 0.95));
    // The gradient centre is lowered by 0.3R, so the light spot falls on the wide bottom of the
    // pear.
    outlineAndFill(p, body, ball(c + QPointF(0, R * 0.3), R * 1.3, QColor(230, 238, 156),
                                 QColor(124, 179, 66)),
                   QColor(85, 139, 47));
    stem(p, c + QPointF(0, -R * 0.9), c + QPointF(10, -R * 1.25), 9);
    leaf(p, c + QPointF(6, -R * 1.12), R * 0.55, -25);
    kit::gloss(p, QRectF(c.x() - R * 0.6, c.y() + R * 0.05, R * 0.45, R * 0.4));
}

void banana(QPainter &p)
{
    p.save();
    p.translate(kCentre);
    p.rotate(-25);
    kit::shadow(p, QRectF(-R, R * 0.7, 2 * R, R * 0.4));
    QPainterPath outer;
    outer.addEllipse(QRectF(-R * 1.15, -R * 1.2, R * 2.3, R * 2.1));
    QPainterPath cut;
    cut.addEllipse(QRectF(-R * 1.1, -R * 1.75, R * 2.2, R * 2.05));
    // The crescent is a large ellipse minus a similar ellipse moved up; only the lower band
    // remains.
    QPainterPath body = outer.subtracted(cut);
    QLinearGradient g(0, R * 0.2, 0, R * 0.9);
    g.setColorAt(0, QColor(255, 241, 118));
    g.setColorAt(1, QColor(249, 190, 20));
    outlineAndFill(p, body, g, QColor(190, 140, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(93, 64, 55));
    // Dark tips at both ends of the crescent, in the same rotated frame.
    p.drawEllipse(kit::circle(QPointF(-R * 1.06, -R * 0.5), 9));
    p.drawEllipse(kit::circle(QPointF(R * 1.06, -R * 0.5), 9));
    p.restore();
}

struct Look {
    QColor top;
    QColor bottom;
};

// Warm backgrounds, one per picture.
const Look kLooks[pictures::PicturesPerFolder] = {
    {QColor(255, 236, 179), QColor(255, 171, 64)},  {QColor(255, 205, 210), QColor(255, 112, 67)},
    {QColor(255, 249, 196), QColor(255, 183, 77)},  {QColor(255, 224, 178), QColor(240, 98, 146)},
    {QColor(255, 204, 188), QColor(255, 87, 34)},   {QColor(255, 245, 157), QColor(255, 138, 101)},
    {QColor(248, 187, 208), QColor(255, 152, 0)},   {QColor(255, 224, 130), QColor(229, 57, 53)},
    {QColor(255, 236, 210), QColor(251, 140, 0)},   {QColor(255, 183, 197), QColor(255, 193, 7)},
};

} // namespace

// index modulo PicturesPerFolder picks the background and the fruit. One generator seeded per
// index feeds the polka dots and then the orange's pores, in that order.
QImage fruit(int index)
{
    QImage image = kit::canvas();
    QPainter p(&image);
    kit::prepare(p);
    synth::Rng rng(0xf2017000ull + uint64_t(index));

    const Look &look = kLooks[index % PicturesPerFolder];
    // The gradient runs corner to corner, unlike the vertical gradient in the animal pictures.
    QLinearGradient bg(0, 0, kit::kSize, kit::kSize);
    bg.setColorAt(0, look.top);
    bg.setColorAt(1, look.bottom);
    p.fillRect(image.rect(), bg);

    // Polka dots in a loose grid.
    p.setPen(Qt::NoPen);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // An 8-by-8 grid spaced 80 px from 40, odd rows shifted 40 px, each dot jittered by up
            // to 8 px and given its own alpha and radius.
            const QPointF at(40 + x * 80 + (y % 2) * 40 + rng.uniform(-8, 8), 40 + y * 80 + rng.uniform(-8, 8));
            p.setBrush(QColor(255, 255, 255, 40 + rng.below(50)));
            p.drawEllipse(kit::circle(at, 10 + rng.uniform(0, 14)));
        }
    }
    // A pale plate behind the fruit.
    p.setBrush(QColor(255, 255, 255, 90));
    // A pale plate of radius 215, set 10 px below the fruit's centre.
    p.drawEllipse(kit::circle(kCentre + QPointF(0, 10), 215));

    switch (index % PicturesPerFolder) {
    case 0: apple(p); break;
    case 1: orange(p, rng); break;
    case 2: cherries(p); break;
    case 3: grapes(p); break;
    case 4: lemon(p); break;
    case 5: watermelon(p); break;
    case 6: peach(p); break;
    case 7: strawberry(p); break;
    case 8: pear(p); break;
    // default covers index 9 and so the banana.
    default: banana(p); break;
    }

    const QColor accent(230, 81, 0);
    // The badge shows folder 1 in this picture set's orange accent.
    kit::folderBadge(p, 1, accent);
    kit::indexDisc(p, index, accent);
    return image;
}

} // namespace pictures
