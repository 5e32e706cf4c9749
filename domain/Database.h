#pragma once
// The database layer: one connection per program, statements with bound values only,
// null-safe typed reads, all-or-nothing transactions.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brevola {

// A failure of the database or of a file the domain works on: number and text.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int number, const QString& text);
    int Number() const { return number_; }
    QString Text() const { return text_; }

private:
    int number_;
    QString text_;
};

// Error numbers of our own (SQLite's own codes are positive and small).
namespace DbErrors {
constexpr int FileMissing = -1001;
constexpr int NotOpen = -1002;
constexpr int DataSourceMissing = -1003;
constexpr int BadValue = -1004;
} // namespace DbErrors

// Values bound to the ? placeholders of a statement, in order.
using Params = std::vector<QVariant>;

// A null value for binding.
QVariant Null();
// The stored forms of dates: "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS"; an invalid date binds as null.
QVariant DateValue(const QDate& date);
QVariant DateTimeValue(const QDateTime& dateTime);

// The rows of one statement. Reads follow one rule: a null number is 0, a null text, date or
// byte value is empty; texts come back without surrounding blanks.
class Recordset {
public:
    explicit Recordset(QSqlQuery query);
    bool Next();
    bool IsNull(const QString& column) const;
    QString Text(const QString& column) const;
    qint64 Int(const QString& column) const;
    double Real(const QString& column) const;
    QDate Date(const QString& column) const;         // invalid when null or not a date
    QString DateText(const QString& column) const;   // "DD-MM-YYYY", or "" when null
    QDateTime DateTime(const QString& column) const; // invalid when null
    QByteArray Bytes(const QString& column) const;
    QVariant Raw(const QString& column) const;
    // Same reads by position in the select list.
    QString Text(int index) const;
    qint64 Int(int index) const;

private:
    int IndexOf(const QString& column) const;
    QSqlQuery query_;
};

class Connection {
public:
    explicit Connection(QString name = QStringLiteral("MainConnection"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens an existing file (never creates one), in WAL mode with a busy timeout.
    void Open(const QString& path);
    void Close();
    bool IsOpen() const;
    QString Path() const { return path_; }

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int Execute(const QString& sql, const Params& params = {});
    Recordset Query(const QString& sql, const Params& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant Scalar(const QString& sql, const Params& params = {});
    qint64 LastInsertId();

    // Copies the whole database into a new file through SQLite's backup API (safe while open).
    void BackupTo(const QString& targetPath);

    QSqlDatabase& Db() { return db_; }
    // The SQLite handle under the connection (for prepared bulk statements and backups).
    sqlite3* Handle();
    int TransactionDepth() const { return depth_; }

private:
    friend class Transaction;
    QSqlQuery Prepare(const QString& sql, const Params& params);
    [[noreturn]] void Fail(const QSqlError& error) const;
    QString name_;
    QString path_;
    QSqlDatabase db_;
    int depth_ = 0;
};

// A statement prepared once and run many times (bulk writes); values bound by position.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Binds a value to the ?-placeholder at position (1-based): text, whole number, date or null.
    Statement& Bind(int position, const QString& text);
    Statement& Bind(int position, qint64 value);
    Statement& Bind(int position, const QDate& date);
    Statement& BindNull(int position);
    // Runs the statement and makes it ready for the next values.
    void Run();

private:
    [[noreturn]] void Fail();
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// All-or-nothing: rolls back unless Commit() ran. Nests through savepoints.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& connection_;
    int level_;
    bool done_ = false;
};

// The one connection of the program.
Connection& MainConnection();

} // namespace brevola
