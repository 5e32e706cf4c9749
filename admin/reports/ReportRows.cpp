#include "ReportRows.h"

#include "ReportError.h"

#include <QVariant>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace brevola {

ReportRowCursor::ReportRowCursor(Connection& connection, const QString& sql, const Params& params) {
    sqlite3* db = nullptr;
    try {
        db = connection.Handle();
    } catch (const DatabaseError& error) {
        throw ReportError(ReportErrors::QueryFailed, error.Text());
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        Fail(db);
    }
    if (sqlite3_bind_parameter_count(stmt_) != static_cast<int>(params.size())) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw ReportError(ReportErrors::QueryFailed,
                          QStringLiteral("The report's query expects other values than it was given."));
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        Bind(static_cast<int>(i) + 1, params[i]);
    }
    for (int i = 0; i < sqlite3_column_count(stmt_); ++i) {
        columns_ << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    }
}

ReportRowCursor::~ReportRowCursor() {
    sqlite3_finalize(stmt_);
}

void ReportRowCursor::Restart() {
    ++steps_; // it stands on no row
    sqlite3_reset(stmt_);
}

bool ReportRowCursor::Step() {
    ++steps_;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt_);
        return false;
    }
    Fail(sqlite3_db_handle(stmt_));
}

void ReportRowCursor::Read(ReportRow& row, const std::vector<int>& columns) const {
    row.values.resize(static_cast<std::size_t>(columns_.size()));
    for (int column : columns) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int bytes = sqlite3_column_bytes(stmt_, column);
        row.values[static_cast<std::size_t>(column)] =
            text ? TextOf(QByteArrayView(text, bytes)).trimmed() : QString();
    }
}

namespace {

// True when none of eight bytes is a control character, DEL or a byte of a character beyond ASCII:
// the high bit of a byte below a space (a borrow comes only from a byte below one), or of one above
// "~" (its own, or set by adding 1).
bool PrintableAscii(quint64 word) {
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const quint64 below = (word - ones * ' ') & ~word & highs;
    const quint64 above = ((word + ones * ('\x7f' - '~')) | word) & highs;
    return (below | above) == 0;
}

// True when every byte is a printable ASCII character: eight at a time, as a report reads a text of
// every row. A text shorter than eight is read with printable bytes after it, a longer one's last
// eight read whole.
bool AllPrintableAscii(QByteArrayView bytes) {
    const char* at = bytes.data();
    const qsizetype size = bytes.size();
    quint64 word = 0x7878787878787878ULL; // "xxxxxxxx"
    if (size < 8) {
        for (qsizetype i = 0; i < size; ++i) {
            word = word << 8 | static_cast<unsigned char>(at[i]);
        }
        return PrintableAscii(word);
    }
    for (qsizetype from = 0; from < size - 8; from += 8) {
        std::memcpy(&word, at + from, 8);
        if (!PrintableAscii(word)) {
            return false;
        }
    }
    std::memcpy(&word, at + size - 8, 8);
    return PrintableAscii(word);
}

bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r';
}
// The line and paragraph separators are no control characters, but are drawn as none: a space too.
bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == u'\u2028' || c == u'\u2029';
}

// The text with each line break as "\n" (CR LF as one) and each other control character as a space;
// itself where it holds none.
QString Shown(QString text) {
    const auto special = [](QChar c) { return IsControl(c.unicode()) || IsLineBreak(c.unicode()); };
    if (std::none_of(text.cbegin(), text.cend(), special)) {
        return text;
    }
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            continue; // CR LF is one break: its LF stands for it
        }
        shown += IsLineBreak(c) ? QLatin1Char('\n') : IsControl(c) ? QLatin1Char(' ') : QChar(c);
    }
    return shown;
}

} // namespace

QString ReportRowCursor::TextOf(QByteArrayView stored) {
    QString text = QString::fromUtf8(stored);
    // Most texts are all printable ASCII: told from their bytes without looking at the text.
    if (AllPrintableAscii(stored)) {
        return text;
    }
    return Shown(std::move(text));
}

QString ReportRowCursor::OneLine(const QString& text) {
    QString shown = Shown(text);
    if (!shown.contains(QLatin1Char('\n'))) {
        return shown;
    }
    // Its lines, each trimmed, one space between them; an empty line is no more than a break.
    QStringList lines;
    for (const QStringView line : QStringView(shown).split(QLatin1Char('\n'))) {
        if (const QStringView trimmed = line.trimmed(); !trimmed.isEmpty()) {
            lines << trimmed.toString();
        }
    }
    return lines.join(QLatin1Char(' '));
}

QByteArrayView ReportRowCursor::Bytes(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(stmt_, column)) : QByteArrayView();
}

qsizetype ReportRowCursor::LengthAtMost(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(stmt_, column);
        qsizetype digits = value < 0 ? 2 : 1;
        for (sqlite3_uint64 rest = value < 0 ? 0 - static_cast<sqlite3_uint64>(value)
                                             : static_cast<sqlite3_uint64>(value);
             rest >= 10; rest /= 10) {
            ++digits;
        }
        return digits;
    }
    case SQLITE_TEXT:
        return sqlite3_column_bytes(stmt_, column);
    default:
        return -1;
    }
}

bool ReportRowCursor::StoredHoldsLineBreak(int column) const {
    const QByteArrayView stored = Bytes(column);
    return std::any_of(stored.begin(), stored.end(), [](char c) { return c == '\n' || c == '\r'; });
}

QByteArrayView ReportRowCursor::Trimmed(int column) const {
    const QByteArrayView stored = Bytes(column);
    // A blank or a control character: TextOf shows each as a space or a line break, which the
    // trimming of its text takes off at either end.
    const auto space = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; };
    qsizetype begin = 0;
    qsizetype end = stored.size();
    while (begin < end && space(stored[begin])) {
        ++begin;
    }
    while (end > begin && space(stored[end - 1])) {
        --end;
    }
    return stored.sliced(begin, end - begin);
}

void ReportRowCursor::Fail(sqlite3* db) {
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    if (stmt_) {
        sqlite3_reset(stmt_);
    }
    throw ReportError(ReportErrors::QueryFailed,
                      QStringLiteral("The database refused the report's query: ") + text);
}

void ReportRowCursor::Bind(int position, const QVariant& value) {
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt_, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt_, position, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, position, value.toDouble());
            break;
        case QMetaType::QDate:
            rc = BindText(position, DateValue(value.toDate()).toString());
            break;
        case QMetaType::QDateTime:
            rc = BindText(position, DateTimeValue(value.toDateTime()).toString());
            break;
        default:
            rc = BindText(position, value.toString());
            break;
        }
    }
    if (rc != SQLITE_OK) {
        Fail(sqlite3_db_handle(stmt_));
    }
}
int ReportRowCursor::BindText(int position, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return sqlite3_bind_text(stmt_, position, bytes.constData(), static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT);
}

} // namespace brevola
