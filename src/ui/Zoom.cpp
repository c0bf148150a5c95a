#include "ui/Zoom.h"

#include "platform/UserSettings.h"
#include "ui/Placement.h"
#include "ui/Zoomed.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

const QString kKey = QStringLiteral("zoom");

int nearestStep(int percent) {
    return *std::min_element(Zoom::kSteps.begin(), Zoom::kSteps.end(), [percent](int a, int b) {
        return std::abs(a - percent) < std::abs(b - percent);
    });
}

} // namespace

void Zoom::keepIn(const QString& file) {
    keptIn.clear();
    setPercent(platform::readUserSetting(file, kKey, 100));
    keptIn = file;
}

void Zoom::setPercent(int percent) {
    const int step = nearestStep(percent);
    if (step == now)
        return;
    const int was = now;
    now = step;
    layOutAgain(was, now);
    emit changed(now);
    keepWindowsOnScreen();
    keep();
}

void Zoom::zoomIn() {
    const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), now);
    if (next != kSteps.end())
        setPercent(*next);
}

void Zoom::zoomOut() {
    const auto at = std::lower_bound(kSteps.begin(), kSteps.end(), now);
    if (at != kSteps.begin())
        setPercent(*(at - 1));
}

// A choice that cannot be kept still holds for this run; it is told once, not at every key.
void Zoom::keep() {
    QString error;
    if (keptIn.isEmpty() || platform::writeUserSetting(keptIn, kKey, now, &error) || unkeptTold)
        return;
    unkeptTold = true;
    std::fprintf(stderr, "quil-data-entry: the zoom cannot be kept for the next run: %s\n",
                 qPrintable(error));
}

// A window grown past the screen's edge moves in, as little as it must; one that shrank stays.
void Zoom::keepWindowsOnScreen() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            placeFrameAt(*window, window->frameGeometry().topLeft());
    }
}

Zoom& zoom() {
    static Zoom theZoom;
    return theZoom;
}

} // namespace ui
