/*
 * Works out which edit turned one line-edit text into the next. fieldState captures the text, the
 * cursor and the selection's anchor; textChange first tries the caller's hint of where the field
 * was editing and falls back to matching the texts' common start and end.
 */
#include "exam/FieldChange.h"

#include <QLineEdit>
#include <QStringView>
#include <algorithm>

namespace exam {

FieldState fieldState(const QLineEdit& field) {
    FieldState state{field.text(), field.cursorPosition(), field.cursorPosition()};
    if (field.hasSelectedText())
        state.anchor =
            field.selectionStart() == state.cursor ? field.selectionEnd() : field.selectionStart();
    return state;
}

TextChange textChange(const QString& before, const QString& after, int hintAt, int hintRemoved) {
    const qsizetype longer = after.size() - before.size();
    const qsizetype kept = before.size() - hintAt - hintRemoved; // after the hinted place
    // The hint is taken only when the text on both sides of it is unchanged. For "11" to "111", a
    // hint of 0 and 0 gives {0, 0, "1"}, while the comparison below would give {2, 0, "1"}.
    if (hintAt >= 0 && hintRemoved >= 0 && kept >= 0 && hintRemoved + longer >= 0 &&
        QStringView(after).left(hintAt) == QStringView(before).left(hintAt) &&
        QStringView(after).right(kept) == QStringView(before).right(kept))
        return {hintAt, hintRemoved, after.mid(hintAt, hintRemoved + longer)};

    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before[start] == after[start])
        ++start;
    qsizetype end = 0;
    // end is capped at shorter - start so that the common end never overlaps the common start:
    // "11" to "111" stops with start 2 and end 0.
    while (end < shorter - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    return {int(start), int(before.size() - start - end),
            after.mid(start, after.size() - start - end)};
}

} // namespace exam
