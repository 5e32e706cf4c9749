#pragma once
// Fetching a report's rows: its query with bound values, walked as often as the layout needs and
// reset after each walk, so no read stays open between walks.
#include "Database.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace brevola {

// The values of one row, of the columns a pass needs (the others stay empty).
struct ReportRow {
    std::vector<QString> values;
    std::vector<QString> keys; // group keys, one per level
};

class ReportRowCursor {
public:
    // ReportError QueryFailed when the database refuses the query or its values.
    ReportRowCursor(Connection& connection, const QString& sql, const Params& params);
    ~ReportRowCursor();
    ReportRowCursor(const ReportRowCursor&) = delete;
    ReportRowCursor& operator=(const ReportRowCursor&) = delete;

    const QStringList& Columns() const { return columns_; }

    void Restart();
    // The next row; false at the end, where the walk is reset.
    bool Step();
    // Tells the row the cursor stands on from every other it stood on, in any walk.
    qint64 Steps() const { return steps_; }
    // The given columns of the current row, as trimmed texts (see TextOf).
    void Read(ReportRow& row, const std::vector<int>& columns) const;
    // A stored text as a report shows it, so that a text is measured, wrapped and drawn alike: a
    // line break (LF, CR LF or a lone CR) as one "\n", which begins a new line of its cell; any
    // other control character (a tab, a form feed, a vertical tab...; and the line and paragraph
    // separators U+2028, U+2029) as a space, as wide wherever it stands.
    static QString TextOf(QByteArrayView stored);
    // A text as a report shows it on one line (a heading, a footer, a page's header): its line breaks,
    // with the blanks about them, and its other control characters as one space each.
    static QString OneLine(const QString& text);
    // A column of the current row as stored (UTF-8, not trimmed): a look at a value without
    // making a text of it. Valid until the cursor moves.
    QByteArrayView Bytes(int column) const;
    // At least the length of a column's text, without turning the value into a text: a whole
    // number's digits, a stored text's bytes (each character is at least one), 0 for null; -1 for
    // any other value. A text that holds a line break is of several lines (see StoredHoldsLineBreak).
    qsizetype LengthAtMost(int column) const;
    // True when a column's stored text holds an LF or a CR anywhere, at its ends too, where its
    // trimmed text shows none: it may be of more lines than one, never of fewer.
    bool StoredHoldsLineBreak(int column) const;
    // A column's stored text as Read gives it (trimmed of ASCII blanks and control characters).
    // Valid until the cursor moves.
    QByteArrayView Trimmed(int column) const;

private:
    [[noreturn]] void Fail(sqlite3* db);
    void Bind(int position, const QVariant& value);
    int BindText(int position, const QString& text);

    sqlite3_stmt* stmt_ = nullptr;
    QStringList columns_;
    qint64 steps_ = 0;
};

} // namespace brevola
