/*
 * Builds an INSERT statement for one Employee row from the columns set on it. columns_ keeps them
 * in the order they were first set, so Sql() and Values() list names and values in matching
 * positions. Each named setter is a chained wrapper over Set(), and the constructor sets
 * EmployeeCode, so that column always comes first. AddTo runs the statement on a given connection,
 * or on a file through a connection of its own.
 */
#include "EmployeeRow.h"

#include <QStringList>

namespace brevola::test {

EmployeeRow::EmployeeRow(const QString& code) {
    Set(QStringLiteral("EmployeeCode"), code);
}

EmployeeRow& EmployeeRow::Id(qint64 id) {
    return Set(QStringLiteral("EmployeeID"), id);
}

EmployeeRow& EmployeeRow::Shift(const QString& shiftCode) {
    return Set(QStringLiteral("ShiftCode"), shiftCode);
}

EmployeeRow& EmployeeRow::Department(const QString& departmentCode) {
    return Set(QStringLiteral("DepartmentCode"), departmentCode);
}

EmployeeRow& EmployeeRow::FirstName(const QString& name) {
    return Set(QStringLiteral("EmployeeFirstName"), name);
}

EmployeeRow& EmployeeRow::MiddleName(const QString& name) {
    return Set(QStringLiteral("EmployeeMiddleName"), name);
}

EmployeeRow& EmployeeRow::LastName(const QString& name) {
    return Set(QStringLiteral("EmployeeLastName"), name);
}

EmployeeRow& EmployeeRow::Status(int status) {
    return Set(QStringLiteral("EmployeeStatus"), status);
}

EmployeeRow& EmployeeRow::Password(const QString& password) {
    return Set(QStringLiteral("EmployeePassword"), password);
}

EmployeeRow& EmployeeRow::BirthDate(const QDate& date) {
    return Set(QStringLiteral("EmployeeBirthDate"), DateValue(date));
}

EmployeeRow& EmployeeRow::HireDate(const QDate& date) {
    return Set(QStringLiteral("EmployeeHireDate"), DateValue(date));
}

EmployeeRow& EmployeeRow::OutDate(const QDate& date) {
    return Set(QStringLiteral("EmployeeOutDate"), DateValue(date));
}

// Setting a column again replaces its value in place and keeps its position: Id(1) followed by
// Id(2) leaves one EmployeeID entry holding 2.
EmployeeRow& EmployeeRow::Set(const QString& column, const QVariant& value) {
    for (auto& [name, stored] : columns_) {
        if (name == column) {
            stored = value;
            return *this;
        }
    }
    columns_.emplace_back(column, value);
    return *this;
}

// Column names are placed into the text as given, while values go through placeholders. For
// example, EmployeeRow("E1").Id(1) gives "INSERT INTO Employee (EmployeeCode, EmployeeID) VALUES
// (?, ?)".
QString EmployeeRow::Sql() const {
    QStringList names;
    QStringList marks;
    for (const auto& column : columns_) {
        names << column.first;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO Employee (%1) VALUES (%2)")
        .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// The values follow the same order as the names in Sql(), which positional binding depends on.
Params EmployeeRow::Values() const {
    Params values;
    for (const auto& column : columns_) {
        values.push_back(column.second);
    }
    return values;
}

void EmployeeRow::AddTo(Connection& db) const {
    db.Execute(Sql(), Values());
}

void EmployeeRow::AddTo(const QString& databaseFile) const {
    Connection connection(QStringLiteral("EmployeeRow"));
    connection.Open(databaseFile);
    AddTo(connection);
    connection.Close();
}

} // namespace brevola::test
