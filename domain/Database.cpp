#include "Database.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <cstdio>
#include <sqlite3.h>

namespace brevola {

DatabaseError::DatabaseError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number), text_(text) {}

QVariant Null() { return QVariant(); }

QVariant DateValue(const QDate& date) {
    return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant();
}

QVariant DateTimeValue(const QDateTime& dateTime) {
    return dateTime.isValid() ? QVariant(dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
}

// ---- Recordset

Recordset::Recordset(QSqlQuery query) : query_(std::move(query)) {}

bool Recordset::Next() { return query_.next(); }

int Recordset::IndexOf(const QString& column) const {
    const int index = query_.record().indexOf(column);
    if (index < 0) {
        throw DatabaseError(DbErrors::BadValue, QStringLiteral("Unknown column %1").arg(column));
    }
    return index;
}

bool Recordset::IsNull(const QString& column) const { return query_.value(IndexOf(column)).isNull(); }

QVariant Recordset::Raw(const QString& column) const { return query_.value(IndexOf(column)); }

QString Recordset::Text(int index) const {
    const QVariant v = query_.value(index);
    return v.isNull() ? QString() : v.toString().trimmed();
}

qint64 Recordset::Int(int index) const {
    const QVariant v = query_.value(index);
    return v.isNull() ? 0 : v.toLongLong();
}

QString Recordset::Text(const QString& column) const { return Text(IndexOf(column)); }

qint64 Recordset::Int(const QString& column) const { return Int(IndexOf(column)); }

double Recordset::Real(const QString& column) const {
    const QVariant v = query_.value(IndexOf(column));
    return v.isNull() ? 0.0 : v.toDouble();
}

QDate Recordset::Date(const QString& column) const {
    const QString text = Text(column);
    if (text.isEmpty()) {
        return {};
    }
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

QString Recordset::DateText(const QString& column) const {
    const QDate date = Date(column);
    return date.isValid() ? date.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QDateTime Recordset::DateTime(const QString& column) const {
    const QString text = Text(column);
    if (text.isEmpty()) {
        return {};
    }
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    }
    return dt;
}

QByteArray Recordset::Bytes(const QString& column) const {
    const QVariant v = query_.value(IndexOf(column));
    return v.isNull() ? QByteArray() : v.toByteArray();
}

// ---- Connection

Connection::Connection(QString name) : name_(std::move(name)) {}

Connection::~Connection() { Close(); }

void Connection::Fail(const QSqlError& error) const {
    bool ok = false;
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok) {
        number = static_cast<int>(error.type());
    }
    QString text = error.databaseText();
    if (text.isEmpty()) {
        text = error.text();
    }
    throw DatabaseError(number, text);
}

void Connection::Open(const QString& path) {
    Close();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        throw DatabaseError(DbErrors::FileMissing, QStringLiteral("The database file %1 does not exist.").arg(path));
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db_.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(info.absoluteFilePath()));
    db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db_.open()) {
        const QSqlError error = db_.lastError();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        Fail(error);
    }
    path_ = info.absoluteFilePath();
    try {
        // A file that is not a database fails here, not later.
        Scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        Execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        Execute(QStringLiteral("PRAGMA cache_size=-65536"));
        Execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
    } catch (...) {
        Close();
        throw;
    }
}

void Connection::Close() {
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    path_.clear();
    depth_ = 0;
}

bool Connection::IsOpen() const { return db_.isValid() && db_.isOpen(); }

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

int Connection::Execute(const QString& sql, const Params& params) {
    QSqlQuery query = Prepare(sql, params);
    return query.numRowsAffected();
}

Recordset Connection::Query(const QString& sql, const Params& params) { return Recordset(Prepare(sql, params)); }

QVariant Connection::Scalar(const QString& sql, const Params& params) {
    QSqlQuery query = Prepare(sql, params);
    if (!query.next()) {
        return {};
    }
    return query.value(0);
}

qint64 Connection::LastInsertId() { return Scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong(); }

sqlite3* Connection::Handle() {
    const QVariant handle = IsOpen() ? db_.driver()->handle() : QVariant();
    sqlite3* raw = handle.isValid() ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
    if (!raw) {
        throw DatabaseError(DbErrors::NotOpen, QStringLiteral("The database connection is not open."));
    }
    return raw;
}

void Connection::BackupTo(const QString& targetPath) {
    sqlite3* source = Handle();
    const QString tempPath = targetPath + QStringLiteral(".part");
    QFile::remove(tempPath);
    sqlite3* target = nullptr;
    int rc = sqlite3_open_v2(tempPath.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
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
    const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        QFile::remove(tempPath);
        throw DatabaseError(rc, message);
    }
    // The finished copy replaces the old one in one step.
    if (::rename(tempPath.toLocal8Bit().constData(), targetPath.toLocal8Bit().constData()) != 0) {
        QFile::remove(tempPath);
        throw DatabaseError(DbErrors::FileMissing, QStringLiteral("Cannot write %1.").arg(targetPath));
    }
}

// ---- Statement

Statement::Statement(Connection& connection, const QString& sql) : db_(connection.Handle()) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr) != SQLITE_OK) {
        Fail();
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Fail() {
    throw DatabaseError(sqlite3_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)));
}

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

void Statement::Run() {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        Fail();
    }
}

// ---- Transaction

Transaction::Transaction(Connection& connection) : connection_(connection), level_(connection.depth_) {
    if (level_ == 0) {
        connection_.Execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        connection_.Execute(QStringLiteral("SAVEPOINT sp%1").arg(level_));
    }
    ++connection_.depth_;
}

Transaction::~Transaction() {
    if (done_ || !connection_.IsOpen()) {
        return;
    }
    try {
        --connection_.depth_;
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
}

Connection& MainConnection() {
    static Connection connection;
    return connection;
}

} // namespace brevola
