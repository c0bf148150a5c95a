/*
 * Builds the numeric test's reference labels and entry fields in a grid of five columns. Each
 * field gets the next one as the successor it moves on to, and the tab order is set. Each label is
 * linked to its field for screen readers.
 */
#include "exam/NumericPanel.h"

#include "core/NumericContent.h"
#include "exam/EntryField.h"
#include "ui/Accessible.h"
#include "ui/Zoomed.h"

#include <QLabel>

namespace exam {
namespace {
// Indexed by column and by row. For k = 7, row 1 and column 2 put the label at (4200, 600) and the
// field at (3720, 840).
constexpr int kLabelLeft[] = {600, 2400, 4200, 6000, 7680};
constexpr int kLabelTop[] = {120, 600, 1080, 1560};
constexpr int kFieldLeft[] = {120, 1920, 3720, 5520, 7200};
constexpr int kFieldTop[] = {120, 840, 1560, 2280};

// For screen readers: each field by its number, each reference label its field's buddy.
void linkForScreenReaders(const NumericPanel& panel) {
    for (int k = 0; k < core::kNumericFields; ++k) {
        // For k = 0 this reads "1 of" followed by the field count.
        const QString of = QStringLiteral("%1 of %2").arg(k + 1).arg(core::kNumericFields);
        ui::describe({panel.fields[k], QStringLiteral("Numeric entry ") + of,
                      QStringLiteral("Type reference ") + of});
        panel.references[k]->setBuddy(panel.fields[k]);
        panel.references[k]->setAccessibleDescription(QStringLiteral("Reference ") + of);
    }
}

} // namespace

NumericPanel buildNumericPanel(QWidget* referencePanel, QWidget* fieldFrame, QWidget* done) {
    NumericPanel panel;
    for (int k = 0; k < core::kNumericFields; ++k) {
        const int row = k / 5;
        const int column = k % 5;
        auto* reference = new QLabel(referencePanel);
        reference->setObjectName(QStringLiteral("Label%1").arg(k + 1));
        ui::place(*reference, QRect(kLabelLeft[column], kLabelTop[row], 975, 375));
        reference->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        panel.references.append(reference);

        auto* field = new EntryField(QStringLiteral("Text%1").arg(k + 1), reference,
                                     core::kNumericLimit, fieldFrame);
        ui::place(*field, QRect(kFieldLeft[column], kFieldTop[row], 1095, 375));
        field->setAlignment(Qt::AlignCenter);
        panel.fields.append(field);
    }
    // Text20 keeps the focus when full.
    for (int k = 0; k + 1 < core::kNumericFields; ++k)
        panel.fields[k]->setSuccessor(panel.fields[k + 1]);
    // Tab order is chained from the last field back to the first, and then from the first field to
    // Done. Tab therefore walks the fields backwards and ends on Done.
    for (int k = core::kNumericFields - 1; k > 0; --k)
        QWidget::setTabOrder(panel.fields[k], panel.fields[k - 1]);
    QWidget::setTabOrder(panel.fields.first(), done);
    linkForScreenReaders(panel);
    return panel;
}

} // namespace exam
