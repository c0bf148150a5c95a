/*
 * Builds gray buttons for the records windows and handles the keys those windows share: Escape
 * closes the window, and Enter clicks its default button.
 */
#include "records/Buttons.h"

#include "ui/Zoomed.h"

#include <QKeyEvent>
#include <QPushButton>

namespace records {

QPushButton* grayButton(QWidget* parent, const char* name, const QString& caption, QRect twips) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    if (!twips.isNull())
        ui::place(*button, twips);
    QPalette face = button->palette();
    face.setColor(QPalette::Button, QColor(192, 192, 192));
    button->setPalette(face);
    return button;
}

bool pressDefault(QKeyEvent* event, QPushButton* defaultButton) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A missing, disabled or hidden default button leaves Enter alone, and false tells the caller
    // to pass the key on.
    if (!enter || !defaultButton || !defaultButton->isEnabled() ||
        !defaultButton->isVisibleTo(defaultButton->window()))
        return false;
    defaultButton->click();
    return true;
}

bool closeOrPressDefault(QWidget& window, QKeyEvent* event, QPushButton* defaultButton) {
    // True is returned even when the window refuses to close, since the key was still used.
    if (event->matches(QKeySequence::Cancel)) {
        window.close();
        return true;
    }
    return pressDefault(event, defaultButton);
}

} // namespace records
