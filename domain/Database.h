#pragma once
// The database layer: one connection per program, statements with bound values only,
// null-safe typed reads, all-or-nothing transactions.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "OwnFiles.h"

struct sqlite3;
struct sqlite3_stmt;

namespace brevola {

class HeldFile;
class NewCopy;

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

// A copy of the database that failed. Its earlier copy is under its own name as before (or there
// was none) unless EarlierCopyAt() names where it is now.
class CopyError : public DatabaseError {
public:
    CopyError(const DatabaseError& error, QString targetPath, EarlierCopyPlace earlier);
    const QString& TargetPath() const { return targetPath_; }
    const QString& EarlierCopyAt() const { return earlier_.path; }
    // Where the earlier copy is, as a sentence for the message, the copy called `copy` ("earlier
    // copy"): "The earlier copy /p/X.mdb, if there is one, is kept as it was.", "The earlier copy
    // is kept as /p/X.mdb.old.", or, where the file there is no whole copy, what it is: "There is
    // no whole earlier copy: the file /p/X.mdb.old is kept as it was." With `capital` false it
    // starts in lower case, to follow the start of a sentence.
    QString EarlierCopyText(const QString& copy = QStringLiteral("earlier copy"), bool capital = true) const;

private:
    QString targetPath_;
    EarlierCopyPlace earlier_;
};

// The text a database failure is shown with: "Error number: N", a line break, the error's text.
QString DatabaseErrorText(const DatabaseError& error);
// Whether the failure is another connection holding the database (SQLite's busy or locked).
bool IsLockedError(const DatabaseError& error);
// SQLite's primary result code in a failure (SQLITE_BUSY, SQLITE_CORRUPT, ...), extended codes
// included; 0 for a number of our own.
int SqliteErrorCode(const DatabaseError& error);

// Error numbers of our own (SQLite's own codes are positive and small).
namespace DbErrors {
constexpr int FileMissing = -1001;
constexpr int NotOpen = -1002;
constexpr int DataSourceMissing = -1003;
constexpr int BadValue = -1004;
constexpr int ReadClosed = -1005;   // a read was still open when a write began on its connection
constexpr int NotThisSystem = -1006; // the file is not a database of this system
constexpr int ReadOnly = -1007;     // the file or its folder cannot be written
constexpr int InUse = -1008;        // another program holds the file locked
constexpr int DriverFailure = -1009; // the database driver failed without an SQLite code
} // namespace DbErrors

// Values bound to the ? placeholders of a statement, in order.
using Params = std::vector<QVariant>;

// A null value for binding.
QVariant Null();
// The stored forms of dates: "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS"; an invalid date binds as null.
QVariant DateValue(const QDate& date);
QVariant DateTimeValue(const QDateTime& dateTime);
// The day of a stored date or date and time text; invalid when the text holds none.
QDate StoredDate(const QString& text);
// The date and time of a stored date and time text (also one stored to the minute); invalid when
// the text holds none.
QDateTime StoredDateTime(const QString& text);

class Connection;

// The tables of one kind of database file and the columns of each, as its schema file makes them.
struct SchemaTable {
    QString name;
    QStringList columns;
};
using DatabaseSchema = std::vector<SchemaTable>;

// Read once from the schema files that the delivered databases are built from.
const DatabaseSchema& MainDatabaseSchema();    // ZelkoTA.mdb
const DatabaseSchema& HistoryDatabaseSchema(); // ZelkoTAHistory.mdb
const DatabaseSchema& ArchiveDatabaseSchema(); // ZelkoTA_History.mdb and the yearly archives

// What a database lacks of a schema: "Shift" for a missing table, "the table Shift has no column
// ShiftName" for a missing column.
struct SchemaShortfall {
    QStringList tables;
    QStringList columns;
    bool IsEmpty() const { return tables.isEmpty() && columns.isEmpty(); }
};
// Reads what `required` lacks in the database `schema` of the connection ("main", or the name an
// attached file was given); throws DatabaseError when it cannot be read.
SchemaShortfall MissingFromSchema(Connection& connection, const DatabaseSchema& required,
                                  const QString& schema = QStringLiteral("main"));

// The rows of one statement. Reads follow one rule: a null number is 0, a null text, date or
// byte value is empty; texts come back without surrounding blanks. Column positions are looked
// up once per result set.
// A write that begins on the connection outside a transaction closes every result set still
// open there first (SQLite would otherwise refuse the write at once instead of waiting for a
// lock); reading on from such a result set is an error.
class Recordset {
public:
    Recordset(Connection& connection, QSqlQuery query);
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool Next();
    // Ends the read now (the destructor does it too).
    void Close();
    bool IsNull(const QString& column) const;
    QString Text(const QString& column) const;
    qint64 Int(const QString& column) const;
    QDate Date(const QString& column) const;         // invalid when null or not a date
    QString DateText(const QString& column) const;   // "DD-MM-YYYY", or "" when null
    QDateTime DateTime(const QString& column) const; // invalid when null
    QByteArray Bytes(const QString& column) const;
    QVariant Raw(const QString& column) const;
    // Same reads by position in the select list.
    QString Text(int index) const;
    qint64 Int(int index) const;
    QDate Date(int index) const;
    // "DD-MM-YYYY" of a stored date at a position, or "" when null or not a date.
    QString DateText(int index) const;
    // Position of a column in the select list; throws for an unknown column.
    int IndexOf(const QString& column) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

class Connection {
public:
    explicit Connection(QString name = QStringLiteral("MainConnection"));
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // How long a statement waits for another program's lock before it fails as busy.
    static constexpr int BusyWaitMs = 10000;

