#include "Report.h"

#include "Clock.h"
#include "Database.h"
#include "Helpers.h"
#include "ReportCells.h"
#include "ReportFields.h"
#include "ReportLayout.h"
#include "ReportRows.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace brevola {
using namespace reportlayout;
namespace {

// True when a column of one fit lies farther than FitSlack from the same column of the other.
bool FarApart(const ColumnSpans& a, const ColumnSpans& b) {
    if (a.size() != b.size()) {
        return true;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i].second - b[i].second) > FitSlack) {
            return true;
        }
    }
    return false;
}

enum class BandKind { ReportHeader, GroupHeader, Detail, GroupFooter, ReportFooter };
struct Band {
    BandKind kind;
    int level = 0;
};

// Where a page begins in the walk: the step (row index, or the row count for the end) and the
// band within it, with the counts at that point.
struct Snapshot {
    qint64 row = 0;
    int band = 0;
    std::vector<qint64> counts;
    qint64 total = 0;
    std::vector<QStringList> continued; // the headings of the groups the page continues, by level
};

// A row as the walk lays it out: its values, how many lines its tallest cell takes and, for a row
// that is drawn, each cell's lines.
struct LaidRow {
    ReportRow data;
    int lines = 1;
    std::vector<QStringList> cells;

    void Swap(LaidRow& other) noexcept {
        data.values.swap(other.data.values);
        data.keys.swap(other.data.keys);
        std::swap(lines, other.lines);
        cells.swap(other.cells);
    }
};

// Where a walk stands: its rows (the one laid out, the one before and the one after), counts, the
// page being laid out and the place on it.
struct Pass {
    const std::function<bool(ReportPage&)>* consumer = nullptr;
    bool measuring = false; // the first pass, which notes where each page begins
    bool drawing = false;
    bool stopped = false; // the consumer wants no more pages
    qint64 r = 0;
    LaidRow previous;
    LaidRow current;
    LaidRow next;
    bool havePrevious = false;
    bool haveCurrent = false;
    bool haveNext = false;
    std::vector<qint64> counts;
    qint64 total = 0;
    int band = 0;
    int pageNumber = 0;
    // The heading of each level's group as a page that continues the group repeats it.
    std::vector<QStringList> openHeadings;
    double y = 0;
    double pageTop = 0; // below the headings of the groups the page continues
    ReportPage page;
    // The headings of the groups a row begins, and the same as a later page repeats them; kept from
    // row to row so that a row beginning no group costs nothing here.
    std::vector<QStringList> headings;
    std::vector<QStringList> continuedHeadings;
    std::vector<Band> bands; // of the step being laid out
};

} // namespace

class Report::Impl {
public:
    Impl(Connection& connection, ReportTemplate reportTemplate, const QString& sql, Params params,
         QHash<QString, QString> captions)
        : tmpl_(std::move(reportTemplate)), printed_(CurrentClock().Now()),
          values_(tmpl_, Captions(connection, tmpl_, printed_, std::move(captions)), printed_.date()) {
        statement_ = SortedStatement(sql);
        cursor_ = std::make_unique<ReportRowCursor>(connection, statement_, params);
        values_.SetColumns(cursor_->Columns());
        ResolveNames();
        headingMetrics_.emplace(ReportFont(GroupHeadingPointSize, true));
        // Every report draws its group headings in the same font: its bounds are measured once.
        static const AsciiBounds headingBounds(*headingMetrics_);
        headingBounds_ = &headingBounds;
        cells_.emplace(tmpl_, values_);
        Geometry();
        Paginate();
    }

    int PageCount() const { return static_cast<int>(pageStarts_.size()); }
    qint64 RowCount() const { return rowCount_; }
    const ReportTemplate& Template() const { return tmpl_; }
    const QString& Statement() const { return statement_; }

    ReportPage Page(int number) {
        if (number < 1 || number > PageCount()) {
            throw ReportError(ReportErrors::OutputFailed,
                              QStringLiteral("The report has no page %1.").arg(number));
        }
        if (cached_ && cached_->number == number) {
            return *cached_;
        }
        ReportPage result;
        Walk(number, [&](ReportPage& page) {
            result = std::move(page);
            return false;
        });
        cached_ = result;
        return result;
    }

    void ForEachPage(const std::function<bool(const ReportPage&)>& consumer, int first,
                     const std::function<bool()>& going) {
        if (first < 1 || first > PageCount()) {
            throw ReportError(ReportErrors::OutputFailed,
                              QStringLiteral("The report has no page %1.").arg(first));
        }
        Walk(
            first, [&](ReportPage& page) { return consumer(page); }, going);
    }

private:
    // The captions every report has beside those it is given.
    static QHash<QString, QString> Captions(Connection& connection, const ReportTemplate& tmpl,
                                            const QDateTime& printed, QHash<QString, QString> captions) {
        captions.insert(QStringLiteral("Title"), tmpl.title);
        captions.insert(QStringLiteral("PrintDate"), ToDateText(printed.date()));
        captions.insert(QStringLiteral("PrintTime"), ToTimeText(printed.time()));
        if (!captions.contains(QStringLiteral("CompanyName"))) {
            captions.insert(QStringLiteral("CompanyName"), CompanyName(connection));
        }
        return captions;
    }

    static QString CompanyName(Connection& connection) {
        try {
            return connection.Scalar(QStringLiteral("SELECT CompanyName FROM GeneralInfo LIMIT 1"))
                .toString()
                .trimmed();
        } catch (const DatabaseError&) {
            return {};
        }
    }

