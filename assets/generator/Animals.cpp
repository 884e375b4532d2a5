// img2: a friendly animal face among geometric stars on cool colours.
#include "PictureKit.h"
#include "Pictures.h"
#include "Synth.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace pictures {
namespace {

// Every face is laid out in units of R pixels around kC, so the helpers below take fractions of R,
// not pixels.
const QPointF kC(290, 310);
constexpr qreal R = 140;

// Converts face units to pixels: at(0.5, -1) is kC plus (70, -140), which is (360, 170).
QPointF at(qreal x, qreal y)
{
    return kC + QPointF(x * R, y * R);
}

// An ellipse centred at (cx, cy) with radii rx, ry in face units; box(0, 0, 1, 0.92) is
// QRectF(150, 181.2, 280, 257.6).
QRectF box(qreal cx, qreal cy, qreal rx, qreal ry)
{
    return QRectF(kC.x() + (cx - rx) * R, kC.y() + (cy - ry) * R, 2 * rx * R, 2 * ry * R);
}

// The default QColor is invalid, so leaving edge out fills with no outline.
void blob(QPainter &p, const QRectF &r, QColor fill, QColor edge = QColor(), qreal width = 5)
{
    p.setPen(edge.isValid() ? QPen(edge, width) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawEllipse(r);
}

// Same as blob but for any path, with rounded caps and joins so pointed ears have soft corners.
void shape(QPainter &p, const QPainterPath &path, QColor fill, QColor edge = QColor(), qreal width = 5)
{
    p.setPen(edge.isValid() ? QPen(edge, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                            : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

// Round shiny eyes.
void eyes(QPainter &p, qreal dx, qreal y, qreal r, QColor iris = QColor(33, 33, 33))
{
    // s mirrors each feature across the vertical centre line. The white highlight is offset up and
    // to the left by 0.3r and 0.35r, inside the iris.
    for (int s : {-1, 1}) {
        blob(p, box(s * dx, y, r, r * 1.1), iris);
        blob(p, box(s * dx - r * 0.3, y - r * 0.35, r * 0.38, r * 0.38), Qt::white);
    }
}

// Pink at alpha 110, so the fur shows through the blush.
void cheeks(QPainter &p, qreal dx, qreal y, qreal r = 0.16)
{
    for (int s : {-1, 1})
        blob(p, box(s * dx, y, r, r * 0.65), QColor(255, 120, 150, 110));
}

// The little "w" mouth.
void mouth(QPainter &p, qreal y, qreal w = 0.14, QColor colour = QColor(60, 40, 40))
{
    // Two quadratic curves meet at the centre, each dipping to y + 1.2w, to make the w shape. With
    // w = 0.1 the mouth spans at(-0.2, y) to at(0.2, y), which is 56 pixels.
    QPainterPath m(at(-w * 2, y));
    m.quadTo(at(-w, y + w * 1.2), at(0, y));
    m.quadTo(at(w, y + w * 1.2), at(w * 2, y));
    p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(m);
}

void whiskers(QPainter &p, qreal y)
{
    p.setPen(QPen(QColor(80, 80, 80), 3, Qt::SolidLine, Qt::RoundCap));
    for (int s : {-1, 1}) {
        // Three lines per side. The outer ends spread twice as far as the inner ends (k·0.16
        // against k·0.08) and sit 0.02 higher, so the whiskers fan out.
        for (int k = -1; k <= 1; ++k) {
            p.drawLine(at(s * 0.5, y + k * 0.08), at(s * 1.15, y + k * 0.16 - 0.02));
        }
    }
}

// The shadow is drawn first, just under the chin, so the head covers its top. The gradient's focal
// point is up and to the left, lit like the eye highlights.
void head(QPainter &p, QColor fill, QColor edge, qreal rx = 1.0, qreal ry = 0.92)
{
    kit::shadow(p, box(0, 1.0, 0.95, 0.2), 70);
    QRadialGradient g(kC, R * 1.2, at(-0.3, -0.35));
    g.setColorAt(0, fill.lighter(115));
    g.setColorAt(1, fill);
    p.setPen(QPen(edge, 6));
    p.setBrush(g);
    p.drawEllipse(box(0, 0, rx, ry));
}

void cat(QPainter &p)
{
    const QColor fur(255, 183, 77), edge(190, 110, 20);
    // Ears are drawn before the head, so the head hides their bases; the inner triangles are
    // smaller copies in pink.
    for (int s : {-1, 1}) {
        shape(p, triangle(at(s * 0.95, -0.25), at(s * 0.75, -1.2), at(s * 0.2, -0.75)), fur, edge, 6);
        shape(p, triangle(at(s * 0.8, -0.4), at(s * 0.72, -0.98), at(s * 0.38, -0.72)),
              QColor(255, 171, 190));
    }
    head(p, fur, edge);
    // Three short stripes on the forehead, drawn after the head so they lie on top of it.
    p.setPen(QPen(QColor(230, 130, 30), 9, Qt::SolidLine, Qt::RoundCap));
    for (int k = -1; k <= 1; ++k)
        p.drawLine(at(k * 0.18, -0.85), at(k * 0.14, -0.6));
    eyes(p, 0.38, -0.08, 0.12);
    shape(p, triangle(at(-0.09, 0.12), at(0.09, 0.12), at(0, 0.22)), QColor(240, 98, 146));
    mouth(p, 0.24, 0.1);
    whiskers(p, 0.2);
    cheeks(p, 0.6, 0.28);
}

void bear(QPainter &p)
{
    const QColor fur(161, 103, 60), edge(100, 60, 30);
    // The round ears go in before the head for the same reason as the cat's. Each has a lighter
    // inner disc.
    for (int s : {-1, 1}) {
        blob(p, box(s * 0.72, -0.72, 0.32, 0.32), fur, edge, 6);
        blob(p, box(s * 0.72, -0.72, 0.18, 0.18), QColor(215, 160, 120));
    }
    head(p, fur, edge);
    // A pale muzzle disc; nose and mouth follow so that they sit on top of it.
    blob(p, box(0, 0.35, 0.45, 0.33), QColor(230, 195, 150));
    eyes(p, 0.38, -0.12, 0.11);
    blob(p, box(0, 0.2, 0.15, 0.1), QColor(50, 30, 20));
    mouth(p, 0.4, 0.09);
    cheeks(p, 0.62, 0.25);
}

void rabbit(QPainter &p)
{
    const QColor fur(250, 250, 252), edge(170, 170, 190);
    for (int s : {-1, 1}) {
        // Each ear is drawn in a frame moved to its base and tilted 12 degrees outwards, so its
        // rectangle is in pixels around (0, 0). restore drops the transform before the next ear.
        p.save();
        p.translate(at(s * 0.35, -1.15));
        p.rotate(s * 12);
        blob(p, QRectF(-0.25 * R, -0.7 * R, 0.5 * R, 1.4 * R), fur, edge, 6);
        blob(p, QRectF(-0.12 * R, -0.55 * R, 0.24 * R, 1.1 * R), QColor(255, 176, 200));
        p.restore();
    }
    head(p, fur, edge);
    eyes(p, 0.38, -0.05, 0.12, QColor(120, 40, 70));
    blob(p, box(0, 0.18, 0.09, 0.07), QColor(240, 98, 146));
    mouth(p, 0.27, 0.09);
    cheeks(p, 0.6, 0.28, 0.2);
}

void panda(QPainter &p)
{
    const QColor black(40, 40, 48);
    for (int s : {-1, 1})
        blob(p, box(s * 0.72, -0.72, 0.3, 0.3), black);
    head(p, QColor(250, 250, 250), QColor(150, 150, 160));
    // The eye patches are tilted 30 degrees in their own frame. The frame is restored before the
    // white eyes, because box() expects untransformed coordinates.
    for (int s : {-1, 1}) {
        p.save();
        p.translate(at(s * 0.38, -0.05));
        p.rotate(s * -30);
        blob(p, QRectF(-0.2 * R, -0.27 * R, 0.4 * R, 0.54 * R), black);
        p.restore();
        blob(p, box(s * 0.36, -0.08, 0.09, 0.09), Qt::white);
        blob(p, box(s * 0.37, -0.07, 0.05, 0.05), black);
    }
    blob(p, box(0, 0.22, 0.13, 0.09), black);
    mouth(p, 0.36, 0.09);
    cheeks(p, 0.62, 0.32);
}

void mouse(QPainter &p)
{
    const QColor fur(176, 180, 196), edge(110, 115, 135);
    for (int s : {-1, 1}) {
        blob(p, box(s * 0.82, -0.7, 0.48, 0.48), fur, edge, 6);
        blob(p, box(s * 0.82, -0.7, 0.3, 0.3), QColor(255, 190, 205));
    }
    head(p, fur, edge, 0.95, 0.85);
    eyes(p, 0.34, -0.05, 0.11);
    blob(p, box(0, 0.22, 0.1, 0.08), QColor(236, 64, 122));
    mouth(p, 0.32, 0.08);
    whiskers(p, 0.24);
}

void frog(QPainter &p)
{
    const QColor skin(124, 199, 82), edge(56, 142, 60);
    // The eye bumps sit on the head's top edge. Drawn before the wider, flatter head, only their
    // upper halves show.
    for (int s : {-1, 1})
        blob(p, box(s * 0.52, -0.62, 0.34, 0.34), skin, edge, 6);
    head(p, skin, edge, 1.12, 0.82);
    // The eyes are drawn after the head, so they cover its outline where the bumps meet it.
    for (int s : {-1, 1}) {
        blob(p, box(s * 0.52, -0.64, 0.24, 0.24), Qt::white);
        blob(p, box(s * 0.52, -0.6, 0.12, 0.14), QColor(33, 33, 33));
        blob(p, box(s * 0.48, -0.66, 0.05, 0.05), Qt::white);
    }
    QPainterPath smile(at(-0.6, 0.1));
    smile.quadTo(at(0, 0.62), at(0.6, 0.1));
    p.setPen(QPen(QColor(40, 90, 40), 7, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
    cheeks(p, 0.78, 0.2, 0.18);
}

void penguin(QPainter &p)
{
    const QColor dark(38, 50, 80);
    head(p, dark, QColor(20, 28, 50), 1.0, 0.95);
    // Two cheek ellipses and a chin ellipse are joined by kit::ellipses into one white face mask
    // over the dark head.
    const QPainterPath face = kit::ellipses({
        box(-0.33, -0.05, 0.42, 0.5), box(0.33, -0.05, 0.42, 0.5), box(0, 0.3, 0.6, 0.5)});
    shape(p, face, QColor(250, 250, 250));
    eyes(p, 0.33, -0.08, 0.1);
    shape(p, triangle(at(-0.17, 0.17), at(0.17, 0.17), at(0, 0.4)), QColor(255, 167, 38),
          QColor(230, 120, 0), 4);
    cheeks(p, 0.55, 0.3);
}

void owl(QPainter &p)
{
    const QColor fur(141, 110, 99), edge(78, 52, 46);
    for (int s : {-1, 1})
        shape(p, triangle(at(s * 0.9, -0.45), at(s * 0.8, -1.15), at(s * 0.35, -0.75)), fur, edge, 6);
    head(p, fur, edge, 1.0, 0.95);
    p.setPen(QPen(QColor(215, 204, 200), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Two rows of five feather arcs on the chest, the second shifted by 0.11 and lowered by 0.17.
    // drawArc takes sixteenths of a degree, so this is a 140-degree arc starting at 200 degrees.
    for (int row = 0; row < 2; ++row)
        for (int k = -2; k <= 2; ++k)
            p.drawArc(box(k * 0.22 + row * 0.11, 0.5 + row * 0.17, 0.1, 0.08), 200 * 16, 140 * 16);
    // Large yellow rims with white and dark discs; the pupils sit slightly low and the glints up
    // and to the left.
    for (int s : {-1, 1}) {
        blob(p, box(s * 0.38, -0.18, 0.32, 0.32), QColor(255, 213, 79), edge, 4);
        blob(p, box(s * 0.38, -0.18, 0.22, 0.22), Qt::white);
        blob(p, box(s * 0.38, -0.16, 0.12, 0.12), QColor(33, 33, 33));
        blob(p, box(s * 0.34, -0.21, 0.04, 0.04), Qt::white);
    }
    QPainterPath beak(at(0, 0.04));
    beak.lineTo(at(0.1, 0.16));
    beak.lineTo(at(0, 0.34));
    beak.lineTo(at(-0.1, 0.16));
    beak.closeSubpath();
    shape(p, beak, QColor(255, 152, 0), QColor(200, 100, 0), 3);
}

void fox(QPainter &p)
{
    const QColor fur(255, 138, 60), edge(191, 80, 20);
    for (int s : {-1, 1}) {
        shape(p, triangle(at(s * 0.95, -0.2), at(s * 0.85, -1.25), at(s * 0.25, -0.7)), fur, edge, 6);
        shape(p, triangle(at(s * 0.8, -0.4), at(s * 0.8, -1.0), at(s * 0.45, -0.7)), QColor(70, 50, 40));
    }
    head(p, fur, edge);
    QPainterPath muzzle;
    muzzle.moveTo(at(-0.95, 0.1));
    muzzle.quadTo(at(-0.4, -0.05), at(0, 0.2));
    muzzle.quadTo(at(0.4, -0.05), at(0.95, 0.1));
    muzzle.quadTo(at(0.6, 0.85), at(0, 0.9));
    muzzle.quadTo(at(-0.6, 0.85), at(-0.95, 0.1));
    // The muzzle is clipped to an ellipse a little inside the head (0.97 by 0.89 against 1.0 by
    // 0.92), so it never spills over the outline. restore removes the clip.
    p.save();
    QPainterPath clip;
    clip.addEllipse(box(0, 0, 0.97, 0.89));
    p.setClipPath(clip);
    shape(p, muzzle, QColor(255, 243, 224));
    p.restore();
    eyes(p, 0.38, -0.15, 0.1);
    blob(p, box(0, 0.3, 0.12, 0.09), QColor(40, 30, 30));
    mouth(p, 0.45, 0.08);
}

void pig(QPainter &p)
{
    const QColor skin(255, 171, 190), edge(216, 100, 130);
    for (int s : {-1, 1})
        shape(p, triangle(at(s * 0.95, -0.35), at(s * 0.85, -1.05), at(s * 0.35, -0.75)), skin, edge, 6);
    head(p, skin, edge);
    eyes(p, 0.38, -0.2, 0.1);
    blob(p, box(0, 0.18, 0.34, 0.24), QColor(255, 138, 160), edge, 5);
    for (int s : {-1, 1})
        blob(p, box(s * 0.12, 0.18, 0.06, 0.1), QColor(170, 60, 90));
    cheeks(p, 0.66, 0.2);
    mouth(p, 0.52, 0.07);
}

// Per-picture background: gradient ends and the colour of the scattered stars.
struct Look {
    QColor top;
    QColor bottom;
    QColor star;
};

// Cool backgrounds, one per picture.
const Look kLooks[pictures::PicturesPerFolder] = {
    {QColor(129, 212, 250), QColor(57, 73, 171), QColor(255, 255, 255)},
    {QColor(128, 222, 234), QColor(0, 121, 107), QColor(224, 247, 250)},
    {QColor(179, 157, 219), QColor(48, 63, 159), QColor(255, 249, 196)},
    {QColor(144, 202, 249), QColor(21, 101, 192), QColor(255, 255, 255)},
    {QColor(178, 235, 242), QColor(0, 151, 167), QColor(255, 255, 255)},
    {QColor(197, 202, 233), QColor(94, 53, 177), QColor(225, 245, 254)},
    {QColor(129, 199, 132), QColor(0, 105, 92), QColor(240, 244, 195)},
    {QColor(100, 181, 246), QColor(40, 53, 147), QColor(255, 241, 118)},
    {QColor(128, 203, 196), QColor(30, 136, 229), QColor(255, 255, 255)},
    {QColor(206, 147, 216), QColor(69, 39, 160), QColor(255, 255, 255)},
};

} // namespace

// index modulo PicturesPerFolder picks both the background and the animal, so index 12 gets look 2
// and the rabbit. The folder badge and index disc are drawn last, above everything.
QImage animal(int index)
{
    QImage image = kit::canvas();
    QPainter p(&image);
    kit::prepare(p);
    // Each index gets its own seed, and the rings and stars below take their draws in a fixed
    // order.
    synth::Rng rng(0xa2120000ull + uint64_t(index));

    const Look &look = kLooks[index % PicturesPerFolder];
    QLinearGradient bg(0, 0, 0, kit::kSize);
    bg.setColorAt(0, look.top);
    bg.setColorAt(1, look.bottom);
    p.fillRect(image.rect(), bg);

    // Big soft rings, then scattered stars.
    p.setBrush(Qt::NoBrush);
    // Four faint wide rings around the face, with radii 230, 300, 370 and 440.
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 30), 26));
        p.drawEllipse(kit::circle(kC, 230 + i * 70));
    }
    p.setPen(Qt::NoPen);
    // Each of the 26 stars draws position, size, alpha, point count and rotation in that order.
    // Four-pointed stars get a slimmer inner radius, 0.38 against 0.45.
    for (int i = 0; i < 26; ++i) {
        const QPointF pt(rng.uniform(10, 630), rng.uniform(10, 630));
        const qreal size = rng.uniform(8, 30);
        QColor c = look.star;
        c.setAlpha(110 + rng.below(120));
        p.setBrush(c);
        const int points = 4 + rng.below(3);
        p.drawPath(kit::star(pt, size, size * (points == 4 ? 0.38 : 0.45), points, rng.uniform(0, 72)));
    }
    // A translucent disc of radius 205 behind the face, drawn after the stars so it softens any
    // that overlap.
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(kit::circle(kC, 205));

    switch (index % PicturesPerFolder) {
    case 0: cat(p); break;
    case 1: bear(p); break;
    case 2: rabbit(p); break;
    case 3: panda(p); break;
    case 4: mouse(p); break;
    case 5: frog(p); break;
    case 6: penguin(p); break;
    case 7: owl(p); break;
    case 8: fox(p); break;
    // default covers index 9 and so the pig.
    default: pig(p); break;
    }

    const QColor accent(25, 118, 210);
    kit::folderBadge(p, 2, accent);
    kit::indexDisc(p, index, accent);
    return image;
}

} // namespace pictures
