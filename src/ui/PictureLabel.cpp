#include "ui/PictureLabel.h"

#include "ui/Zoom.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

namespace ui {

void PictureLabel::paintEvent(QPaintEvent* event) {
    // Enabled, scaled, or showing text or nothing, the label paints as it would anyway.
    if (isEnabled() || hasScaledContents() || pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // The disabled picture as the label draws it: within the frame and margin, aligned.
    QPainter painter(this);
    drawFrame(&painter);
    const int m = margin();
    style()->drawItemPixmap(&painter, contentsRect().adjusted(m, m, -m, -m),
                            QStyle::visualAlignment(layoutDirection(), alignment()),
                            greyedPicture());
}

void PictureLabel::changeEvent(QEvent* event) {
    // Enabled again, the greyed picture is only memory.
    if (event->type() == QEvent::EnabledChange && isEnabled())
        greyed = QPixmap();
    QLabel::changeEvent(event);
}

void PictureLabel::setPicture(Draw drawn) {
    draw = drawn;
    drawnSize = QSize();
    drawPicture();
}

void PictureLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (draw)
        drawPicture();
}

// A hidden label hears of its size only as it shows: a picture drawn for it already stays.
void PictureLabel::drawPicture() {
    const qreal zoom = ui::zoom().factor();
    if (size() == drawnSize && zoom == drawnZoom)
        return;
    drawnSize = size();
    drawnZoom = zoom;
    setPixmap(draw(drawnSize, zoom));
}

const QPixmap& PictureLabel::greyedPicture() {
    QStyleOption option;
    option.initFrom(this);
    const QPixmap shown = pixmap();
    if (greyed.isNull() || shown.cacheKey() != greyedPixmap ||
        option.palette.cacheKey() != greyedPalette || style() != greyedBy ||
        option.state != greyedState) {
        greyed = style()->generatedIconPixmap(QIcon::Disabled, shown, &option);
        greyedPixmap = shown.cacheKey();
        greyedPalette = option.palette.cacheKey();
        greyedBy = style();
        greyedState = option.state;
    }
    return greyed;
}

} // namespace ui
