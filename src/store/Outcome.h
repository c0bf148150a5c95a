#pragma once

#include <QString>

namespace store {

// How a statement, or a few run together, ended. unreachable: the server could not be asked or
// did not answer in time, as opposed to a server that answered with a refusal.
struct Outcome {
    bool ok = true;
    QString error;
    bool unreachable = false;

    static Outcome failed(const QString& text) { return {false, text, false}; }
    static Outcome noAnswer(const QString& text) { return {false, text, true}; }
};

} // namespace store