    QString SortedStatement(const QString& sql) const {
        QString query = sql.trimmed();
        while (query.endsWith(QLatin1Char(';'))) {
            query.chop(1);
        }
        if (tmpl_.sort.empty()) {
            return query;
        }
        QStringList keys;
        for (const ReportSortKey& key : tmpl_.sort) {
            const QString column = QLatin1Char('"') + key.column + QLatin1Char('"');
            QString expression = column;
            if (key.part == QLatin1String("year")) {
                expression = QStringLiteral("substr(%1, 1, 4)").arg(column);
            } else if (key.part == QLatin1String("month")) {
                expression = QStringLiteral("substr(%1, 6, 2)").arg(column);
            } else if (key.part == QLatin1String("day")) {
                expression = QStringLiteral("substr(%1, 9, 2)").arg(column);
            } else if (key.part == QLatin1String("monthDay")) {
                expression = QStringLiteral("substr(%1, 6, 5)").arg(column);
            }
            keys << expression + (key.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        }
        return QStringLiteral("SELECT * FROM (%1) AS ReportRows ORDER BY %2")
            .arg(query, keys.join(QStringLiteral(", ")));
    }

    // Every name the template reads must be a caption, a field or a column of the query.
    void ResolveNames() {
        QSet<int> used;
        for (const QString& name : tmpl_.RowNamesUsed()) {
            if (values_.IsBuiltIn(name)) {
                continue;
            }
            const int column = values_.ColumnIndex(name);
            if (column < 0) {
                throw ReportError(
                    ReportErrors::TemplateInvalid,
                    QStringLiteral("The report template %1.Rpt shows \"%2\", which its query does not "
                                   "return.")
                        .arg(tmpl_.name, name));
            }
            used.insert(column);
        }
        usedColumns_.assign(used.cbegin(), used.cend());
        std::sort(usedColumns_.begin(), usedColumns_.end());
        QSet<int> keyColumns;
        for (const ReportGroup& group : tmpl_.groups) {
            for (const QString& name : values_.ColumnsOf(group.key)) {
                keyColumns.insert(values_.ColumnIndex(name, 0));
            }
        }
        keyColumns_.assign(keyColumns.cbegin(), keyColumns.cend());
        for (const ReportGroup& group : tmpl_.groups) {
            keyColumnOf_.push_back(tmpl_.fields.contains(group.key) ? -1 : values_.ColumnIndex(group.key));
        }
        QSet<int> headingColumns;
        for (const ReportGroup& group : tmpl_.groups) {
            const QStringList names =
                group.header.isEmpty() ? QStringList{group.key} : ReportTemplate::Placeholders(group.header);
            for (const QString& name : names) {
                for (const QString& column : values_.ColumnsOf(name)) {
                    headingColumns.insert(values_.ColumnIndex(column, 0));
                }
            }
        }
        headingColumns_.assign(headingColumns.cbegin(), headingColumns.cend());
    }

    // A line of the template with its names' texts: a line of fields, each on one line (see OneLine).
    QString Expand(const QString& text, const ReportRow* row, int page, qint64 count) const {
        QString result;
        qsizetype from = 0;
        while (true) {
            const qsizetype open = text.indexOf(QLatin1Char('{'), from);
            const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open);
            if (open < 0 || close < 0) {
                result += text.mid(from);
                return result;
            }
            result += text.mid(from, open - from);
            const QString name = text.mid(open + 1, close - open - 1);
            if (name == QLatin1String("Page")) {
                result += QString::number(page);
            } else if (name == QLatin1String("Pages")) {
                result += QString::number(PageCount());
            } else if (name == QLatin1String("Count")) {
                result += QString::number(count);
            } else if (row) {
                result += ReportRowCursor::OneLine(values_.Value(name, *row));
            } else {
                result += ReportRowCursor::OneLine(values_.Captions().value(name));
            }
            from = close + 1;
        }
    }

    void Geometry() {
        size_ = PageSize(tmpl_.landscape);
        columnX_ = ShareColumns(tmpl_, size_.width());
        headerTop_ = Margin;
        double y = Margin;
        pageHeaderLines_.clear();
        for (int i = 0; i < tmpl_.pageHeader.size(); ++i) {
            // A line of the page's header too long for the page goes on in further lines; one that
            // shows the page's number is laid out on each page.
            const QString& line = tmpl_.pageHeader[i];
            const QStringList names = ReportTemplate::Placeholders(line);
            QStringList lines;
            if (!names.contains(QStringLiteral("Page")) && !names.contains(QStringLiteral("Pages")) &&
                !names.contains(QStringLiteral("Count"))) {
                lines = WrapText(Expand(line, nullptr, 0, 0),
                                 QFontMetricsF(ReportFont(PageHeaderPointSize(i), i == 0)),
                                 size_.width() - 2 * Margin - TextSlack);
            }
            y += PageHeaderLineHeight(i) * static_cast<double>(std::max<qsizetype>(lines.size(), 1));
            pageHeaderLines_.push_back(std::move(lines));
        }
        headingTop_ = y + 4;
        bodyTop_ = headingTop_ + HeadingHeight + 4;
        bodyBottom_ = size_.height() - Margin - FooterHeight - 4;
    }

