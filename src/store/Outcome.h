#pragma once

#include "core/Expected.h"

#include <QString>

namespace store {

// Why a step of the store failed: the reason in the engine's or the program's words, and
// whether the store answered at all. Unreachable: a server that could not be asked or did not
// answer in time, as opposed to a store that answered with a refusal (a file that cannot be
// written is refused too).
struct Failure {
    enum class Kind { Refused, Unreachable };
    Kind kind = Kind::Refused;
    QString text;

    bool unreachable() const { return kind == Kind::Unreachable; }
};

// What a step of the store gives back: its value, or its Failure.
template <class T> using Expected = core::Expected<T, Failure>;

inline core::Unexpected<Failure> refused(const QString& text) {
    return core::Unexpected(Failure{Failure::Kind::Refused, text});
}
inline core::Unexpected<Failure> unreachable(const QString& text) {
    return core::Unexpected(Failure{Failure::Kind::Unreachable, text});
}

// What became of a row the windows wrote: stored in the file; delivered to the server; or kept
// on the seat (in its outbox, synced), to be sent to the server as soon as it answers.
struct Stored {
    enum class Where { InFile, OnServer, OnSeat };
    Where where = Where::InFile;
    QString rowId;   // on the seat: the id the outbox gave the row
    QString whyKept; // on the seat, once the server was waited for: why it has not taken it

    bool keptOnSeat() const { return where == Where::OnSeat; }
};

// The outcome of a write: where the row went, or why it went nowhere (refused, or a server
// that could not be reached), with the reason.
using Written = Expected<Stored>;

// The reports' older shape of a step's outcome, which they still take from the store; new
// code returns Expected.
struct Outcome {
    bool ok = true;
    QString error;
    bool unreachable = false;

    Outcome() = default;
    Outcome(bool ok, QString error, bool unreachable)
        : ok(ok), error(std::move(error)), unreachable(unreachable) {}
    Outcome(const Expected<void>& done)
        : ok(done.has_value()), error(done ? QString() : done.error().text),
          unreachable(!done && done.error().unreachable()) {}

    static Outcome failed(const QString& text) { return {false, text, false}; }
};

} // namespace store
