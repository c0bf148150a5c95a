#pragma once

// Lays the report's text out on pages: a cursor that runs down the page and starts the next
// when what comes does not fit.

#include "report/ShownText.h"

#include <QFont>
#include <QList>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;

namespace report {

// A column of a table: its heading, its share of the page's width, and whether its texts stand
// at its right (numbers).
struct Column {
    QString heading;
    double share;
    bool right = false;
};

class ReportPainter {
public:
    explicit ReportPainter(QPagedPaintDevice& device);
    ~ReportPainter();

    // Texts across the page, in the given size (points) and weight.
    void title(const QString& text);
    void line(const QString& text, double points = 10, bool bold = false);
    // A paragraph that wraps within the page.
    void paragraph(const QString& text, double points = 8);
    void gap(double millimetres);

    // A table: its heading row, then its rows; a page break repeats the heading row under
    // continued, as the caller words it.
    void table(const QList<Column>& columns, const QList<QStringList>& rows,
               const QString& continued);

    // A line to sign on, with the words under it, at the foot of what is written so far.
    void signature(const QString& words);

    // The next page, from its top.
    void newPage();

private:
    void ensureRoom(double height);
    void footer();
    void tableHeading(const QList<Column>& columns);
    void tableRow(const QList<Column>& columns, const QStringList& cells, bool heading);
    void setFont(double points, bool bold);
    double mm(double millimetres) const;

    QPagedPaintDevice& device;
    QPainter painter;
    QFont face;
    DrawableText drawable;
    double y = 0;
    int page = 1;
    QString continuedTitle; // repeated on the next page while a table runs
    const QList<Column>* runningColumns = nullptr;
};

} // namespace report
