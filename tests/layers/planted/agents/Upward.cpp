// A secondary window reaching up into the main window, which only its opener may know.
#include "ui/OpenOver.h"
// Planted:
#include "app/frmEntry.h"
