/*
 * Counts idle ticks from a monotonic clock instead of from a timer. start sets the base time, and
 * takeDueTicks turns each whole elapsed interval into a tick and moves the base forward by those
 * intervals.
 */
#include "core/IdleSelector.h"

namespace core {

IdleSelector::IdleSelector(const QString& name, int intervalMs, std::function<qint64()> now,
                           QObject* parent)
    : QObject(parent), intervalMs(intervalMs), now(std::move(now)) {
    setObjectName(name);
}

void IdleSelector::start() {
    if (active)
        return;
    active = true;
    countedUpTo = now();
}

void IdleSelector::stop() {
    active = false;
}

qint64 IdleSelector::takeDueTicks() {
    if (!active || intervalMs <= 0)
        return 0;
    const qint64 elapsed = now() - countedUpTo;
    if (elapsed < intervalMs)
        return 0;
    const qint64 ticks = elapsed / intervalMs;
    // Only whole periods advance the base, so a remainder carries over: 250 ms at a 100 ms
    // interval gives 2 ticks and keeps 50 ms.
    countedUpTo += ticks * intervalMs;
    return ticks;
}

} // namespace core
