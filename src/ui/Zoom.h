#pragma once

#include <QObject>
#include <QString>
#include <array>

namespace ui {

// How large the windows of the program show: every control laid out from its twips at this many
// percent, its font and pictures with it (ui/Zoomed.h), every open window at once. A step of
// kSteps, chosen with Ctrl+=, Ctrl+- and Ctrl+0 (ui/ZoomKeys.h) and kept for the user between
// runs; 100 percent is the windows' own geometry. A desktop that scales every program
// (QT_SCALE_FACTOR, a screen's device pixel ratio) does so beneath, in Qt: the zoom multiplies
// its scale, and 100 percent looks as the desktop's other programs do.
class Zoom final : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 5> kSteps{100, 125, 150, 175, 200};

    int percent() const { return now; }
    qreal factor() const { return now / 100.0; }

    // Takes the choice kept in the file (100 percent where none is) and keeps every later
    // choice there.
    void keepIn(const QString& file);
    // Lays every window out again at the step nearest percent, at once.
    void setPercent(int percent);
    // The next step up or down (none past the ends), or back to 100 percent.
    void zoomIn();
    void zoomOut();
    void reset() { setPercent(100); }

signals:
    // Every control placed in twips is in its new place; what a window sizes otherwise
    // follows here.
    void changed(int percent);

private:
    void keep();
    void keepWindowsOnScreen();

    int now = 100;
    QString keptIn;
    bool unkeptTold = false;
};

// The program's one zoom.
Zoom& zoom();

} // namespace ui
