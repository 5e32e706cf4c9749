#include "Database.h"

#include "DatabaseWriteFailure.h"
#include "HeldFileVfs.h"
#include "OwnFiles.h"
#include "SchemaText.h"
#include "Startup.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace brevola {

// The number and text are kept beside what(), so callers can read the SQLite or own code and the
// unconverted message.
DatabaseError::DatabaseError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number), text_(text) {}

// Keeps the failure's number and text, and adds where the copy was going and where an earlier copy
// is, so the message can say what survived.
CopyError::CopyError(const DatabaseError& error, QString targetPath, EarlierCopyPlace earlier)
    : DatabaseError(error.Number(), error.Text()), targetPath_(std::move(targetPath)),
      earlier_(std::move(earlier)) {}

// Three cases: no earlier path (the target is said to be kept if it exists), a whole earlier copy
// kept at its path, or an earlier file that is not whole. With `copy` "backup" and no earlier
// path: "the backup <target>, if there is one, is kept as it was."; `capital` upper-cases only the
// first letter.
QString CopyError::EarlierCopyText(const QString& copy, bool capital) const {
    const QString at = QDir::toNativeSeparators(earlier_.path);
    QString text = earlier_.path.isEmpty() ? QStringLiteral("the %1 %2, if there is one, is kept as it was.")
                                                 .arg(copy, QDir::toNativeSeparators(targetPath_))
                   : earlier_.whole
                       ? QStringLiteral("the %1 is kept as %2.").arg(copy, at)
                       : QStringLiteral("there is no whole %1: the file %2 is kept as it was.").arg(copy, at);
    if (capital) {
        text[0] = text[0].toUpper();
    }
    return text;
}

QString DatabaseErrorText(const DatabaseError& error) {
    // The number comes first, then the text on its own line after a CRLF.
    return QStringLiteral("Error number: %1\r\n%2").arg(error.Number()).arg(error.Text());
}

// An invalid QVariant, which binds as SQL NULL.
QVariant Null() { return QVariant(); }

namespace {
const QString StoredDateFormat = QStringLiteral("yyyy-MM-dd");
const QString StoredDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString StoredMinuteFormat = QStringLiteral("yyyy-MM-dd HH:mm");
} // namespace

// An invalid date is stored as NULL, never as an empty text.
QVariant DateValue(const QDate& date) {
    return date.isValid() ? QVariant(date.toString(StoredDateFormat)) : QVariant();
}

QVariant DateTimeValue(const QDateTime& dateTime) {
    return dateTime.isValid() ? QVariant(dateTime.toString(StoredDateTimeFormat)) : QVariant();
}

// Only the first ten characters are parsed, so a text with a time after the date still yields its
// date; anything else unparsable yields an invalid QDate.
QDate StoredDate(const QString& text) {
    return text.isEmpty() ? QDate() : QDate::fromString(text.left(10), StoredDateFormat);
}

// Texts with seconds are tried first, then texts with minutes only; neither gives an invalid
// QDateTime, as does "".
QDateTime StoredDateTime(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    QDateTime dt = QDateTime::fromString(text, StoredDateTimeFormat);
    if (!dt.isValid()) {
        dt = QDateTime::fromString(text, StoredMinuteFormat);
    }
    return dt;
}

// ---- Recordset

struct Recordset::State {
    QSqlQuery query;
    QHash<QString, int> columns; // name as asked -> position
    bool closed = false;         // closed by a write or by Close()
    // Set once the last row has passed, so Next keeps returning false after the read has closed
    // itself instead of throwing ReadClosed.
    bool atEnd = false;
};

// The connection keeps only a weak pointer, so it can close this read on a write or on its own
// Close without owning it.
Recordset::Recordset(Connection& connection, QSqlQuery query) : state_(std::make_shared<State>()) {
    state_->query = std::move(query);
    auto& reads = connection.reads_;
    // Forget the reads that have ended, so the list stays short.
    std::erase_if(reads, [](const std::weak_ptr<State>& read) { return read.expired(); });
    reads.push_back(state_);
}

// Closing on destruction releases the statement before the connection is used for a write.
Recordset::~Recordset() { Close(); }

Recordset::Recordset(Recordset&&) noexcept = default;

// The read this object held is closed first, so it does not stay open on the connection after
// being overwritten.
Recordset& Recordset::operator=(Recordset&& other) noexcept {
    if (this != &other) {
        Close();
        state_ = std::move(other.state_);
    }
    return *this;
}

// finish() releases the statement's result; repeated calls do nothing once `closed` is set.
void Recordset::Close() {
    if (state_ && !state_->closed) {
        state_->query.finish();
        state_->closed = true;
    }
}

// The end is checked before `closed`: a read that ran out returns false, while a read closed by a
// write or by Connection::Close throws ReadClosed. Running past the last row closes the read at
// once.
bool Recordset::Next() {
    if (!state_ || state_->atEnd) {
        return false;
    }
    if (state_->closed) {
        throw DatabaseError(DbErrors::ReadClosed,
                            QStringLiteral("A read was still open when a write began on its connection."));
    }
    if (state_->query.next()) {
        return true;
    }
    state_->atEnd = true;
    Close();
    return false;
}

