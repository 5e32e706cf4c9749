#include "ReportLayout.h"

#include "ReportCells.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <numeric>

namespace brevola::reportlayout {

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
    return FitColumns(tmpl, pageWidth, widestText, [&] { return TextNeeds{widestWord, typical, typicalWord}; });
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

} // namespace

ColumnSpans FitColumns(const ReportTemplate& tmpl, double pageWidth, const std::vector<double>& widestText,
                       const std::function<TextNeeds()>& textNeeds) {
    const double width = pageWidth - 2 * Margin;
    const std::size_t n = tmpl.columns.size();
    double shares = 0;
    for (const ReportColumn& column : tmpl.columns) {
        shares += column.width;
    }
    if (n == 0 || shares <= 0) {
        return {};
    }
    const QFontMetricsF headingMetrics(ReportFont(HeadingPointSize, true));
    const double room = 2 * CellPadding + TextSlack;
    std::vector<double> share(n);
    std::vector<double> heading(n);
    std::vector<double> whole(n);
    double headingSum = 0;
    double wholeSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        share[i] = width * tmpl.columns[i].width / shares;
        heading[i] = headingMetrics.horizontalAdvance(tmpl.columns[i].heading) + room;
        const double text = i < widestText.size() ? widestText[i] : 0;
        whole[i] = std::max(heading[i], text + room);
        headingSum += heading[i];
        wholeSum += whole[i];
    }
    if (headingSum > width) {
        return ShareColumns(tmpl, pageWidth); // the template's shares as they are
    }
    ColumnSpans columns(n);
    if (wholeSum <= width) {
        // Every text whole, and the room beyond in the template's proportions.
        double low = 0;
        double high = 1;
        for (int step = 0; step < 60; ++step) {
            const double middle = (low + high) / 2;
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                sum += std::max(whole[i], middle * share[i]);
            }
            (sum > width ? high : low) = middle;
        }
        double x = Margin;
        for (std::size_t i = 0; i < n; ++i) {
            const double w = std::max(whole[i], low * share[i]);
            columns[i] = {x, w};
            x += w;
        }
        return columns;
    }
    // No column needs its widest word: a word wider than its column goes on in the next line. The
    // needs are asked for only here.
    const TextNeeds needs = textNeeds();
    // A column whose texts are short (no wider than sixteen digits: a phone number, a date, a code),
    // or no wider than the width `even` at which the columns, each at least its heading and at most
    // whole, would fill the page alike, takes them whole first: the narrowest first, while the
    // others keep their headings.
    const double even = LevelWithin(heading, whole, width);
    const double shortText =
        QFontMetricsF(ReportFont(DetailPointSize, false)).horizontalAdvance(QStringLiteral("0").repeated(16)) +
        room;
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return whole[a] < whole[b]; });
    std::vector<bool> isShort(n, false);
    double used = headingSum;
    for (const std::size_t i : order) {
        if (whole[i] > std::max(even, shortText) || used - heading[i] + whole[i] > width) {
            break;
        }
        isShort[i] = true;
        used += whole[i] - heading[i];
    }
    // Then the long columns widen in steps, each step taken by all of them before the next: to the
    // widest words of nine rows in ten, so that few words are broken within; to their typical texts (those of nine rows in ten), so that a text of most rows is whole before
    // the rare long texts of another; then to their widest words, so that no word is broken while
    // the page has room for it; then towards their widest texts. Within the step the page has no
    // room for, the columns that need least are given it first, and the others share the rest
    // alike: a column's few long words do not break the words of all the others.
    std::vector<std::vector<double>> steps(5, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i) {
        const double typical = i < needs.typical.size() ? needs.typical[i] + room : whole[i];
        const double word = i < needs.widestWord.size() ? needs.widestWord[i] + room : whole[i];
        const double typicalWord = i < needs.typicalWord.size() ? needs.typicalWord[i] + room : 0;
        steps[0][i] = isShort[i] ? whole[i] : heading[i];
        steps[1][i] = isShort[i] ? whole[i] : std::clamp(typicalWord, heading[i], whole[i]);
        steps[2][i] = std::max(steps[1][i], isShort[i] ? whole[i] : std::clamp(typical, heading[i], whole[i]));
        steps[3][i] = std::max(steps[2][i], isShort[i] ? whole[i] : std::clamp(word, heading[i], whole[i]));
        steps[4][i] = whole[i];
    }
    const auto sumOf = [](const std::vector<double>& widths) {
        return std::accumulate(widths.cbegin(), widths.cend(), 0.0);
    };
    std::size_t reached = 0;
    while (reached + 1 < steps.size() && sumOf(steps[reached + 1]) <= width) {
        ++reached;
    }
    const std::vector<double>& from = steps[reached];
    const std::vector<double>& to = steps[reached + 1];
    const double level = LevelWithin(from, to, width);
    double x = Margin;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = std::max(from[i], std::min(to[i], level));
        columns[i] = {x, w};
        x += w;
    }
    return columns;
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
        // A control character as the widest.
        bound_[c] = bound_[c] > 0 ? bound_[c] + widening : widest + widening;
    }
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
