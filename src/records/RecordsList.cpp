/*
 * Builds a list window from a Form description. The constructor places the grid and the close
 * button. Form_Load, called later, points the data control at the form's table, binds it newest
 * first, refreshes it and then sets the column widths. Every way of closing runs closeEvent, which
 * emits closed.
 */
#include "records/RecordsList.h"

#include "core/ConnectionString.h"
#include "platform/ProgramFolder.h"
#include "records/Buttons.h"
#include "records/ListGrid.h"
#include "store/DataControl.h"
#include "ui/ErrorPolicy.h"
#include "ui/Fonts.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

RecordsList::RecordsList(Form given)
    : QWidget(nullptr, Qt::Dialog), source(new store::DataControl(this)), form(std::move(given)) {
    setObjectName(QLatin1String(form.name));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(form.caption);
    ui::useFont(*this, tahoma(8.25));
    ui::fixSize(*this, form.client);

    MSHFlexGrid1 = records::listGrid(this, "MSHFlexGrid1", form.grid);
    Command1 = records::grayButton(this, "Command1", form.closeCaption, form.close);
    Command1->setDefault(form.closeIsDefault);
    connect(Command1, &QPushButton::clicked, this, &RecordsList::Command1_Click);
    source->setObjectName(QLatin1String(form.controlName));
}

void RecordsList::Form_Load() {
    // Keeps the list window above the others while it is open.
    onTop().MakeTopMost(this);
    const QString folder = platform::dataFolder();
    source->setConnectionString(form.connectionFormB ? core::connectionStringB(folder)
                                                     : core::connectionStringA(folder));
    source->setRecordSource(QStringLiteral("Select * from ") + form.table);
    records::bindNewestFirst(MSHFlexGrid1, *source);
    // If the refresh fails, loading stops here and the columns keep the grid's default width.
    if (!ui::notCaught(source->Refresh(), *source))
        return;
    records::setColumnWidths(MSHFlexGrid1, form.columnWidths);
}

void RecordsList::Command1_Click() {
    close();
}

void RecordsList::closeEvent(QCloseEvent* event) {
    // The base handler runs first; closed is emitted for every close that reaches this handler.
    QWidget::closeEvent(event);
    emit closed();
}

void RecordsList::keyPressEvent(QKeyEvent* event) {
    // Escape leaves the window the way its button does.
    if (event->matches(QKeySequence::Cancel)) {
        Command1->click();
        return;
    }
    // Enter presses the button only where the form makes it the default.
    if (form.closeIsDefault && records::pressDefault(event, Command1))
        return;
    QWidget::keyPressEvent(event);
}
