#include "platform/DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform {
namespace {

// A form's reading of the text, when it reads all of it.
std::optional<QDate> dateIn(const QLocale& locale, const QString& format, const QString& text) {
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
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString timeOfDayFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s')))
        format.replace(QRegularExpression(QStringLiteral("(m+)")), QStringLiteral("\\1:ss"));
    return format;
}

std::optional<QDate> readDateText(const QString& given) {
    const QString text = given.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale here;
    const QLocale none = QLocale::c();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const auto& [locale, format] :
         {std::pair{here, shortDateFormat(here)}, std::pair{none, shortDateFormat(none)},
          std::pair{none, QStringLiteral("yyyy-MM-dd")}, std::pair{us, shortDateFormat(us)}}) {
        if (const std::optional<QDate> date = dateIn(locale, format, text))
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> readTimeText(const QString& given) {
    const QString text = given.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale here;
    const QLocale none = QLocale::c();
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (const auto& [locale, format] :
         {std::pair{here, timeOfDayFormat(here)}, std::pair{none, timeOfDayFormat(none)},
          std::pair{us, timeOfDayFormat(us)}}) {
        if (const std::optional<QTime> time = timeIn(locale, format, text))
            return time;
    }
    return std::nullopt;
}

} // namespace platform
