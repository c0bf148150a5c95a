#pragma once

#include <QString>
#include <optional>

namespace core {

// The form of one of the system's tests, by the name its rows store ("Numeric", "alpha",
// "alpha numeric", exactly as the rounds write them): how many fields it scores. Nothing for
// any other name, an examiner's test.
std::optional<int> systemTestFields(const QString& storedTest);

// The share of a result's fields typed exactly right, as a percentage, from the texts of its
// row. A system test's fields are its form's, every one scored, and its errors the fields
// wrong; an examiner's test keeps its fields right beside its errors (the fields reached). An
// empty or unreadable text, a count out of range, or no field reached gives nothing.
std::optional<double> fieldsRightPercent(const QString& storedTest, const QString& errors,
                                         const QString& fieldsRight);

} // namespace core
