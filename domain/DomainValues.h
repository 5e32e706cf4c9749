#pragma once
// Values of the domain as they are bound into statements.
#include "Database.h"
#include "Helpers.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace brevola {

// The stored value of a "DD-MM-YYYY" text; a text that names no day is refused with a clear error.
inline QVariant DateTextValue(const QString& dateText, const QString& what) {
    const QDate date = FromDateText(dateText);
    if (!date.isValid()) {
        throw DatabaseError(DbErrors::BadValue,
                            QStringLiteral("%1 \"%2\" is not a date of the form DD-MM-YYYY.").arg(what, dateText));
    }
    return DateValue(date);
}

// The stored value of a day that must be given; an invalid date is refused with a clear error.
inline QVariant RequiredDateValue(const QDate& date, const QString& what) {
    if (!date.isValid()) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("%1 is not a valid day.").arg(what));
    }
    return DateValue(date);
}

// As DateTextValue, but the empty text stores Null.
inline QVariant OptionalDateTextValue(const QString& dateText, const QString& what) {
    return dateText.trimmed().isEmpty() ? Null() : DateTextValue(dateText, what);
}

struct EmployeeFields;

// The columns an employee's fields are stored in (all but EmployeeCode and ShiftCode, which
// adding and editing write each their own way) and their values, in the same order. A missing
// birth or hire date is refused with a clear error.
struct EmployeeColumns {
    QStringList names;
    Params values;
};
EmployeeColumns StoredEmployeeFields(const EmployeeFields& fields);

// The stored bounds of a year: "YYYY-01-01" and "YYYY-12-31".
inline QString YearFirstDay(int year) { return QStringLiteral("%1-01-01").arg(year, 4, 10, QLatin1Char('0')); }
inline QString YearLastDay(int year) { return QStringLiteral("%1-12-31").arg(year, 4, 10, QLatin1Char('0')); }

} // namespace brevola
