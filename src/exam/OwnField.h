#pragma once

#include "core/TestDefinition.h"
#include "exam/WatchedField.h"

class QLabel;

namespace exam {

// One entry field of an examiner's test. It takes only the characters its form field accepts,
// up to its limit; Tab, Enter and a full field move on to its successor, and on the last field
// of a record they say that the record ended. In an exam it refuses every way of pasting; in
// training it turns red on leaving when it differs from its reference, as the system's fields do.
class OwnField : public WatchedField {
    Q_OBJECT
public:
    OwnField(const QString& name, QLabel* reference, const core::FormField& form, QWidget* parent);

    // nullptr for the last field of a record.
    void setSuccessor(QWidget* next) { successor = next; }
    void setColoursOnLeaving(bool colours) { coloursOnLeaving = colours; }
    void setRefusesPaste(bool refuses);
    QLabel* referenceLabel() const { return reference; }
    bool matchesReference() const;
    QColor textColour() const;
    // Empty and black again for the next record, with no undo history.
    void clearEntry();

signals:
    // Enter on the last field of a record, or that field full.
    void recordEnded();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void moveOn();
    void setTextColour(const QColor& colour);

    QLabel* reference;
    QWidget* successor = nullptr;
    bool coloursOnLeaving = false;
    bool refusesPaste = false;
};

} // namespace exam
