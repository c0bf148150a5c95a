/*
 * A named QObject keeps its value as text and gives it out and takes it in as a number through
 * core::numberValue and core::numberText.
 */
#include "ui/Counter.h"

#include "core/NumberText.h"

Counter::Counter(const QString& name, const QString& initial, QObject* parent)
    : QObject(parent), value(initial) {
    setObjectName(name);
}

double Counter::number() const {
    return core::numberValue(value);
}

void Counter::setNumber(double number) {
    value = core::numberText(number);
}
