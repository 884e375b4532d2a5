// img3: simple landscapes built from a sky gradient and layered stripes.
#include "PictureKit.h"
#include "Pictures.h"
#include "Synth.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <vector>

namespace pictures {
namespace {

// Serves both as the picture width and as its bottom edge in the drawing below; y grows downwards.
constexpr qreal W = kit::kSize;

// Hills and Mountains give the top edge a varying height, while Water and Field stay flat at base.
enum class Ground { Hills, Mountains, Water, Field };

// One band of ground, filled from its top edge down to the bottom of the picture; scenes list
// their layers back to front.
struct Layer {
    Ground ground;
    qreal base;       // y of the horizon line
    // Scale of the top edge's rise above base; hills also dip below base by up to the same amount.
    qreal amplitude;
    // For Hills, the sine frequency; for Mountains, the ridge has int(waves) + 2 points.
    qreal waves;      // number of waves across the picture
    // For Hills, an offset to the sines in radians; for Mountains, a shift of the ridge in half
    // steps.
    qreal phase;
    QColor near;      // colour at the bottom of the layer
    QColor far;       // colour at its top edge
};

// Everything one picture is built from. scene() fills it by aggregate initialisation in field
// order, so reordering the fields would break every case.
struct Scene {
    QColor skyTop;
    QColor skyBottom;
    QColor sun;        // invalid: none
    QPointF sunAt;
    qreal sunRadius = 0;
    // Draws a crescent in the sun colour at sunAt instead of a full disc.
    bool moon = false;
    bool stars = false;
    // Number of clouds placed at random positions.
    int clouds = 0;
    bool rainbow = false;
    std::vector<Layer> layers;
    // Drawn last, over all layers; it may be empty.
    std::function<void(QPainter &, synth::Rng &)> extras;
};

// Returns the y of the layer's top edge at x, where a smaller y is higher in the picture. For
// Mountains, cache keeps the ridge so later calls reuse it.
qreal heightAt(const Layer &l, qreal x, synth::Rng *peaks, std::vector<qreal> &cache)
{
    switch (l.ground) {
    case Ground::Hills:
        return l.base - l.amplitude * (0.65 * std::sin(l.phase + x / W * l.waves * 2 * M_PI)
                                       + 0.35 * std::sin(l.phase * 1.7 + x / W * l.waves * 4.3 * M_PI));
    case Ground::Mountains: {
        // Zig-zag peaks; the heights come from the scene's random stream.
        const int n = int(l.waves) + 2;
        // Filled once per layer by drawing n + 1 values from peaks: even points are peaks (0.55 to
        // 1) and odd points are valleys (0 to 0.3).
        if (cache.empty()) {
            for (int i = 0; i <= n; ++i)
                cache.push_back(i % 2 == 0 ? peaks->uniform(0.55, 1.0) : peaks->uniform(0.0, 0.3));
        }
        const qreal step = W / (n - 1);
        // phase shifts the ridge by half a step per unit, and i is clamped so that cache[i + 1]
        // stays inside.
        const qreal pos = (x + step * 0.5 * l.phase) / step;
        const int i = std::min(n - 1, int(pos));
        const qreal f = pos - i;
        // Interpolates linearly between neighbouring points.
        const qreal h = cache[size_t(i)] * (1 - f) + cache[size_t(i) + 1] * f;
        return l.base - l.amplitude * h;
    }
    case Ground::Water:
    case Ground::Field:
        return l.base;
    }
    return l.base;
}

void drawLayer(QPainter &p, const Layer &l, synth::Rng &rng)
{
    // Both heightAt loops share this cache, so the snow line follows the same ridge instead of new
    // random peaks.
    std::vector<qreal> cache;
    QPainterPath path;
    // A closed polygon runs from bottom-left, along the top edge sampled every 4 units, to
    // bottom-right.
    path.moveTo(0, W);
    for (int x = 0; x <= W; x += 4)
        path.lineTo(x, heightAt(l, x, &rng, cache));
    path.lineTo(W, W);
    path.closeSubpath();

    // The gradient starts at the highest point the edge can reach (base - amplitude), so the far
    // colour sits at the crest.
    QLinearGradient g(0, l.base - l.amplitude, 0, W);
    g.setColorAt(0, l.far);
    g.setColorAt(1, l.near);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);

