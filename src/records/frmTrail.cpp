/*
 * A read-only dialog that lists the audit trail in a grid and shows the chosen row in full in a
 * text box below it. The constructor only builds the widgets and layout. showTrail then binds the
 * grid to the caller's data control newest first, reads it and selects the first row. That
 * selection change drives showChosen, which fills the box by looking fields up by name on the
 * grid's model and clears it when the model is not a store::GridModel. Closing emits closed after
 * the base handling, and the window deletes itself once closed.
 */
#include "records/frmTrail.h"

#include "records/Buttons.h"
#include "records/ListGrid.h"
#include "store/DataControl.h"
#include "store/GridModel.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"
#include "ui/Zoomed.h"
#include "ui/clsOnTop.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The key hidden; the texts of a change (the rows, as JSON) widest.
const QList<std::pair<int, int>> kColumnWidths = {{0, 0},   {1, 2700}, {2, 2400}, {3, 900},
                                                  {4, 900}, {5, 3600}, {6, 3600}};

} // namespace

frmTrail::frmTrail() : QWidget(nullptr, Qt::Dialog) {
    setObjectName(QStringLiteral("frmTrail"));
    // The widget is deleted once it closes, so whoever holds a pointer to it has to let go of it
    // when closed is emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Audit Trail"));
    ui::useFont(*this, tahoma(8.25));

    note = new QLabel(QStringLiteral("Every change and deletion of a stored result, agent or "
                                     "admin password, newest first. An admin password is shown "
                                     "as a mark, never as its text. A database made before the "
                                     "trail keeps it from quil-dbinit --upgrade on."),
                      this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    grid = records::listGrid(this, "grid", {});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    chosen = new QPlainTextEdit(this);
    chosen->setObjectName(QStringLiteral("chosen"));
    chosen->setReadOnly(true);
    // The detail box is held short; the grid, given stretch 1 below, takes whatever room is left.
    ui::limitHeight(*chosen, 96);
    closeButton = records::grayButton(this, "close", QStringLiteral("C&lose"), {});
    // Default button: keyPressEvent passes it to records::closeOrPressDefault, so a key that
    // helper handles never reaches the base class.
    closeButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(note);
    column->addWidget(grid, 1);
    column->addWidget(chosen);
    column->addLayout(buttons);
    ui::sizeFreely(*this, QSize(640, 360), QSize(900, 440));

    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    ui::describe({
        {grid, QStringLiteral("Audit trail"),
         QStringLiteral("Every change of a result, an agent or a password, newest first")},
        {chosen, QStringLiteral("Chosen change"),
         QStringLiteral("The change chosen in the trail, with the row before and after")},
        {closeButton, QStringLiteral("Close"), QStringLiteral("Closes the audit trail")},
    });
}

void frmTrail::Form_Load() {
    onTop().MakeTopMost(this);
}

bool frmTrail::showTrail(store::DataControl& control) {
    // Connected after binding: in Qt a view gives itself a new selection model whenever a model is
    // set, so a connection made before a binding that sets one would never fire. UniqueConnection
    // keeps a second call of showTrail from connecting showChosen twice.
    records::bindNewestFirst(grid, control);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmTrail::showChosen, Qt::UniqueConnection);
    // Cleared before the read, so a failed read leaves no text from an earlier row.
    chosen->clear();
    if (const store::Expected<void> read = control.Refresh(); !read) {
        ui::messageBox(ui::Icon::Critical,
                       QStringLiteral("The audit trail could not be read.\n\nError: ") +
                           read.error().text,
                       QStringLiteral("Quil's Data Entry"), this);
        // The read failed and has been reported; the grid stays unfilled and the caller learns it
        // from false.
        return false;
    }
    // Widths are set once the read has produced the columns; column 0, the key, gets width 0 and
    // so is hidden.
    records::setColumnWidths(grid, kColumnWidths);
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 1));
    return true;
}

void frmTrail::showChosen(const QModelIndex& current) {
    const auto* model = qobject_cast<const store::GridModel*>(grid->model());
    if (!model || !current.isValid()) {
        chosen->clear();
        return;
    }
    // A field the model lacks, or one that is empty, reads "(none)"; for example, a row with an
    // empty Before shows "Before: (none)".
    const auto field = [model, &current](const char* name) {
        const int column = model->fieldIndex(QLatin1String(name));
        const QString text =
            column < 0 ? QString() : model->index(current.row(), column).data().toString();
        return text.isEmpty() ? QStringLiteral("(none)") : text;
    };
    chosen->setPlainText(QStringLiteral("%1 %2 on %3 by %4\nBefore: %5\nAfter: %6")
                             .arg(field("At"), field("Action"), field("TableName"), field("Who"),
                                  field("Before"), field("After")));
}

void frmTrail::closeEvent(QCloseEvent* event) {
    // Base handling first, then closed, so listeners hear of it only once the close has been
    // handled.
    QWidget::closeEvent(event);
    emit closed();
}

void frmTrail::keyPressEvent(QKeyEvent* event) {
    if (records::closeOrPressDefault(*this, event, closeButton))
        return;
    QWidget::keyPressEvent(event);
}
