#pragma once
// A report template: a JSON file "<name>.Rpt" in the program's folder that says what a report
// shows of its query's rows and how.
//
//   {
//     "title": "Department Report",              -- {Title}
//     "orientation": "portrait" | "landscape",
//     "pageHeader": ["{CompanyName}", "{Title}"],  -- on every page (default: ["{Title}"])
//     "reportHeader": ["Period : {Period}"],       -- once, before the first row
//     "fields": {                                  -- computed values, by name
//       "ShiftBegin": {"format": "hourMinute", "hour": "ShiftBeginHour", "minute": "ShiftBeginMinute"},
//       "Name":       {"format": "join", "columns": ["FirstName", "LastName"], "separator": " "},
//       "Hired":      {"format": "date", "column": "EmployeeHireDate"},          -- DD-MM-YYYY
//       "Born":       {"format": "date", "column": "EmployeeBirthDate", "pattern": "dd MMMM"},
//       "At":         {"format": "time", "column": "TimeLog"},                   -- HH:MM
//       "Years":      {"format": "yearsSince", "column": "EmployeeHireDate"},    -- whole years to the
//                                                                                   print date
//       "Way":        {"format": "map", "column": "FlagAbsence", "values": {"1": "Device"}, "default": ""},
//       "Day":        {"format": "weekday", "column": "PersonalCalendarDate"},
//       "Amount":     {"format": "number", "column": "X", "decimals": 0},
//       "Late":       {"format": "lateIn", "column": "TimeCome", "beginHour": "ShiftBeginHour",
//                      "beginMinute": "ShiftBeginMinute", "endHour": "ShiftEndHour",
//                      "endMinute": "ShiftEndMinute"}   -- "HH:MM" off the shift (ShiftTimeline),
//                                                          "" for none; also "earlyDeparture",
//                                                          "overTime" of a departure
//     },
//     "columns": [{"heading": "Dep Code", "value": "DepartmentCode", "width": 12, "align": "left"}],
//                                                  -- width: the column's share of the page (Report.h)
//     "sort": [{"column": "EmployeeBirthDate", "part": "monthDay", "descending": false}],
//     "groups": [{"key": "DepartmentName", "header": "Department : {DepartmentName}",
//                 "footer": "Employees : {Count}", "newPage": false}],
//     "reportFooter": "Total : {Count}",
//     "pageFooter": "Page {Page} of {Pages}"
//   }
//
// A "{Name}" in a text is Page, Pages or Count; else a computed field or a column of the row;
// else a caption: Title, PrintDate, PrintTime, CompanyName or one handed to the report (Period).
// Page headers and footers see captions only. Sorting runs in the database on columns of the query ("part":
// year, month, day, monthDay), so a report never holds all of its rows.
#include "ReportError.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace brevola {

enum class ReportAlign { Left, Right, Center };

struct ReportField {
    enum class Format {
        Text,
        Date,
        Time,
        HourMinute,
        Join,
        YearsSince,
        Map,
        Weekday,
        Number,
        LateIn,         // columns: the time, the shift's begin hour and minute, end hour and minute
        EarlyDeparture, // the same
        OverTime        // the same
    };
    Format format = Format::Text;
    QStringList columns; // the columns it reads, in order
    QString pattern;     // Date: a date pattern; Join: the separator
    QHash<QString, QString> values;
    QString fallback; // Map: the text for a value not listed (the value itself without one)
    bool hasFallback = false;
    int decimals = 0;
};

struct ReportColumn {
    QString heading;
    QString value; // a field or a column
    double width = 10;
    ReportAlign align = ReportAlign::Left;
};

struct ReportSortKey {
    QString column;
    QString part; // "", "year", "month", "day", "monthDay"
    bool descending = false;
};

struct ReportGroup {
    QString key; // a field or a column
    QString header;
    QString footer;
    bool newPage = false;
};

class ReportTemplate {
public:
    // Reads "<name>.Rpt" from the program's folder; ReportError TemplateMissing / TemplateInvalid.
    static ReportTemplate Load(const QString& name);
    static ReportTemplate FromJson(const QByteArray& json, const QString& name = QStringLiteral("report"));
    static QString FilePath(const QString& name);

    QString name;
    QString title;
    bool landscape = false;
    QStringList pageHeader;
    QStringList reportHeader;
    QHash<QString, ReportField> fields;
    std::vector<ReportColumn> columns;
    std::vector<ReportSortKey> sort;
    std::vector<ReportGroup> groups;
    QString reportFooter;
    QString pageFooter;

    // Every name the template reads from a row (columns of the query), after resolving fields.
    QStringList RowNamesUsed() const;
    // The "{Name}" references of a text.
    static QStringList Placeholders(const QString& text);
};

} // namespace brevola
