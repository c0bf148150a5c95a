#pragma once

#include "exam/Round.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace exam {

// The Numeric test: twenty fields of four digits against one of seven sets, 25 seconds.
class NumericRound : public Round {
public:
    // The field frame takes no focus until the first start enables it; the notice clearing
    // timer clears the notice line after a Done that was refused.
    NumericRound(RoundView view, TestParts parts, QWidget& fieldFrame, QTimer& noticeClearing);

    void start();
    // A drill run as the test is: the numbers given (one for each field) in place of a drawn
    // set, under its own name and description, and its result handed to keep in place of the
    // results table (keep shows the summary; false when the window must stop, as when a
    // result cannot be stored).
    struct Drill {
        QString name;
        QString description;
        QStringList numbers;
        std::function<bool(const QString& firstLine, const Result& result)> keep;
    };
    void startDrill(Drill given);
    void done();
    void tick();
    void reset() override;

private:
    void finish(const QString& firstLine, bool timedOut);
    void begin();

    std::optional<Drill> drill; // the drill running, if the round runs one

    QWidget& fieldFrame;
    QTimer& noticeClearing;
};

} // namespace exam
