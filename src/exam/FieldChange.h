#pragma once

#include <QString>

class QLineEdit;

namespace exam {

// A field's text with its cursor and the anchor of its selection (the cursor when none).
struct FieldState {
    QString text;
    int cursor = 0;
    int anchor = 0;

    int selectionStart() const { return cursor < anchor ? cursor : anchor; }
    int selectionLength() const { return cursor < anchor ? anchor - cursor : cursor - anchor; }
    bool operator==(const FieldState&) const = default;
};
FieldState fieldState(const QLineEdit& field);

// What turned one text of a field into another: `removed` characters at `at` replaced by
// `inserted`. Putting `inserted` at `at` over `removed` characters of the text before gives
// the text after, exactly.
struct TextChange {
    int at = 0;
    int removed = 0;
    QString inserted;
};

// The change from before to after. Where the field was editing (hintAt, hintRemoved: its
// selection, or its cursor and the character a key erases) is taken when it explains the
// change; else the one change between the texts' common start and common end. Both give the
// text after; the hint names the place the agent worked at where the texts alone cannot (one
// more "1" typed into "11").
TextChange textChange(const QString& before, const QString& after, int hintAt, int hintRemoved);

} // namespace exam
