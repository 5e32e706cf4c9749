#pragma once
// Test data: one Employee row holding the columns a test sets; every other column is left to
// the schema (null). Values are bound, dates stored as the database layer stores them.
//
//   EmployeeRow("E1").Id(1).Shift("S1").FirstName("Ann").Status(0).AddTo(db());
#include "Database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace brevola::test {

class EmployeeRow {
public:
    explicit EmployeeRow(const QString& code);

    EmployeeRow& Id(qint64 id);
    EmployeeRow& Shift(const QString& shiftCode);
    EmployeeRow& Department(const QString& departmentCode);
    EmployeeRow& FirstName(const QString& name);
    EmployeeRow& MiddleName(const QString& name);
    EmployeeRow& LastName(const QString& name);
    EmployeeRow& Status(int status);
    EmployeeRow& Password(const QString& password);
    // An invalid date stores null.
    EmployeeRow& BirthDate(const QDate& date);
    EmployeeRow& HireDate(const QDate& date);
    EmployeeRow& OutDate(const QDate& date);
    // Any column by its name, the value as stored (a null QVariant stores null).
    EmployeeRow& Set(const QString& column, const QVariant& value);

    // Inserts the row; throws DatabaseError as the connection does.
    void AddTo(Connection& db) const;
    // The same on a database file, through a connection of its own that is closed again.
    void AddTo(const QString& databaseFile) const;
    // The INSERT statement with ? placeholders and its values, for a database reached otherwise.
    QString Sql() const;
    Params Values() const;

private:
    std::vector<std::pair<QString, QVariant>> columns_;
};

} // namespace brevola::test
