#include "ReportLayout.h"

#include "ReportCells.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <numeric>

namespace brevola::reportlayout {

namespace {
qint64 notedRowsAtMost = NotedRows;
} // namespace

qint64 NotedRowsAtMost() {
    return notedRowsAtMost;
}

void SetNotedRowsAtMost(std::optional<qint64> rows) {
    notedRowsAtMost = rows.value_or(NotedRows);
}

QPageLayout PageLayout(bool landscape) {
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

QSizeF PageSize(bool landscape) {
    // Every report asks for it: the paper is looked up once.
    static const QSizeF portrait = PageLayout(false).fullRect(QPageLayout::Point).size();
    return landscape ? portrait.transposed() : portrait;
}

void TextWidthHistogram::Add(double width) {
    const auto step = static_cast<std::size_t>(std::clamp(width / Step, 0.0, static_cast<double>(Steps - 1)));
    if (counts_.size() <= step) {
        counts_.resize(step + 1);
    }
    ++counts_[step];
    ++added_;
    widest_ = std::max(widest_, width);
}

double TextWidthHistogram::Holding(qint64 held, qint64 rows) const {
    qint64 count = rows - added_; // the empty cells
    if (count >= held) {
        return 0;
    }
    for (std::size_t step = 0; step < counts_.size(); ++step) {
        count += counts_[step];
        if (count >= held) {
            return std::min(widest_, static_cast<double>(step + 1) * Step);
        }
    }
    return widest_;
}

qint64 TextWidthHistogram::Rare(qint64 rows, qint64 filled, double floor) const {
    if (filled >= 10 || rows < 100 || added_ == 0) {
        return rows - NearlyAllRows(rows, added_);
    }
    // Fewer than ten filled cells: their widest is rare only beside clearly narrower ones.
    const double others = std::max(Holding(rows - 1, rows), floor);
    return widest_ > ClearlyWider * others ? 1 : 0;
}

ColumnSpans ShareColumns(const ReportTemplate& tmpl, double pageWidth) {
    const double width = pageWidth - 2 * Margin;
    double total = 0;
    for (const ReportColumn& column : tmpl.columns) {
        total += column.width;
    }
    ColumnSpans columns;
    double x = Margin;
    for (const ReportColumn& column : tmpl.columns) {
        const double w = width * column.width / total;
        columns.push_back({x, w});
        x += w;
    }
    return columns;
}

ColumnSpans FitColumns(const ReportTemplate& tmpl, double pageWidth, const std::vector<double>& widestText,
                       const std::vector<double>& widestWord, const std::vector<double>& typical,
                       const std::vector<double>& typicalWord) {
    return FitColumns(tmpl, pageWidth, widestText, [&] {
        return TextNeeds{widestWord, typical, typicalWord, {}};
    });
}

std::vector<double> HeadingWidths(const ReportTemplate& tmpl) {
    const QFontMetricsF metrics(ReportFont(HeadingPointSize, true));
    std::vector<double> widths;
    widths.reserve(tmpl.columns.size());
    for (const ReportColumn& column : tmpl.columns) {
        widths.push_back(metrics.horizontalAdvance(column.heading));
    }
    return widths;
}

namespace {

// The largest level at which the columns, each as wide as the level but no narrower than its
// `floor` and no wider than its `most`, fill at most `width`.
double LevelWithin(const std::vector<double>& floor, const std::vector<double>& most, double width) {
    double low = 0;
    double high = *std::max_element(most.cbegin(), most.cend());
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        double sum = 0;
        for (std::size_t i = 0; i < most.size(); ++i) {
            sum += std::max(floor[i], std::min(most[i], middle));
        }
        (sum > width ? high : low) = middle;
    }
    return low;
}

double SumOf(const std::vector<double>& widths) {
    return std::accumulate(widths.cbegin(), widths.cend(), 0.0);
}

// The columns side by side from the left margin.
ColumnSpans Placed(const std::vector<double>& widths) {
    ColumnSpans columns;
    double x = Margin;
    for (const double w : widths) {
        columns.push_back({x, w});
        x += w;
    }
    return columns;
}

// Room a column keeps beside its text: the padding on both sides and the slack.
constexpr double Room = 2 * CellPadding + TextSlack;

// What the fit knows of each column before it asks for the texts' needs: the template's share of
// the page, its heading's width and the width of its widest text whole (each with its room).
struct ColumnWidths {
    std::vector<double> share;
    std::vector<double> heading;
    std::vector<double> whole;
};

ColumnWidths WidthsOf(const ReportTemplate& tmpl, double width, const std::vector<double>& widestText,
                      const std::vector<double>& headings) {
    const std::size_t n = tmpl.columns.size();
    double shares = 0;
    for (const ReportColumn& column : tmpl.columns) {
        shares += column.width;
    }
    ColumnWidths widths{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        widths.share[i] = width * tmpl.columns[i].width / shares;
        widths.heading[i] = headings[i] + Room;
        const double text = i < widestText.size() ? widestText[i] : 0;
        widths.whole[i] = std::max(widths.heading[i], text + Room);
    }
    return widths;
}

// Every text whole, and the room beyond in the template's proportions.
std::vector<double> WholeAndShares(const ColumnWidths& columns, double width) {
    const std::size_t n = columns.whole.size();
    double low = 0;
    double high = 1;
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += std::max(columns.whole[i], middle * columns.share[i]);
        }
        (sum > width ? high : low) = middle;
    }
    std::vector<double> widths(n);
    for (std::size_t i = 0; i < n; ++i) {
        widths[i] = std::max(columns.whole[i], low * columns.share[i]);
    }
    return widths;
}

