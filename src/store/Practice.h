#pragma once

// The agents' practice drills as the store keeps them (tblPractice, TestTables.h): apart from
// the results, so that nothing that counts or shows results counts or shows practice.

#include "store/Access.h"

#include <QString>
#include <functional>

namespace store {

// One drill as tblPractice keeps it: texts, as the results keep theirs.
struct PracticeRow {
    qint64 key = 0; // read back only
    QString date, time, agent, errors, accuracy, keystrokes;
    QString milliseconds, rightCharacters;
    QString keyRecord; // empty: none was kept
};

// Whether the store chosen at start-up keeps practice (its tblPractice stands): the training
// room's server (chosenServer()), asked through the seat's access, else the file at filePath.
Expected<bool> keepsPractice(const QString& filePath);

// Adds the row to the store chosen at start-up. On the file, in one transaction through the
// file's guards (Stored::InFile); refused where the table does not stand. On a server, into the
// seat's outbox, which sends it as it sends the results, exactly once (Stored::OnSeat with its
// id, for DataControl::awaitDelivery).
Written addPractice(const QString& filePath, const PracticeRow& row);

// Hands each of the agent's practice rows to take, in key order, a page at a time; none where
// the store keeps no practice.
Expected<void> readPractice(Access& access, const QString& agent,
                            const std::function<void(const PracticeRow&)>& take,
                            int pageRows = 2000);

} // namespace store
