#pragma once

#include "records/DataGrid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QTest>
#include <QWindow>

namespace recordstest {

// Clicks the record selectors of rows first to last (Shift-click for the last), through the
// window system, so that the grid sees the Shift key held.
inline void selectRows(DataGrid* grid, int first, int last) {
    QHeaderView* selectors = grid->verticalHeader();
    const auto at = [selectors](int row) {
        const QPoint middle(selectors->width() / 2, selectors->sectionViewportPosition(row) +
                                                        selectors->sectionSize(row) / 2);
        return selectors->viewport()->mapTo(selectors->window(), middle);
    };
    QWindow* window = selectors->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, at(first));
    if (last != first)
        QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at(last));
}

// The admin window's accepted password gives it a new fixed size, which the offscreen platform
// cannot pass on to a window system.
inline void expectNewFixedSize() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
}

} // namespace recordstest
