#pragma once
// A report laid out on pages: the rows of a query (bound values only) shown by a template.
//
// The template's column widths are shares of the page: a column whose texts are all short or empty
// takes only what they need, and the room it leaves goes to the columns whose texts are longer.
// The columns are fitted to the texts of all the report's rows and are the same on every page. A
// text wider than its column goes on in further lines within its row, breaking between words, and
// within a word only where the word alone is wider than its column; the row grows to hold it, and
// a page breaks between rows, never within one. Nothing printed is cut.
//
// The rows are never all held: opening a report walks the query once to count its pages and
// notes, for each page, where in the rows it begins; a page is drawn by walking the query again
// from that point. The first walk holds at most the first rows it fits the columns to first (a
// bounded number) and, after them, the texts of a bounded number of rows, each text once, so that
// the pages of a report they hold whole are counted in the columns fitted to all its rows without
// reading them again. Of a longer report it measures the texts of the others as it goes, keeping of
// them only what the fit needs (the widest text and word and a count of widths, per column); where
// they fit the columns otherwise, the pages are counted again. So memory does not grow with the
// number of rows or pages.
#include "Database.h"
#include "ReportTemplate.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace brevola {

// One thing drawn on a page; positions in points (1/72 inch) from the page's top left corner.
struct PageItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    ReportAlign align = ReportAlign::Left;
    double pointSize = 8;
    bool bold = false;
    int column = -1; // the template column of a heading or a cell; -1 for the other items
};

// The font a report text is drawn in: its size in page points (a point is a pixel on the page).
QFont ReportFont(double pointSize, bool bold);

struct ReportPage {
    int number = 0;
    int count = 0;
    QSizeF size; // points
    std::vector<PageItem> items;
    // The page's texts, top to bottom and left to right.
    QStringList Texts() const;
    // The texts of the items whose top edge lies on the same line as the first item holding text.
    QStringList LineOf(const QString& text) const;
};

class Report {
public:
    // Runs the query on the connection and lays the pages out. ReportError: QueryFailed when
    // the database refuses the query, TemplateInvalid when the template names what the query
    // does not return, DataNotFound when there are no rows.
    Report(Connection& connection, ReportTemplate reportTemplate, const QString& sql, Params params,
           QHash<QString, QString> captions = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    int PageCount() const;
    qint64 RowCount() const;
    const ReportTemplate& Template() const;
    // The statement the report runs (the query, sorted as the template says).
    QString Statement() const;

    // One page, 1-based.
    ReportPage Page(int number);
    // Every page in order from `first` on, one at a time; the consumer returns false to stop. The
    // rows before page `first` are passed over without being laid out; `going` is asked now and
    // then meanwhile, and false stops there, before any page.
    void ForEachPage(const std::function<bool(const ReportPage&)>& consumer, int first = 1,
                     const std::function<bool()>& going = {});

    // The value of a template field or column for display (exposed for the template tests).
    static QString FormatField(const ReportField& field, const QStringList& values, const QDate& printDate);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace brevola
