#include "core/KeyFlags.h"

#include <algorithm>
#include <optional>

namespace core {

namespace {

bool pasted(const KeyRecord& record) {
    return std::any_of(record.events.begin(), record.events.end(), [](const KeyEvent& e) {
        return e.action == KeyAction::Pasted && !e.text.isEmpty();
    });
}

// Typed keys are taken in their order, whatever happened between them (a script moves on from
// field to field as fast as it types); fastRun gaps under fastGapMs in a row raise the flag.
bool tooFast(const KeyRecord& record, const FlagRules& rules) {
    int run = 0;
    std::optional<qint64> before;
    for (const KeyEvent& e : record.events) {
        if (e.action != KeyAction::Typed)
            continue;
        run = before && e.ms - *before < rules.fastGapMs ? run + 1 : 0;
        if (run >= rules.fastRun)
            return true;
        before = e.ms;
    }
    return false;
}

// Each stretch runs from leaving the program to coming back, or to the last event when the
// agent never came back.
bool longAway(const KeyRecord& record, const FlagRules& rules) {
    if (record.events.empty())
        return false;
    qint64 total = 0;
    bool away = false;
    qint64 left = 0;
    const auto stretchTooLong = [&](qint64 back) {
        total += back - left;
        away = false;
        return back - left >= rules.awayMs;
    };
    for (const KeyEvent& e : record.events) {
        if (e.action == KeyAction::Away && !away) {
            away = true;
            left = e.ms;
        } else if (e.action == KeyAction::Back && away && stretchTooLong(e.ms)) {
            return true;
        }
    }
    const qint64 end = record.events.back().ms;
    if (away && stretchTooLong(end))
        return true;
    return total > 0 && double(total) >= rules.awayShare * double(end);
}

} // namespace

QList<KeyFlag> keyFlags(const KeyRecord& record, const FlagRules& rules) {
    QList<KeyFlag> flags;
    if (pasted(record))
        flags.append(KeyFlag::Pasted);
    if (tooFast(record, rules))
        flags.append(KeyFlag::TooFast);
    if (longAway(record, rules))
        flags.append(KeyFlag::LongAway);
    return flags;
}

QList<KeyFlag> storedKeyFlags(const QString& text, bool recordExpected, const FlagRules& rules) {
    if (text.isEmpty())
        return recordExpected ? QList<KeyFlag>{KeyFlag::NoRecord} : QList<KeyFlag>{};
    const auto record = decodeKeyRecord(text);
    if (!record)
        return {KeyFlag::NoRecord};
    return keyFlags(*record, rules);
}

QString flagReason(KeyFlag flag) {
    switch (flag) {
    case KeyFlag::Pasted:
        return QStringLiteral("pasted text");
    case KeyFlag::TooFast:
        return QStringLiteral("keys faster than a person types");
    case KeyFlag::LongAway:
        return QStringLiteral("long away from the program");
    case KeyFlag::NoRecord:
        return QStringLiteral("no keystroke record");
    }
    return {};
}

QString flagReasons(const QList<KeyFlag>& flags) {
    QStringList reasons;
    for (KeyFlag flag : flags)
        reasons.append(flagReason(flag));
    return reasons.join(QStringLiteral("; "));
}

} // namespace core
