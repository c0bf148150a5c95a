#pragma once

// Stored texts as the printable report shows them. A name is whatever an agent typed: it may
// hold the controls that reorder text (U+202E turns "evil txt" round), or characters that no
// face of the report can draw. On paper neither may make one name look like another.

#include <QHash>
#include <QString>

class QFont;

namespace report {

// The stored text with each bidirectional control (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069) shown as its code ("<U+202E>"), the whole set apart from the text around
// it as an isolate (U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE): its own
// letters keep their direction, and neither it nor the text around it reorders the other.
QString isolated(const QString& stored);

// Only the controls shown, for a paragraph that quotes stored texts among words of its own.
QString controlsShown(const QString& text);

// Which characters the faces of a font (its family and the system's fall-backs) can draw; each
// one none can is shown as its code ("<U+1F984>"), never left out or drawn as an empty box that
// looks like any other. Controls and format characters, drawn as nothing, stay as they are.
class DrawableText {
public:
    QString operator()(const QString& text, const QFont& font);

private:
    bool drawable(char32_t character, const QFont& font);
    QHash<QString, QHash<char32_t, bool>> known; // by font
};

} // namespace report