// Positions are cached under the name as asked, so each name is looked up in the record only once
// per read; an unknown name throws BadValue.
int Recordset::IndexOf(const QString& column) const {
    const auto cached = state_->columns.constFind(column);
    if (cached != state_->columns.cend()) {
        return cached.value();
    }
    const int index = state_->query.record().indexOf(column);
    if (index < 0) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("Unknown column %1").arg(column));
    }
    state_->columns.insert(column, index);
    return index;
}

bool Recordset::IsNull(const QString& column) const { return state_->query.value(IndexOf(column)).isNull(); }

QVariant Recordset::Raw(const QString& column) const { return state_->query.value(IndexOf(column)); }

// NULL reads as "", any other value as its trimmed text.
QString Recordset::Text(int index) const {
    const QVariant v = state_->query.value(index);
    return v.isNull() ? QString() : v.toString().trimmed();
}

// NULL reads as 0.
qint64 Recordset::Int(int index) const {
    const QVariant v = state_->query.value(index);
    return v.isNull() ? 0 : v.toLongLong();
}

QDate Recordset::Date(int index) const { return StoredDate(Text(index)); }

// "YYYY-MM-DD..." becomes "DD-MM-YYYY" by rearranging characters; a text too short, without the
// two dashes, or naming no valid day (month 13, say) gives "".
QString Recordset::DateText(int index) const {
    // Stored dates are "YYYY-MM-DD..."; rearranged directly, checked by QDate only when odd.
    const QString text = Text(index);
    // Non-digit parts convert to 0, which QDate::isValid rejects, so odd texts still end as "".
    if (text.size() >= 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        const int year = QStringView(text).left(4).toInt();
        const int month = QStringView(text).mid(5, 2).toInt();
        const int day = QStringView(text).mid(8, 2).toInt();
        if (QDate::isValid(year, month, day)) {
            QString out;
            out.reserve(10);
            out.append(QStringView(text).mid(8, 2)).append(QLatin1Char('-'));
            out.append(QStringView(text).mid(5, 2)).append(QLatin1Char('-'));
            out.append(QStringView(text).left(4));
            return out;
        }
    }
    return {};
}

QString Recordset::Text(const QString& column) const { return Text(IndexOf(column)); }

qint64 Recordset::Int(const QString& column) const { return Int(IndexOf(column)); }

QDate Recordset::Date(const QString& column) const { return Date(IndexOf(column)); }

QString Recordset::DateText(const QString& column) const { return DateText(IndexOf(column)); }

// Goes through Text, so surrounding blanks are trimmed before parsing.
QDateTime Recordset::DateTime(const QString& column) const { return StoredDateTime(Text(column)); }

// NULL reads as an empty byte array.
QByteArray Recordset::Bytes(const QString& column) const {
    const QVariant v = state_->query.value(IndexOf(column));
    return v.isNull() ? QByteArray() : v.toByteArray();
}

// ---- Connection

Connection::Connection(QString name) : name_(std::move(name)) {}

Connection::~Connection() { Close(); }

void Connection::Fail(const QSqlError& error) const {
    // A failure of the driver that SQLite did not report has no SQLite code: its number is one of
    // our own, never one that could be taken for SQLite's.
    bool ok = false;
    // The native code arrives as text; a missing or non-positive one is replaced by DriverFailure.
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok || number <= 0) {
        number = DbErrors::DriverFailure;
    }
    // The database's own message is preferred; the driver's text serves only when that is empty.
    QString text = error.databaseText();
    if (text.isEmpty()) {
        text = error.text();
    }
    throw DatabaseError(number, text);
}

namespace {

// The 16 bytes, terminating zero included, with which every SQLite 3 file begins.
const QByteArray SqliteHeader("SQLite format 3\0", 16);

// The write-ahead log is checkpointed every 256 pages (about 1 MB) and cut back to 2 MB after
// a checkpoint, so it cannot grow without bound under a steady stream of punches.
constexpr int WalCheckpointPages = 256;
constexpr int WalSizeLimitBytes = 2 * 1024 * 1024;

// Keeps the exit hook from being registered more than once across reopenings.
bool closeAtExitRegistered = false;

void CloseMainConnectionAtExit() {
    MainConnection().Close();
}

} // namespace

// The absolute path is percent-encoded except for '/', so blanks and '?' cannot break the URI:
// "/data/a b.db" with mode "rw" gives "file:/data/a%20b.db?mode=rw".
QString DatabaseUri(const QString& path, const QString& mode) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/")) +
           QStringLiteral("?mode=") + mode;
}

namespace {

// The tables and columns that a schema text makes, read from a database built from it in memory.
DatabaseSchema ReadSchema(const char* sql) {
    // Any failure closes the in-memory database and throws BadValue; "out of memory" stands in for
    // the message when no handle was made.
    sqlite3* db = nullptr;
    DatabaseSchema schema;
    const auto fail = [&db] {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("The built-in schema cannot be read: %1").arg(text));
    };
    // The schema text is run into a fresh in-memory database, so the tables are read as SQLite
    // understands them.
    if (sqlite3_open(":memory:", &db) != SQLITE_OK || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
    }
    sqlite3_stmt* tables = nullptr;
    sqlite3_stmt* columns = nullptr;
    // Tables come in creation order, without SQLite's own; the second statement lists one table's
    // columns.
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                           "ORDER BY rowid",
                           -1, &tables, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &columns, nullptr) != SQLITE_OK) {
        // Only `tables` can exist here; finalizing a null statement does nothing.
        sqlite3_finalize(tables);
        fail();
    }
    const auto text = [](sqlite3_stmt* stmt) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    };
    while (sqlite3_step(tables) == SQLITE_ROW) {
        SchemaTable table{text(tables), {}};
        const QByteArray name = table.name.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the name, so the byte array may go before the step.
        sqlite3_bind_text(columns, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(columns) == SQLITE_ROW) {
            table.columns << text(columns);
        }
        // Reset so the same statement can be bound to the next table.
        sqlite3_reset(columns);
        schema.push_back(std::move(table));
    }
    sqlite3_finalize(columns);
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return schema;
}

