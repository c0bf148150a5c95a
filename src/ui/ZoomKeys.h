#pragma once

class QKeyEvent;

namespace ui {

// What a key asks of the zoom: Ctrl+= (or Ctrl++, on the keypad too) a step larger, Ctrl+- a
// step smaller, Ctrl+0 back to 100 percent. Shift may be held (it makes = a +); nothing else.
enum class ZoomKey { None, In, Out, Reset };
ZoomKey zoomKeyOf(const QKeyEvent& event);

// From now on the zoom keys work in every window of the program, whichever control has the
// focus, before it sees them: no field types them, and no window's own keys take them. Every
// other key goes where it went.
void followZoomKeys();

} // namespace ui
