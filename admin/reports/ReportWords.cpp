#include "ReportWords.h"

#include "ReportWrap.h"

#include <algorithm>

namespace brevola::reportlayout {

bool ShapedByNeighbours(QStringView text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        if (c.unicode() < 0x80) {
            return false;
        }
        const QChar::Category category = c.category();
        return category == QChar::Other_Format || category == QChar::Mark_NonSpacing ||
               category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
    });
}

WordWidths::WordWidths(const QFontMetricsF& metrics, bool digitsAlike)
    : metrics_(metrics), bounds_(metrics), widths_(MeasuredTextsKept, TextKeys{digitsAlike}),
      space_(metrics.horizontalAdvance(QLatin1Char(' '))),
      // A kerning pair moves its characters by far less than a quarter of the font's size.
      slack_(metrics.height() / 4) {}

// Where every digit is as wide beside any ASCII character, a text all ASCII is as wide as its shape
// (each digit a "0"), and the texts of one shape (codes, phone numbers, numbered addresses) are
// measured once.
double WordWidths::Of(QStringView text) {
    if (const auto* found = widths_.Find(text)) {
        return found->second;
    }
    QString kept = text.toString();
    double width = 0;
    if (IsOfSeveralLines(kept)) {
        for (const QStringView line : LinesOf(kept)) {
            width = std::max(width, metrics_.horizontalAdvance(line.toString()));
        }
    } else {
        width = metrics_.horizontalAdvance(kept);
    }
    return widths_.Put(std::move(kept), width).second;
}

std::pair<double, double> WordWidths::Between(QStringView text) {
    double sum = 0;
    qsizetype spaces = 0;
    bool ascii = true;
    for (const QStringView word : text.split(QLatin1Char(' '))) {
        if (!word.isEmpty()) {
            if (ascii) {
                // A word all ASCII may hold a line break only where its bound tells so; such a text,
                // and one not all ASCII, is looked through for one.
                const double bound = bounds_.Of(word);
                if ((AsciiBounds::MayHoldLineBreak(bound) || bound < 0) && IsOfSeveralLines(text)) {
                    return BetweenLines(text);
                }
                if (bound < 0) {
                    ascii = false;
                    if (ShapedByNeighbours(text)) {
                        const double width = metrics_.horizontalAdvance(text.toString());
                        return {width, width};
                    }
                }
            }
            sum += Of(word);
        }
        ++spaces;
    }
    --spaces;
    sum += static_cast<double>(spaces) * space_;
    // Two pairs meet at each space.
    const double doubt = 2 * static_cast<double>(spaces) * (ascii ? bounds_.Kerning() : slack_);
    return {sum - doubt, sum + doubt};
}

// A text of several lines is as wide as its widest line.
std::pair<double, double> WordWidths::BetweenLines(QStringView text) {
    std::pair<double, double> widest{0, 0};
    for (const QStringView line : LinesOf(text)) {
        const auto [low, high] = Between(line);
        widest = {std::max(widest.first, low), std::max(widest.second, high)};
    }
    return widest;
}

} // namespace brevola::reportlayout