    // How far a commit goes before it returns.
    enum class Durability {
        Normal, // survives a crash of the program
        Full,   // survives a power cut too (the terminal's punches)
    };

    // Opens an existing database file of this system (never creates or rewrites one), in WAL
    // mode with a busy timeout and a bounded write-ahead log. Refused with one clear error
    // before anything is written: a missing file, a file that is not an SQLite database, one
    // that lacks a table or a column of `required`, a file or folder that cannot be written,
    // and a file that another program holds locked (DbErrors::InUse).
    void Open(const QString& path, Durability durability = Durability::Normal,
              const DatabaseSchema& required = {});
    void Close();
    bool IsOpen() const;
    QString Path() const { return path_; }
    // Sets how long the statements of the open connection wait for another program's lock
    // (BusyWaitMs when it opens); no statement is run for it.
    void SetBusyWait(int milliseconds);
    int BusyWait() const { return busyWaitMs_; }

    // Runs a statement that returns no rows; returns the number of rows it changed.
    int Execute(const QString& sql, const Params& params = {});
    Recordset Query(const QString& sql, const Params& params = {});
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant Scalar(const QString& sql, const Params& params = {});
    qint64 LastInsertId();

    // Runs `change` once the changes made so far are committed: at once outside a transaction,
    // otherwise when the outermost transaction commits; dropped when the transaction (or the
    // savepoint it was registered in) rolls back. The in-memory lists follow the database so.
    void AfterCommit(std::function<void()> change);

    // Closes every result set still open on this connection (see Recordset).
    void FinishReads();

    // Opens the new copy's file that `copy` holds (NewCopy, OwnFiles.h) to write it: SQLite opens
    // that very file, never its name, and keeps no journal beside it (a copy that fails is
    // discarded whole). Refused like Open for a file that lacks a table or a column of `required`.
    void OpenCopy(const NewCopy& copy, const DatabaseSchema& required = {});
    // Copies the whole database, as committed, into the new copy's file (SQLite's backup API, safe
    // while open); a failure is told by shownPath, the name the user knows the copy by.
    void CopyInto(const NewCopy& copy, const QString& shownPath);
    // A consistent copy at targetPath (written as targetPath.part, then in place of the earlier
    // one: MakeCopy). Throws CopyError, which tells where the earlier copy is.
    void BackupTo(const QString& targetPath);

