#pragma once

#include "settings/SettingsLookup.h"

namespace tools {

// The settings file of the program beside the tool, looked up as that program looks it up when
// this user runs it: installed setgid, it reads only its own folder and the system's.
settings::SettingsLookup programSettings();

// Why a settings file that was found cannot be used, naming the file and, where known, the line.
QString unusableSettings(const settings::SettingsLookup& lookup);

} // namespace tools