    double Height(const Band& band) const {
        switch (band.kind) {
        case BandKind::ReportHeader:
            return ReportHeaderLineHeight * static_cast<double>(reportHeaderLines_.size()) + 6;
        case BandKind::GroupHeader:
            return GroupHeaderHeight;
        case BandKind::Detail:
            return DetailHeight;
        case BandKind::GroupFooter:
            return GroupFooterHeight;
        case BandKind::ReportFooter:
            return ReportFooterHeight;
        }
        return DetailHeight;
    }

    static double RowHeight(int lines) { return DetailHeight + DetailLineStep * (std::max(lines, 1) - 1); }

    // The group footers and the grand total that close the report.
    double ClosingHeight() const {
        double height = tmpl_.reportFooter.isEmpty() ? 0 : ReportFooterHeight;
        for (const ReportGroup& group : tmpl_.groups) {
            if (!group.footer.isEmpty()) {
                height += GroupFooterHeight;
            }
        }
        return height;
    }

    // The first level whose key differs between two rows; the number of levels when none does.
    int ChangedLevel(const ReportRow& row, const ReportRow& before) const {
        const int levels = static_cast<int>(tmpl_.groups.size());
        for (int level = 0; level < levels; ++level) {
            if (row.keys[static_cast<std::size_t>(level)] != before.keys[static_cast<std::size_t>(level)]) {
                return level;
            }
        }
        return levels;
    }

    // The bands of a step: row r (0 <= r < rows) or the end (r == rows, `current` null).
    void BandsFor(qint64 r, const ReportRow* current, const ReportRow* previous,
                  std::vector<Band>& bands) const {
        bands.clear();
        const int levels = static_cast<int>(tmpl_.groups.size());
        if (r == 0 && !tmpl_.reportHeader.isEmpty()) {
            bands.push_back({BandKind::ReportHeader, 0});
        }
        const int changed = current && previous ? ChangedLevel(*current, *previous) : 0;
        if (previous) {
            for (int level = levels - 1; level >= changed; --level) {
                if (!tmpl_.groups[static_cast<std::size_t>(level)].footer.isEmpty()) {
                    bands.push_back({BandKind::GroupFooter, level});
                }
            }
        }
        if (current) {
            for (int level = changed; level < levels; ++level) {
                bands.push_back({BandKind::GroupHeader, level});
            }
            bands.push_back({BandKind::Detail, 0});
        } else if (!tmpl_.reportFooter.isEmpty()) {
            bands.push_back({BandKind::ReportFooter, 0});
        }
    }

    // Every row's group keys: a key that is a column of the query is read without a lookup by name.
    void ComputeKeys(ReportRow& row) const {
        row.keys.resize(tmpl_.groups.size());
        for (std::size_t level = 0; level < tmpl_.groups.size(); ++level) {
            const int column = keyColumnOf_[level];
            row.keys[level] = column >= 0 ? row.values[static_cast<std::size_t>(column)]
                                          : values_.Value(tmpl_.groups[level].key, row);
        }
    }

    // Lays the pages out, noting where each begins. A row's height follows from the columns, which
    // are fitted to the texts of every row: first to those of the first rows, read whole. The rows
    // after them are measured and noted before the pages are counted, as far as the notes hold
    // them; where they hold every row, the pages are counted once, in the columns fitted to all the
    // texts. Else the walk that counts the pages measures the texts of the rows after the noted
    // ones, and where all the texts fit the columns otherwise, the pages are counted again in those.
    void Paginate() {
        ReadFirstRows();
        if (rowCount_ == 0) {
            throw ReportError(ReportErrors::DataNotFound, QStringLiteral("Data was not found"));
        }
        columnX_ = cells_->Fit(size_.width());
        NoteRowsAfterTheFirst();
        if (rowCount_ >= 0 && cells_->Noted() > 0) {
            // Every row is measured: the pages are counted in the columns fitted to them all (where
            // they lie farther than FitSlack from those of the first rows, as below).
            const ColumnSpans fitted = cells_->Fitted(size_.width());
            if (FarApart(fitted, columnX_)) {
                columnX_ = cells_->Use(fitted);
            }
        }
        if (cells_->Noted() > 0 && !cells_->NotesTell()) {
            // The noted rows are read again: from the first row, whose texts are all measured.
            firstRows_ = std::vector<ReportRow>();
            ForgetNotes();
            cursor_->Restart();
        }
        Snapshot start;
        start.counts.assign(tmpl_.groups.size(), 0);
        pageStarts_.clear();
        const qint64 measured = measured_;
        Run(start, 1, nullptr);
        firstRows_ = std::vector<ReportRow>();
        ForgetNotes();
        if (measured_ > measured) {
            // The pages are counted again only where the columns fitted to every row's texts lie
            // farther than FitSlack from those of the rows measured before: columns that a rare
            // text cannot move seldom do.
            const ColumnSpans all = cells_->Fitted(size_.width());
            if (FarApart(all, columnX_)) {
                columnX_ = cells_->Use(all);
                pageStarts_.clear();
                Run(start, 1, nullptr);
            }
        }
        DrawFrame(firstPage_); // its frame needs the page count
        cached_ = std::move(firstPage_);
        firstPage_ = ReportPage();
    }

