#include "exam/WatchedField.h"

namespace exam {

bool WatchedField::event(QEvent* event) {
    FieldWatch* const watching = watch;
    if (!watching)
        return QLineEdit::event(event);
    watching->beforeEvent(*this, *event);
    const bool handled = QLineEdit::event(event);
    // The event may have ended the recording (a key that finished the test).
    if (watch == watching)
        watching->afterEvent(*this, *event);
    return handled;
}

} // namespace exam
