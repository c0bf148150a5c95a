/*
 * Parses settings bytes into group, key and value entries that carry their line numbers, stopping
 * at the first fault. readIni strips a UTF-8 byte order mark, splits the bytes on LF, drops a
 * trailing CR and decodes each line. It then feeds each line to a Reader, which holds the current
 * group and the entries so far. The first line that fails ends the read with an IniFault naming
 * that line.
 */
#include "core/IniFile.h"

#include <QStringDecoder>
#include <optional>

namespace core {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Keys and groups are names; anything else before a '=' may be a value gone astray, such as a
// URI with its password, and is never quoted in a message.
bool isName(QStringView text) {
    // The length cap and the ASCII test below keep a name short and plain enough to quote in a
    // message.
    if (text.isEmpty() || text.size() > 64)
        return false;
    for (const QChar c : text) {
        const bool ascii = c.unicode() < 128;
        // isLetterOrNumber alone would admit letters outside ASCII, so the ascii test must also
        // pass.
        if (!ascii || !(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
                        c == QLatin1Char('.')))
            return false;
    }
    return true;
}

QStringView trimmed(QStringView text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// A value in double quotes, with \" and \\ inside; fails when malformed.
Expected<QString> unquoted(QStringView value) {
    QString text;
    // The loop starts at 1 to skip the opening quote, which keyLine has already checked.
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('"')) {
            // The closing quote must be the value's last character: "a"b fails instead of keeping
            // the b.
            if (i + 1 != value.size())
                return Unexpected(QStringLiteral("text follows the closing quote of the value"));
            return text;
        }
        if (c == QLatin1Char('\\')) {
            // A backslash as the last character reads a null QChar here, so it fails below.
            const QChar next = i + 1 < value.size() ? value.at(i + 1) : QChar();
            if (next != QLatin1Char('"') && next != QLatin1Char('\\'))
                return Unexpected(QStringLiteral("a '\\' in a quoted value must be followed by \" "
                                                 "or \\"));
            // Only the escaped character is kept: backslash and quote give a quote, and two
            // backslashes give one backslash.
            text += next;
            ++i;
            continue;
        }
        text += c;
    }
    return Unexpected(QStringLiteral("the quoted value has no closing quote"));
}

class Reader {
public:
    using Step = Expected<void, IniFault>;

    Step line(QStringView text, int number) {
        for (const QChar c : text) {
            // A tab is allowed because trimming treats it as a blank. Any other control character,
            // a lone CR included, fails the whole read.
            if (c.category() == QChar::Other_Control && c != QLatin1Char('\t'))
                return fail(number, QStringLiteral("the line holds a control character"));
        }
        const QStringView content = trimmed(text);
        // A comment must begin the line after any blanks; a ';' later in a key line stays part of
        // its value.
        if (content.isEmpty() || content.startsWith(QLatin1Char(';')) ||
            content.startsWith(QLatin1Char('#')))
            return {};
        if (content.startsWith(QLatin1Char('[')))
            return groupLine(content, number);
        return keyLine(content, number);
    }

    static Unexpected<IniFault> fail(int number, const QString& reason) {
        return Unexpected(IniFault{number, reason});
    }

    QList<IniEntry> entries;

private:
    Step groupLine(QStringView content, int number) {
        if (!content.endsWith(QLatin1Char(']')))
            return fail(number, QStringLiteral("a group line must end with ']'"));
        // Blanks inside the brackets are dropped, so [ store ] names the group store.
        const QStringView name = trimmed(content.mid(1, content.size() - 2));
        if (name.isEmpty())
            return fail(number, QStringLiteral("the group has no name"));
        if (!isName(name))
            return fail(number, QStringLiteral("a group's name is made of letters, digits, "
                                               "'_', '-' and '.'"));
        group = name.toString();
        return {};
    }

    Step keyLine(QStringView content, int number) {
        // The line is split at the first '=', so a value may itself hold '='.
        const qsizetype equals = content.indexOf(QLatin1Char('='));
        if (equals < 0)
            return fail(number, QStringLiteral("the line is neither \"[group]\", \"key = "
                                               "value\" nor a comment (; or #)"));
        const QString key = trimmed(content.left(equals)).toString();
        if (key.isEmpty())
            return fail(number, QStringLiteral("a '=' with no key before it"));
        if (!isName(key))
            return fail(number, QStringLiteral("the text before the first '=' is no key: a key "
                                               "is made of letters, digits, '_', '-' and '.'"));
        // group is null until the first group line. This differs from an empty name, which
        // groupLine never accepts.
        if (group.isNull())
            return fail(number,
                        QStringLiteral("the key \"%1\" stands before any [group]").arg(key));
        // Each key line checks every entry so far. A repeated key within the same group fails and
        // names its first line, while the same key in another group is allowed.
        for (const IniEntry& entry : std::as_const(entries)) {
            if (entry.group == group && entry.key == key)
                return fail(number, QStringLiteral("the key \"%1\" is given twice in [%2] "
                                                   "(first on line %3)")
                                        .arg(key, group)
                                        .arg(entry.line));
        }
        QStringView raw = trimmed(content.mid(equals + 1));
        QString value = raw.toString();
        // Only a value that starts with a quote is unquoted; any other value keeps its inner
        // quotes as typed.
        if (raw.startsWith(QLatin1Char('"'))) {
            const Expected<QString> inner = unquoted(raw);
            if (!inner)
                return fail(number, inner.error());
            value = *inner;
        }
        entries.append(IniEntry{group, key, value, number});
        return {};
    }

    QString group; // null before the first group line
};

} // namespace

Expected<QList<IniEntry>, IniFault> readIni(const QByteArray& bytes) {
    Reader reader;
    // The UTF-8 byte order mark is dropped only at the very start of the bytes.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        QByteArray line = lines.at(i);
        // Chopping the CR accepts CR LF line ends.
        if (line.endsWith('\r'))
            line.chop(1);
        // A new decoder for each line keeps one line's bad sequence from affecting the next, and
        // lets the fault name its line.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(line);
        if (decoder.hasError())
            return Reader::fail(number, QStringLiteral("the line is not UTF-8 text"));
        if (const Reader::Step read = reader.line(text, number); !read)
            return Unexpected(read.error());
    }
    // Entries come in file order. An empty input splits into one empty line and yields no entries.
    return reader.entries;
}

} // namespace core
