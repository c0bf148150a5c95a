#pragma once

#include <QRect>
#include <QSize>

// Geometry is written in twips; the screen has 15 twips to a pixel at 96 dpi and a zoom of
// 100 percent (Qt's device pixel ratio takes care of denser screens, ui::Zoom of a larger zoom).
// Rounded to the nearest pixel, halves away from zero.
constexpr int twips(int t, int percent = 100) {
    const long long scaled = static_cast<long long>(t) * percent;
    return static_cast<int>((scaled + (scaled >= 0 ? 750 : -750)) / 1500);
}

inline QRect twipsRect(int left, int top, int width, int height, int percent = 100) {
    return QRect(twips(left, percent), twips(top, percent), twips(width, percent),
                 twips(height, percent));
}

// A rectangle given in twips (left, top, width, height), in pixels.
inline QRect twipsRect(const QRect& inTwips, int percent) {
    return twipsRect(inTwips.x(), inTwips.y(), inTwips.width(), inTwips.height(), percent);
}

inline QSize twipsSize(int width, int height, int percent = 100) {
    return QSize(twips(width, percent), twips(height, percent));
}
