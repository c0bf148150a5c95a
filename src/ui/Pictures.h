#pragma once

#include <QPixmap>
#include <QSize>

// The decorative pictures of the windows, drawn by the program itself: each fills size
// (logical pixels) at the screen's pixel ratio, its parts drawn zoom times as large as at
// 100 percent (the windows' zoom, ui/Zoom.h).
namespace pictures {
QPixmap header(QSize size, qreal zoom = 1);          // the main window's header, with the title
QPixmap idle(QSize size, qreal zoom = 1);            // the main window's picture behind the tests
QPixmap agentBackground(QSize size, qreal zoom = 1); // the sign-in and registration windows'
QPixmap aboutBackground(QSize size, qreal zoom = 1); // the About window's picture
} // namespace pictures
