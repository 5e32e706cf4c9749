#pragma once
// The widths of a report's texts and of their words, each measured once.
#include "ReportCache.h"
#include "ReportLayout.h"

#include <QFontMetricsF>
#include <QStringView>
#include <cstddef>
#include <utility>

namespace brevola::reportlayout {

// True when a text holds a character whose width depends on its neighbours beyond kerning (a
// soft hyphen shows only at a line's end, a combining mark sits on the character before): such a
// text is measured whole, not from its words.
bool ShapedByNeighbours(QStringView text);

// The widths of a report's texts, words and pieces of words, each measured once (a bounded
// number kept). A line's width is near the sum of its words' and spaces' widths: it differs by the
// kerning where two of them meet, which is less than Slack() at each meeting. In a font whose digits
// are `digitsAlike` (each as wide as a "0" beside any ASCII character), one text all ASCII of each
// shape is measured.
class WordWidths {
public:
    explicit WordWidths(const QFontMetricsF& metrics, bool digitsAlike = false);
    // A text's width: that of its widest line, where it holds a line break.
    double Of(QStringView text);
    // The least and the most a text's width can be, from its words' widths (each measured once):
    // it differs from their sum with the spaces' by the kerning where they meet (for a text of
    // several lines, its widest line's).
    std::pair<double, double> Between(QStringView text);
    double Space() const { return space_; }
    double Slack() const { return slack_; }
    const QFontMetricsF& Metrics() const { return metrics_; }
    const AsciiBounds& Bounds() const { return bounds_; }
    // How many widths are kept: never more than MeasuredTextsKept.
    std::size_t Kept() const { return widths_.Size(); }

private:
    std::pair<double, double> BetweenLines(QStringView text);

    QFontMetricsF metrics_;
    AsciiBounds bounds_;
    TextCache<double> widths_;
    double space_ = 0;
    double slack_ = 0;
};

} // namespace brevola::reportlayout