// The columns that take their texts whole before the others widen: the narrowest first, while the
// others keep their headings. A column is short whose texts are no wider than sixteen digits (a
// phone number, a date), or no wider than the width at which the columns, each at least its
// heading and at most whole, would fill the page alike; so is one whose texts are each one word no
// wider than `CodeDigits` digits (a code, an ID, a login), as people look for such a value whole.
constexpr int ShortDigits = 16;
constexpr int CodeDigits = 24;

std::vector<bool> TakenWhole(const ColumnWidths& columns, const TextNeeds& needs, double width) {
    const std::size_t n = columns.whole.size();
    const double even = LevelWithin(columns.heading, columns.whole, width);
    const QFontMetricsF metrics(ReportFont(DetailPointSize, false));
    const double shortText = metrics.horizontalAdvance(QStringLiteral("0").repeated(ShortDigits)) + Room;
    const double codeText = metrics.horizontalAdvance(QStringLiteral("0").repeated(CodeDigits)) + Room;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return columns.whole[a] < columns.whole[b]; });
    std::vector<bool> taken(n, false);
    double used = SumOf(columns.heading);
    for (const std::size_t i : order) {
        const bool oneWord = i < needs.oneWord.size() && needs.oneWord[i];
        if (columns.whole[i] > std::max(even, oneWord ? codeText : shortText)) {
            continue;
        }
        if (used - columns.heading[i] + columns.whole[i] > width) {
            break;
        }
        taken[i] = true;
        used += columns.whole[i] - columns.heading[i];
    }
    return taken;
}

// The widths the long columns widen through, each step taken by all of them before the next: their
// headings (a short column whole); the widest words of nine rows in ten, so that few words are
// broken within; their typical texts (those of nine rows in ten), so that a text of most rows is
// whole before the rare long texts of another; their widest words, so that no word is broken while
// the page has room for it; their widest texts.
std::vector<std::vector<double>> WidthSteps(const ColumnWidths& columns, const std::vector<bool>& taken,
                                            const TextNeeds& needs, double width) {
    const std::size_t n = columns.whole.size();
    // A column's width after a step that gives it `wanted` (of each column; `missing` where not
    // given), within its heading and its whole text. A word wider than the column can be in that step
    // (the page beside the others as the step before left them) is broken wherever it stands: it is
    // no need, and takes no room from the others.
    const auto next = [&](const std::vector<double>& before, const std::vector<double>& wanted, bool missing,
                          bool words) {
        const double used = SumOf(before);
        std::vector<double> after(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double need = i < wanted.size() ? wanted[i] + Room : missing ? columns.whole[i] : 0;
            if (taken[i] || (words && need > width - (used - before[i]))) {
                after[i] = before[i];
            } else {
                after[i] = std::max(before[i], std::clamp(need, columns.heading[i], columns.whole[i]));
            }
        }
        return after;
    };
    std::vector<double> headings(n);
    for (std::size_t i = 0; i < n; ++i) {
        headings[i] = taken[i] ? columns.whole[i] : columns.heading[i];
    }
    std::vector<std::vector<double>> steps{headings};
    steps.push_back(next(steps.back(), needs.typicalWord, false, true));
    steps.push_back(next(steps.back(), needs.typical, true, false));
    steps.push_back(next(steps.back(), needs.widestWord, true, true));
    steps.push_back(columns.whole);
    return steps;
}

