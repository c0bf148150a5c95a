/*
 * Reads, checks and makes admin passwords. A file's first line, or standard input, is read byte by
 * byte up to the first newline under a length limit, then stripped of line ends and decoded as
 * UTF-8. At a terminal the password is typed hidden instead, and passwordFromTerminal checks it
 * with passwordProblem before asking for it twice. generatedPassword draws twelve characters at
 * random.
 */
#include "dbinit/Passwords.h"

#include "dbinit/Terminal.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <unistd.h>

namespace dbinit {
namespace {

// A first line longer than this is no password: a binary file, or /dev/zero.
constexpr qsizetype kLongestLine = 4096; // bytes

// subject: what the line is, for the message ("the first line of FILE").
core::Expected<QString> decodedLine(QByteArray line, const QString& subject) {
    // All trailing CR and LF bytes go, so "pw\r\n" becomes "pw" and a line of line ends alone
    // becomes empty.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(line);
    if (decoder.hasError())
        return core::Unexpected(QStringLiteral("%1 is not UTF-8 text").arg(subject));
    return text;
}

core::Expected<QByteArray> firstLine(QFile& file, const QString& source) {
    QByteArray line;
    char byte = 0;
    // Stops at the first newline, which is kept, or once the line exceeds the limit: 4096 bytes
    // followed by a newline pass, while 4097 bytes without one are refused.
    while (line.size() <= kLongestLine && file.getChar(&byte)) {
        line += byte;
        if (byte == '\n')
            return line;
    }
    if (line.size() > kLongestLine)
        return core::Unexpected(QStringLiteral("the first line of %1 is longer than %2 bytes")
                                    .arg(source)
                                    .arg(kLongestLine));
    // Reached at end of input or on a read error; a last line without a newline is still returned.
    if (file.error() != QFileDevice::NoError)
        return core::Unexpected(
            QStringLiteral("cannot read %1: %2").arg(source, file.errorString()));
    // Only input with no bytes at all fails here; a first line of just a newline is caught after
    // decoding.
    if (line.isEmpty())
        return core::Unexpected(
            QStringLiteral("%1 is empty; its first line should hold the admin password")
                .arg(source));
    return line;
}

// The line typed at the terminal or the file's first line.
core::Expected<QByteArray> lineFrom(const QString& fileName, const QString& source) {
    const bool fromInput = fileName == QLatin1String("-");
    // A "-" that is a terminal is typed hidden rather than read like a file.
    if (fromInput && isatty(STDIN_FILENO)) {
        const std::optional<QByteArray> typed = readHiddenLine("Admin password: ");
        if (!typed)
            return core::Unexpected(QStringLiteral("standard input ended before a line"));
        return *typed;
    }
    QFile file(fromInput ? QString() : fileName);
    const bool opened =
        fromInput ? file.open(STDIN_FILENO, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened)
        return core::Unexpected(
            QStringLiteral("cannot read %1: %2").arg(source, file.errorString()));
    return firstLine(file, source);
}

} // namespace

QString passwordProblem(const QString& password) {
    const QList<uint> characters = password.toUcs4();
    // Counted in code points, so a character outside the Basic Multilingual Plane counts once, not
    // as two UTF-16 units.
    if (characters.size() < kShortestPassword)
        return QStringLiteral("the admin password is too short: it has %1 characters, at least "
                              "%2 are needed")
            .arg(characters.size())
            .arg(kShortestPassword);
    for (const uint character : characters) {
        // Other_Control is the Cc category, which includes tab and DEL.
        if (QChar::category(char32_t(character)) == QChar::Other_Control)
            return QStringLiteral("the admin password holds a control character, which cannot "
                                  "be typed at sign-in");
    }
    return {};
}

QString generatedPassword() {
    // 56 characters: the capitals and small letters without I, O, l and o, and the digits 2 to 9.
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 12; ++i)
        password += alphabet.at(int(QRandomGenerator::system()->bounded(alphabet.size())));
    return password;
}

core::Expected<QString> passwordFromFile(const QString& fileName) {
    const QString source =
        fileName == QLatin1String("-") ? QStringLiteral("standard input") : fileName;
    const core::Expected<QByteArray> line = lineFrom(fileName, source);
    if (!line)
        return core::Unexpected(line.error());
    const QString subject = QStringLiteral("the first line of %1").arg(source);
    const core::Expected<QString> password = decodedLine(*line, subject);
    // A decode failure passes through; a line that decodes to nothing, such as "\r\n", is refused
    // here.
    if (password && password->isEmpty())
        return core::Unexpected(subject +
                                QStringLiteral(" is empty; it should hold the admin password"));
    return password;
}

core::Expected<QString> passwordFromTerminal() {
    const QString subject = QStringLiteral("the typed password");
    const std::optional<QByteArray> first = readHiddenLine("Admin password: ");
    if (!first)
        return core::Unexpected(QStringLiteral("no admin password given"));
    const core::Expected<QString> password = decodedLine(*first, subject);
    if (!password)
        return password;
    // Refused at once, before it is typed a second time.
    if (const QString problem = passwordProblem(*password); !problem.isEmpty())
        return core::Unexpected(problem);
    const std::optional<QByteArray> second = readHiddenLine("Admin password again: ");
    const core::Expected<QString> again =
        second ? decodedLine(*second, subject) : core::Expected<QString>();
    // A second line that is missing or not UTF-8 is reported as a difference too.
    if (!second || !again || *again != *password)
        return core::Unexpected(QStringLiteral("the two passwords differ"));
    return password;
}

} // namespace dbinit
