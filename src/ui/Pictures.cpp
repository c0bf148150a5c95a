/*
 * Draws the windows' pictures: the header, the idle screen and the agent and about backgrounds.
 * Each public function hands its drawing function to painted, which makes a transparent pixmap at
 * the screen's pixel ratio and scales the painter by zoom. The drawing functions therefore lay out
 * their parts in 100 percent coordinates. They share the palette below and the gradient,
 * key-texture and key-cap helpers.
 */
#include "ui/Pictures.h"

#include "ui/Fonts.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>

// One look for every window: deep blue with white text where the title stands, pale blue-grey
// behind dark text, a keyboard's keys as the only ornament and one warm accent.
namespace pictures {
namespace {

const QColor navyDark(0x17, 0x30, 0x4d);
const QColor navy(0x2b, 0x55, 0x80);
const QColor paleTop(0xee, 0xf3, 0xf8);
const QColor paleBottom(0xd5, 0xe0, 0xeb);
const QColor keyEdge(0xa9, 0xbd, 0xd2);
const QColor keyLabel(0x5b, 0x78, 0x96);
const QColor accent(0xe8, 0xa9, 0x3c);

using Draw = void (*)(QPainter&, const QSizeF&);

// A picture of size (logical pixels) as sharp as the screen allows, drawn at zoom times the
// size of its parts: draw paints in the coordinates of the picture at 100 percent, an area of
// size divided by zoom.
QPixmap painted(QSize size, qreal zoom, Draw draw) {
    // Without a QGuiApplication the picture is drawn at one device pixel per logical pixel.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // A 400x100 picture at ratio 2 gets 800x200 device pixels yet keeps a logical size of 400x100.
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(zoom, zoom);
    // At zoom 1.25 a 400x100 picture is drawn into a 320x80 area, so every part comes out a
    // quarter larger.
    draw(painter, QSizeF(size) / zoom);
    painter.end();
    return pixmap;
}

void fillGradient(QPainter& painter, const QSizeF& size, QPointF to, const QColor& from,
                  const QColor& toColour) {
    QLinearGradient gradient(QPointF(0, 0), to);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, toColour);
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

// A texture of blank keys over a whole area, faint enough to keep text on it readable.
void keyTexture(QPainter& painter, const QSizeF& size, int key, const QColor& colour) {
    // Keys are spaced by a third of their size, rounded down: key 14 gives pitch 18, key 16 gives
    // 21.
    const int pitch = key + key / 3;
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    for (int row = 0; row * pitch < size.height(); ++row) {
        // Odd rows start half a pitch left of the edge (9 for pitch 18), so the keys interlock
        // like brickwork and still cover the left edge.
        const int shift = (row % 2) * pitch / 2;
        for (int x = -shift; x < size.width(); x += pitch)
            painter.drawRoundedRect(QRectF(x + 0.5, row * pitch + 0.5, key, key), 3, 3);
    }
}

// One key cap with its letter: the product's mark, and the keys of the idle keyboard.
void keyCap(QPainter& painter, const QRectF& cap, const QString& glyph, const QColor& face,
            const QColor& edge, const QColor& ink, const QFont& font) {
    // The corner radius is a sixth of the cap's shorter side: 5 for a 30-pixel key.
    const qreal radius = qMin(cap.width(), cap.height()) / 6;
    painter.setPen(Qt::NoPen);
    painter.setBrush(edge);
    // Drawn 2 pixels lower, the edge colour shows as a strip below the face.
    painter.drawRoundedRect(cap.translated(0, 2), radius, radius); // the key's side
    painter.setBrush(face);
    painter.setPen(QPen(edge, 1));
    painter.drawRoundedRect(cap, radius, radius);
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(cap, Qt::AlignCenter, glyph);
}

void drawKeyboard(QPainter& painter, QPointF centre) {
    static const qreal indents[] = {0, 0.25, 0.5, 0.9};
    static const QString rows[] = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"),
                                   QStringLiteral("ASDFGHJKL"), QStringLiteral("ZXCVBNM")};
    const qreal key = 30, pitch = 36;
    // The body is 11 pitches wide (396) and 5 pitches plus 12 high (192), centred on centre.
    const QRectF body(centre.x() - 5.5 * pitch, centre.y() - 2.5 * pitch - 6, 11 * pitch,
                      5 * pitch + 12);
    painter.setPen(QPen(keyEdge, 1));
    painter.setBrush(QColor(255, 255, 255, 110));
    painter.drawRoundedRect(body, 10, 10);

