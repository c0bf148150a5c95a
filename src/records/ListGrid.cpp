#include "records/ListGrid.h"

#include "store/DataControl.h"
#include "ui/Zoom.h"
#include "ui/Zoomed.h"

#include <QHeaderView>
#include <QTableView>
#include <QVariant>

namespace records {
namespace {

constexpr int kDefaultColumnWidth = 1050; // twips
constexpr const char* kWidths = "quilColumnTwips";
using Widths = QList<std::pair<int, int>>;

void applyWidths(QTableView* grid, const Widths& twipWidths) {
    for (const auto& [column, width] : twipWidths) {
        if (width == 0) {
            grid->setColumnHidden(column, true);
        } else {
            grid->setColumnHidden(column, false);
            grid->setColumnWidth(column, ui::zoomedTwips(width));
        }
    }
}

void sizeColumns(QTableView* grid) {
    grid->horizontalHeader()->setDefaultSectionSize(ui::zoomedTwips(kDefaultColumnWidth));
    applyWidths(grid, grid->property(kWidths).value<Widths>());
}

} // namespace

QTableView* listGrid(QWidget* parent, const char* name, QRect twips) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    if (!twips.isNull())
        ui::place(*grid, twips);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A text wider than its column is cut on its one line: a second line would be cut through
    // by the row's height.
    grid->setWordWrap(false);
    // A column never given a width takes the grid's default: 1050 twips hold a short date in
    // its widest usual form ("28 Sep 2026"), and the given widths and a vertical scroll bar
    // still fit beside it (Qt's own 100 pixels overflow the results grid, which then needs a
    // horizontal scroll bar).
    grid->verticalHeader()->hide();
    ui::zoomSections(*grid->verticalHeader());
    grid->horizontalHeader()->setHighlightSections(false);
    sizeColumns(grid);
    QObject::connect(&ui::zoom(), &ui::Zoom::changed, grid, [grid] { sizeColumns(grid); });
    return grid;
}

void bindNewestFirst(QTableView* grid, store::DataControl& control) {
    store::GridModel* model = control.model();
    model->setKeyOrder(Qt::DescendingOrder);
    grid->setModel(model);
}

void setColumnWidths(QTableView* grid, const QList<std::pair<int, int>>& twipWidths) {
    grid->setProperty(kWidths, QVariant::fromValue(twipWidths));
    applyWidths(grid, twipWidths);
}

} // namespace records