// SQLite's own codes are positive; the low byte of an extended code is its primary code.
int PrimaryCode(int number) {
    // The extended code 261 (0x105) gives 5, SQLITE_BUSY; zero and negative numbers give 0, so the
    // program's own numbers never pass for SQLite codes unless positive.
    return number > 0 ? number & 0xff : 0;
}

} // namespace

int SqliteErrorCode(const DatabaseError& error) {
    return PrimaryCode(error.Number());
}

// Both the busy and the locked families count, extended codes included, since only the low byte is
// compared.
bool IsLockedError(const DatabaseError& error) {
    const int code = SqliteErrorCode(error);
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

const DatabaseSchema& MainDatabaseSchema() {
    // Each schema is built once, on first use, and shared afterwards.
    static const DatabaseSchema schema = ReadSchema(MainDatabaseSchemaText());
    return schema;
}

const DatabaseSchema& HistoryDatabaseSchema() {
    static const DatabaseSchema schema = ReadSchema(HistoryDatabaseSchemaText());
    return schema;
}

const DatabaseSchema& ArchiveDatabaseSchema() {
    static const DatabaseSchema schema = ReadSchema(ArchiveDatabaseSchemaText());
    return schema;
}

// Checked in order: a folder, a missing file, an unreadable file, a wrong header, then a file or
// folder that cannot be written; each throws its own code before SQLite touches the file.
void CheckDatabaseFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        throw DatabaseError(DbErrors::FileMissing,
                            QStringLiteral("The database file %1 is a folder, not a file.").arg(path));
    }
    if (!info.exists() || !info.isFile()) {
        throw DatabaseError(DbErrors::FileMissing, QStringLiteral("The database file %1 does not exist.").arg(path));
    }
    QFile file(path);
    QByteArray header;
    if (file.open(QIODevice::ReadOnly)) {
        // Reads at most 16 bytes; an empty or shorter file gives a short header, which differs
        // from SqliteHeader.
        header = file.read(SqliteHeader.size());
        file.close();
    } else {
        throw DatabaseError(DbErrors::ReadOnly,
                            QStringLiteral("The database file %1 cannot be read: %2").arg(path, file.errorString()));
    }
    if (header != SqliteHeader) {
        throw DatabaseError(DbErrors::NotThisSystem,
                            QStringLiteral("The file %1 is not a database of this system (it is empty or of "
                                           "another kind); it was left as it is.")
                                .arg(path));
    }
    // The write-ahead files are made beside the database: the folder must take them. A file or
    // folder of ours whose owner may not write it was made read-only on purpose (even when the
    // user could override that).
    const auto madeReadOnly = [](const QString& file) {
        // True only when the current effective user owns the path and its owner write bit is
        // clear.
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 && st.st_uid == ::geteuid() &&
               (st.st_mode & S_IWUSR) == 0;
    };
    // The folder must be writable too, since the WAL and shared-memory files are created beside
    // the database.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable() || madeReadOnly(info.absoluteFilePath()) ||
        madeReadOnly(info.absolutePath())) {
        throw DatabaseError(DbErrors::ReadOnly,
                            QStringLiteral("The database file %1 or its folder cannot be written; punches and "
                                           "changes could not be saved.")
                                .arg(path));
    }
}

SchemaShortfall MissingFromSchema(Connection& connection, const DatabaseSchema& required,
                                  const QString& schema) {
    SchemaShortfall missing;
    for (const SchemaTable& table : required) {
        QStringList present;
        Recordset rs = connection.Query(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"),
                                        {table.name, schema});
        while (rs.Next()) {
            present << rs.Text(0);
        }
        if (present.isEmpty()) {
            missing.tables << table.name;
            continue;
        }
        for (const QString& column : table.columns) {
            if (!present.contains(column, Qt::CaseInsensitive)) {
                missing.columns << QStringLiteral("the table %1 has no column %2").arg(table.name, column);
            }
        }
    }
    return missing;
}

// A busy or locked failure while reading the schema becomes InUse with advice for the user; other
// failures pass unchanged. Missing tables are reported before missing columns, so at most one of
// the two messages is thrown.
void Connection::CheckSchema(const QString& path, const DatabaseSchema& required) {
    SchemaShortfall missing;
    try {
        missing = MissingFromSchema(*this, required);
    } catch (const DatabaseError& error) {
        if (IsLockedError(error)) {
            throw DatabaseError(DbErrors::InUse,
                                QStringLiteral("The database file %1 is locked by another program, so it cannot be "
                                               "used now. Close that program, or wait until it has finished, and "
                                               "start again.")
                                    .arg(path));
        }
        throw;
    }
    if (!missing.tables.isEmpty()) {
        throw DatabaseError(DbErrors::NotThisSystem,
                            QStringLiteral("The file %1 is not a database of this system: the table(s) %2 "
                                           "are missing.")
                                .arg(path, missing.tables.join(QStringLiteral(", "))));
    }
    if (!missing.columns.isEmpty()) {
        throw DatabaseError(
            DbErrors::NotThisSystem,
            QStringLiteral("The file %1 is not a database of this system: %2. It was left as it "
                           "is.")
                .arg(path, missing.columns.join(QStringLiteral(", "))));
    }
}