    if (l.ground == Ground::Mountains) {
        // Snow caps: the top part of each peak.
        p.save();
        // Clipping to the mountain keeps the snow polygon, which reaches up to y 0, inside the
        // peaks.
        p.setClipPath(path);
        QPainterPath snow;
        snow.moveTo(0, 0);
        for (int x = 0; x <= W; x += 4) {
            const qreal y = heightAt(l, x, &rng, cache);
            // The snow's lower edge sits 22% of amplitude below the ridge, with a small wobble, so
            // only the upper part of each peak turns white.
            snow.lineTo(x, y + l.amplitude * 0.22 + 6 * std::sin(x * 0.15));
        }
        snow.lineTo(W, 0);
        snow.closeSubpath();
        p.setBrush(QColor(250, 250, 255, 235));
        p.drawPath(snow);
        // restore drops the clip and brush, so later layers are not clipped.
        p.restore();
    } else if (l.ground == Ground::Water) {
        // Shimmer: short light dashes getting longer towards the front.
        p.setPen(QPen(QColor(255, 255, 255, 90), 3, Qt::SolidLine, Qt::RoundCap));
        for (int row = 0; row < 14; ++row) {
            // Rows spread out quadratically at base + 8, + 15.6, + 26.4 and so on; drawing stops
            // once a row passes the bottom.
            const qreal y = l.base + 8 + row * row * 1.6 + row * 6;
            if (y > W)
                break;
            // Four dashes per row at random x; each is 4 longer per row, plus up to 20 at random.
            for (int k = 0; k < 4; ++k) {
                const qreal x = rng.uniform(0, W);
                const qreal len = 10 + row * 4 + rng.uniform(0, 20);
                p.drawLine(QPointF(x, y), QPointF(x + len, y));
            }
        }
    } else if (l.ground == Ground::Field) {
        // Crop rows converging on a point above the horizon.
        const QPointF vanish(W * 0.5, l.base - 120);
        p.save();
        p.setClipPath(path);
        // Draws 25 wedges, 70 apart and 36 wide at their base, each ending 40 below the bottom
        // edge, with the layer path clipping them to the field.
        for (int i = -12; i <= 12; ++i) {
            QPainterPath row;
            const qreal x0 = W * 0.5 + i * 70;
            row.moveTo(vanish);
            row.lineTo(x0 - 18, W + 40);
            row.lineTo(x0 + 18, W + 40);
            row.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(l.far.darker(125));
            p.drawPath(row);
        }
        p.restore();
    }
}

// A body ellipse 2s wide and 0.7s tall, centred at c, with two round puffs on top.
void cloud(QPainter &p, QPointF c, qreal s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawEllipse(QRectF(c.x() - s, c.y() - s * 0.35, s * 2, s * 0.7));
    p.drawEllipse(kit::circle(c + QPointF(-s * 0.35, -s * 0.25), s * 0.45));
    p.drawEllipse(kit::circle(c + QPointF(s * 0.2, -s * 0.35), s * 0.55));
}

// A trunk 0.45h tall, a crown of radius 0.35h centred 0.7h above the foot, and a lighter highlight
// to its upper left.
void roundTree(QPainter &p, QPointF foot, qreal h, QColor leaves)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(109, 76, 65));
    p.drawRect(QRectF(foot.x() - h * 0.07, foot.y() - h * 0.45, h * 0.14, h * 0.45));
    p.setBrush(leaves);
    p.drawEllipse(kit::circle(foot + QPointF(0, -h * 0.7), h * 0.35));
    p.setBrush(leaves.lighter(120));
    p.drawEllipse(kit::circle(foot + QPointF(-h * 0.1, -h * 0.8), h * 0.15));
}