    const QFont glyphs = tahoma(9);
    // The ten-key row spans 10 pitches less one gap (354), so with a 396 body it starts 21 in from
    // the left edge.
    const qreal left = body.left() + (body.width() - 10 * pitch + (pitch - key)) / 2;
    for (int r = 0; r < 4; ++r) {
        const qreal indent = indents[r] * pitch;
        const qreal y = body.top() + 12 + r * pitch;
        for (int i = 0; i < rows[r].size(); ++i) {
            const QRectF cap(left + indent + i * pitch, y, key, key);
            const bool mark = rows[r].at(i) == QLatin1Char('Q');
            keyCap(painter, cap, rows[r].at(i), mark ? accent : Qt::white, keyEdge,
                   mark ? navyDark : keyLabel, glyphs);
        }
    }
    // The space bar sits on a fifth row, 210 wide, starting three pitches left of centre; it ends
    // 6 above the body's bottom.
    const QRectF space(centre.x() - 3 * pitch, body.top() + 12 + 4 * pitch, 6 * pitch - 6, key);
    keyCap(painter, space, QString(), Qt::white, keyEdge, keyLabel, glyphs);
}

void drawHeader(QPainter& painter, const QSizeF& size) {
    fillGradient(painter, size, QPointF(0, size.height()), navyDark, navy);
    // Keys fading out under the clock, at the right.
    painter.setOpacity(0.10);
    keyTexture(painter, size, 14, Qt::white);
    painter.setOpacity(1);
    // The veil is solid navyDark for the first 41 percent of the width and clear from 75 percent,
    // so the key texture shows only towards the right.
    QLinearGradient veil(QPointF(0, 0), QPointF(size.width() * 0.75, 0));
    veil.setColorAt(0, navyDark);
    veil.setColorAt(0.55, navyDark);
    veil.setColorAt(1, Qt::transparent);
    painter.fillRect(QRectF(QPointF(0, 0), size), veil);

    QFont mark = palatino(20);
    mark.setBold(true);
    keyCap(painter, QRectF(16, 12, 42, 42), QStringLiteral("Q"), paleTop, accent, navyDark, mark);
    painter.setPen(Qt::white);
    painter.setFont(palatino(22));
    // Both lines of text stop 260 short of the right edge, leaving that strip free.
    painter.drawText(QRectF(72, 6, size.width() - 260, 36), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Quil's Data Entry"));
    painter.setPen(paleBottom);
    painter.setFont(tahoma(8.25));
    painter.drawText(QRectF(74, 40, size.width() - 260, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Numeric  \u00B7  Alpha  \u00B7  Alpha-Numeric"));
}

void drawIdle(QPainter& painter, const QSizeF& size) {
    fillGradient(painter, size, QPointF(0, size.height()), paleTop, paleBottom);
    // The keyboard's centre sits at 42 percent of the height and the hint text at 78 percent,
    // below it.
    drawKeyboard(painter, QPointF(size.width() / 2.0, size.height() * 0.42));
    painter.setPen(navy);
    painter.setFont(tahoma(12));
    painter.drawText(QRectF(0, size.height() * 0.78, size.width(), 30), Qt::AlignCenter,
                     QStringLiteral("Choose a test from the Test menu"));
}

void drawAgentBackground(QPainter& painter, const QSizeF& size) {
    fillGradient(painter, size, QPointF(size.width() / 2.0, size.height()), paleTop, paleBottom);
    painter.setOpacity(0.35);
    keyTexture(painter, size, 16, paleBottom.darker(108));
    painter.setOpacity(1);
    // A 3-pixel navy strip runs across the top; the about background puts an accent strip at the
    // bottom instead.
    painter.fillRect(QRectF(0, 0, size.width(), 3), navy);
}

void drawAboutBackground(QPainter& painter, const QSizeF& size) {
    fillGradient(painter, size, QPointF(size.width() / 2.0, size.height()), navyDark, navy);
    painter.setOpacity(0.07);
    keyTexture(painter, size, 16, Qt::white);
    painter.setOpacity(1);
    painter.fillRect(QRectF(0, size.height() - 3, size.width(), 3), accent);
}

} // namespace

// Each of these matches PictureLabel::Draw, so it can be passed to setPicture.
QPixmap header(QSize size, qreal zoom) {
    return painted(size, zoom, drawHeader);
}

QPixmap idle(QSize size, qreal zoom) {
    return painted(size, zoom, drawIdle);
}

QPixmap agentBackground(QSize size, qreal zoom) {
    return painted(size, zoom, drawAgentBackground);
}

QPixmap aboutBackground(QSize size, qreal zoom) {
    return painted(size, zoom, drawAboutBackground);
}

} // namespace pictures
