#pragma once

#include "ui/Dialogs.h"

namespace ui {

// Asks for a file to save to, starting at suggestedPath (a folder and a file name): the chosen
// path, or an empty string when the dialog was cancelled.
inline QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                              QWidget* parent = nullptr) {
    return Dialogs::instance().chooseSaveFile(title, suggestedPath, parent);
}

// Asks for a file to read, starting in folder: the chosen path, or an empty string when the
// dialog was cancelled. The path is only a name: it is judged once it is opened.
inline QString chooseOpenFile(const QString& title, const QString& folder,
                              QWidget* parent = nullptr) {
    return Dialogs::instance().chooseOpenFile(title, folder, parent);
}

} // namespace ui
