/*
 * Lays text, tables and a signature line onto a paged device from top to bottom, tracking the
 * current height y in device units. It turns the page whenever an item would reach the footer
 * band. Every page turn, and the destructor, stamps the page-number footer first. While table()
 * runs, it keeps a pointer to the columns and a continued title, so a page turn in the middle
 * repeats the title and the heading row. Heights are measured with font metrics on the device, and
 * millimetres become units through the device's vertical dots per inch.
 */
#include "report/ReportPainter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QTextOption>

namespace report {
namespace {

// A face the PDF engine embeds (free to embed, TrueType), so that the text stays text.
const QString kFace = QStringLiteral("DejaVu Sans");
// Space kept free at each page's foot; the footer itself is drawn in the last 6 mm of it.
constexpr double kFooterMm = 12;
constexpr double kCellPadMm = 1.2;

} // namespace

// The painter begins on the device here and ends in the destructor, so one ReportPainter paints
// the whole document.
ReportPainter::ReportPainter(QPagedPaintDevice& device) : device(device), face(kFace) {
    face.setStyleHint(QFont::SansSerif);
    painter.begin(&device);
    setFont(10, false);
}

ReportPainter::~ReportPainter() {
    // The last page's footer is drawn before the painter ends, as newPage does for every earlier
    // page.
    footer();
    painter.end();
}

double ReportPainter::mm(double millimetres) const {
    // At 600 dots per inch, 10 mm is 10 × 600 / 25.4 ≈ 236 units.
    return millimetres * device.logicalDpiY() / 25.4;
}

void ReportPainter::setFont(double points, bool bold) {
    QFont font = face;
    font.setPointSizeF(points);
    font.setBold(bold);
    painter.setFont(font);
}

void ReportPainter::ensureRoom(double height) {
    // At the top of a page it never turns, so an item taller than a page is drawn there instead of
    // producing blank pages.
    if (y + height <= device.height() - mm(kFooterMm) || y == 0)
        return;
    newPage();
    // Set only while a table is drawing its rows, so the repeat happens only for a table that
    // spills over.
    if (runningColumns) {
        line(continuedTitle, 10, true);
        gap(1);
        tableHeading(*runningColumns);
    }
}

void ReportPainter::newPage() {
    footer();
    device.newPage();
    ++page;
    // Resetting y puts the next item at the top margin of the new page.
    y = 0;
}

void ReportPainter::footer() {
    // The caller's font is restored afterwards, since the footer may be drawn in the middle of a
    // line or a table.
    const QFont kept = painter.font();
    setFont(7, false);
    const QRectF band(0, device.height() - mm(6), device.width(), mm(6));
    painter.setPen(Qt::darkGray);
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Quil's Data Entry, page %1").arg(page));
    painter.setPen(Qt::black);
    painter.setFont(kept);
}

void ReportPainter::title(const QString& text) {
    setFont(18, true);
    line(text, 18, true);
    gap(1);
}

void ReportPainter::line(const QString& text, double points, bool bold) {
    setFont(points, bold);
    // 1.3 times the font's height leaves space between lines.
    const double height = QFontMetricsF(painter.font(), &device).height() * 1.3;
    ensureRoom(height);
    painter.drawText(QRectF(0, y, device.width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                     drawable(text, painter.font()));
    y += height;
}

void ReportPainter::paragraph(const QString& given, double points) {
    setFont(points, false);
    const QString text = drawable(given, painter.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QRectF room(0, 0, device.width(), device.height());
    // Measured against the full page width, so the wrapped height is known before room is sought.
    const QRectF needed = painter.boundingRect(room, text, option);
    ensureRoom(needed.height());
    painter.drawText(QRectF(0, y, device.width(), needed.height()), text, option);
    y += needed.height() + mm(1);
}

void ReportPainter::gap(double millimetres) {
    y += mm(millimetres);
}

void ReportPainter::tableRow(const QList<Column>& columns, const QStringList& cells, bool heading) {
    setFont(heading ? 7.5 : 8, heading);
    const QFontMetricsF metrics(painter.font(), &device);
    // A heading may take three lines; a cell keeps to one, cut with an ellipsis.
    const double height = metrics.height() * (heading ? 3 : 1) + 2 * mm(kCellPadMm);
    if (heading)
        painter.fillRect(QRectF(0, y, device.width(), height), QColor(225, 225, 225));
    double x = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const double width = columns.at(i).share * device.width();
        const QRectF cell(x + mm(kCellPadMm), y, width - 2 * mm(kCellPadMm), height);
        const int align = (columns.at(i).right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        const QString text = drawable(cells.value(i), painter.font());
        if (heading)
            painter.drawText(cell, align | Qt::TextWordWrap, text);
        else
            painter.drawText(cell, align, metrics.elidedText(text, Qt::ElideRight, cell.width()));
        x += width;
    }
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawLine(QPointF(0, y + height), QPointF(device.width(), y + height));
    painter.setPen(Qt::black);
    y += height;
}

void ReportPainter::tableHeading(const QList<Column>& columns) {
    QStringList headings;
    for (const Column& column : columns)
        headings << column.heading;
    tableRow(columns, headings, true);
}

void ReportPainter::table(const QList<Column>& columns, const QList<QStringList>& rows,
                          const QString& continued) {
    setFont(8, false);
    // The same height that tableRow gives a body row.
    const double rowHeight = QFontMetricsF(painter.font(), &device).height() + 2 * mm(kCellPadMm);
    // The heading never stands alone at a page's foot.
    ensureRoom(4 * rowHeight);
    tableHeading(columns);
    continuedTitle = continued;
    // The pointer refers to the caller's columns and is cleared once the rows are done, so later
    // page turns repeat nothing.
    runningColumns = &columns;
    for (const QStringList& row : rows) {
        ensureRoom(rowHeight);
        tableRow(columns, row, false);
    }
    runningColumns = nullptr;
}

void ReportPainter::signature(const QString& words) {
    // 24 mm is sought: 14 mm of space above the lines, plus room for the words under them.
    ensureRoom(mm(24));
    y += mm(14);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(QPointF(0, y), QPointF(device.width() * 0.45, y));
    // Two lines: the signature over the left 45% of the width, and the date over the right 40%.
    painter.drawLine(QPointF(device.width() * 0.6, y), QPointF(device.width(), y));
    setFont(8, false);
    const double height = QFontMetricsF(painter.font(), &device).height() * 1.3;
    painter.drawText(QRectF(0, y, device.width() * 0.45, height), Qt::AlignLeft | Qt::AlignTop,
                     words);
    painter.drawText(QRectF(device.width() * 0.6, y, device.width() * 0.4, height),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Date"));
    y += height;
}

} // namespace report
