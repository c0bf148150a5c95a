/*
 * Gives the program one process-wide clock that writes the current local date and time in the
 * shared date and time forms and counts milliseconds on the steady clock. The free functions
 * format any given moment in the process's default locale.
 */
#include "platform/Clock.h"

#include "platform/DateText.h"

#include <QDateTime>
#include <QLocale>
#include <chrono>

namespace platform {
namespace {

class SystemClock final : public Clock {
public:
    QString dateText() const override { return shortDateText(QDateTime::currentDateTime()); }
    QString timeText() const override { return timeOfDayText(QDateTime::currentDateTime()); }
    // Steady time never goes back when the wall clock is set, so differences between two readings
    // stay right; its starting point is unspecified, so only differences mean anything.
    qint64 monotonicMilliseconds() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace

Clock& Clock::real() {
    // A function-local static, made on the first call and shared by every caller after.
    static SystemClock system;
    return system;
}

QString shortDateText(const QDateTime& moment) {
    const QLocale locale;
    return locale.toString(moment.date(), shortDateFormat(locale));
}

QString timeOfDayText(const QDateTime& moment) {
    const QLocale locale;
    return locale.toString(moment.time(), timeOfDayFormat(locale));
}

} // namespace platform
