#pragma once

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/EndProgram.h"

#include <cstdio>
#include <functional>
#include <utility>

namespace bench {

// Answers every dialog at once (OK, Cancel, No, no file) and shows each message box to onMessage.
class AnsweringDialogs final : public ui::Dialogs {
public:
    explicit AnsweringDialogs(std::function<void(ui::Icon, const QString&)> onMessage)
        : onMessage(std::move(onMessage)) {}
    void message(ui::Icon icon, const QString& text, const QString&, QWidget*) override {
        onMessage(icon, text);
    }
    ui::Answer retryOrCancel(ui::Icon icon, const QString& text, const QString&,
                             QWidget*) override {
        onMessage(icon, text);
        return ui::Answer::Cancel;
    }
    ui::Answer yesOrNo(ui::Icon icon, const QString& text, const QString&, QWidget*) override {
        onMessage(icon, text);
        return ui::Answer::No;
    }
    QString chooseSaveFile(const QString&, const QString&, QWidget*) override { return {}; }
    QString chooseOpenFile(const QString&, const QString&, QWidget*) override { return {}; }

private:
    std::function<void(ui::Icon, const QString&)> onMessage;
};

// Says where the program would have ended, and lets the measurement go on.
class ReportedEnd final : public ui::ProgramEnd {
public:
    void end(int exitCode) override {
        std::fprintf(stderr, "the program would have ended here with code %d\n", exitCode);
    }
};

// Makes folder the program folder from now on.
inline void useProgramFolder(const QString& folder) {
    class FixedFolder final : public platform::ProgramFolder {
    public:
        QString folder;
        QString path() const override { return folder; }
    };
    static FixedFolder fixed;
    fixed.folder = folder;
    platform::ProgramFolder::replaceWith(&fixed);
}

// A clock whose forward-only time moves when told and not before, so that a long test's minutes
// pass as fast as the benchmark gets through them; the date and time of day are the real ones.
class SteppedClock final : public platform::Clock {
public:
    QString dateText() const override { return platform::Clock::real().dateText(); }
    QString timeText() const override { return platform::Clock::real().timeText(); }
    qint64 monotonicMilliseconds() const override { return now; }
    void advance(qint64 milliseconds) { now += milliseconds; }

private:
    qint64 now = 0;
};

} // namespace bench