    // Measures and notes the rows after the first ones, while the notes have room; the cursor
    // stays on the last noted row. The row count is known when they reach the end.
    void NoteRowsAfterTheFirst() {
        haveFetchedKeys_ = false;
        ReportRow row;
        std::size_t groupBytes = 0;
        for (qint64 index = measured_; rowCount_ < 0 && cells_->NotesHaveRoom(groupBytes); ++index) {
            if (!Fetch(row, false)) {
                rowCount_ = index;
                break;
            }
            cells_->MeasureAt(row, *cursor_);
            cells_->Note(row, *cursor_);
            // Each row that goes on other groups than the row before keeps its keys and headings.
            if (notedGroups_.empty() || notedGroups_.back().data.keys != row.keys) {
                notedGroups_.push_back({index, row});
                groupBytes += sizeof(NotedGroup) + (row.values.size() + row.keys.size()) * sizeof(QString);
                for (const QString& value : row.values) {
                    groupBytes += 2 * static_cast<std::size_t>(value.size());
                }
            }
            measured_ = index + 1;
        }
    }

    void ForgetNotes() {
        cells_->DropNotes();
        notedGroups_ = std::vector<NotedGroup>();
    }

    // Reads the first rows (at most MeasuredRows) whole, measures their texts and keeps them for the
    // first pass, which goes on from there with the rows after them; the row count stays unknown
    // (-1) when there are more.
    void ReadFirstRows() {
        cursor_->Restart();
        rowCount_ = -1; // unknown until a walk reaches the end
        firstRows_.clear();
        while (static_cast<qint64>(firstRows_.size()) < MeasuredRows) {
            if (!cursor_->Step()) {
                rowCount_ = static_cast<qint64>(firstRows_.size());
                break;
            }
            ReportRow row;
            cursor_->Read(row, usedColumns_);
            ComputeKeys(row);
            cells_->Measure(row);
            firstRows_.push_back(std::move(row));
        }
        measured_ = static_cast<qint64>(firstRows_.size());
    }

    // Lays out a row's cells: how many lines its tallest cell takes and, for a row that is drawn,
    // each cell's lines. A row not `complete` has only some columns read, and the cursor still
    // stands on it.
    void LayOutCells(LaidRow& row, bool complete, bool drawn) {
        const std::size_t n = tmpl_.columns.size();
        row.lines = 1;
        row.cells.resize(drawn ? n : 0);
        for (std::size_t i = 0; i < n; ++i) {
            int lines = 1;
            if (drawn) {
                row.cells[i] = cells_->Lines(i, row.data);
                lines = static_cast<int>(row.cells[i].size());
            } else {
                lines = cells_->LineCount(i, row.data, complete ? nullptr : cursor_.get());
            }
            row.lines = std::max(row.lines, lines);
        }
    }

    // Draws pages from `first` on, handing each to the consumer until it returns false.
    void Walk(int first, const std::function<bool(ReportPage&)>& consumer,
              const std::function<bool()>& going = {}) {
        Run(pageStarts_[static_cast<std::size_t>(first - 1)], first, &consumer, going);
    }

    // Reads the columns the pass needs of the next row: all of them for drawing, the group keys
    // alone else. A row that begins a group brings the columns of the group headings too, which the
    // page layout needs for their height.
    bool Fetch(ReportRow& row, bool drawing) {
        if (!cursor_->Step()) {
            return false;
        }
        if (!drawing && SameKeysAsFetched(row)) {
            return true;
        }
        cursor_->Read(row, drawing ? usedColumns_ : keyColumns_);
        ComputeKeys(row);
        if (!haveFetchedKeys_ || row.keys != fetchedKeys_) {
            if (!drawing) {
                cursor_->Read(row, headingColumns_);
            }
            fetchedKeys_ = row.keys;
            haveFetchedKeys_ = true;
        }
        if (!drawing) {
            NoteStoredKeys();
        }
        return true;
    }

    // A row that goes on the groups of the row read before it, told by its keys' stored bytes
    // when every key is a column: its keys are that row's, without making texts of them.
    bool SameKeysAsFetched(ReportRow& row) const {
        if (!haveFetchedKeys_ || storedKeys_.size() != keyColumnOf_.size() || keyColumnOf_.empty()) {
            return false;
        }
        for (std::size_t level = 0; level < keyColumnOf_.size(); ++level) {
            if (cursor_->Bytes(keyColumnOf_[level]) != QByteArrayView(storedKeys_[level])) {
                return false;
            }
        }
        row.values.resize(static_cast<std::size_t>(cursor_->Columns().size()));
        if (row.keys != fetchedKeys_) { // most often the row read into it before was of them too
            row.keys = fetchedKeys_;
        }
        for (std::size_t level = 0; level < keyColumnOf_.size(); ++level) {
            row.values[static_cast<std::size_t>(keyColumnOf_[level])] = fetchedKeys_[level];
        }
        return true;
    }

    // The stored bytes of the keys just read, when every key is a column.
    void NoteStoredKeys() {
        storedKeys_.clear();
        for (const int column : keyColumnOf_) {
            if (column < 0) {
                storedKeys_.clear();
                return;
            }
            storedKeys_.push_back(cursor_->Bytes(column).toByteArray());
        }
    }

