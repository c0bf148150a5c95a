#include "app/StartUp.h"

#include "app/frmEntry.h"
#include "platform/UserSettings.h"
#include "ui/ProgramFonts.h"
#include "ui/Windows.h"
#include "ui/Zoom.h"
#include "ui/ZoomKeys.h"

namespace app {

void startUp() {
    ui::loadProgramFonts();
    // The windows open at the zoom the user chose last.
    ui::zoom().keepIn(platform::userSettingsPath());
    ui::followZoomKeys();
    Windows::show<frmEntry>()->openSignIn();
}

} // namespace app
