#pragma once
// The names a template reads from a report's rows: its computed fields, the query's columns and the
// captions (Title, PrintDate, a period handed to the report...), and the text each shows for a row.
#include "ReportRows.h"
#include "ReportTemplate.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace brevola {

class ReportValues {
public:
    ReportValues(const ReportTemplate& tmpl, QHash<QString, QString> captions, const QDate& printDate)
        : tmpl_(tmpl), captions_(std::move(captions)), printDate_(printDate) {}

    // The query's columns; the first of equal names is the one a template reads.
    void SetColumns(const QStringList& columns);
    // The position of a column of the query; `missing` when the query has none of the name.
    int ColumnIndex(const QString& name, int missing = -1) const { return columnIndex_.value(name, missing); }

    // True for a name the report fills in itself: a caption, Page, Pages or Count.
    bool IsBuiltIn(const QString& name) const;
    // The query's columns that a name reads, through the fields it is made of.
    QStringList ColumnsOf(const QString& name) const;
    // The text a name shows for a row (a caption for any row).
    QString Value(const QString& name, const ReportRow& row) const;

    const QHash<QString, QString>& Captions() const { return captions_; }
    const QDate& PrintDate() const { return printDate_; }

private:
    const ReportTemplate& tmpl_;
    QHash<QString, QString> captions_;
    QDate printDate_;
    QHash<QString, int> columnIndex_;
};

} // namespace brevola
