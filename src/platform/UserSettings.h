#pragma once

#include <QString>

namespace platform {

// The user's own settings of how the program shows itself (the windows' zoom):
// quil-data-entry/view.conf in the user's configuration folder, $XDG_CONFIG_HOME (by default
// ~/.config). With raised ids always .config in the home the system's user list names: the
// caller's environment chooses no folder the program writes in.
QString userSettingsPath();

// The whole number kept under key in the file at path; fallback where there is none, or the
// file cannot be read.
int readUserSetting(const QString& path, const QString& key, int fallback);

// Keeps value under key in the file at path, with the user's own rights; the folders on the way
// below the home are made for the user alone and never reached through a link. False with
// *error saying why it could not be kept.
bool writeUserSetting(const QString& path, const QString& key, int value, QString* error);

} // namespace platform