// Any earlier database is closed first. On a failed open the registered name is removed again, so
// a later open can add it anew, and Fail throws; path_ is set only after success.
void Connection::OpenUri(const QString& uri, const QString& path) {
    Close();
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    // Only the main connection is closed at exit.
    if (this == &MainConnection() && !closeAtExitRegistered) {
        // Registered after Qt's SQL registry exists, so it runs before that registry goes.
        closeAtExitRegistered = true;
        std::atexit(CloseMainConnectionAtExit);
    }
    db_.setDatabaseName(uri);
    // Without this option the driver would take the "file:...?mode=" name as a plain file name.
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db_.open()) {
        const QSqlError error = db_.lastError();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        Fail(error);
    }
    path_ = path;
}

void Connection::Open(const QString& path, Durability durability, const DatabaseSchema& required) {
    Close();
    CheckDatabaseFile(path);
    const QFileInfo info(path);
    // With mode "rw" SQLite opens only an existing file and never creates one.
    OpenUri(DatabaseUri(info.absoluteFilePath(), QStringLiteral("rw")), info.absoluteFilePath());
    try {
        // The busy wait is set before the first read, so a file briefly locked by another program
        // is waited for before CheckSchema reports InUse.
        SetBusyWait(BusyWaitMs);
        // Read before anything is written: a file that lacks a table or column stays untouched.
        CheckSchema(path, required);
        Scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        // Full waits for every commit to reach the disk; NORMAL syncs less often in WAL mode.
        Execute(durability == Durability::Full ? QStringLiteral("PRAGMA synchronous=FULL")
                                               : QStringLiteral("PRAGMA synchronous=NORMAL"));
        Scalar(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(WalCheckpointPages));
        Scalar(QStringLiteral("PRAGMA journal_size_limit=%1").arg(WalSizeLimitBytes));
        // A negative cache_size counts kibibytes: 65536 KiB, about 64 MiB.
        Execute(QStringLiteral("PRAGMA cache_size=-65536"));
        Execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    } catch (...) {
        Close();
        throw;
    }
}

void Connection::OpenCopy(const NewCopy& copy, const DatabaseSchema& required) {
    // A file copied from one in WAL mode (without its WAL) is as it was in rollback mode: marked
    // so, or SQLite would look for a WAL beside a file that has no name of its own to SQLite.
    const int fd = copy.Part().Descriptor();
    char versions[2] = {};
    // Bytes 18 and 19 of the header are the write and read versions; both 2 marks WAL, and both
    // are rewritten as 1, rollback mode.
    if (::pread(fd, versions, sizeof versions, 18) == 2 && versions[0] == 2 && versions[1] == 2) {
        const char rollback[2] = {1, 1};
        if (::pwrite(fd, rollback, sizeof rollback, 18) != 2) {
            throw DatabaseError(DbErrors::FileMissing, CannotWriteText(copy.TargetPath(), errno));
        }
    }
    OpenUri(HeldFileUri(copy.Part()), copy.TargetPath());
    try {
        SetBusyWait(BusyWaitMs);
        CheckSchema(copy.TargetPath(), required);
        // Its journal in memory: no file beside the copy, and still a rollback of its own.
        if (Scalar(QStringLiteral("PRAGMA journal_mode=MEMORY")).toString() != QStringLiteral("memory")) {
            throw DatabaseError(
                SQLITE_CANTOPEN,
                CannotWriteText(copy.TargetPath(), 0, QStringLiteral("its journal cannot be kept")));
        }
        Execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        Execute(QStringLiteral("PRAGMA cache_size=-65536"));
        Execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    } catch (...) {
        Close();
        throw;
    }
}

// Open reads have their queries dropped, not finished, so no query still uses the database when
// its name is removed; queued commit callbacks are discarded and the depth goes back to 0.
void Connection::Close() {
    // Result sets still open let go of the connection first.
    for (const auto& weak : reads_) {
        if (const auto read = weak.lock()) {
            read->query = QSqlQuery();
            read->closed = true;
        }
    }
    reads_.clear();
    pending_.clear();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    path_.clear();
    depth_ = 0;
}

// Every read still open is finished and marked closed, so its next Next throws ReadClosed; expired
// ones are simply dropped with the list.
void Connection::FinishReads() {
    for (const auto& weak : reads_) {
        if (const auto read = weak.lock(); read && !read->closed) {
            read->query.finish();
            read->closed = true;
        }
    }
    reads_.clear();
}

// Inside a transaction reads are left alone: those opened before it were finished when it began.
void Connection::BeforeWrite() {
    if (depth_ == 0) {
        FinishReads();
    }
}

// Outside any transaction the change runs at once; inside, it waits with the current depth so a
// rollback can drop it.
void Connection::AfterCommit(std::function<void()> change) {
    if (depth_ == 0) {
        change();
        return;
    }
    pending_.push_back({depth_, std::move(change)});
}

