#include "exam/OwnField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QValidator>

namespace exam {
namespace {

// Refuses an edit that would put a character the field does not take into it, typed or pasted.
class AcceptsValidator final : public QValidator {
public:
    AcceptsValidator(core::Accepts accepts, QObject* parent)
        : QValidator(parent), accepts(accepts) {}
    State validate(QString& input, int&) const override {
        return core::acceptsAll(accepts, input) ? Acceptable : Invalid;
    }

private:
    core::Accepts accepts;
};

} // namespace

OwnField::OwnField(const QString& name, QLabel* referenceLabel, const core::FormField& form,
                   QWidget* parent)
    : WatchedField(parent), reference(referenceLabel) {
    setObjectName(name);
    setMaxLength(form.limit);
    setValidator(new AcceptsValidator(form.accepts, this));
    // A field filled by typing moves on; one filled by a new record does not.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (text().length() == maxLength())
            moveOn();
    });
}

void OwnField::setRefusesPaste(bool refuses) {
    refusesPaste = refuses;
    setAcceptDrops(!refuses);
    setDragEnabled(!refuses);
    setContextMenuPolicy(refuses ? Qt::NoContextMenu : Qt::DefaultContextMenu);
}

bool OwnField::matchesReference() const {
    return reference && text() == reference->text();
}

QColor OwnField::textColour() const {
    return palette().color(QPalette::Text);
}

void OwnField::clearEntry() {
    // setText, not clear: clear is an edit that undo takes back, so the field would keep every
    // record's keys for the whole test and Ctrl+Z would bring back the record before.
    setText(QString());
    setTextColour(QColor(0, 0, 0));
}

void OwnField::moveOn() {
    if (successor)
        successor->setFocus(Qt::TabFocusReason);
    else
        emit recordEnded();
}

void OwnField::setTextColour(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, colour);
    setPalette(colours);
}

void OwnField::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        moveOn();
        return;
    }
    if (refusesPaste && event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void OwnField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window in front or a menu opening takes the focus from the window, not the field.
    if (!coloursOnLeaving || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason)
        return;
    setTextColour(matchesReference() ? QColor(0, 0, 0) : QColor(255, 0, 0));
}

// The middle button pastes the selection of the window system.
void OwnField::mousePressEvent(QMouseEvent* event) {
    if (refusesPaste && event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void OwnField::mouseReleaseEvent(QMouseEvent* event) {
    if (refusesPaste && event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace exam