    // The row at `index`, the one after the last the walk read: from the first rows kept, or the
    // rows noted after them, else from the cursor. False past the last row.
    bool NextRow(const Pass& pass, LaidRow& row, qint64 index) {
        const auto first = static_cast<qint64>(firstRows_.size());
        if (index < first) {
            row.data = std::move(firstRows_[static_cast<std::size_t>(index)]);
            LayOutCells(row, true, pass.drawing);
            return true;
        }
        if (index < first + cells_->Noted()) {
            // Never drawn: the first page is among the first rows, many more than a page holds.
            const auto group =
                std::prev(std::upper_bound(notedGroups_.cbegin(), notedGroups_.cend(), index,
                                           [](qint64 at, const NotedGroup& g) { return at < g.first; }));
            // Most rows go on the group of the row this one was read into before: nothing to copy.
            if (row.data.keys != group->data.keys) {
                row.data.keys = group->data.keys;
            }
            if (group->first == index) {
                row.data.values = group->data.values; // for the headings of the groups it begins
            }
            row.lines = cells_->NotedLines(index - first);
            row.cells.clear();
            return true;
        }
        if (rowCount_ >= 0 && index >= rowCount_) {
            return false;
        }
        if (!Fetch(row.data, pass.drawing)) {
            if (rowCount_ >= 0) {
                throw ReportError(ReportErrors::OutputFailed, QStringLiteral("The report's rows changed."));
            }
            rowCount_ = index;
            return false;
        }
        if (index >= measured_) {
            if (pass.drawing) {
                cells_->Measure(row.data);
            } else {
                cells_->MeasureAt(row.data, *cursor_);
            }
            measured_ = index + 1;
        }
        LayOutCells(row, pass.drawing, pass.drawing);
        return true;
    }

    // The walk from where a page begins. Without a consumer it is the first pass: it notes where
    // each page begins and keeps the first page drawn, so the report shows without walking its rows
    // twice. With one it draws the pages from `firstPage` on.
    void Run(const Snapshot& from, int firstPage, const std::function<bool(ReportPage&)>* consumer,
             const std::function<bool()>& going = {}) {
        struct Release {
            ReportRowCursor& cursor;
            ~Release() { cursor.Restart(); }
        } release{*cursor_};
        Pass pass;
        pass.consumer = consumer;
        pass.measuring = consumer == nullptr;
        pass.drawing = !pass.measuring || firstPage == 1;
        pass.counts = from.counts;
        pass.total = from.total;
        pass.band = from.band;
        pass.pageNumber = firstPage;
        pass.openHeadings.resize(tmpl_.groups.size());
        std::copy(from.continued.cbegin(), from.continued.cend(), pass.openHeadings.begin());
        if (!StartAt(pass, from.row, going)) {
            return;
        }
        BeginPage(pass, from.continued);
        while (LayOutStep(pass)) {
            AdvanceRow(pass);
        }
        if (!pass.stopped) {
            EndPage(pass);
        }
    }

    // Brings the walk to the row where its page begins: the row before it (whose footers may open
    // the page), the row itself and the one after it (whose keys tell which groups the row closes).
    // False when `going` stopped it while passing over the rows before.
    bool StartAt(Pass& pass, qint64 row, const std::function<bool()>& going) {
        pass.r = row;
        haveFetchedKeys_ = false;
        if (!pass.measuring) { // the first pass goes on from the first rows kept
            cursor_->Restart();
            for (qint64 i = 0; i < row - 1; ++i) {
                if (going && i % 1024 == 0 && !going()) {
                    return false;
                }
                if (!cursor_->Step()) {
                    throw ReportError(ReportErrors::OutputFailed,
                                      QStringLiteral("The report's rows changed."));
                }
            }
        }
        if (row >= 1) {
            pass.havePrevious = NextRow(pass, pass.previous, row - 1);
        }
        pass.haveCurrent = NextRow(pass, pass.current, row);
        pass.haveNext = pass.haveCurrent && NextRow(pass, pass.next, row + 1);
        return true;
    }

    void AdvanceRow(Pass& pass) {
        pass.previous.Swap(pass.current);
        pass.havePrevious = true;
        pass.current.Swap(pass.next);
        pass.haveCurrent = pass.haveNext;
        ++pass.r;
        pass.haveNext = pass.haveCurrent && NextRow(pass, pass.next, pass.r + 1);
    }

    // Lays out the bands of one step (a row, or the end), breaking pages where they fill. False
    // when the walk is over: the end is laid out, or the consumer wants no more pages.
    bool LayOutStep(Pass& pass) {
        std::vector<Band>& bands = pass.bands;
        BandsFor(pass.r, pass.haveCurrent ? &pass.current.data : nullptr,
                 pass.havePrevious ? &pass.previous.data : nullptr, bands);
        // The headings of the groups the row begins, laid out before the page breaks.
        HeadingsOf(bands, pass.current.data, pass.pageNumber, pass.headings, pass.continuedHeadings);
        if (!bands.empty() && bands.front().kind == BandKind::ReportHeader) {
            reportHeaderLines_ = ReportHeaderLines(pass.haveCurrent ? &pass.current.data : nullptr,
                                                   pass.pageNumber, pass.total);
        }
        for (; pass.band < static_cast<int>(bands.size()); ++pass.band) {
            if (!PlaceBand(pass, bands)) {
                return false;
            }
        }
        pass.band = 0;
        return pass.haveCurrent;
    }

