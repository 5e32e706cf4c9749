#include "Report.h"

#include "Clock.h"
#include "Database.h"
#include "Helpers.h"
#include "ReportLayout.h"
#include "ReportRows.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <optional>

namespace brevola {
using namespace reportlayout;
namespace {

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

} // namespace

class Report::Impl {
public:
    Impl(Connection& connection, ReportTemplate reportTemplate, const QString& sql, Params params,
         QHash<QString, QString> captions)
        : tmpl_(std::move(reportTemplate)), captions_(std::move(captions)) {
        const QDateTime now = CurrentClock().Now();
        printDate_ = now.date();
        printTime_ = now.time();
        captions_.insert(QStringLiteral("Title"), tmpl_.title);
        captions_.insert(QStringLiteral("PrintDate"), ToDateText(printDate_));
        captions_.insert(QStringLiteral("PrintTime"), ToTimeText(printTime_));
        if (!captions_.contains(QStringLiteral("CompanyName"))) {
            captions_.insert(QStringLiteral("CompanyName"), CompanyName(connection));
        }
        statement_ = SortedStatement(sql);
        cursor_ = std::make_unique<ReportRowCursor>(connection, statement_, params);
        ResolveNames();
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

    void ForEachPage(const std::function<bool(const ReportPage&)>& consumer) {
        Walk(1, [&](ReportPage& page) { return consumer(page); });
    }

private:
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
        const QStringList& columns = cursor_->Columns();
        for (int i = 0; i < columns.size(); ++i) {
            // The first of equal names wins, as a template cannot tell them apart.
            if (!columnIndex_.contains(columns[i])) {
                columnIndex_.insert(columns[i], i);
            }
        }
        QSet<int> used;
        for (const QString& name : tmpl_.RowNamesUsed()) {
            if (IsBuiltIn(name)) {
                continue;
            }
            const auto column = columnIndex_.constFind(name);
            if (column == columnIndex_.cend()) {
                throw ReportError(
                    ReportErrors::TemplateInvalid,
                    QStringLiteral("The report template %1.Rpt shows \"%2\", which its query does not "
                                   "return.")
                        .arg(tmpl_.name, name));
            }
            used.insert(*column);
        }
        usedColumns_.assign(used.cbegin(), used.cend());
        std::sort(usedColumns_.begin(), usedColumns_.end());
        QSet<int> keyColumns;
        for (const ReportGroup& group : tmpl_.groups) {
            for (const QString& name : ColumnsOf(group.key)) {
                keyColumns.insert(columnIndex_.value(name));
            }
        }
        keyColumns_.assign(keyColumns.cbegin(), keyColumns.cend());
        for (const ReportGroup& group : tmpl_.groups) {
            keyColumnOf_.push_back(tmpl_.fields.contains(group.key) ? -1 : columnIndex_.value(group.key, -1));
        }
        QSet<int> headingColumns;
        for (const ReportGroup& group : tmpl_.groups) {
            const QStringList names =
                group.header.isEmpty() ? QStringList{group.key} : ReportTemplate::Placeholders(group.header);
            for (const QString& name : names) {
                for (const QString& column : ColumnsOf(name)) {
                    headingColumns.insert(columnIndex_.value(column));
                }
            }
        }
        headingColumns_.assign(headingColumns.cbegin(), headingColumns.cend());
        PlanMeasuring(keyColumns);
    }

    void PlanMeasuring(const QSet<int>& keyColumns) {
        detailMetrics_.emplace(ReportFont(DetailPointSize, false));
        headingMetrics_.emplace(ReportFont(GroupHeadingPointSize, true));
        widestText_.assign(tmpl_.columns.size(), 0);
        QSet<int> read = keyColumns;
        for (std::size_t i = 0; i < tmpl_.columns.size(); ++i) {
            const std::optional<double> known = KnownWidest(tmpl_, tmpl_.columns[i].value, *detailMetrics_);
            if (known) {
                widestText_[i] = *known;
                continue;
            }
            measuredCells_.push_back(i);
            for (const QString& name : ColumnsOf(tmpl_.columns[i].value)) {
                read.insert(columnIndex_.value(name));
            }
        }
        measuredColumns_.assign(read.cbegin(), read.cend());
        std::sort(measuredColumns_.begin(), measuredColumns_.end());
    }

