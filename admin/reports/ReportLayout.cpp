#include "ReportLayout.h"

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
                       const std::vector<double>& widestWord, const std::vector<double>& typical) {
    return FitColumns(tmpl, pageWidth, widestText, [&] { return TextNeeds{widestWord, typical}; });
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
    const bool allWhole = wholeSum <= width;
    // The narrowest a column gets: its widest word. Where the page has no room for every word, the
    // columns of the widest words get no more than the others leave them, and no more than their
    // typical texts need, since their widest words are cut all the same: no other word is cut, and
    // the other columns' typical texts are not wrapped for the sake of one cut word. None is
    // narrower than its heading. The needs are asked for only here.
    std::vector<double> least = heading;
    // The width a long column widens to before the others widen past theirs: its typical text's.
    std::vector<double> typical = whole;
    std::vector<bool> isShort(n, false);
    if (!allWhole) {
        const TextNeeds needs = textNeeds();
        std::vector<double> word(n);
        for (std::size_t i = 0; i < n; ++i) {
            word[i] = i < needs.widestWord.size()
                          ? std::max(heading[i], std::min(whole[i], needs.widestWord[i] + room))
                          : whole[i];
        }
        const double wordSum = std::accumulate(word.cbegin(), word.cend(), 0.0);
        const double cap = wordSum <= width ? std::numeric_limits<double>::infinity()
                                            : LevelWithin(heading, word, width);
        for (std::size_t i = 0; i < n; ++i) {
            const double wanted = i < needs.typical.size() ? needs.typical[i] + room : whole[i];
            least[i] = std::max(heading[i], word[i] > cap ? std::min(cap, wanted) : word[i]);
            typical[i] = std::clamp(wanted, least[i], whole[i]);
        }
        // A column whose texts are short takes them whole before the long ones share the rest:
        // short is no wider than sixteen digits (a phone number, a date, a code), or than the
        // width `even` at which the columns, each at least its narrowest and at most whole, would
        // fill the page alike. The narrowest short columns first, while the others keep their
        // narrowest.
        const double even = LevelWithin(least, whole, width);
        const double shortText = QFontMetricsF(ReportFont(DetailPointSize, false))
                                     .horizontalAdvance(QStringLiteral("0").repeated(16)) +
                                 room;
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return whole[a] < whole[b]; });
        double used = 0;
        for (std::size_t i = 0; i < n; ++i) {
            used += least[i];
        }
        for (const std::size_t i : order) {
            if (whole[i] > std::max(even, shortText) || used - least[i] + whole[i] > width) {
                break;
            }
            isShort[i] = true;
            used += whole[i] - least[i];
        }
    }
    // The long columns widen to their typical widths first, and past them only where all of them
    // reach theirs.
    double typicalSum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        typicalSum += isShort[i] ? whole[i] : typical[i];
    }
    const bool typicalFit = typicalSum <= width;
    const auto widthAt = [&](std::size_t i, double level) {
        if (allWhole) {
            return std::max(whole[i], level * share[i]);
        }
        if (isShort[i]) {
            return whole[i];
        }
        return typicalFit ? std::clamp(level * share[i], typical[i], whole[i])
                          : std::clamp(level * share[i], least[i], typical[i]);
    };
    // The scale of the shares that fills the page.
    double low = 0;
    double high = 1;
    while (!allWhole && high < 1e6) {
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += widthAt(i, high);
        }
        if (sum >= width) {
            break;
        }
        high *= 2;
    }
    for (int step = 0; step < 60; ++step) {
        const double middle = (low + high) / 2;
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += widthAt(i, middle);
        }
        (sum > width ? high : low) = middle;
    }
    ColumnSpans columns(n);
    double x = Margin;
    for (std::size_t i = 0; i < n; ++i) {
        const double w = widthAt(i, low);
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

QStringList FitHeadingLinesPlain(const QStringList& parts, const QStringList& gaps,
                                 const QFontMetricsF& metrics, double width) {
    QStringList lines;
    QString line;
    for (int i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        if (metrics.horizontalAdvance(part) > width) {
            part = metrics.elidedText(part, Qt::ElideRight, width);
        }
        if (i > 0) {
            const QString joined = line + gaps[i - 1] + part;
            if (metrics.horizontalAdvance(joined) <= width) {
                line = joined;
                continue;
            }
            lines << line;
        }
        line = part;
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