// The list is swapped out first, so callbacks that queue new changes do not disturb this loop.
// Every callback runs even when an earlier one threw; only the first exception is rethrown, after
// all have run.
void Connection::RunCommitted() {
    std::vector<Pending> committed;
    committed.swap(pending_);
    std::exception_ptr first;
    for (Pending& pending : committed) {
        try {
            pending.change();
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            }
        }
    }
    if (first) {
        std::rethrow_exception(first);
    }
}

bool Connection::IsOpen() const { return db_.isValid() && db_.isOpen(); }

// Applied to the raw handle, so every statement on it waits up to this long for a lock; Handle
// throws NotOpen on a closed connection.
void Connection::SetBusyWait(int milliseconds) {
    sqlite3_busy_timeout(Handle(), milliseconds);
    busyWaitMs_ = milliseconds;
}

// Parameters bind by position in order, the first to the first '?'; a failed prepare or exec
// throws through Fail. Forward-only spares the driver from caching rows.
QSqlQuery Connection::Prepare(const QString& sql, const Params& params) {
    if (!IsOpen()) {
        throw DatabaseError(DbErrors::NotOpen, QStringLiteral("The database connection is not open."));
    }
    QSqlQuery query(db_);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        Fail(query.lastError());
    }
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        query.bindValue(i, params[static_cast<std::size_t>(i)]);
    }
    if (!query.exec()) {
        Fail(query.lastError());
    }
    return query;
}

// A closed connection skips BeforeWrite, and Prepare then throws NotOpen. The count is the rows
// the statement changed.
int Connection::Execute(const QString& sql, const Params& params) {
    if (IsOpen()) {
        BeforeWrite();
    }
    QSqlQuery query = Prepare(sql, params);
    return query.numRowsAffected();
}

// A read finishes no other read, so several Recordsets may be open at once.
Recordset Connection::Query(const QString& sql, const Params& params) {
    return Recordset(*this, Prepare(sql, params));
}

// The first column of the first row; no row gives an invalid QVariant.
QVariant Connection::Scalar(const QString& sql, const Params& params) {
    QSqlQuery query = Prepare(sql, params);
    if (!query.next()) {
        return {};
    }
    return query.value(0);
}

// The rowid of this connection's last insert.
qint64 Connection::LastInsertId() { return Scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong(); }

// The driver hands the handle back as a QVariant holding a sqlite3 pointer; a closed connection or
// null handle throws NotOpen.
sqlite3* Connection::Handle() {
    const QVariant handle = IsOpen() ? db_.driver()->handle() : QVariant();
    sqlite3* raw = handle.isValid() ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
    if (!raw) {
        throw DatabaseError(DbErrors::NotOpen, QStringLiteral("The database connection is not open."));
    }
    return raw;
}

// SQLITE_FULL maps to ENOSPC, and I/O failures other than reads to the system error SQLite saw (0
// without a handle); read failures and other codes give no error number.
std::optional<int> WriteFailureErrno(sqlite3* handle, int code) {
    const int primary = PrimaryCode(code);
    if (primary == SQLITE_FULL) {
        return ENOSPC;
    }
    if (primary != SQLITE_IOERR || code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ) {
        return std::nullopt;
    }
    return handle ? sqlite3_system_errno(handle) : 0;
}