    // Places the band at `pass.band`: on a new page when the page has not the room it needs, or when
    // its group begins on a page of its own.
    bool PlaceBand(Pass& pass, const std::vector<Band>& bands) {
        const std::size_t index = static_cast<std::size_t>(pass.band);
        const Band& band = bands[index];
        const bool forced = band.kind == BandKind::GroupHeader &&
                            tmpl_.groups[static_cast<std::size_t>(band.level)].newPage && pass.havePrevious &&
                            pass.y > pass.pageTop;
        const bool full = pass.y + RoomNeeded(pass, bands, index) > bodyBottom_ && pass.y > pass.pageTop;
        if ((forced || full) && !BreakPage(pass, band)) {
            return false;
        }
        if (pass.drawing) {
            DrawBand(pass, band, index);
        }
        Tally(pass, band, index);
        switch (band.kind) {
        case BandKind::GroupHeader:
            pass.y += GroupHeadingHeight(pass.headings[index]);
            break;
        case BandKind::Detail:
            pass.y += RowHeight(pass.current.lines);
            break;
        default:
            pass.y += Height(band);
            break;
        }
        return true;
    }

    // What a band changes in the counts and in the headings a later page repeats.
    void Tally(Pass& pass, const Band& band, std::size_t index) const {
        switch (band.kind) {
        case BandKind::GroupHeader:
            pass.counts[static_cast<std::size_t>(band.level)] = 0;
            pass.openHeadings[static_cast<std::size_t>(band.level)] = pass.continuedHeadings[index];
            break;
        case BandKind::Detail:
            for (qint64& count : pass.counts) {
                ++count;
            }
            ++pass.total;
            break;
        default:
            break;
        }
    }

    // Ends the page and begins the next, which repeats the headings of the groups it continues.
    bool BreakPage(Pass& pass, const Band& band) {
        if (!EndPage(pass)) {
            pass.stopped = true;
            return false;
        }
        ++pass.pageNumber;
        const auto open = static_cast<qsizetype>(OpenLevels(band));
        BeginPage(pass,
                  std::vector<QStringList>(pass.openHeadings.cbegin(), pass.openHeadings.cbegin() + open));
        return true;
    }

    void BeginPage(Pass& pass, std::vector<QStringList> continued) {
        pass.page = ReportPage();
        pass.page.number = pass.pageNumber;
        pass.page.size = size_;
        pass.y = bodyTop_;
        for (std::size_t level = 0; level < continued.size(); ++level) {
            if (pass.drawing) {
                DrawHeading(pass.page, static_cast<int>(level), continued[level], pass.y);
            }
            pass.y += GroupHeadingHeight(continued[level]);
        }
        pass.pageTop = pass.y;
        if (pass.measuring) {
            pageStarts_.push_back({pass.r, pass.band, pass.counts, pass.total, std::move(continued)});
        }
    }

    // Hands the page on; false when the consumer wants no more. The first pass keeps its first page,
    // whose frame is drawn once the page count is known.
    bool EndPage(Pass& pass) {
        if (pass.measuring) {
            if (pass.drawing) {
                firstPage_ = std::move(pass.page);
                pass.drawing = false;
            }
            return true;
        }
        DrawFrame(pass.page);
        return (*pass.consumer)(pass.page);
    }

    // The heading lines of each group header among the bands, as the row begins the group and as a
    // page that continues it repeats them. The entries of the other bands are not read and keep
    // whatever an earlier row left there.
    void HeadingsOf(const std::vector<Band>& bands, const ReportRow& row, int pageNumber,
                    std::vector<QStringList>& headings, std::vector<QStringList>& continued) const {
        if (headings.size() < bands.size()) {
            headings.resize(bands.size());
            continued.resize(bands.size());
        }
        for (std::size_t i = 0; i < bands.size(); ++i) {
            if (bands[i].kind == BandKind::GroupHeader) {
                HeadingLinePair lines = HeadingLines(bands[i].level, row, pageNumber);
                headings[i] = std::move(lines.lines);
                continued[i] = std::move(lines.withLast);
            }
        }
    }

    // The room below the page's last band that the band at `index` needs. A group's headings are
    // never alone at the foot of a page: they need the room of their first row as well.
    double RoomNeeded(const Pass& pass, const std::vector<Band>& bands, std::size_t index) const {
        const Band& band = bands[index];
        switch (band.kind) {
        case BandKind::GroupHeader: {
            double needed = 0;
            for (std::size_t i = index; i < bands.size() && bands[i].kind == BandKind::GroupHeader; ++i) {
                needed += GroupHeadingHeight(pass.headings[i]);
            }
            return needed + RowRoom(pass);
        }
        case BandKind::Detail:
            return RowRoom(pass);
        default:
            return Height(band);
        }
    }

    // The room a row needs: its lines and the footers that close its groups after it. A group's
    // footer stays with the group's last row, and the grand total with the report's last row, so
    // no page opens with a continued heading over nothing but a total.
    double RowRoom(const Pass& pass) const {
        double room = RowHeight(pass.current.lines);
        if (!pass.haveNext) {
            return room + ClosingHeight();
        }
        const int levels = static_cast<int>(tmpl_.groups.size());
        for (int level = ChangedLevel(pass.next.data, pass.current.data); level < levels; ++level) {
            if (!tmpl_.groups[static_cast<std::size_t>(level)].footer.isEmpty()) {
                room += GroupFooterHeight;
            }
        }
        return room;
    }

    // How many levels of groups a page that breaks before the band continues: every level before a
    // row, the levels above a group's heading, the group of a footer and the levels above it.
    std::size_t OpenLevels(const Band& band) const {
        switch (band.kind) {
        case BandKind::Detail:
            return tmpl_.groups.size();
        case BandKind::GroupHeader:
            return static_cast<std::size_t>(band.level);
        case BandKind::GroupFooter:
            return static_cast<std::size_t>(band.level) + 1;
        default:
            return 0;
        }
    }

