/*
 * Scales each widget's geometry and font to the zoom. The twips, 100-percent pixels or fonts given
 * by place, fixSize, sizeFreely, limitHeight, useFont and zoomSections are stored as dynamic
 * properties and applied at the zoom in effect now. layOutAgain later scales the application font
 * and reapplies the stored values to every widget. Each size is computed from the stored value,
 * never from the last result, so repeated zooms do not pile up rounding.
 */
#include "ui/Zoomed.h"

#include "ui/TopText.h"
#include "ui/Twips.h"
#include "ui/Zoom.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {
namespace {

// What each widget was given, kept on it as dynamic properties.
constexpr const char* kTwips = "quilTwips";
constexpr const char* kFixedTwips = "quilFixedTwips";
constexpr const char* kFrame = "quilFrame";
constexpr const char* kLeast = "quilLeast";
constexpr const char* kMaxHeight = "quilMaxHeight";
constexpr const char* kFont = "quilFont";
constexpr const char* kSections = "quilSections";

// Rounds halves away from zero: 21 pixels at 125 percent is 26.25, giving 26.
int scaled(int pixels, int percent) {
    return int(std::lround(pixels * percent / 100.0));
}

QSize scaled(const QSize& pixels, int percent) {
    return QSize(scaled(pixels.width(), percent), scaled(pixels.height(), percent));
}

// The frame margins are subtracted as given, unscaled. For example, 4500x3000 twips at 150 percent
// is 450x300 pixels, less the frame.
void setFixed(QWidget& window, int percent) {
    const QSize twips = window.property(kFixedTwips).toSize();
    const QMargins frame = window.property(kFrame).value<QMargins>();
    window.setFixedSize(twipsSize(twips.width(), twips.height(), percent).shrunkBy(frame));
}

// At 100 percent the header sizes its sections as it always does, from the style and its font.
void sizeSections(QHeaderView& header, int percent) {
    // Goes back to the style's own default, which also follows the font.
    if (percent == 100) {
        header.resetDefaultSectionSize();
        return;
    }
    const QStyle::PixelMetric metric = header.orientation() == Qt::Horizontal
                                           ? QStyle::PM_HeaderDefaultSectionSizeHorizontal
                                           : QStyle::PM_HeaderDefaultSectionSizeVertical;
    const int styles = header.style()->pixelMetric(metric, nullptr, &header);
    // Never smaller than the header's minimum section size.
    header.setDefaultSectionSize(std::max(scaled(styles, percent), header.minimumSectionSize()));
}

// The font of windows and controls without one of their own, as the desktop gave it.
void zoomApplicationFont(int percent) {
    // The desktop's font is captured on the first call and each later zoom scales that font, not
    // the previous result. Without a QApplication, for example in a core-only process, nothing is
    // done.
    static std::optional<QFont> desktops;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (!desktops)
        desktops = QApplication::font();
    QApplication::setFont(zoomedFont(*desktops, percent));
}

void layOutAgain(QWidget& widget, int was, int percent) {
    const QVariant font = widget.property(kFont);
    // Starts from the font stored by useFont, so zooming back to 100 percent restores it exactly.
    if (font.isValid())
        widget.setFont(zoomedFont(font.value<QFont>(), percent));
    const QVariant twips = widget.property(kTwips);
    if (twips.isValid())
        widget.setGeometry(twipsRect(twips.toRect(), percent));
    if (widget.property(kFixedTwips).isValid())
        setFixed(widget, percent);
    const QVariant least = widget.property(kLeast);
    if (least.isValid()) {
        widget.setMinimumSize(scaled(least.toSize(), percent));
        // Keeps the size the user chose, in proportion: 800x600 at 100 percent becomes 1000x750 at
        // 125. The minimum is set first so the resize respects it.
        widget.resize(widget.size() * (double(percent) / was));
    }
    const QVariant height = widget.property(kMaxHeight);
    if (height.isValid())
        widget.setMaximumHeight(scaled(height.toInt(), percent));
    // kSections is set only by zoomSections, which takes a QHeaderView.
    if (widget.property(kSections).isValid())
        sizeSections(static_cast<QHeaderView&>(widget), percent);
}

} // namespace

void place(QWidget& control, const QRect& twips) {
    // A label gets its ink filter before it is placed, so its first polish already moves its text
    // down.
    if (auto* label = qobject_cast<QLabel*>(&control))
        keepInkBelowTop(*label);
    control.setProperty(kTwips, twips);
    control.setGeometry(twipsRect(twips, zoom().percent()));
}

void fixSize(QWidget& window, const QSize& twips, const QMargins& frame) {
    window.setProperty(kFixedTwips, twips);
    window.setProperty(kFrame, QVariant::fromValue(frame));
    setFixed(window, zoom().percent());
}

void sizeFreely(QWidget& window, const QSize& least, const QSize& first) {
    window.setProperty(kLeast, least);
    // least and first are pixels at 100 percent, scaled to the zoom now.
    window.setMinimumSize(scaled(least, zoom().percent()));
    window.resize(scaled(first, zoom().percent()));
}

void limitHeight(QWidget& widget, int height) {
    widget.setProperty(kMaxHeight, height);
    widget.setMaximumHeight(scaled(height, zoom().percent()));
}

void useFont(QWidget& widget, const QFont& font) {
    widget.setProperty(kFont, font);
    widget.setFont(zoomedFont(font, zoom().percent()));
}

void zoomSections(QHeaderView& header) {
    header.setProperty(kSections, true);
    sizeSections(header, zoom().percent());
}

int zoomedTwips(int length) {
    return twips(length, zoom().percent());
}

QFont scaledFont(const QFont& font, double factor) {
    QFont scaled = font;
    // A point-sized font scales its points and a pixel-sized one its rounded pixels. A font with
    // neither size set is returned unchanged.
    if (font.pointSizeF() > 0)
        scaled.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        scaled.setPixelSize(int(std::lround(font.pixelSize() * factor)));
    return scaled;
}

QFont zoomedFont(const QFont& font, int percent) {
    // At 100 percent the font itself is returned, with no rounding.
    return percent == 100 ? font : scaledFont(font, percent / 100.0);
}

void layOutAgain(int was, int percent) {
    // The application font is set before the widgets, so a widget with a font of its own then has
    // that font set again.
    zoomApplicationFont(percent);
    for (QWidget* widget : QApplication::allWidgets())
        layOutAgain(*widget, was, percent);
}

} // namespace ui