// Three triangular tiers, each 0.25h higher and 0.07h narrower per side than the one below.
void pine(QPainter &p, QPointF foot, qreal h, QColor colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(93, 64, 55));
    p.drawRect(QRectF(foot.x() - h * 0.05, foot.y() - h * 0.18, h * 0.1, h * 0.18));
    p.setBrush(colour);
    for (int k = 0; k < 3; ++k) {
        const qreal y = foot.y() - h * 0.15 - k * h * 0.25;
        const qreal w = h * (0.32 - k * 0.07);
        QPainterPath t(QPointF(foot.x() - w, y));
        t.lineTo(foot.x() + w, y);
        t.lineTo(foot.x(), y - h * 0.42);
        t.closeSubpath();
        p.drawPath(t);
    }
}

// The trunk curves to foot + (0.1h, -h), where the fronds start.
void palm(QPainter &p, QPointF foot, qreal h)
{
    QPainterPath trunk(foot);
    trunk.quadTo(foot + QPointF(h * 0.25, -h * 0.5), foot + QPointF(h * 0.1, -h));
    p.setPen(QPen(QColor(141, 110, 99), h * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trunk);
    const QPointF top = foot + QPointF(h * 0.1, -h);
    p.setPen(QPen(QColor(46, 125, 50), h * 0.06, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 6; ++k) {
        // Angles run from -160 to -10 degrees in 30-degree steps; each end point is pulled down by
        // 0.2h so the fronds droop.
        const qreal a = (-160 + k * 30) * M_PI / 180.0;
        QPainterPath frond(top);
        const QPointF end = top + QPointF(std::cos(a) * h * 0.55, std::sin(a) * h * 0.35 + h * 0.2);
        frond.quadTo(top + QPointF(std::cos(a) * h * 0.3, std::sin(a) * h * 0.35 - h * 0.08), end);
        p.drawPath(frond);
    }
}

// A thick stem with two L-shaped arms, the left at 0.45h and the right at 0.6h.
void cactus(QPainter &p, QPointF foot, qreal h)
{
    p.setPen(QPen(QColor(46, 125, 50), h * 0.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(foot, foot + QPointF(0, -h));
    QPainterPath arm(foot + QPointF(0, -h * 0.45));
    arm.lineTo(foot + QPointF(-h * 0.3, -h * 0.45));
    arm.lineTo(foot + QPointF(-h * 0.3, -h * 0.75));
    QPainterPath arm2(foot + QPointF(0, -h * 0.6));
    arm2.lineTo(foot + QPointF(h * 0.28, -h * 0.6));
    arm2.lineTo(foot + QPointF(h * 0.28, -h * 0.85));
    p.setPen(QPen(QColor(46, 125, 50), h * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arm);
    p.drawPath(arm2);
}

void flowers(QPainter &p, synth::Rng &rng, qreal top, int count)
{
    const QColor colours[] = {QColor(255, 235, 59), QColor(255, 255, 255), QColor(244, 143, 177),
                              QColor(255, 112, 67)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const qreal y = rng.uniform(top, W);
        const QPointF c(rng.uniform(0, W), y);
        // Size grows linearly from 3 at top to 10 at the bottom edge, so nearer flowers are
        // larger; top must be below W, since the formula divides by W - top.
        const qreal s = 3 + (y - top) / (W - top) * 7;
        p.setBrush(colours[rng.below(4)]);
        p.drawPath(kit::star(c, s, s * 0.6, 5, rng.uniform(0, 72)));
    }
}

// Picks one of the fixed scenes from index % PicturesPerFolder; any remainder not listed, from 9
// upwards, gives the rainbow meadow.
Scene scene(int index)
{
    using G = Ground;
    Scene s;
    switch (index % PicturesPerFolder) {
    case 0: // sunny meadow
        // Fields in order: sky top, sky bottom, sun colour, sun centre, sun radius, moon, stars,
        // clouds, rainbow, layers, extras.
        s = {QColor(66, 165, 245), QColor(187, 222, 251), QColor(255, 235, 59), {480, 150}, 55,
             false, false, 3, false,
             {{G::Hills, 380, 40, 1.2, 0.5, QColor(124, 179, 66), QColor(174, 213, 129)},
              {G::Hills, 450, 45, 0.9, 2.0, QColor(85, 139, 47), QColor(139, 195, 74)},
              {G::Hills, 540, 35, 0.7, 4.0, QColor(51, 105, 30), QColor(104, 159, 56)}},
             [](QPainter &p, synth::Rng &) {
                 roundTree(p, {140, 450}, 110, QColor(67, 160, 71));
                 roundTree(p, {230, 470}, 80, QColor(56, 142, 60));
             }};
        break;
    case 1: // sunset over the sea
        s = {QColor(94, 53, 177), QColor(255, 167, 38), QColor(255, 112, 67), {320, 400}, 80,
             false, false, 2, false,
             {{G::Water, 400, 0, 0, 0, QColor(26, 35, 126), QColor(255, 138, 101)}},
             [](QPainter &p, synth::Rng &) {
                 // Reflection of the sun: eight bars 22 apart, each 12 narrower and shifted 6 to
                 // the right, which keeps them centred on x 320 beneath the sun.
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(255, 183, 77, 120));
                 for (int k = 0; k < 8; ++k)
                     p.drawRect(QRectF(320 - 70 + k * 6, 410 + k * 22, 140 - k * 12, 7));
             }};
        break;
    case 2: // snowy mountains
        s = {QColor(129, 212, 250), QColor(225, 245, 254), QColor(255, 253, 231), {140, 130}, 40,
             false, false, 2, false,
             {{G::Mountains, 400, 260, 4, 0.0, QColor(96, 125, 139), QColor(120, 144, 156)},
              {G::Mountains, 470, 170, 5, 1.0, QColor(69, 90, 100), QColor(84, 110, 122)},
              {G::Hills, 560, 25, 1.0, 1.0, QColor(207, 216, 220), QColor(250, 250, 250)}},
             [](QPainter &p, synth::Rng &) {
                 // The pines are drawn after the foreground hills, so they stand in front of them.
                 for (int k = 0; k < 6; ++k)
                     pine(p, {QPointF(40 + k * 70, 560 + (k % 2) * 20)}, 90 + (k % 3) * 15,
                          QColor(27, 94, 32));
             }};
        break;
    case 3: // night
        // Moon and stars are on, and the sun colour fills the crescent.
        s = {QColor(13, 17, 60), QColor(57, 73, 171), QColor(255, 249, 196), {470, 140}, 50,
             true, true, 0, false,
             {{G::Hills, 430, 40, 1.1, 1.0, QColor(26, 35, 126), QColor(48, 63, 159)},
              {G::Hills, 520, 35, 0.8, 3.0, QColor(13, 20, 70), QColor(26, 35, 100)}},
             [](QPainter &p, synth::Rng &) {
                 // A little house with a lit window.
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(40, 30, 60));
                 p.drawRect(QRectF(120, 430, 110, 80));
                 QPainterPath roof(QPointF(105, 432));
                 roof.lineTo(175, 380);
                 roof.lineTo(245, 432);
                 roof.closeSubpath();
                 p.drawPath(roof);
                 p.setBrush(QColor(255, 213, 79));
                 p.drawRect(QRectF(145, 450, 28, 28));
                 kit::gloss(p, QRectF(120, 425, 80, 80), 60);
             }};
        break;
    case 4: // desert dunes
        s = {QColor(79, 195, 247), QColor(255, 243, 224), QColor(255, 255, 255), {170, 140}, 60,
             false, false, 0, false,
             {{G::Hills, 400, 50, 0.8, 0.0, QColor(255, 183, 77), QColor(255, 224, 178)},
              {G::Hills, 480, 55, 0.6, 2.5, QColor(245, 124, 0), QColor(255, 204, 128)},
              {G::Hills, 580, 40, 0.9, 5.0, QColor(230, 81, 0), QColor(255, 167, 38)}},
             [](QPainter &p, synth::Rng &) {
                 cactus(p, {150, 520}, 120);
                 cactus(p, {330, 450}, 60);
             }};
        break;
    case 5: // autumn hills
        s = {QColor(144, 202, 249), QColor(255, 243, 224), QColor(255, 241, 118), {120, 150}, 45,
             false, false, 3, false,
             {{G::Hills, 400, 45, 1.3, 0.7, QColor(191, 54, 12), QColor(255, 138, 101)},
              {G::Hills, 490, 40, 0.9, 2.2, QColor(130, 119, 23), QColor(205, 220, 57)},
              {G::Hills, 580, 30, 0.8, 4.2, QColor(121, 85, 72), QColor(188, 170, 164)}},
             [](QPainter &p, synth::Rng &) {
                 const QColor c[] = {QColor(244, 81, 30), QColor(255, 179, 0), QColor(229, 57, 53)};
                 for (int k = 0; k < 5; ++k)
                     roundTree(p, {QPointF(60 + k * 85, 480 + (k % 2) * 25)}, 95 - (k % 2) * 15,
                               c[k % 3]);
             }};
        break;
    case 6: // dawn over a lake
        s = {QColor(179, 157, 219), QColor(255, 204, 188), QColor(255, 245, 157), {200, 300}, 45,
             false, false, 2, false,
             {{G::Mountains, 330, 120, 3, 0.5, QColor(126, 87, 194), QColor(149, 117, 205)},
              {G::Water, 330, 0, 0, 0, QColor(92, 107, 192), QColor(248, 187, 208)}},
             [](QPainter &p, synth::Rng &) {
                 p.setPen(QPen(QColor(51, 105, 30), 5, Qt::SolidLine, Qt::RoundCap));
                 for (int k = 0; k < 9; ++k) {
                     const qreal x = 20 + k * 16;
                     p.drawLine(QPointF(x, 640), QPointF(x + (k % 3 - 1) * 8, 520 + (k % 4) * 18));
                 }
             }};
        break;
    case 7: // tropical island
        s = {QColor(0, 176, 255), QColor(178, 235, 242), QColor(255, 235, 59), {500, 120}, 50,
             false, false, 2, false,
             {{G::Water, 380, 0, 0, 0, QColor(0, 96, 100), QColor(38, 198, 218)}},
             [](QPainter &p, synth::Rng &) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(QColor(255, 224, 130));
                 p.drawEllipse(QRectF(70, 440, 300, 80));
                 palm(p, {200, 470}, 190);
             }};
        break;
    case 8: // lavender field
        // With no extras, the field's crop rows form the only foreground.
        s = {QColor(100, 181, 246), QColor(255, 236, 179), QColor(255, 255, 255), {150, 160}, 40,
             false, false, 3, false,
             {{G::Hills, 380, 25, 1.0, 1.0, QColor(104, 159, 56), QColor(156, 204, 101)},
              {G::Field, 420, 0, 0, 0, QColor(123, 31, 162), QColor(186, 104, 200)}},
             nullptr};
        break;
    default: // rainbow meadow
        // The invalid sun colour means neither a sun nor a moon is drawn.
        s = {QColor(41, 182, 246), QColor(225, 245, 254), QColor(), {}, 0,
             false, false, 2, true,
             {{G::Hills, 420, 40, 1.0, 3.0, QColor(102, 187, 106), QColor(165, 214, 167)},
              {G::Hills, 520, 35, 0.8, 0.5, QColor(46, 125, 50), QColor(102, 187, 106)}},
             [](QPainter &p, synth::Rng &rng) { flowers(p, rng, 500, 60); }};
        break;
    }
    return s;
}

} // namespace

QImage landscape(int index)
{
    QImage image = kit::canvas();
    QPainter p(&image);
    kit::prepare(p);
    // Seeded from the index, so a given picture is the same on every run. Stars, clouds, layers
    // and extras all draw from this one stream in that order, so an extra draw early on shifts
    // every later value.
    synth::Rng rng(0x1a4d5c00ull + uint64_t(index));
    const Scene s = scene(index);

    // The gradient ends at y 460; below that, the fill keeps skyBottom.
    QLinearGradient sky(0, 0, 0, 460);
    sky.setColorAt(0, s.skyTop);
    sky.setColorAt(1, s.skyBottom);
    p.fillRect(image.rect(), sky);

    if (s.stars) {
        p.setPen(Qt::NoPen);
        // Sixty four-pointed stars with random alpha, kept to the upper 380 units.
        for (int i = 0; i < 60; ++i) {
            p.setBrush(QColor(255, 255, 255, 120 + rng.below(130)));
            const QPointF c(rng.uniform(0, W), rng.uniform(0, 380));
            p.drawPath(kit::star(c, rng.uniform(2, 6), 1.2, 4, 0));
        }
    }
    if (s.sun.isValid()) {
        // The halo is 2.2 times the sun's radius and fades to the same colour at alpha 0.
        QRadialGradient halo(s.sunAt, s.sunRadius * 2.2);
        QColor h = s.sun;
        h.setAlpha(110);
        halo.setColorAt(0, h);
        halo.setColorAt(1, QColor(h.red(), h.green(), h.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(kit::circle(s.sunAt, s.sunRadius * 2.2));
        p.setBrush(s.sun);
        if (s.moon) {
            QPainterPath moon;
            moon.addEllipse(kit::circle(s.sunAt, s.sunRadius));
            // Subtracting a slightly smaller disc, offset up and to the right, leaves a crescent.
            QPainterPath bite;
            bite.addEllipse(kit::circle(s.sunAt + QPointF(s.sunRadius * 0.45, -s.sunRadius * 0.2),
                                        s.sunRadius * 0.85));
            p.drawPath(moon.subtracted(bite));
        } else {
            p.drawEllipse(kit::circle(s.sunAt, s.sunRadius));
        }
    }
    if (s.rainbow) {
        const QColor bands[] = {QColor(244, 67, 54), QColor(255, 152, 0), QColor(255, 235, 59),
                                QColor(76, 175, 80), QColor(33, 150, 243), QColor(103, 58, 183)};
        p.setBrush(Qt::NoBrush);
        // Each radius drops by 18, the pen width, so the bands touch; drawArc measures angles in
        // sixteenths of a degree, so 0 to 180*16 is the upper half circle.
        for (int k = 0; k < 6; ++k) {
            QColor c = bands[k];
            c.setAlpha(190);
            p.setPen(QPen(c, 18, Qt::SolidLine, Qt::FlatCap));
            p.drawArc(kit::circle(QPointF(320, 470), 300 - k * 18), 0, 180 * 16);
        }
    }
    for (int i = 0; i < s.clouds; ++i)
        cloud(p, QPointF(rng.uniform(60, 580), rng.uniform(110, 300)), rng.uniform(45, 80));

    // Layers are drawn in list order, each over the ones before it.
    for (const Layer &l : s.layers)
        drawLayer(p, l, rng);
    if (s.extras)
        s.extras(p, rng);

    const QColor accent(46, 125, 50);
    kit::folderBadge(p, 3, accent);
    kit::indexDisc(p, index, accent);
    return image;
}

} // namespace pictures
