#pragma once

#include "platform/Seam.h"

#include <QString>
#include <cstdio>
#include <utility>

class QWidget;

namespace ui {

enum class Icon { Information, Exclamation, Critical };
enum class Answer { Retry, Cancel, Yes, No };

// The dialogs that wait for a person to answer them: message boxes, Retry/Cancel and Yes/No
// questions, the save-file and open-file dialogs. Every one of the program goes through here.
class Dialogs : public platform::Seam<Dialogs> {
public:
    virtual ~Dialogs() = default;
    // A box with an OK button only.
    virtual void message(Icon icon, const QString& text, const QString& title, QWidget* parent) = 0;
    // A box that asks: Retry (the default button) or Cancel (also Escape and closing it).
    virtual Answer retryOrCancel(Icon icon, const QString& text, const QString& title,
                                 QWidget* parent) = 0;
    // A box that asks before a step that cannot be undone: Yes, or No (the default button, also
    // Escape and closing it).
    virtual Answer yesOrNo(Icon icon, const QString& text, const QString& title,
                           QWidget* parent) = 0;
    // A save dialog that starts at suggestedPath (a folder and a file name), offers files of
    // its kind (by its extension: CSV, PDF or text) and all files, and confirms overwriting:
    // the chosen path, or an empty string when nothing was chosen.
    virtual QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                                   QWidget* parent) = 0;
    // An open dialog for one file that exists, starting in folder, offering CSV files and all
    // files: the chosen path, or an empty string when nothing was chosen.
    virtual QString chooseOpenFile(const QString& title, const QString& folder,
                                   QWidget* parent) = 0;

    // Qt's modal dialogs, kept above the main window (which stays on top), owned by the given
    // parent or else by the active window.
    static Dialogs& real();
};

// The dialogs of a run that nobody can answer, such as one on a platform without a screen, where
// a modal dialog would wait for ever: each is answered at once (OK, Cancel, No, no file) and
// written to out, so that none is answered unseen. A save answer given here is the first save
// dialog's answer instead of no file, as if typed into it; every later one chooses no file.
class AnsweredDialogs final : public Dialogs {
public:
    explicit AnsweredDialogs(std::FILE* out = stderr, QString saveAnswer = {})
        : out(out), saveAnswer(std::move(saveAnswer)) {}
    void message(Icon icon, const QString& text, const QString& title, QWidget* parent) override;
    Answer retryOrCancel(Icon icon, const QString& text, const QString& title,
                         QWidget* parent) override;
    Answer yesOrNo(Icon icon, const QString& text, const QString& title, QWidget* parent) override;
    QString chooseSaveFile(const QString& title, const QString& suggestedPath,
                           QWidget* parent) override;
    QString chooseOpenFile(const QString& title, const QString& folder, QWidget* parent) override;

private:
    void write(const QString& kind, const QString& title, const QString& text,
               const QString& answer);
    std::FILE* out;
    QString saveAnswer;
};

} // namespace ui