    bool IsBuiltIn(const QString& name) const {
        static const QStringList pageNames{QStringLiteral("Page"), QStringLiteral("Pages"),
                                           QStringLiteral("Count")};
        return captions_.contains(name) || pageNames.contains(name);
    }

    QStringList ColumnsOf(const QString& name) const {
        const auto field = tmpl_.fields.constFind(name);
        if (field == tmpl_.fields.cend()) {
            return IsBuiltIn(name) ? QStringList{} : QStringList{name};
        }
        QStringList result;
        for (const QString& part : field->columns) {
            result << ColumnsOf(part);
        }
        return result;
    }

    QString Value(const QString& name, const ReportRow& row) const {
        const auto field = tmpl_.fields.constFind(name);
        if (field != tmpl_.fields.cend()) {
            QStringList values;
            for (const QString& part : field->columns) {
                values << Value(part, row);
            }
            return FormatField(*field, values, printDate_);
        }
        const auto column = columnIndex_.constFind(name);
        if (column != columnIndex_.cend()) {
            return row.values.at(static_cast<std::size_t>(*column));
        }
        return captions_.value(name);
    }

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
                result += Value(name, *row);
            } else {
                result += captions_.value(name);
            }
            from = close + 1;
        }
    }

    void Geometry() {
        size_ = PageSize(tmpl_.landscape);
        columnX_ = ShareColumns(tmpl_, size_.width());
        headerTop_ = Margin;
        double y = Margin;
        for (int i = 0; i < tmpl_.pageHeader.size(); ++i) {
            y += i == 0 ? TitleHeight : HeaderLineHeight;
        }
        headingTop_ = y + 4;
        bodyTop_ = headingTop_ + HeadingHeight + 4;
        bodyBottom_ = size_.height() - Margin - FooterHeight - 4;
    }

    double Height(const Band& band) const {
        switch (band.kind) {
        case BandKind::ReportHeader:
            return ReportHeaderLineHeight * static_cast<double>(tmpl_.reportHeader.size()) + 6;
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

    // The bands of a step: row r (0 <= r < rows) or the end (r == rows, `current` null).
    std::vector<Band> BandsFor(qint64 r, const ReportRow* current, const ReportRow* previous) const {
        std::vector<Band> bands;
        const int levels = static_cast<int>(tmpl_.groups.size());
        if (r == 0 && !tmpl_.reportHeader.isEmpty()) {
            bands.push_back({BandKind::ReportHeader, 0});
        }
        int changed = levels;
        if (!current) {
            changed = 0;
        } else if (!previous) {
            changed = 0;
        } else {
            for (int level = 0; level < levels; ++level) {
                if (current->keys[static_cast<std::size_t>(level)] !=
                    previous->keys[static_cast<std::size_t>(level)]) {
                    changed = level;
                    break;
                }
            }
        }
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
        return bands;
    }

    // Every row's group keys: a key that is a column of the query is read without a lookup by name.
    void ComputeKeys(ReportRow& row) const {
        row.keys.resize(tmpl_.groups.size());
        for (std::size_t level = 0; level < tmpl_.groups.size(); ++level) {
            const int column = keyColumnOf_[level];
            row.keys[level] = column >= 0 ? row.values[static_cast<std::size_t>(column)]
                                          : Value(tmpl_.groups[level].key, row);
        }
    }

    // Lays the pages out once, noting where each begins.
    void Paginate() {
        Snapshot start;
        start.counts.assign(tmpl_.groups.size(), 0);
        pageStarts_.clear();
        rowCount_ = -1; // unknown until the walk reaches the end
        Run(start, 1, nullptr);
        if (rowCount_ == 0) {
            throw ReportError(ReportErrors::DataNotFound, QStringLiteral("Data was not found"));
        }
        columnX_ = FitColumns(tmpl_, size_.width(), widestText_);
        FinishPage(firstPage_);
        cached_ = std::move(firstPage_);
        firstPage_ = ReportPage();
    }

    // Draws pages from `first` on, handing each to the consumer until it returns false.
    void Walk(int first, const std::function<bool(ReportPage&)>& consumer) {
        Run(pageStarts_[static_cast<std::size_t>(first - 1)], first, &consumer);
    }

    // Reads the columns the pass needs for the row at `index`: all of them for drawing, those of the
    // measured cells and the group keys for measuring, the group keys alone for skipping ahead. A
    // row that begins a group brings the columns of the group headings too, which the page layout
    // needs for their height.
    bool Fetch(ReportRow& row, qint64 index, bool drawing, bool measuring) {
        if (!cursor_->Step()) {
            return false;
        }
        cursor_->Read(row, drawing                             ? usedColumns_
                           : measuring && index < MeasuredRows ? measuredColumns_
                                                               : keyColumns_);
        ComputeKeys(row);
        if (!haveFetchedKeys_ || row.keys != fetchedKeys_) {
            if (!drawing) {
                cursor_->Read(row, headingColumns_);
            }
            fetchedKeys_ = row.keys;
            haveFetchedKeys_ = true;
        }
        return true;
    }

    // The walk: without a consumer it measures (first pass) and keeps the first page drawn, so
    // the report can be shown without walking the rows twice; with one it draws.
    void Run(const Snapshot& from, int firstPage, const std::function<bool(ReportPage&)>* consumer) {
        struct Release {
            ReportRowCursor& cursor;
            ~Release() { cursor.Restart(); }
        } release{*cursor_};
        const bool measuring = consumer == nullptr;
        bool drawing = !measuring || firstPage == 1;
        cursor_->Restart();
        haveFetchedKeys_ = false;
        ReportRow previous;
        ReportRow current;
        ReportRow next; // read ahead while the rows are first counted
        bool havePrevious = false;
        bool haveCurrent = false;
        bool readAhead = false;
        bool haveNext = false;
        qint64 r = from.row;
        if (r >= 1) {
            for (qint64 i = 0; i < r - 1; ++i) {
                if (!cursor_->Step()) {
                    throw ReportError(ReportErrors::OutputFailed,
                                      QStringLiteral("The report's rows changed."));
                }
            }
            havePrevious = Fetch(previous, r - 1, drawing, measuring);
        }
        if (rowCount_ < 0 || r < rowCount_) {
            haveCurrent = Fetch(current, r, drawing, measuring);
            if (!haveCurrent) {
                if (rowCount_ >= 0) {
                    throw ReportError(ReportErrors::OutputFailed,
                                      QStringLiteral("The report's rows changed."));
                }
                rowCount_ = r;
            }
        }
        std::vector<qint64> counts = from.counts;
        qint64 total = from.total;
        int band = from.band;
        int pageNumber = firstPage;
        // The heading of each level's group as a page that continues the group repeats it.
        std::vector<QStringList> openHeadings(tmpl_.groups.size());
        std::copy(from.continued.cbegin(), from.continued.cend(), openHeadings.begin());
        double y = bodyTop_;
        double pageTop = bodyTop_; // below the headings of the groups the page continues
        ReportPage page;
        auto beginPage = [&](int number, std::vector<QStringList> continued) {
            page = ReportPage();
            page.number = number;
            page.size = size_;
            y = bodyTop_;
            for (std::size_t level = 0; level < continued.size(); ++level) {
                if (drawing) {
                    DrawHeading(page, static_cast<int>(level), continued[level], y);
                }
                y += GroupHeadingHeight(continued[level]);
            }
            pageTop = y;
            if (measuring) {
                pageStarts_.push_back({r, band, counts, total, std::move(continued)});
            }
        };
        auto endPage = [&]() -> bool {
            if (measuring) {
                if (drawing) {
                    firstPage_ = std::move(page); // its frame needs the page count
                    drawing = false;
                }
                return true;
            }
            FinishPage(page);
            return (*consumer)(page);
        };
        const auto lastRow = [&] {
            if (rowCount_ >= 0) {
                return r == rowCount_ - 1;
            }
            if (!readAhead) {
                haveNext = Fetch(next, r + 1, drawing, measuring);
                readAhead = true;
            }
            return !haveNext;
        };
        beginPage(pageNumber, from.continued);
        // The headings of the groups a row begins, and the same as a later page repeats them; kept
        // from row to row so that a row beginning no group costs nothing here.
        std::vector<QStringList> headings;
        std::vector<QStringList> continuedHeadings;
        while (true) {
            const std::vector<Band> bands =
                BandsFor(r, haveCurrent ? &current : nullptr, havePrevious ? &previous : nullptr);
            // The headings of the groups the row begins, laid out before the page breaks.
            HeadingsOf(bands, current, pageNumber, headings, continuedHeadings);
            for (; band < static_cast<int>(bands.size()); ++band) {
                const Band& b = bands[static_cast<std::size_t>(band)];
                const QStringList& heading = headings[static_cast<std::size_t>(band)];
                const double height =
                    b.kind == BandKind::GroupHeader ? GroupHeadingHeight(heading) : Height(b);
                const bool rowBand = b.kind == BandKind::GroupHeader || b.kind == BandKind::Detail;
                const double needed = RoomNeeded(bands, headings, static_cast<std::size_t>(band),
                                                 rowBand && !tmpl_.reportFooter.isEmpty() && lastRow());
                const bool forced = b.kind == BandKind::GroupHeader &&
                                    tmpl_.groups[static_cast<std::size_t>(b.level)].newPage && havePrevious &&
                                    y > pageTop;
                if ((y + needed > bodyBottom_ && y > pageTop) || forced) {
                    if (!endPage()) {
                        return;
                    }
                    const std::size_t open = OpenLevels(b);
                    beginPage(++pageNumber,
                              std::vector<QStringList>(openHeadings.cbegin(),
                                                       openHeadings.cbegin() + static_cast<qsizetype>(open)));
                }
                if (b.kind == BandKind::GroupHeader) {
                    if (drawing) {
                        DrawHeading(page, b.level, heading, y);
                    }
                    openHeadings[static_cast<std::size_t>(b.level)] =
                        continuedHeadings[static_cast<std::size_t>(band)];
                } else if (drawing) {
                    Draw(page, b, y, haveCurrent ? &current : nullptr, havePrevious ? &previous : nullptr,
                         pageNumber, counts, total);
                }
                switch (b.kind) {
                case BandKind::GroupHeader:
                    counts[static_cast<std::size_t>(b.level)] = 0;
                    break;
                case BandKind::Detail:
                    for (qint64& count : counts) {
                        ++count;
                    }
                    ++total;
                    if (measuring && r < MeasuredRows) {
                        MeasureCells(current);
                    }
                    break;
                default:
                    break;
                }
                y += height;
            }
            band = 0;
            if (!haveCurrent) {
                break;
            }
            std::swap(previous, current);
            havePrevious = true;
            ++r;
            if (readAhead) {
                std::swap(current, next);
                haveCurrent = haveNext;
                readAhead = false;
            } else {
                haveCurrent = (rowCount_ < 0 || r < rowCount_) && Fetch(current, r, drawing, measuring);
            }
            if (!haveCurrent && rowCount_ < 0) {
                rowCount_ = r;
            }
        }
        endPage();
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
    // never alone at the foot of a page, and the report's last row goes on the page of the footers
    // and the grand total below it (`closing`), so the total is never alone either.
    double RoomNeeded(const std::vector<Band>& bands, const std::vector<QStringList>& headings,
                      std::size_t index, bool closing) const {
        const Band& band = bands[index];
        const double keptWithTotal = closing ? ClosingHeight() : 0;
        switch (band.kind) {
        case BandKind::GroupHeader: {
            double needed = 0;
            for (std::size_t i = index; i < bands.size() && bands[i].kind == BandKind::GroupHeader; ++i) {
                needed += GroupHeadingHeight(headings[i]);
            }
            return needed + DetailHeight + keptWithTotal;
        }
        case BandKind::Detail:
            return Height(band) + keptWithTotal;
        default:
            return Height(band);
        }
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
    // and go on to the next line when they do not, so no part is left out; only a part that alone
    // is wider than the page is cut, at its end. Also the lines of a page that continues the group,
    // which add "(continued)".
    HeadingLinePair HeadingLines(int level, const ReportRow& row, int pageNumber) const {
        const ReportGroup& group = tmpl_.groups[static_cast<std::size_t>(level)];
        const QString text =
            group.header.isEmpty() ? QStringLiteral("{") + group.key + QStringLiteral("}") : group.header;
        static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
        QStringList parts;
        QStringList gaps; // gaps[i] stands between parts[i] and parts[i + 1]
        qsizetype from = 0;
        for (auto it = gap.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            parts << Expand(text.mid(from, match.capturedStart() - from), &row, pageNumber, 0);
            gaps << match.captured();
            from = match.capturedEnd();
        }
        parts << Expand(text.mid(from), &row, pageNumber, 0);
        return FitHeadingLinesAndMore(parts, gaps, gaps.isEmpty() ? QStringLiteral("  ") : gaps.first(),
                                      QStringLiteral("(continued)"), *headingMetrics_,
                                      size_.width() - 2 * Margin - HeadingIndent(level) - TextSlack);
    }

    static double HeadingIndent(int level) { return 8.0 * level; }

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
        return CellRect(columnX_, column, top, height);
    }
    static QRectF CellRect(const ColumnSpans& columns, std::size_t column, double top, double height) {
        return QRectF(columns[column].first + CellPadding, top, columns[column].second - 2 * CellPadding,
                      height);
    }

    double TextWidth(const QString& text) {
        auto known = measured_.constFind(text);
        if (known == measured_.cend()) {
            if (measured_.size() >= MeasuredTextsKept) {
                measured_.clear();
            }
            known = measured_.insert(text, detailMetrics_->horizontalAdvance(text));
        }
        return *known;
    }

    // The widest text of each column, over the rows measured.
    void MeasureCells(const ReportRow& row) {
        for (const std::size_t i : measuredCells_) {
            const QString text = Value(tmpl_.columns[i].value, row);
            if (!text.isEmpty()) {
                widestText_[i] = std::max(widestText_[i], TextWidth(text));
            }
        }
    }

    // A drawn page gets its cells placed and its frame. Its columns are the report's, fitted to the
    // first rows, unless the page holds a text wider than those rows did: then the page's columns
    // are fitted to its own texts as well, so no text is cut where the page has room for it.
    void FinishPage(ReportPage& page) {
        std::vector<double> widest = widestText_;
        bool wider = false;
        for (const PageItem& item : page.items) {
            if (item.column >= 0 && !item.text.isEmpty()) {
                const std::size_t column = static_cast<std::size_t>(item.column);
                const double width = TextWidth(item.text);
                if (width > widest[column]) {
                    widest[column] = width;
                    wider = true;
                }
            }
        }
        const ColumnSpans columns = wider ? FitColumns(tmpl_, size_.width(), widest) : columnX_;
        for (PageItem& item : page.items) {
            if (item.column >= 0) {
                item.rect = CellRect(columns, static_cast<std::size_t>(item.column), item.rect.top(),
                                     item.rect.height());
            }
        }
        DrawFrame(page, columns);
    }

    void AddLine(ReportPage& page, double y) const {
        PageItem item;
        item.kind = PageItem::Kind::Line;
        item.rect = QRectF(Margin, y, size_.width() - 2 * Margin, 0);
        page.items.push_back(std::move(item));
    }

    void Draw(ReportPage& page, const Band& band, double y, const ReportRow* current,
              const ReportRow* previous, int pageNumber, const std::vector<qint64>& counts,
              qint64 total) const {
        const double width = size_.width() - 2 * Margin;
        switch (band.kind) {
        case BandKind::ReportHeader: {
            double top = y;
            for (const QString& line : tmpl_.reportHeader) {
                AddText(page, QRectF(Margin, top, width, ReportHeaderLineHeight),
                        Expand(line, current, pageNumber, total), 9, true);
                top += ReportHeaderLineHeight;
            }
            break;
        }
        case BandKind::GroupHeader: // drawn by DrawHeading, in lines
            break;
        case BandKind::Detail:
            for (std::size_t i = 0; i < tmpl_.columns.size(); ++i) {
                const ReportColumn& column = tmpl_.columns[i];
                AddText(page, CellRect(i, y, DetailHeight), Value(column.value, *current), DetailPointSize,
                        false, column.align, static_cast<int>(i));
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
                    Expand(group.footer, previous, pageNumber, counts[static_cast<std::size_t>(band.level)]),
                    8, true);
            break;
        }
        case BandKind::ReportFooter:
            AddLine(page, y + 2);
            AddText(page, QRectF(Margin, y + 3, width, ReportFooterHeight - 3),
                    Expand(tmpl_.reportFooter, previous, pageNumber, total), 9, true);
            break;
        }
    }

    // The page's header, column headings and footer.
    void DrawFrame(ReportPage& page, const ColumnSpans& columns) const {
        page.count = PageCount();
        const double width = size_.width() - 2 * Margin;
        double y = headerTop_;
        for (int i = 0; i < tmpl_.pageHeader.size(); ++i) {
            const double height = i == 0 ? TitleHeight : HeaderLineHeight;
            AddText(page, QRectF(Margin, y, width, height),
                    Expand(tmpl_.pageHeader[i], nullptr, page.number, rowCount_), i == 0 ? 13 : 9, i == 0,
                    ReportAlign::Center);
            y += height;
        }
        for (std::size_t i = 0; i < tmpl_.columns.size(); ++i) {
            const ReportColumn& column = tmpl_.columns[i];
            AddText(page, CellRect(columns, i, headingTop_, HeadingHeight), column.heading, HeadingPointSize,
                    true, column.align, static_cast<int>(i));
        }
        AddLine(page, headingTop_ + HeadingHeight);
        const double footerTop = size_.height() - Margin - FooterHeight;
        AddLine(page, footerTop - 2);
        AddText(page, QRectF(Margin, footerTop, width / 2, FooterHeight),
                QStringLiteral("Printed ") + captions_.value(QStringLiteral("PrintDate")) + QLatin1Char(' ') +
                    captions_.value(QStringLiteral("PrintTime")),
                8, false);
        AddText(page, QRectF(Margin + width / 2, footerTop, width / 2, FooterHeight),
                Expand(tmpl_.pageFooter, nullptr, page.number, rowCount_), 8, false, ReportAlign::Right);
    }

    ReportTemplate tmpl_;
    QHash<QString, QString> captions_;
    QDate printDate_;
    QTime printTime_;
    QString statement_;
    std::unique_ptr<ReportRowCursor> cursor_;
    QHash<QString, int> columnIndex_;
    std::vector<int> usedColumns_;
    std::vector<int> keyColumns_;
    std::vector<int> keyColumnOf_; // by level: the column that is the group's key, -1 for a field
    ColumnSpans columnX_; // the columns of the report, fitted to its first rows
    std::optional<QFontMetricsF> detailMetrics_;
    std::optional<QFontMetricsF> headingMetrics_;
    std::vector<int> headingColumns_;
    std::vector<QString> fetchedKeys_; // of the row read last
    bool haveFetchedKeys_ = false;
    QHash<QString, double> measured_;
    std::vector<double> widestText_;
    std::vector<std::size_t> measuredCells_;
    std::vector<int> measuredColumns_;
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
void Report::ForEachPage(const std::function<bool(const ReportPage&)>& consumer) {
    impl_->ForEachPage(consumer);
}

} // namespace brevola
