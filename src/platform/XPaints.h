#pragma once

namespace platform {

// On X11, Qt hands each paint to the X server through shared memory and then waits for the
// server's note that it has taken it: every paint wakes the program twice more (Qt's X event
// thread, then the main thread). At rest this program paints only small things (the banner's
// frames, the clock), where that costs three wake-ups for one and saves nothing: a banner frame
// sent over the connection is 19 KB. So the program has its paints sent over the connection,
// unless the caller's environment already says how (QT_XCB_NO_MITSHM). Call before the
// application object is made.
void sendPaintsOverTheConnection();

} // namespace platform