// The widths of the last step the page has room for, widened towards the next: within it the
// columns that need least are given it first, and the others share the rest alike, so that a
// column's few long words do not break the words of all the others.
std::vector<double> Widened(const std::vector<std::vector<double>>& steps, double width) {
    std::size_t reached = 0;
    while (reached + 1 < steps.size() && SumOf(steps[reached + 1]) <= width) {
        ++reached;
    }
    const std::vector<double>& from = steps[reached];
    const std::vector<double>& to = steps[reached + 1];
    const double level = LevelWithin(from, to, width);
    std::vector<double> widths(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        widths[i] = std::max(from[i], std::min(to[i], level));
    }
    return widths;
}

} // namespace

ColumnSpans FitColumns(const ReportTemplate& tmpl, double pageWidth, const std::vector<double>& widestText,
                       const std::function<TextNeeds()>& textNeeds, const std::vector<double>& headings) {
    const double width = pageWidth - 2 * Margin;
    double shares = 0;
    for (const ReportColumn& column : tmpl.columns) {
        shares += column.width;
    }
    if (tmpl.columns.empty() || shares <= 0) {
        return {};
    }
    const ColumnWidths columns =
        WidthsOf(tmpl, width, widestText, headings.empty() ? HeadingWidths(tmpl) : headings);
    if (SumOf(columns.heading) > width) {
        return ShareColumns(tmpl, pageWidth); // the template's shares as they are
    }
    if (SumOf(columns.whole) <= width) {
        return Placed(WholeAndShares(columns, width));
    }
    // No column needs its widest word: a word wider than its column goes on in the next line. The
    // needs are asked for only here.
    const TextNeeds needs = textNeeds();
    const std::vector<bool> taken = TakenWhole(columns, needs, width);
    return Placed(Widened(WidthSteps(columns, taken, needs, width), width));
}

AsciiBounds::AsciiBounds(const QFontMetricsF& metrics) {
    double widest = 0;
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        bound_[c] = metrics.horizontalAdvance(QChar(c));
        widest = std::max(widest, bound_[c]);
    }
    // Kerning narrows a pair far more than it widens one ("Y." by a sixth of the widest advance,
    // "-J" by under a sixteenth).
    const double widening = widest / 16;
    const double kerning = kerning_ = widest / 4;
    for (std::size_t c = 0; c < bound_.size(); ++c) {
        low_[c] = bound_[c] - kerning;
        // A control character as the widest (it shows as a space).
        bound_[c] = bound_[c] > 0 ? bound_[c] + widening : widest + widening;
    }
    // A line break as wider than any line: a text that holds one goes to the measures that know
    // its lines.
    bound_['\n'] = bound_['\r'] = LineBreak;
    // Also no glyph of the font is wider than two of it.
    widest_ = std::max(widest, metrics.maxWidth() / 2) + widening;
}

namespace {

// A text's sum over a table of its characters; -1 when it is not all ASCII.
double SumOf(QStringView text, const std::array<double, 128>& table) {
    double sum = 0;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return -1;
        }
        sum += table[c.unicode()];
    }
    return sum;
}

} // namespace

double AsciiBounds::Of(QStringView text) const {
    return SumOf(text, bound_);
}

double AsciiBounds::Low(QStringView text) const {
    return SumOf(text, low_);
}

