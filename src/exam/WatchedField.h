#pragma once

#include <QLineEdit>

namespace exam {

// What watches a test's entry field while its keys are recorded: told of each event the field
// receives just before the field handles it and just after, so that it sees what the field
// itself did with the event (a key it refused, a limit, a character it does not take).
class FieldWatch {
public:
    virtual void beforeEvent(QLineEdit& field, const QEvent& event) = 0;
    virtual void afterEvent(QLineEdit& field, const QEvent& event) = 0;

protected:
    ~FieldWatch() = default;
};

// An entry field of a test, which its watch (if any) sees handle every event.
class WatchedField : public QLineEdit {
    Q_OBJECT
public:
    explicit WatchedField(QWidget* parent) : QLineEdit(parent) {}

    // nullptr: no longer watched.
    void setWatch(FieldWatch* fieldWatch) { watch = fieldWatch; }

protected:
    bool event(QEvent* event) override;

private:
    FieldWatch* watch = nullptr;
};

} // namespace exam
