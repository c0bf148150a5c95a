#include "ui/TopText.h"

#include "ui/Zoom.h"
#include "ui/Zoomed.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// Where the tallest letters' ink begins below the top of a line in the font.
int inkTop(const QFont& font) {
    const QFontMetrics metrics(font);
    const QRect ink =
        metrics.tightBoundingRect(QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZbdfhklt"));
    return metrics.ascent() + ink.top();
}

void moveTextDown(QLabel& label) {
    const int percent = zoom().percent();
    int down = 0;
    if (percent != 100 && label.alignment().testFlag(Qt::AlignTop)) {
        const double factor = percent / 100.0;
        const int wanted = int(std::lround(inkTop(scaledFont(label.font(), 1 / factor)) * factor));
        down = std::max(0, wanted - inkTop(label.font()));
    }
    if (label.contentsMargins().top() != down)
        label.setContentsMargins(0, down, 0, 0);
}

// One filter for every such label: a new zoom reaches a label as a change of its font, and the
// font a label inherits is known for sure once it is polished.
class TopText final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Polish)
            moveTextDown(*static_cast<QLabel*>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepInkBelowTop(QLabel& label) {
    static QPointer<TopText> filter;
    if (!filter)
        filter = new TopText(QCoreApplication::instance());
    label.installEventFilter(filter);
}

} // namespace ui