    // A group's heading in lines that fit the page: its parts (the texts between wider gaps of the
    // template's heading, such as "Department : {DepartmentName}") follow one another while they fit
    // and go on to the next line when they do not, so no part is left out; a part that alone is
    // wider than the page goes on in further lines. Also the lines of a page that continues the group,
    // which add "(continued)".
    HeadingLinePair HeadingLines(int level, const ReportRow& row, int pageNumber) const {
        const ReportGroup& group = tmpl_.groups[static_cast<std::size_t>(level)];
        const QString text =
            group.header.isEmpty() ? QStringLiteral("{") + group.key + QStringLiteral("}") : group.header;
        const auto [parts, gaps] = PartsOf(text, &row, pageNumber);
        return FitHeadingLinesAndMore(parts, gaps, gaps.isEmpty() ? QStringLiteral("  ") : gaps.first(),
                                      QStringLiteral("(continued)"), *headingMetrics_,
                                      size_.width() - 2 * Margin - HeadingIndent(level) - TextSlack,
                                      headingBounds_);
    }

    // A heading's parts, the texts between its wider gaps, expanded; and the gaps.
    std::pair<QStringList, QStringList> PartsOf(const QString& text, const ReportRow* row,
                                                int pageNumber) const {
        static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
        QStringList parts;
        QStringList gaps; // gaps[i] stands between parts[i] and parts[i + 1]
        qsizetype from = 0;
        for (auto it = gap.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            parts << Expand(text.mid(from, match.capturedStart() - from), row, pageNumber, 0);
            gaps << match.captured();
            from = match.capturedEnd();
        }
        parts << Expand(text.mid(from), row, pageNumber, 0);
        return {parts, gaps};
    }

    // The report's header in lines that fit the page: each of its lines goes on at the gaps
    // between its parts, as a group's heading does.
    QStringList ReportHeaderLines(const ReportRow* row, int pageNumber, qint64 total) const {
        QStringList lines;
        for (const QString& line : tmpl_.reportHeader) {
            if (ReportTemplate::Placeholders(line).contains(QStringLiteral("Count"))) {
                lines << Expand(line, row, pageNumber, total); // the count has no parts of its own
                continue;
            }
            const auto [parts, gaps] = PartsOf(line, row, pageNumber);
            lines << FitHeadingLines(parts, gaps, *headingMetrics_, size_.width() - 2 * Margin - TextSlack);
        }
        return lines;
    }

    static double HeadingIndent(int level) { return 8.0 * level; }

    // The page header's first line is the title.
    static double PageHeaderPointSize(int line) { return line == 0 ? 13 : 9; }
    static double PageHeaderLineHeight(int line) { return line == 0 ? TitleHeight : HeaderLineHeight; }

    static double GroupHeadingHeight(const QStringList& lines) {
        return GroupHeaderHeight +
               HeadingLineStep * static_cast<double>(std::max<qsizetype>(lines.size(), 1) - 1);
    }

    void DrawHeading(ReportPage& page, int level, const QStringList& lines, double y) const {
        const double indent = HeadingIndent(level);
        const double width = size_.width() - 2 * Margin - indent;
        for (int i = 0; i < lines.size(); ++i) {
            AddText(page, QRectF(Margin + indent, y + 4 + HeadingLineStep * i, width, GroupHeaderHeight - 4),
                    lines[i], GroupHeadingPointSize, true);
        }
    }

    void AddText(ReportPage& page, const QRectF& rect, const QString& text, double pointSize, bool bold,
                 ReportAlign align = ReportAlign::Left, int column = -1) const {
        PageItem item;
        item.rect = rect;
        item.text = text;
        item.pointSize = pointSize;
        item.bold = bold;
        item.align = align;
        item.column = column;
        page.items.push_back(std::move(item));
    }

    QRectF CellRect(std::size_t column, double top, double height) const {
        return QRectF(columnX_[column].first + CellPadding, top, columnX_[column].second - 2 * CellPadding,
                      height);
    }

    void AddLine(ReportPage& page, double y) const {
        PageItem item;
        item.kind = PageItem::Kind::Line;
        item.rect = QRectF(Margin, y, size_.width() - 2 * Margin, 0);
        page.items.push_back(std::move(item));
    }