    QSqlDatabase& Db() { return db_; }
    // The SQLite handle under the connection (for prepared bulk statements and backups).
    sqlite3* Handle();
    int TransactionDepth() const { return depth_; }

private:
    friend class Transaction;
    friend class Statement;
    friend class Recordset;
    void OpenUri(const QString& uri, const QString& path);
    QSqlQuery Prepare(const QString& sql, const Params& params);
    [[noreturn]] void Fail(const QSqlError& error) const;
    // Before a write outside a transaction: no read may hold the connection's snapshot.
    void BeforeWrite();
    void RunCommitted();
    void CheckSchema(const QString& path, const DatabaseSchema& required);
    QString name_;
    QString path_;
    QSqlDatabase db_;
    int depth_ = 0;
    int busyWaitMs_ = BusyWaitMs;
    std::vector<std::weak_ptr<Recordset::State>> reads_;
    struct Pending {
        int depth;
        std::function<void()> change;
    };
    std::vector<Pending> pending_;
};

// The errno of a failed write that SQLite reported with `code` (a result code, extended or not)
// on `handle`: ENOSPC for a full disk, the system's own for another failed write (0 when it kept
// none); nothing for a code that is no failed write.
std::optional<int> WriteFailureErrno(sqlite3* handle, int code);

// The escaped address ("file:" URI) of a database file, safe for folders holding "#", "?",
// "%" or blanks; mode is "ro" or "rw" (never "rwc": files are not created).
QString DatabaseUri(const QString& path, const QString& mode);

// Whether the held file is a whole database of this system that has the tables and columns of
// `required`: SQLite's header, valid (its page count stamped with its change counter, as SQLite
// writes every file of the program's), a size that is that page count (a copy cut short is not
// whole), and the schema read through the held file itself, read-only and immutable (no name is
// opened, nothing beside it looked for or written). Reads the first page and the schema only,
// whatever the file's size.
bool HoldsWholeDatabase(const HeldFile& held, const DatabaseSchema& required);
// The check NewCopy and SettleAroundCopy (OwnFiles.h) take for a copy of the main database.
std::function<bool(const HeldFile&)> WholeDatabaseCheck(const DatabaseSchema& required);
// The same check for the archive at archivePath, ZelkoTA_History<year>.mdb: a whole database with
// the archive's tables and none of those only the main database has, whose company days are all
// of that year (an archive without days is of any year, and so is one at a name without a year).
// Reads the first and the last day through their index, whatever the file's size.
std::function<bool(const HeldFile&)> WholeArchiveCheck(const QString& archivePath);

// Makes one copy of a database in the program's folder, the one way (NewCopy, OwnFiles.h): its
// part is made and held (what killed runs left around the target is settled first), `write`
// writes the new copy into it, the copy takes the target's place, `placed` finishes what the copy
// is for (a failure there still puts the earlier copy back), and the earlier copy's second name
// goes. `isWhole` tells a whole copy of the target's kind (WholeDatabaseCheck, WholeArchiveCheck).
// Throws CopyError: what is in the way by its own name in the program's words, or the failure of
// `write` or `placed`, with where the earlier copy is now; other exceptions pass through, the
// earlier copy back under its name too.
void MakeCopy(const QString& partPath, const QString& targetPath,
              const std::function<bool(const HeldFile&)>& isWhole,
              const std::function<void(const NewCopy&)>& write, const std::function<void()>& placed = {});

// Checks a file before it is opened, without writing anything: it exists, starts with the
// SQLite header, and it and its folder can be written. Throws DatabaseError with one clear message.
void CheckDatabaseFile(const QString& path);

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

    // Reading the rows of a query directly (the loaders of many rows): Step() moves to the next
    // row and is false at the end, which makes the statement ready again. Values follow the
    // Recordset rules: texts trimmed, a null text "" and a null number 0.
    bool Step();
    int ColumnIndex(const QString& name) const; // throws for an unknown column
    QString ColumnText(int index) const;
    // The same text; short texts that repeat from row to row (codes, times) are made once and
    // shared by the rows that hold them.
    QString ColumnSharedText(int index);
    qint64 ColumnInt(int index) const;
    // "DD-MM-YYYY" of a stored "YYYY-MM-DD" date; "" when null or not a date.
    QString ColumnDateText(int index) const;

private:
    [[noreturn]] void Fail();
    Connection& connection_;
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

// Work over a whole year or the whole file (archive, restore, refresh of a year, compaction):
// while one lives, the connection keeps its temporary data (statement journals, sorts, the copy
// a VACUUM builds) in files rather than in memory, so the memory stays flat however much data
// the work goes through. Transactions begun inside take the setting; scopes nest, and one begun
// inside a transaction, or on a connection holding temporary tables or triggers (which a change
// would drop), leaves the setting as it is. The page cache stays bounded throughout; work that
// goes through its data in order (a new archive appended to, a compaction) holds it to
// `cacheKibibytes` for the scope.
class SpillToDisk {
public:
    explicit SpillToDisk(Connection& connection, int cacheKibibytes = 0);
    ~SpillToDisk();
    SpillToDisk(const SpillToDisk&) = delete;
    SpillToDisk& operator=(const SpillToDisk&) = delete;

private:
    Connection& connection_;
    int before_ = 0;
    bool changed_ = false;
    QVariant cacheBefore_;
};

// The page cache of work that goes through its data in order (see SpillToDisk).
constexpr int InOrderCacheKibibytes = 2048;

// The one connection of the program. It is never destroyed at exit (Qt's SQL registry may be
// gone by then): every way out of a program closes it first.
Connection& MainConnection();

} // namespace brevola