// The target is opened read-write through the held part file. A step of -1 copies all pages at
// once; a busy or locked source is retried every 50 ms until the backup finishes or fails, and
// SQLITE_DONE counts as success.
void Connection::CopyInto(const NewCopy& copy, const QString& shownPath) {
    sqlite3* source = Handle();
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(HeldFileUri(copy.Part()).toUtf8().constData(), &target,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    // No journal file beside the copy: a copy that fails is discarded whole.
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(target, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (backup) {
            do {
                rc = sqlite3_backup_step(backup, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                    sqlite3_sleep(50);
                }
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    // The message and system error are read before the target handle is closed, since both come
    // from it.
    const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
    const int systemError = WriteFailureErrno(target, rc).value_or(0);
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        throw DatabaseError(rc, CannotWriteText(shownPath, systemError, message));
    }
}

// The copy is judged whole against the main schema before it replaces the target.
void Connection::BackupTo(const QString& targetPath) {
    MakeCopy(BackupPartPath(targetPath), targetPath, WholeDatabaseCheck(MainDatabaseSchema()),
             [this, &targetPath](const NewCopy& copy) { CopyInto(copy, targetPath); });
}

// Begin, write, Replace and placed run in that order, then Finish. A DatabaseError at any step
// undoes the copy and is thrown again as a CopyError naming the target and where an earlier copy
// stands.
void MakeCopy(const QString& partPath, const QString& targetPath,
              const std::function<bool(const HeldFile&)>& isWhole,
              const std::function<void(const NewCopy&)>& write, const std::function<void()>& placed) {
    NewCopy copy(partPath, targetPath, isWhole);
    const auto fail = [&copy, &targetPath](const DatabaseError& error) {
        copy.Undo();
        throw CopyError(error, targetPath, copy.EarlierCopyAt());
    };
    // What keeps the copy from being made is named itself, so the user can find it.
    const auto inTheWay = [&copy](int error) {
        return DatabaseError(DbErrors::FileMissing, CannotWriteOwnFileText(copy.FailedPath(), error));
    };
    if (const int error = copy.Begin(); error != 0) {
        fail(inTheWay(error));
    }
    try {
        write(copy);
    } catch (const DatabaseError& error) {
        fail(error);
    }
    if (const int error = copy.Replace(); error != 0) {
        fail(inTheWay(error));
    }
    if (placed) {
        try {
            placed();
        } catch (const DatabaseError& error) {
            fail(error);
        }
    }
    copy.Finish();
}

// ---- Whole copies

namespace {

// Four bytes, most significant first: 00 00 10 00 gives 4096.
quint32 BigEndian32(const unsigned char* at) {
    return quint32(at[0]) << 24 | quint32(at[1]) << 16 | quint32(at[2]) << 8 | quint32(at[3]);
}

// The held file as HoldsWholeDatabase has it, holding none of the tables `absent`, and whose
// company days are all of `year` (of any year when it is 0): their first and last day, found
// through the days' index (an archive holds the days of its year, every one of them).
bool HoldsWholeDatabaseOf(const HeldFile& held, const DatabaseSchema& required, const QStringList& absent = {},
                          int year = 0) {
    // The file must be a regular file starting with the SQLite header; each later check can only
    // turn `whole` false.
    const int fd = held.Descriptor();
    struct stat st {};
    unsigned char header[100];
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, SqliteHeader.constData(), static_cast<size_t>(SqliteHeader.size())) != 0) {
        return false;
    }
    // The page size stands big-endian at bytes 16 and 17, where the value 1 means 65536.
    const quint32 pageSize =
        header[16] == 0 && header[17] == 1 ? 65536u : quint32(header[16]) << 8 | header[17];
    // A page size is a power of two from 512 to 65536; anything else is no SQLite file.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        return false;
    }
    // The page count in the header holds when its version stamp matches the change counter, as in
    // every file SQLite writes: a header without it is no copy of the program's, and a file of
    // another size was cut short, or grown by another hand.
    if (BigEndian32(header + 92) != BigEndian32(header + 24) ||
        static_cast<qint64>(BigEndian32(header + 28)) * pageSize != st.st_size) {
        return false;
    }
    sqlite3* db = nullptr;
    // Opened read-only, so the check itself never changes the file it judges.
    bool whole = sqlite3_open_v2(ReadOnlyHeldFileUri(held).toUtf8().constData(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    sqlite3_stmt* columns = nullptr;
    whole = whole && sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &columns, nullptr) ==
                         SQLITE_OK;
    // Each required table must list its columns, and every required column must be among them; the
    // loop stops at the first failure.
    for (auto table = required.begin(); whole && table != required.end(); ++table) {
        const QByteArray name = table->name.toUtf8();
        sqlite3_bind_text(columns, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        QStringList present;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
            present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)));
        }
        sqlite3_reset(columns);
        // A step that failed, or a table with no columns listed, makes the file not whole.
        whole = rc == SQLITE_DONE && !present.isEmpty();
        for (const QString& column : table->columns) {
            whole = whole && present.contains(column, Qt::CaseInsensitive);
        }
    }
    sqlite3_finalize(columns);
    // Looked up in the schema read already, without a statement.
    for (auto table = absent.begin(); whole && table != absent.end(); ++table) {
        // Finding any of the tables `absent` makes the file not whole.
        whole = sqlite3_table_column_metadata(db, "main", table->toUtf8().constData(), nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr) != SQLITE_OK;
    }
    // For year Y, no day may lie before Y-01-01 nor on or after (Y+1)-01-01; the bound texts
    // outlive the step, so SQLITE_STATIC is enough.
    if (whole && year > 0) {
        sqlite3_stmt* days = nullptr;
        const QByteArray first = DateValue(QDate(year, 1, 1)).toByteArray();
        const QByteArray next = DateValue(QDate(year + 1, 1, 1)).toByteArray();
        whole = sqlite3_prepare_v2(db,
                                   "SELECT NOT EXISTS (SELECT 1 FROM CalendarHoliday WHERE CalendarHolidayDate < ?) "
                                   "AND NOT EXISTS (SELECT 1 FROM CalendarHoliday WHERE CalendarHolidayDate >= ?)",
                                   -1, &days, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(days, 1, first.constData(), static_cast<int>(first.size()), SQLITE_STATIC) ==
                    SQLITE_OK &&
                sqlite3_bind_text(days, 2, next.constData(), static_cast<int>(next.size()), SQLITE_STATIC) ==
                    SQLITE_OK &&
                sqlite3_step(days) == SQLITE_ROW && sqlite3_column_int(days, 0) == 1;
        sqlite3_finalize(days);
    }
    sqlite3_close(db);
    return whole;
}

// The tables that only the main database has: an archive has none of them.
const QStringList& MainDatabaseOnlyTables() {
    // Computed once: the main schema's tables whose names, compared case-insensitively, the
    // archive schema lacks.
    static const QStringList tables = [] {
        QStringList names;
        const DatabaseSchema& archive = ArchiveDatabaseSchema();
        for (const SchemaTable& table : MainDatabaseSchema()) {
            if (std::none_of(archive.begin(), archive.end(), [&](const SchemaTable& kept) {
                    return kept.name.compare(table.name, Qt::CaseInsensitive) == 0;
                })) {
                names << table.name;
            }
        }
        return names;
    }();
    return tables;
}

} // namespace

bool HoldsWholeDatabase(const HeldFile& held, const DatabaseSchema& required) {
    return HoldsWholeDatabaseOf(held, required);
}

