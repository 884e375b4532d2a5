#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <initializer_list>

// Shared drawing helpers for the generated pictures.
namespace kit {

constexpr int kSize = 640;

// A blank square canvas with fixed resolution metadata (so output does not
// depend on the screen the generator happens to run with).
QImage canvas(QColor fill = Qt::white);

// Sets up a painter with antialiasing on.
void prepare(QPainter &p);

// IPA Gothic first, Noto Sans CJK JP as the fallback.
QFont textFont(int pixelSize, bool bold = false);

// Text centred on `centre`, filled and outlined (outline drawn underneath).
void outlinedText(QPainter &p, const QString &text, const QFont &font, QPointF centre,
                  const QColor &fill, const QColor &outline, qreal outlineWidth);

// The big index number, on a white disc in the lower right corner.
void indexDisc(QPainter &p, int index, const QColor &accent);

// The folder name ("img2") on a pill in the upper left corner.
void folderBadge(QPainter &p, int folder, const QColor &accent);

QPainterPath star(QPointF centre, qreal outer, qreal inner, int points, qreal rotationDeg);

// A soft elliptical shadow, darker in the middle.
void shadow(QPainter &p, const QRectF &ellipse, int alpha = 70);

// A glossy highlight (translucent white ellipse).
void gloss(QPainter &p, const QRectF &ellipse, int alpha = 120);

QRectF circle(QPointF centre, qreal radius);

// The union of several ellipses as one outline.
QPainterPath ellipses(std::initializer_list<QRectF> boxes);

} // namespace kit
