/*
 * Derives a stored result's time and speeds from the texts of its row. speedOf reads the
 * milliseconds once with duration and hands that one value to perHour for both the gross and the
 * net count, so an unreadable or non-positive time leaves all three figures empty. count and
 * duration turn unreadable, infinite or negative text into nothing, and keystrokesPerHour does the
 * arithmetic; secondsText and wholeText turn the results back into text, empty for nothing.
 */
#include "core/Speed.h"

#include <cmath>

namespace core {
namespace {

std::optional<double> count(const QString& text) {
    bool ok = false;
    // Spaces around the number are ignored; "nan" or "inf" parses but is then refused by the
    // isfinite test.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> duration(const QString& text) {
    bool ok = false;
    // Zero is refused too, so keystrokesPerHour never divides by zero.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<qint64> perHour(std::optional<double> keystrokes,
                              std::optional<qint64> milliseconds) {
    if (!keystrokes || !milliseconds)
        return std::nullopt;
    return keystrokesPerHour(*keystrokes, *milliseconds);
}

} // namespace

std::optional<qint64> keystrokesPerHour(double keystrokes, qint64 milliseconds) {
    if (milliseconds <= 0 || !std::isfinite(keystrokes) || keystrokes < 0)
        return std::nullopt;
    // 500 keystrokes in 60000 ms gives 500 x 3,600,000 / 60000 = 30000; llround rounds a half away
    // from zero.
    return std::llround(keystrokes * 3'600'000.0 / double(milliseconds));
}

Speed speedOf(const QString& keystrokes, const QString& rightCharacters,
              const QString& milliseconds) {
    const std::optional<qint64> used = duration(milliseconds);
    return {used, perHour(count(keystrokes), used), perHour(count(rightCharacters), used)};
}

int rightCharacters(const QList<ScoredField>& fields) {
    int characters = 0;
    for (const ScoredField& field : fields)
        if (field.entry == field.reference)
            characters += int(field.reference.length());
    return characters;
}

QString secondsText(std::optional<qint64> milliseconds) {
    if (!milliseconds)
        return {};
    // QString::number ignores the locale, so the separator is always "."; 23456 ms gives "23.456".
    return QString::number(double(*milliseconds) / 1000.0, 'f', 3);
}

QString wholeText(std::optional<qint64> value) {
    return value ? QString::number(*value) : QString();
}

} // namespace core
