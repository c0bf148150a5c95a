#pragma once

#include "core/Scoring.h"

#include <QList>
#include <QString>
#include <optional>

namespace core {

// Speed in keystrokes per hour (KPH), the trade's measure: a count of keystrokes over the time
// used, count / milliseconds x 3,600,000, rounded to a whole number. Nothing when the time is
// unknown or not above zero, or the count is not a number of at least zero.
std::optional<qint64> keystrokesPerHour(double keystrokes, qint64 milliseconds);

// A result's speed as it is shown, from the texts of its row: gross from its keystrokes, net
// from the characters of the fields typed right. An empty or unreadable text gives nothing:
// a row stored before the time was kept has no speed.
struct Speed {
    std::optional<qint64> milliseconds;
    std::optional<qint64> gross;
    std::optional<qint64> net;
};
Speed speedOf(const QString& keystrokes, const QString& rightCharacters,
              const QString& milliseconds);

// The characters of the fields whose entry is their reference exactly: what net speed counts.
int rightCharacters(const QList<ScoredField>& fields);

// Milliseconds as seconds with three decimals and "." as separator ("23.456"), whatever the
// locale; empty for nothing.
QString secondsText(std::optional<qint64> milliseconds);
// A whole number as text, empty for nothing.
QString wholeText(std::optional<qint64> value);

} // namespace core
