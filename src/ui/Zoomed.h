#pragma once

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>

class QHeaderView;
class QWidget;

// The windows' geometry and fonts at the zoom (ui/Zoom.h). What is set here is set at the zoom
// now and kept on the widget, and set again at every later zoom; at 100 percent it is exactly
// the geometry given.
namespace ui {

// Places a control at a rectangle in twips (left, top, width, height, within its parent).
void place(QWidget& control, const QRect& twips);
// A window of a fixed size in twips: its client area, or less the frame's margins where the
// size given is the whole window's.
void fixSize(QWidget& window, const QSize& twips, const QMargins& frame = {});
// A window the user may resize, laid out by its layout: its least and its first size, in
// pixels at 100 percent. A later zoom resizes it in proportion, as the user left it.
void sizeFreely(QWidget& window, const QSize& least, const QSize& first);
// The most a widget laid out by a layout may be high, in pixels at 100 percent.
void limitHeight(QWidget& widget, int height);
// A font of the widget's own (and its children's); its size follows the zoom.
void useFont(QWidget& widget, const QFont& font);
// A grid's header whose default section (a row's height, or a column's width), the style's
// at 100 percent, follows the zoom.
void zoomSections(QHeaderView& header);

// A length in twips, in pixels at the zoom now.
int zoomedTwips(int length);
// The font at percent of its size, or at factor times its size.
QFont zoomedFont(const QFont& font, int percent);
QFont scaledFont(const QFont& font, double factor);

// Everything set above, and the font of every window without one of its own (message boxes,
// menus, the dialogs of the toolkit), set again at the zoom percent; was is the zoom before.
void layOutAgain(int was, int percent);

} // namespace ui
