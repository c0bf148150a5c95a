#pragma once

class QLabel;

namespace ui {

// A label that shows its text from its top keeps the text's ink as far below its top edge as at
// 100 percent, at every zoom (ui/Zoom.h). The Tahoma the program loads has letters and digits
// taller than its ascent: at 100 percent its hinting brings them within the label; larger, they
// would rise a pixel or two above it and be cut, or go under a field that overlaps the label's
// top. The text moves down by as much, whenever the label's font changes; at 100 percent by
// nothing.
void keepInkBelowTop(QLabel& label);

} // namespace ui
