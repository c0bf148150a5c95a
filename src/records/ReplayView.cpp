/*
 * Draws one moment of a key record as a grid of cells, each a reference line above a field box,
 * wrapped into as many columns as the width allows. setRecord sets the cell count and width
 * through measure, which runs again on every font change, while setState only repaints. paintEvent
 * lays the slots out row by row and hands each exposed one to paintCell, then greys the whole view
 * when the state has the focus away. Neither pointer is owned, and with either one null only the
 * background is drawn.
 */
#include "records/ReplayView.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace records {

namespace {

constexpr int kGap = 8;
constexpr int kPadding = 6;
const QColor kFocus(0, 120, 215);
const QColor kRed(255, 0, 0);

} // namespace

ReplayView::ReplayView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("replayView"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // paintEvent fills the exposed rectangle itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReplayView::setRecord(const core::KeyRecord* shown) {
    record = shown;
    // The previous moment is dropped, so nothing is painted until setState gives one for this
    // record.
    state = nullptr;
    measure();
}

// The cells' width, in the font now (a new zoom gives another).
void ReplayView::measure() {
    places = 0;
    // Wide enough for the longest reference, and for a few characters more than it.
    const QFontMetrics metrics(font());
    // Seven digits' width is the floor, whatever the references are.
    int widest = metrics.horizontalAdvance(QStringLiteral("0000000"));
    if (record) {
        for (const QStringList& references : record->records) {
            places = std::max(places, int(references.size()));
            for (const QString& reference : references)
                widest =
                    std::max(widest, metrics.horizontalAdvance(reference + QStringLiteral("00")));
        }
        // Cells must also reach every field an event touches: records of 3 and 4 references and an
        // event on field 5 give 6 places.
        for (const core::KeyEvent& event : record->events)
            places = std::max(places, event.field + 1);
    }
    // Padding on both sides, capped at 360 pixels: a widest of 300 gives 312, a widest of 400
    // gives 360.
    cellWidth = std::min(widest + 2 * kPadding, 360);
    // heightForWidth depends on cellWidth, so the layout must ask again.
    updateGeometry();
    update();
}

void ReplayView::changeEvent(QEvent* event) {
    // A new zoom arrives as a font change, so the cells are measured again before the base class
    // handles it.
    if (event->type() == QEvent::FontChange)
        measure();
    QWidget::changeEvent(event);
}

void ReplayView::setState(const core::ReplayState* shown) {
    state = shown;
    update();
}

int ReplayView::cells() const {
    return record ? places : 0;
}

int ReplayView::rowHeight() const {
    const int line = QFontMetrics(font()).height();
    // The reference line, the field box (line plus padding both sides), the gap and the 2 pixels
    // between them: a 16-pixel line gives 16 + 28 + 8 + 2 = 54.
    return line + (line + 2 * kPadding) + kGap + 2;
}

int ReplayView::columnsFor(int width) const {
    // Width 500 with cells 100 wide gives 492 / 108 = 4 columns; never fewer than 1.
    return std::max(1, (width - kGap) / (cellWidth + kGap));
}

int ReplayView::heightForWidth(int width) const {
    // Rounds up: 10 cells in 4 columns take 3 rows; no cells leave only the top gap.
    const int rows = (cells() + columnsFor(width) - 1) / columnsFor(width);
    return kGap + rows * rowHeight();
}

QSize ReplayView::sizeHint() const {
    // Exactly five columns wide, so columnsFor of this width gives 5.
    return QSize(5 * (cellWidth + kGap) + kGap, heightForWidth(5 * (cellWidth + kGap) + kGap));
}

void ReplayView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    if (!record || !state)
        return;
    const int columns = columnsFor(width());
    for (int slot = 0; slot < cells(); ++slot) {
        const QRect cell(kGap + (slot % columns) * (cellWidth + kGap),
                         kGap + (slot / columns) * rowHeight(), cellWidth, rowHeight() - kGap);
        if (cell.intersects(event->rect()))
            paintCell(painter, cell, slot);
    }
    // Drawn after the cells so the translucent grey covers them all.
    if (state->away) {
        painter.fillRect(rect(), QColor(128, 128, 128, 90));
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("The focus is outside the program"));
    }
}

void ReplayView::paintCell(QPainter& painter, const QRect& cell, int slot) const {
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    painter.setPen(palette().windowText().color());
    painter.drawText(QRect(cell.left(), cell.top(), cell.width(), line),
                     Qt::AlignLeft | Qt::AlignVCenter, state->references.value(slot));
    const QRect box(cell.left(), cell.top() + line + 2, cell.width(), line + 2 * kPadding);
    const bool focused = slot == state->focused && !state->away;
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(focused ? kFocus : QColor(122, 122, 122), focused ? 2 : 1));
    // Shrunk by one pixel so the frame's line falls inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // A slot beyond the state's fields keeps an empty framed box.
    if (slot >= state->fields.size())
        return;
    const core::ReplayField& field = state->fields.at(slot);
    const QRect inside = box.adjusted(kPadding, 0, -kPadding, 0);
    // The x of a caret before character at, from the width of the text before it; 0 gives the
    // inner left edge.
    const auto xAt = [&](int at) {
        return inside.left() + metrics.horizontalAdvance(field.text.left(at));
    };
    // The ends are ordered, so a selection made in either direction fills the same span.
    if (focused && field.anchor != field.cursor) {
        const int from = xAt(std::min(field.anchor, field.cursor));
        const int to = xAt(std::max(field.anchor, field.cursor));
        painter.fillRect(QRect(from, box.top() + 3, to - from, box.height() - 6),
                         QColor(153, 201, 239));
    }
    painter.save();
    // The clip keeps long text inside the frame; save and restore keep it from reaching the next
    // cell.
    painter.setClipRect(box.adjusted(1, 1, -1, -1));
    painter.setPen(field.red ? kRed : QColor(0, 0, 0));
    painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter, field.text);
    painter.restore();
    if (focused) {
        const int x = xAt(field.cursor);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(x, box.top() + 4, x, box.bottom() - 4);
    }
}

} // namespace records