    void DrawBand(Pass& pass, const Band& band, std::size_t index) const {
        ReportPage& page = pass.page;
        const double y = pass.y;
        const double width = size_.width() - 2 * Margin;
        const ReportRow* previous = pass.havePrevious ? &pass.previous.data : nullptr;
        switch (band.kind) {
        case BandKind::ReportHeader: {
            double top = y;
            for (const QString& line : reportHeaderLines_) {
                AddText(page, QRectF(Margin, top, width, ReportHeaderLineHeight), line, 9, true);
                top += ReportHeaderLineHeight;
            }
            break;
        }
        case BandKind::GroupHeader:
            DrawHeading(page, band.level, pass.headings[index], y);
            break;
        case BandKind::Detail:
            // A cell's further lines go down its row.
            for (std::size_t i = 0; i < tmpl_.columns.size(); ++i) {
                const QStringList& lines = pass.current.cells[i];
                for (qsizetype line = 0; line < lines.size(); ++line) {
                    AddText(page, CellRect(i, y + DetailLineStep * static_cast<double>(line), DetailHeight),
                            lines[line], DetailPointSize, false, tmpl_.columns[i].align, static_cast<int>(i));
                }
            }
            break;
        case BandKind::GroupFooter: {
            const ReportGroup& group = tmpl_.groups[static_cast<std::size_t>(band.level)];
            const double indent = HeadingIndent(band.level);
            PageItem line;
            line.kind = PageItem::Kind::Line;
            line.rect = QRectF(Margin + indent, y + 1, width - indent, 0);
            page.items.push_back(line);
            AddText(page, QRectF(Margin + indent, y + 2, width - indent, GroupFooterHeight - 4),
                    Expand(group.footer, previous, pass.pageNumber,
                           pass.counts[static_cast<std::size_t>(band.level)]),
                    8, true);
            break;
        }
        case BandKind::ReportFooter:
            AddLine(page, y + 2);
            AddText(page, QRectF(Margin, y + 3, width, ReportFooterHeight - 3),
                    Expand(tmpl_.reportFooter, previous, pass.pageNumber, pass.total), 9, true);
            break;
        }
    }

    // The page's header, column headings and footer.
    void DrawFrame(ReportPage& page) const {
        page.count = PageCount();
        const double width = size_.width() - 2 * Margin;
        double y = headerTop_;
        for (int i = 0; i < tmpl_.pageHeader.size(); ++i) {
            const double height = PageHeaderLineHeight(i);
            const QStringList& lines = pageHeaderLines_[static_cast<std::size_t>(i)];
            for (const QString& line :
                 lines.isEmpty() ? QStringList{Expand(tmpl_.pageHeader[i], nullptr, page.number, rowCount_)} : lines) {
                AddText(page, QRectF(Margin, y, width, height), line, PageHeaderPointSize(i), i == 0,
                        ReportAlign::Center);
                y += height;
            }
        }
        for (std::size_t i = 0; i < tmpl_.columns.size(); ++i) {
            const ReportColumn& column = tmpl_.columns[i];
            AddText(page, CellRect(i, headingTop_, HeadingHeight), column.heading, HeadingPointSize, true,
                    column.align, static_cast<int>(i));
        }
        AddLine(page, headingTop_ + HeadingHeight);
        const double footerTop = size_.height() - Margin - FooterHeight;
        AddLine(page, footerTop - 2);
        AddText(page, QRectF(Margin, footerTop, width / 2, FooterHeight),
                QStringLiteral("Printed ") + values_.Captions().value(QStringLiteral("PrintDate")) +
                    QLatin1Char(' ') + values_.Captions().value(QStringLiteral("PrintTime")),
                8, false);
        AddText(page, QRectF(Margin + width / 2, footerTop, width / 2, FooterHeight),
                Expand(tmpl_.pageFooter, nullptr, page.number, rowCount_), 8, false, ReportAlign::Right);
    }

    ReportTemplate tmpl_;
    QDateTime printed_;
    ReportValues values_;
    QString statement_;
    std::unique_ptr<ReportRowCursor> cursor_;
    std::vector<int> usedColumns_;
    std::vector<int> keyColumns_;
    std::vector<int> keyColumnOf_; // by level: the column that is the group's key, -1 for a field
    ColumnSpans columnX_;          // the columns of the report, fitted to its first rows
    std::optional<ReportCells> cells_;
    std::optional<QFontMetricsF> headingMetrics_;
    const AsciiBounds* headingBounds_ = nullptr;
    std::vector<int> headingColumns_;
    std::vector<QString> fetchedKeys_;   // of the row read last
    std::vector<QByteArray> storedKeys_; // the same as stored, when every key is a column
    bool haveFetchedKeys_ = false;
    std::vector<ReportRow> firstRows_; // kept for the first pass only
    // The rows noted after them that begin other groups than the row before, from the index of
    // each on (see NoteRowsAfterTheFirst); kept for the first pass only.
    struct NotedGroup {
        qint64 first = 0;
        ReportRow data;
    };
    std::vector<NotedGroup> notedGroups_;
    qint64 measured_ = 0; // the rows whose texts are measured; a walk measures those after them
    QStringList reportHeaderLines_;
    std::vector<QStringList> pageHeaderLines_; // each line of the page header as it goes on the page
    QSizeF size_;
    double headerTop_ = 0;
    double headingTop_ = 0;
    double bodyTop_ = 0;
    double bodyBottom_ = 0;
    std::vector<Snapshot> pageStarts_;
    qint64 rowCount_ = 0;
    std::optional<ReportPage> cached_;
    ReportPage firstPage_;
};

Report::Report(Connection& connection, ReportTemplate reportTemplate, const QString& sql, Params params,
               QHash<QString, QString> captions)
    : impl_(std::make_unique<Impl>(connection, std::move(reportTemplate), sql, std::move(params),
                                   std::move(captions))) {}
Report::~Report() = default;
int Report::PageCount() const {
    return impl_->PageCount();
}
qint64 Report::RowCount() const {
    return impl_->RowCount();
}
const ReportTemplate& Report::Template() const {
    return impl_->Template();
}
QString Report::Statement() const {
    return impl_->Statement();
}
ReportPage Report::Page(int number) {
    return impl_->Page(number);
}
void Report::ForEachPage(const std::function<bool(const ReportPage&)>& consumer, int first,
                         const std::function<bool()>& going) {
    impl_->ForEachPage(consumer, first, going);
}

} // namespace brevola
