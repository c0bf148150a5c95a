/*
 * Lets one copy of the program run per outbox folder: claimTheSeat claims the folder through
 * platform::OneCopy, passing comeForward to the claim, and a copy that finds it held elsewhere
 * asks the holder forward, then reports the refusal on stderr and in a message box.
 */
#include "app/SeatClaim.h"

#include "app/frmEntry.h"
#include "platform/Descriptor.h"
#include "platform/OneCopy.h"
#include "store/Outbox.h"
#include "ui/MessageBox.h"
#include "ui/Windows.h"

#include <QApplication>
#include <cstdio>

namespace app {
namespace {

// The main window to the front, and above it the window open over it, which takes the keys.
void comeForward() {
    frmEntry* main = Windows::find<frmEntry>();
    if (!main)
        return;
    // A minimized window is restored first, since raising it alone would leave it minimized.
    if (main->isMinimized())
        main->showNormal();
    main->raise();
    QWidget* active = main;
    // Every other visible top-level window except popups is raised above main. The last enabled
    // one in the list takes activation; if none is enabled, main keeps it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == main || !window->isVisible() || window->windowType() == Qt::Popup)
            continue;
        window->raise();
        if (window->isEnabled())
            active = window;
    }
    active->activateWindow();
}

void tellRefused(const QString& outbox) {
    const QString text =
        QStringLiteral("Quil's Data Entry already runs for you, so this copy does not start; "
                       "the running one is asked to come to the front. Two copies would share "
                       "your results on their way to the training room's server, and an agent "
                       "could sign in at one window and leave through the other.\n\nOutbox: %1")
            .arg(outbox);
    // The same text goes to stderr, with the program's prefix, before the box shows.
    const QByteArray line = "quil-data-entry: " + text.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    ui::messageBox(ui::Icon::Information, text, QStringLiteral("Quil's Data Entry"));
}

} // namespace

bool claimTheSeat(const QString& outbox) {
    // An outbox folder that cannot be had is told when the first row cannot be kept.
    const store::Expected<int> opened = store::openOutboxFolder(outbox);
    if (!opened)
        return true;
    const platform::Descriptor folder(*opened);
    QString error;
    // Static, so the OneCopy object outlives this call and the rest of the run.
    static platform::OneCopy copy;
    switch (copy.claim(folder.get(), comeForward, &error)) {
    case platform::OneCopy::Claim::Held:
    // A claim that fails lets the program start just as a held one does.
    case platform::OneCopy::Claim::Failed:
        return true;
    case platform::OneCopy::Claim::HeldElsewhere:
        break;
    }
    platform::OneCopy::askForward(folder.get());
    tellRefused(outbox);
    return false;
}

} // namespace app
