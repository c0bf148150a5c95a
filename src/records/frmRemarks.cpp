/*
 * Builds the stored-results window by handing the shared RecordsList base its settings (the tblRem
 * table, the window, grid and Close button geometry, and column widths), then gives the grid and
 * the button accessible names and descriptions.
 */
#include "records/frmRemarks.h"

#include "ui/Accessible.h"

#include <QPushButton>
#include <QTableView>

// Column 0 is given width 0 in the list below, so it takes no room.
frmRemarks::frmRemarks()
    : RecordsList({
          .name = "frmRemarks",
          .caption = QStringLiteral("Quil's Data Entry Result"),
          .client = QSize(9135, 4440),
          .grid = QRect(0, 0, 9135, 3855),
          .closeCaption = QStringLiteral("&Close"),
          .close = QRect(7800, 3960, 1215, 375),
          .closeIsDefault = true,
          .controlName = "adolog",
          .connectionFormB = true,
          .table = QStringLiteral("tblRem"),
          // The Date column keeps the grid's default width.
          .columnWidths = {{0, 0}, {2, 1200}, {3, 2500}, {4, 1500}, {5, 800}, {6, 900}, {7, 900}},
      }),
      adolog(source) {
    ui::describe({
        {MSHFlexGrid1, QStringLiteral("Results"),
         QStringLiteral("Every stored test result, newest first")},
        {Command1, QStringLiteral("Close"), QStringLiteral("Closes the results")},
    });
}
