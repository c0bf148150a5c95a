#include "ui/ZoomKeys.h"

#include "ui/Zoom.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace ui {
namespace {

// One filter over the whole program: a key press reaches it first, in whichever window, even
// one a modal box shadows, before the window's shortcuts and the focused control.
class ZoomKeys final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        switch (zoomKeyOf(*static_cast<QKeyEvent*>(event))) {
        case ZoomKey::None:
            return QObject::eventFilter(watched, event);
        case ZoomKey::In:
            zoom().zoomIn();
            break;
        case ZoomKey::Out:
            zoom().zoomOut();
            break;
        case ZoomKey::Reset:
            zoom().reset();
            break;
        }
        event->accept();
        return true;
    }
};

} // namespace

ZoomKey zoomKeyOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (held != Qt::ControlModifier)
        return ZoomKey::None;
    switch (event.key()) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return ZoomKey::In;
    case Qt::Key_Minus:
        return ZoomKey::Out;
    case Qt::Key_0:
        return ZoomKey::Reset;
    default:
        return ZoomKey::None;
    }
}

void followZoomKeys() {
    // One filter, gone with the application it belongs to.
    static QPointer<ZoomKeys> filter;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || filter)
        return;
    filter = new ZoomKeys(application);
    application->installEventFilter(filter);
}

} // namespace ui
