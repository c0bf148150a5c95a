#pragma once

#include "core/TestDefinition.h"

#include <QList>

class QLabel;
class QWidget;

namespace exam {

class OwnField;

// An examiner's test's captions and reference labels, and its entry fields, in field order.
struct OwnPanel {
    QList<QLabel*> captions;
    QList<QLabel*> references;
    QList<OwnField*> fields;
};

// Lays out the form's 1 to 30 fields in a grid of up to six columns and five rows, row by row
// from the top left: each caption above its reference in referencePanel, the rows at the
// panel's foot, each field in the same column and row of entryPanel from its top. Each field hands
// the focus on to the next; Tab runs on from the last field to done.
OwnPanel buildOwnPanel(const QList<core::FormField>& form, QWidget* referencePanel,
                       QWidget* entryPanel, QWidget* done);

// Deletes the panel's labels and fields.
void removeOwnPanel(OwnPanel& panel);

} // namespace exam
