/*
 * Seals a result row with an HMAC-SHA256 under a secret and turns the seal into a short code a
 * person can read out and type back. resultSeal frames the key and texts; sealCode encodes the
 * seal's first 100 bits in groups; a typed code goes through readSealCode before sameCode compares
 * it with a code read back the same way.
 */
#include "core/ResultSeal.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>

namespace core {
namespace {

const char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kCodeCharacters = 20; // 100 bits, five to a character
constexpr int kGroup = 4;

// Changing what is sealed changes the tag, so that a seal of one layout is never taken for
// another's.
const QByteArray kTag = QByteArrayLiteral("quil result seal 1");

// Four bytes, most significant first, so each length and the count take a fixed width in the MAC.
QByteArray lengthOf(qsizetype size) {
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(size), bytes.data());
    return bytes;
}

// A Null has a length no text has.
constexpr quint32 kNull = 0xffffffffu;

void addText(QMessageAuthenticationCode& mac, const QString& text) {
    if (text.isNull()) {
        mac.addData(lengthOf(kNull));
        return;
    }
    const QByteArray bytes = text.toUtf8();
    mac.addData(lengthOf(bytes.size()));
    mac.addData(bytes);
}

} // namespace

QByteArray resultSeal(const QByteArray& secret, qint64 key, const QStringList& texts) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
    mac.addData(kTag);
    // The count includes the key, which goes in first as a text of its decimal digits.
    mac.addData(lengthOf(texts.size() + 1));
    addText(mac, QString::number(key));
    for (const QString& text : texts)
        addText(mac, text);
    return mac.result();
}

QString sealCode(const QByteArray& seal) {
    QString code;
    quint32 buffer = 0;
    int bits = 0;
    qsizetype next = 0;
    // Stops at 24 characters: the 20 of the code and the 4 dashes between its five groups.
    while (code.size() < kCodeCharacters + kCodeCharacters / kGroup - 1) {
        // Positions 4, 9, 14 and 19 take a dash; continue skips the bit step, so a dash uses no
        // bits.
        if (code.size() % (kGroup + 1) == kGroup) {
            code += QLatin1Char('-');
            continue;
        }
        // A byte is shifted in only when fewer than 5 bits wait, so at most 12 are pending and the
        // 0x1f mask drops older ones. Example: the first character takes byte 0's top 5 bits,
        // leaving 3; the second shifts in byte 1 (11 bits) and takes bits 10..6. Twenty characters
        // read 13 bytes, leaving 4 bits unused.
        if (bits < 5) {
            buffer = (buffer << 8) | quint8(next < seal.size() ? seal.at(next) : 0);
            ++next;
            bits += 8;
        }
        bits -= 5;
        code += QLatin1Char(kAlphabet[(buffer >> bits) & 0x1f]);
    }
    return code;
}

QString groupedCode(const QString& code) {
    QStringList groups;
    for (qsizetype at = 0; at < code.size(); at += kGroup)
        groups << code.mid(at, kGroup);
    return groups.join(QLatin1Char('-'));
}

Expected<QString, QString> readSealCode(const QString& typed) {
    QString code;
    for (const QChar c : typed) {
        if (c == QLatin1Char('-') || c.isSpace())
            continue;
        QChar upper = c.toUpper();
        if (upper == QLatin1Char('O'))
            upper = QLatin1Char('0');
        else if (upper == QLatin1Char('I') || upper == QLatin1Char('L'))
            upper = QLatin1Char('1');
        // The typed character is not repeated: it may be one a terminal would act on.
        if (!QLatin1StringView(kAlphabet).contains(upper))
            return Unexpected(QStringLiteral("a code holds only digits, letters but U, spaces "
                                             "and dashes"));
        code += upper;
    }
    if (code.size() != kCodeCharacters)
        return Unexpected(QStringLiteral("a code has %1 characters besides dashes and spaces, "
                                         "not %2")
                              .arg(kCodeCharacters)
                              .arg(code.size()));
    return code;
}

// Only the length returns early; every differing character sets bits in differ, and all characters
// are read whatever they hold.
bool sameCode(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    char16_t differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= a.at(i).unicode() ^ b.at(i).unicode();
    return differ == 0;
}

} // namespace core
