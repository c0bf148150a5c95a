/*
 * Builds the forms in which dates and times are written, and reads stored texts back with them. A
 * locale's short forms are widened to a four-digit year and to seconds. DateTextReader tries fixed
 * locale and form pairs in order, the first that reads a text wins, and keeps each text's result,
 * failures included, in a hash that is emptied whole at its bound. The free readers make a new
 * reader on each call, so nothing is kept between their calls.
 */
#include "platform/DateText.h"

#include <QRegularExpression>

namespace platform {
namespace {

// A form's reading of the text, when it reads all of it.
std::optional<QDate> dateIn(const QLocale& locale, const QString& format, const QString& text) {
    // toDate gives an invalid date when the form cannot read the text, which becomes nothing here.
    const QDate date = locale.toDate(text, format);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> timeIn(const QLocale& locale, const QString& format, const QString& text) {
    const QTime time = locale.toTime(text, format);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

} // namespace

QString shortDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // "d/M/yy" becomes "d/M/yyyy": y+ matches the whole run, so the letters are replaced once, not
    // doubled.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString timeOfDayFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // "h:mm AP" becomes "h:mm:ss AP"; the captured m's are kept and ":ss" is added after them.
    if (!format.contains(QLatin1Char('s')))
        format.replace(QRegularExpression(QStringLiteral("(m+)")), QStringLiteral("\\1:ss"));
    return format;
}

DateTextReader::DateTextReader() {
    const QLocale here;
    const QLocale none = QLocale::c();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Order decides an ambiguous text such as "3/4/2026": the process locale's own form is tried
    // first, so what this machine wrote reads back as it was meant, and US month/day/year comes
    // last.
    dateForms = {{here, shortDateFormat(here)},
                 {none, shortDateFormat(none)},
                 {none, QStringLiteral("yyyy-MM-dd")},
                 {us, shortDateFormat(us)}};
    timeForms = {
        {here, timeOfDayFormat(here)}, {none, timeOfDayFormat(none)}, {us, timeOfDayFormat(us)}};
}

namespace {

// Texts kept at most, each of the dates and the times: a few MiB.
constexpr qsizetype kKept = 100'000;

template <class Value, class Read>
std::optional<Value> remembered(QHash<QString, std::optional<Value>>& kept, const QString& text,
                                Read read) {
    const auto found = kept.constFind(text);
    if (found != kept.constEnd())
        return found.value();
    // Keyed by the untrimmed text but read trimmed, so texts differing only in spaces get separate
    // entries with the same result.
    const std::optional<Value> value = read(text.trimmed());
    // Emptying everything at the bound keeps at most kKept entries without tracking which is
    // oldest.
    if (kept.size() >= kKept)
        kept.clear();
    kept.insert(text, value);
    return value;
}

} // namespace

std::optional<QDate> DateTextReader::date(const QString& text) {
    return remembered(dates, text, [this](const QString& trimmed) -> std::optional<QDate> {
        if (trimmed.isEmpty())
            return std::nullopt;
        for (const Form& form : std::as_const(dateForms))
            if (const std::optional<QDate> date = dateIn(form.locale, form.format, trimmed))
                return date;
        return std::nullopt;
    });
}

std::optional<QTime> DateTextReader::time(const QString& text) {
    return remembered(times, text, [this](const QString& trimmed) -> std::optional<QTime> {
        if (trimmed.isEmpty())
            return std::nullopt;
        for (const Form& form : std::as_const(timeForms))
            if (const std::optional<QTime> time = timeIn(form.locale, form.format, trimmed))
                return time;
        return std::nullopt;
    });
}

std::optional<QDate> readDateText(const QString& text) {
    return DateTextReader().date(text);
}

std::optional<QTime> readTimeText(const QString& text) {
    return DateTextReader().time(text);
}

} // namespace platform