double AsciiBounds::Of(QByteArrayView text) const {
    double sum = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            return -1;
        }
        sum += bound_[byte];
    }
    return sum;
}

qsizetype FittingPrefix(QStringView piece, const QFontMetricsF& metrics, double width) {
    // Breaks only between whole characters (a surrogate pair, a letter with its marks), and takes
    // the first one even where it alone is wider, so that every line holds something.
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece.data(), piece.size());
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        ends.push_back(end);
    }
    if (ends.empty()) {
        return piece.size();
    }
    // The widths of a word's beginnings grow with their length (kerning moves them by far less
    // than a character): the longest that fits is looked for by halving.
    std::size_t low = 0; // ends[low - 1] fits, or low is 0
    std::size_t high = ends.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (metrics.horizontalAdvance(piece.first(ends[middle]).toString()) <= width) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low == 0 ? ends.front() : ends[low - 1];
}

QStringList FitHeadingLinesPlain(const QStringList& parts, const QStringList& gaps,
                                 const QFontMetricsF& metrics, double width) {
    QStringList lines;
    QString line;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (i > 0) {
            const QString joined = line + gaps[i - 1] + part;
            if (metrics.horizontalAdvance(joined) <= width) {
                line = joined;
                continue;
            }
            lines << line;
        }
        if (metrics.horizontalAdvance(part) <= width) {
            line = part;
            continue;
        }
        // A part wider than a line goes on in the next lines, as a cell's text does; the next
        // part may join its last line.
        QStringList wrapped = WrapText(part, metrics, width);
        line = wrapped.takeLast();
        lines << wrapped;
    }
    lines << line;
    return lines;
}

namespace {

// A heading's parts on one line, each gap between them.
QString OnOneLine(const QStringList& parts, const QStringList& gaps) {
    QString whole = parts.value(0);
    for (int i = 1; i < parts.size(); ++i) {
        whole += gaps.value(i - 1) + parts[i];
    }
    return whole;
}

} // namespace

QStringList FitHeadingLines(const QStringList& parts, const QStringList& gaps, const QFontMetricsF& metrics,
                            double width) {
    // A text is no narrower than any of its beginnings, so a whole that fits is the one line the
    // plain fitting makes, part by part.
    const QString whole = OnOneLine(parts, gaps);
    if (metrics.horizontalAdvance(whole) <= width) {
        return {whole};
    }
    return FitHeadingLinesPlain(parts, gaps, metrics, width);
}

QStringList FitContinuedHeadingLinesPlain(const QStringList& parts, const QStringList& gaps,
                                          const QString& gap, const QString& last,
                                          const QFontMetricsF& metrics, double width) {
    // The last part that is not empty, with the gaps and empty parts after it, goes with `last`.
    qsizetype tail = parts.size() - 1;
    while (tail >= 0 && parts[tail].isEmpty()) {
        --tail;
    }
    if (tail >= 0) {
        const QString together = OnOneLine(parts.mid(tail), gaps.mid(tail)) + gap + last;
        if (metrics.horizontalAdvance(together) <= width) {
            return FitHeadingLinesPlain(parts.first(tail) << together, gaps.first(tail), metrics, width);
        }
    }
    return FitHeadingLinesPlain(QStringList(parts) << last, QStringList(gaps) << gap, metrics, width);
}

HeadingLinePair FitHeadingLinesAndMore(const QStringList& parts, const QStringList& gaps, const QString& gap,
                                       const QString& last, const QFontMetricsF& metrics, double width,
                                       const AsciiBounds* bounds) {
    const QString whole = OnOneLine(parts, gaps);
    const QString longer = whole + gap + last;
    const double bound = bounds ? bounds->Of(longer) : -1;
    if ((bound >= 0 && bound <= width) || metrics.horizontalAdvance(longer) <= width) {
        return {{whole}, {longer}};
    }
    return {FitHeadingLines(parts, gaps, metrics, width),
            FitContinuedHeadingLinesPlain(parts, gaps, gap, last, metrics, width)};
}

} // namespace brevola::reportlayout
