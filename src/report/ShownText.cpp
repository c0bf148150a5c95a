/*
 * Prepares stored texts for the printed report. Bidirectional controls become visible codes, and
 * isolates wrap the whole text. Characters that no face of a font can draw are replaced by their
 * codes. DrawableText caches, per font key, which characters the font can draw, so each character
 * is measured once per font.
 */
#include "report/ShownText.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>

namespace report {
namespace {

constexpr char16_t kFirstStrongIsolate = 0x2068;
constexpr char16_t kPopDirectionalIsolate = 0x2069;

bool isBidiControl(char16_t c) {
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString codeOf(char32_t character) {
    // Pads to at least four hex digits and upper-cases the whole, so 0x202e gives "<U+202E>" while
    // 0x1F984 keeps its five digits.
    return QStringLiteral("<U+%1>").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString controlsShown(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (isBidiControl(c.unicode()))
            shown += codeOf(c.unicode());
        else
            shown += c;
    }
    return shown;
}

QString isolated(const QString& stored) {
    // An empty text gets no isolate pair around it.
    if (stored.isEmpty())
        return stored;
    return QChar(kFirstStrongIsolate) + controlsShown(stored) + QChar(kPopDirectionalIsolate);
}

bool DrawableText::drawable(char32_t character, const QFont& font) {
    // Drawn as nothing on purpose: line ends, tabs, joiners, the isolates.
    const QChar::Category category = QChar::category(character);
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        return true;
    if (character >= 0x20 && character < 0x7f)
        return true;
    // Answers are cached under font.key(), so a character is measured once for each font it is
    // drawn in.
    QHash<char32_t, bool>& faces = known[font.key()];
    const auto found = faces.constFind(character);
    if (found != faces.constEnd())
        return *found;
    // The font's family first, then the fall-backs the system offers for it.
    const bool can = QFontMetricsF(font).inFontUcs4(character);
    faces.insert(character, can);
    return can;
}

QString DrawableText::operator()(const QString& text, const QFont& font) {
    // Printable ASCII needs no check and is returned as it is; other text is walked by code point,
    // so a surrogate pair is judged and coded as one character.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    if (plain)
        return text;
    QString shown;
    shown.reserve(text.size());
    for (const char32_t character : text.toUcs4()) {
        if (drawable(character, font))
            shown += QString::fromUcs4(&character, 1);
        else
            shown += codeOf(character);
    }
    return shown;
}

} // namespace report