std::function<bool(const HeldFile&)> WholeDatabaseCheck(const DatabaseSchema& required) {
    // The schema is captured by value, so the check does not depend on the caller's schema staying
    // alive.
    return [required](const HeldFile& held) { return HoldsWholeDatabase(held, required); };
}

std::function<bool(const HeldFile&)> WholeArchiveCheck(const QString& archivePath) {
    // The year is the four digits of a name matching the yearly pattern; any other name gives 0,
    // and no calendar days are checked.
    static const QRegularExpression yearly(QStringLiteral("^ZelkoTA_History([0-9]{4})\\.mdb$"));
    const QRegularExpressionMatch match = yearly.match(QFileInfo(archivePath).fileName());
    const int year = match.hasMatch() ? match.captured(1).toInt() : 0;
    return [year](const HeldFile& held) {
        return HoldsWholeDatabaseOf(held, ArchiveDatabaseSchema(), MainDatabaseOnlyTables(), year);
    };
}

// ---- Statement

Statement::Statement(Connection& connection, const QString& sql)
    : connection_(connection), db_(connection.Handle()) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr) != SQLITE_OK) {
        Fail();
    }
}

// Finalizing a statement that was never prepared does nothing.
Statement::~Statement() { sqlite3_finalize(stmt_); }

// The code and message are those of the last failure on this connection's handle.
void Statement::Fail() {
    throw DatabaseError(sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, since the UTF-8 array ends with this call.
Statement& Statement::Bind(int position, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (sqlite3_bind_text(stmt_, position, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        Fail();
    }
    return *this;
}

Statement& Statement::Bind(int position, qint64 value) {
    if (sqlite3_bind_int64(stmt_, position, value) != SQLITE_OK) {
        Fail();
    }
    return *this;
}

// An invalid date binds NULL; a valid one binds exactly ten characters "YYYY-MM-DD", the buffer's
// eleventh holding snprintf's terminator.
Statement& Statement::Bind(int position, const QDate& date) {
    if (!date.isValid()) {
        return BindNull(position);
    }
    char text[11];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    if (sqlite3_bind_text(stmt_, position, text, 10, SQLITE_TRANSIENT) != SQLITE_OK) {
        Fail();
    }
    return *this;
}

Statement& Statement::BindNull(int position) {
    if (sqlite3_bind_null(stmt_, position) != SQLITE_OK) {
        Fail();
    }
    return *this;
}

// BeforeWrite finishes the connection's open reads at depth 0. The statement is reset at once, so
// it can be bound and run again, and a returned row counts as success.
void Statement::Run() {
    connection_.BeforeWrite();
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        Fail();
    }
}

// A row leaves the statement on it for the Column calls; the end or a failure resets it, and a
// failure then throws.
bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) {
        Fail();
    }
    return false;
}

// A linear, case-insensitive search of the result column names; an unknown name throws BadValue.
int Statement::ColumnIndex(const QString& name) const {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(stmt_, i)), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    throw DatabaseError(DbErrors::BadValue, QStringLiteral("Unknown column %1").arg(name));
}

// NULL reads as "", any other value as its trimmed UTF-8 text.
QString Statement::ColumnText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (!text) {
        return {};
    }
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, index)).trimmed();
}

namespace {

// The short texts made last on this thread, found by a hash of their stored bytes; a text that
// meets another in its slot replaces it.
class SharedTexts {
public:
    // Texts of up to 15 bytes fit a slot; longer ones are never shared.
    static constexpr int LongestText = 15;

    QString Text(const char* bytes, int size) {
        // A 32-bit FNV-1a hash of the bytes.
        std::uint32_t hash = 2166136261u;
        for (int i = 0; i < size; ++i) {
            hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
        }
        // 1024 slots and one text per slot: a newcomer with the same slot replaces the old one.
        Slot& slot = table_[hash % table_.size()];
        // The stored bytes are compared, not only the hash, so two texts sharing a slot never
        // return each other.
        if (slot.size != size || std::memcmp(slot.bytes, bytes, static_cast<std::size_t>(size)) != 0) {
            slot.size = size;
            std::memcpy(slot.bytes, bytes, static_cast<std::size_t>(size));
            slot.text = QString::fromUtf8(bytes, size);
        }
        return slot.text;
    }

private:
    struct Slot {
        int size = 0;
        char bytes[LongestText]{};
        QString text;
    };
    std::array<Slot, 1024> table_;
};

} // namespace

// NULL and empty give "". Texts longer than 15 bytes, or starting or ending with a blank, control
// or non-ASCII byte, take the trimming path of ColumnText, so shared texts equal what ColumnText
// would give.
QString Statement::ColumnSharedText(int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    const int size = sqlite3_column_bytes(stmt_, index);
    if (!text || size == 0) {
        return {};
    }
    // Only short texts that need no trimming are shared.
    const auto plain = [](char c) { return c > ' ' && c < 0x7f; };
    if (size > SharedTexts::LongestText || !plain(text[0]) || !plain(text[size - 1])) {
        return ColumnText(index);
    }
    // One table per thread, so no lock is needed.
    thread_local SharedTexts shared;
    return shared.Text(text, size);
}

