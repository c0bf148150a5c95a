#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

namespace platform {

// The forms in which the clock writes a result's date and time: the locale's short date with a
// four-digit year (a two-digit one would be ambiguous once stored), and its time of day with
// seconds.
QString shortDateFormat(const QLocale& locale);
QString timeOfDayFormat(const QLocale& locale);

// A stored date text read back as a date: in the process locale's short form as the clock
// writes it, else in the short form without a locale ("28 Sep 2026"), ISO 8601 ("2026-09-28")
// or month/day/year ("9/28/2026"), the first that reads it. Nothing for a text none reads
// (hand-edited in the admin window, say): the caller counts and names such rows.
std::optional<QDate> readDateText(const QString& text);

// A stored time of day read back the same way (the locale's form, "13:52:44", "1:52:44 PM").
std::optional<QTime> readTimeText(const QString& text);

// The same for many rows: the forms are taken from the process locale once, and each text is
// read once (a table repeats its days and times), up to a bound of texts kept.
class DateTextReader {
public:
    DateTextReader();
    std::optional<QDate> date(const QString& text);
    std::optional<QTime> time(const QString& text);

private:
    struct Form {
        QLocale locale;
        QString format;
    };
    QList<Form> dateForms;
    QList<Form> timeForms;
    QHash<QString, std::optional<QDate>> dates;
    QHash<QString, std::optional<QTime>> times;
};

} // namespace platform
