/*
 * Lays out an examiner's form on two panels. gridFor picks the column count, cell width and first
 * reference row. cell turns a field's index into a twips rectangle in either panel. buildOwnPanel
 * makes each field's caption, reference label and entry field, then chains the fields' focus and
 * tab order. removeOwnPanel deletes what buildOwnPanel made and empties the lists, so a round can
 * rebuild the panel for each test.
 */
#include "exam/OwnPanel.h"

#include "exam/OwnField.h"
#include "ui/Accessible.h"
#include "ui/Fonts.h"
#include "ui/Zoomed.h"

#include <QLabel>
#include <cmath>

namespace exam {
namespace {

// In twips, inside the panels the window gives (9255 wide; the references' 2835 high, the
// entries' 2820 with Done at their foot). The fullest form's five rows of references fill
// their panel; a form of fewer rows keeps them at its foot, each row as near its fields as
// there, rather than a screen's height away from them.
constexpr int kColumnsAtMost = 6;
constexpr int kRowsAtMost = 5;
constexpr int kLeft = 120;
constexpr int kWidth = 9015;
constexpr int kGap = 90;
constexpr int kReferenceTop = 90;
constexpr int kCaptionHeight = 240;
constexpr int kReferenceHeight = 285;
constexpr int kReferencePitch = 540;
constexpr int kFieldTop = 120;
constexpr int kFieldHeight = 375;
constexpr int kFieldPitch = 435;

struct Grid {
    int columns;
    int cellWidth;
    int referenceTop;
};

// As few rows as six columns allow, the fields spread evenly over them.
Grid gridFor(int count) {
    // Rounds up. 7 fields need (7 + 5) / 6 = 2 rows, then (7 + 1) / 2 = 4 columns, so the rows
    // hold 4 and 3 fields. Each cell is 9015 / 4 = 2253 twips wide, and the references start 90 +
    // (5 - 2) * 540 = 1710 down.
    const int rows = (count + kColumnsAtMost - 1) / kColumnsAtMost;
    const int columns = (count + rows - 1) / rows;
    return {columns, kWidth / columns, kReferenceTop + (kRowsAtMost - rows) * kReferencePitch};
}

// Goes row by row from the top left. In a 4-column grid, k = 5 is row 1, column 1, at x = 120 +
// 2253. The gap comes off the width, not the position.
QRect cell(const Grid& grid, int k, int top, int pitch, int offset, int height) {
    const int row = k / grid.columns;
    const int column = k % grid.columns;
    return QRect(kLeft + column * grid.cellWidth, top + row * pitch + offset, grid.cellWidth - kGap,
                 height);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect twips) {
    auto* made = new QLabel(text, parent);
    made->setObjectName(name);
    ui::place(*made, twips);
    made->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child added to a panel that is already on screen stays hidden until it is shown.
    made->show();
    return made;
}

} // namespace

OwnPanel buildOwnPanel(const QList<core::FormField>& form, QWidget* referencePanel,
                       QWidget* entryPanel, QWidget* done) {
    OwnPanel panel;
    const Grid grid = gridFor(int(form.size()));
    for (int k = 0; k < form.size(); ++k) {
        const QString number = QString::number(k + 1);
        QLabel* caption =
            label(referencePanel, QStringLiteral("ownCaption") + number, form[k].caption,
                  cell(grid, k, grid.referenceTop, kReferencePitch, 0, kCaptionHeight));
        ui::useFont(*caption, tahoma(8.25));
        caption->setStyleSheet(QStringLiteral("color: #404040;"));
        QLabel* reference = label(
            referencePanel, QStringLiteral("ownReference") + number, QString(),
            cell(grid, k, grid.referenceTop, kReferencePitch, kCaptionHeight, kReferenceHeight));
        auto* field =
            new OwnField(QStringLiteral("ownField") + number, reference, form[k], entryPanel);
        ui::place(*field, cell(grid, k, kFieldTop, kFieldPitch, 0, kFieldHeight));
        field->show();

        reference->setBuddy(field);
        const QString of = QStringLiteral("%1 of %2").arg(k + 1).arg(form.size());
        reference->setAccessibleDescription(QStringLiteral("Reference ") + of);
        ui::describe({field,
                      form[k].caption.isEmpty() ? QStringLiteral("Entry ") + of : form[k].caption,
                      QStringLiteral("Type reference ") + of});
        panel.captions.append(caption);
        panel.references.append(reference);
        panel.fields.append(field);
    }
    // Only pairs are chained, so a one-field form sets no successor and gets only its Tab to Done.
    for (int k = 0; k + 1 < panel.fields.size(); ++k) {
        panel.fields[k]->setSuccessor(panel.fields[k + 1]);
        QWidget::setTabOrder(panel.fields[k], panel.fields[k + 1]);
    }
    if (!panel.fields.isEmpty())
        QWidget::setTabOrder(panel.fields.last(), done);
    return panel;
}

void removeOwnPanel(OwnPanel& panel) {
    // Fields are deleted before the labels, so none outlives the reference label it was given.
    for (QWidget* made : std::as_const(panel.fields))
        delete made;
    for (QList<QLabel*>* labels : {&panel.captions, &panel.references})
        for (QLabel* made : std::as_const(*labels))
            delete made;
    // Emptying the lists means a later call, as buildPanel makes before each build, deletes
    // nothing twice.
    panel = {};
}

} // namespace exam