// SQLite converts the value to an integer; NULL gives 0.
qint64 Statement::ColumnInt(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

// Texts shorter than ten bytes, without dashes at positions 4 and 7, with a non-digit in a number,
// or naming no valid day give "".
QString Statement::ColumnDateText(int index) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (!text || sqlite3_column_bytes(stmt_, index) < 10 || text[4] != '-' || text[7] != '-') {
        return {};
    }
    const auto digits = [text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return -1;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = digits(0, 4);
    const int month = digits(5, 2);
    const int day = digits(8, 2);
    if (!QDate::isValid(year, month, day)) {
        return {};
    }
    // Each date's text is made once per thread and shared: loads read the same days again and again.
    thread_local std::unordered_map<int, QString> made;
    // Months below 16 and days below 32 keep the keys apart: year 1, month 2, day 3 gives (16 + 2)
    // * 32 + 3 = 579.
    auto& text10 = made[(year * 16 + month) * 32 + day];
    if (text10.isEmpty()) {
        // The characters are rearranged into "DD-MM-YYYY".
        const char out[10] = {text[8], text[9], '-',     text[5], text[6],
                              '-',     text[0], text[1], text[2], text[3]};
        text10 = QString::fromLatin1(out, 10);
    }
    return text10;
}

// ---- Transaction

Transaction::Transaction(Connection& connection) : connection_(connection), level_(connection.depth_) {
    if (level_ == 0) {
        connection_.FinishReads();
        connection_.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        connection_.Execute(QStringLiteral("SAVEPOINT sp%1").arg(level_));
    }
    ++connection_.depth_;
}

// Without a Commit, the waiting changes deeper than this level are dropped and its work is rolled
// back; ROLLBACK TO keeps the savepoint open, so RELEASE follows to remove it.
Transaction::~Transaction() {
    if (done_ || !connection_.IsOpen()) {
        return;
    }
    try {
        --connection_.depth_;
        // The changes waiting for this transaction (or savepoint) never happen.
        std::erase_if(connection_.pending_,
                      [this](const Connection::Pending& pending) { return pending.depth > level_; });
        if (level_ == 0) {
            connection_.Execute(QStringLiteral("ROLLBACK"));
        } else {
            connection_.Execute(QStringLiteral("ROLLBACK TO sp%1").arg(level_));
            connection_.Execute(QStringLiteral("RELEASE sp%1").arg(level_));
        }
    } catch (...) {
        // Nothing more can be done here; the connection reports the next failure.
    }
}

// A second Commit does nothing. A COMMIT or RELEASE that throws leaves done_ false, so the
// destructor still rolls back.
void Transaction::Commit() {
    if (done_) {
        return;
    }
    if (level_ == 0) {
        connection_.Execute(QStringLiteral("COMMIT"));
    } else {
        connection_.Execute(QStringLiteral("RELEASE sp%1").arg(level_));
    }
    done_ = true;
    --connection_.depth_;
    if (level_ == 0) {
        // Only the outermost commit runs the waiting changes.
        connection_.RunCommitted();
    } else {
        // The savepoint's changes now wait for the enclosing transaction.
        for (Connection::Pending& pending : connection_.pending_) {
            // A change queued at depth 2 inside sp1 moves to depth 1, so a rollback of the outer
            // transaction still drops it.
            pending.depth = std::min(pending.depth, level_);
        }
    }
}

// ---- SpillToDisk

namespace {
// The temp_store value that keeps temporary data in files.
constexpr int TempStoreFile = 1;
} // namespace

// A positive size enlarges the cache for this object's lifetime, keeping the old value to restore;
// temp_store is switched only when open, outside a transaction, and with no temporary tables or
// triggers.
SpillToDisk::SpillToDisk(Connection& connection, int cacheKibibytes) : connection_(connection) {
    if (cacheKibibytes > 0 && connection_.IsOpen()) {
        cacheBefore_ = connection_.Scalar(QStringLiteral("PRAGMA cache_size"));
        connection_.Scalar(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKibibytes));
    }
    // A transaction decides where its journals go when it begins; a change of the setting would
    // drop the connection's temporary tables and triggers.
    if (!connection_.IsOpen() || connection_.TransactionDepth() > 0 ||
        connection_.Scalar(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master")).toInt() > 0) {
        return;
    }
    before_ = connection_.Scalar(QStringLiteral("PRAGMA temp_store")).toInt();
    if (before_ != TempStoreFile) {
        connection_.Scalar(QStringLiteral("PRAGMA temp_store=%1").arg(TempStoreFile));
        changed_ = true;
    }
}

SpillToDisk::~SpillToDisk() {
    if (!connection_.IsOpen()) {
        return;
    }
    try {
        if (cacheBefore_.isValid()) {
            // The old value is restored as read, a page count or a negative kibibyte size.
            connection_.Scalar(QStringLiteral("PRAGMA cache_size=%1").arg(cacheBefore_.toLongLong()));
        }
        // Inside a transaction the setting stays changed, for the same reason as in the
        // constructor.
        if (changed_ && connection_.TransactionDepth() == 0) {
            connection_.Scalar(QStringLiteral("PRAGMA temp_store=%1").arg(before_));
        }
    } catch (const DatabaseError&) {
        // Only slower: the connection goes on with a smaller cache or its temporary data in files.
    }
}

Connection& MainConnection() {
    // Never destroyed: a destructor running after Qt's SQL registry is gone would crash.
    static Connection* const connection = new Connection();
    return *connection;
}

} // namespace brevola
