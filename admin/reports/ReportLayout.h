#pragma once
// Laying out report pages: the page's geometry, the columns' widths and the lines of a group
// heading (a cell's lines: ReportCells.h). Sizes are page points (1/72 inch); a point is a pixel
// of the report's fonts.
#include "ReportTemplate.h"

#include <QByteArrayView>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QSizeF>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace brevola::reportlayout {

// Page geometry, in points.
inline constexpr double Margin = 36;
inline constexpr double TitleHeight = 18;
inline constexpr double HeaderLineHeight = 13;
inline constexpr double HeadingHeight = 14;
inline constexpr double FooterHeight = 14;
inline constexpr double ReportHeaderLineHeight = 14;
inline constexpr double GroupHeaderHeight = 18;
inline constexpr double HeadingLineStep = 12; // each further line of a group heading
inline constexpr double GroupHeadingPointSize = 9;
inline constexpr double DetailHeight = 12;
inline constexpr double DetailLineStep = 10; // each further line of a row whose texts wrap
inline constexpr double GroupFooterHeight = 16;
inline constexpr double ReportFooterHeight = 16;
inline constexpr double CellPadding = 2;
inline constexpr double DetailPointSize = 8;
inline constexpr double HeadingPointSize = 8;
// Room a column keeps beyond its widest text, for the rounding of text widths when drawn.
inline constexpr double TextSlack = 0.5;
// Texts measured for the column widths are remembered up to this many.
inline constexpr int MeasuredTextsKept = 20000;
// The report's column widths are fitted to the texts of its first rows, at most this many: every row
// of a company's listings, while a long report shows its first page without reading every row's
// texts. A later text wider than its column goes on in further lines of its row.
inline constexpr qint64 MeasuredRows = 1000;
// Wrapped cells remembered, per column, up to this many.
inline constexpr int WrappedTextsKept = 4000;

// The page the reports are laid out on, and the one the PDF writer and the printer are given: A4 as
// they take it, in whole points, so that what the layout measures is what the paper holds.
QPageLayout PageLayout(bool landscape);
QSizeF PageSize(bool landscape);

// Each column's left edge and width.
using ColumnSpans = std::vector<std::pair<double, double>>;

// What the texts of the columns need beside their widest text, for a page that has no room for
// every text whole: the widest unbreakable piece (word, see WrapText) of each column, and the width
// within which the texts of nine rows in ten fit (see TypicalRows). A column missing there is
// taken as one piece, typically as wide as its widest text.
struct TextNeeds {
    std::vector<double> widestWord;
    std::vector<double> typical;
};
// The rows, of `rows` measured, whose texts a column's typical width holds: all but a tenth.
inline constexpr qint64 TypicalRows(qint64 rows) {
    return rows - rows / 10;
}

// The columns as the template's shares of the page.
ColumnSpans ShareColumns(const ReportTemplate& tmpl, double pageWidth);
// The columns' widths for texts as wide as `widestText`. Every heading is whole. Where the page has
// room for every text whole, each column gets its widest text and the room beyond that in the
// template's proportions. Else each column gets at least its widest word; where the page has no
// room for every word, only the columns of the widest words are narrowed, to what the others leave
// and to no more than their typical texts need (their widest words are cut all the same).
// Then a column whose texts are all short (a phone, a date, a code) or empty takes them whole, and
// the long ones first widen towards their typical widths, then share the room left towards their
// widest texts, each in proportion to its share: a text wrapped on most rows of one column is made
// whole before the rare long texts of another, and no word is cut while the page has room for it.
ColumnSpans FitColumns(const ReportTemplate& tmpl, double pageWidth, const std::vector<double>& widestText,
                       const std::vector<double>& widestWord = {}, const std::vector<double>& typical = {});
// The same, with the needs asked for only where the page has no room for every text whole.
ColumnSpans FitColumns(const ReportTemplate& tmpl, double pageWidth, const std::vector<double>& widestText,
                       const std::function<TextNeeds()>& needs);

// Upper bounds of the widths of ASCII texts, from each character's advance with room for kerning
// (which widens a pair such as "-J" by under a sixteenth of the widest advance): a text whose
// bound is within its column is known to fit without being measured. The lower bounds, with the
// most that kerning narrows a pair taken off (a quarter of the widest advance; "Y." or "P,"
// narrow by a sixth), tell a text that surely does not fit.
class AsciiBounds {
public:
    explicit AsciiBounds(const QFontMetricsF& metrics);
    // The bound of a text; -1 when it is not all ASCII.
    double Of(QStringView text) const;
    double Of(QByteArrayView text) const;
    // The lower bound of a text; -1 when it is not all ASCII.
    double Low(QStringView text) const;
    // The bound of any one ASCII character; no glyph of the font is wider than two of it.
    double Widest() const { return widest_; }
    // The most that kerning widens or narrows a pair of ASCII characters (it narrows by more).
    double Kerning() const { return kerning_; }

private:
    std::array<double, 128> bound_{};
    std::array<double, 128> low_{};
    double widest_ = 0;
    double kerning_ = 0;
};

// A heading's parts (its fields) in lines no wider than `width`: the parts follow one another with
// their gaps while they fit and go on to the next line when they do not, so no part is left out;
// only a part that alone is wider than a line is cut, at its end.
QStringList FitHeadingLinesPlain(const QStringList& parts, const QStringList& gaps,
                                 const QFontMetricsF& metrics, double width);
// The same lines, for a heading that fits on one line (most do) by measuring it once as a whole
// instead of part by part: a report measures the heading of every group it lays out.
QStringList FitHeadingLines(const QStringList& parts, const QStringList& gaps, const QFontMetricsF& metrics,
                            double width);

// The lines of a heading on a page that continues its group: its parts and, after `gap`, `last`
// (the "(continued)"). `last` goes to the next line together with the heading's last part, so a
// heading that needs another line breaks between its fields and `last` is never alone on a line,
// unless the last part and `last` are too wide for a line together.
QStringList FitContinuedHeadingLinesPlain(const QStringList& parts, const QStringList& gaps,
                                          const QString& gap, const QString& last,
                                          const QFontMetricsF& metrics, double width);

// A heading's lines, and those of the same heading on a page that continues its group (see
// FitContinuedHeadingLinesPlain); when the longer one fits on one line, one measure gives both.
struct HeadingLinePair {
    QStringList lines;
    QStringList withLast;
};
// `bounds`, when given, are those of the heading's font: a heading they show to fit is not measured.
HeadingLinePair FitHeadingLinesAndMore(const QStringList& parts, const QStringList& gaps, const QString& gap,
                                       const QString& last, const QFontMetricsF& metrics, double width,
                                       const AsciiBounds* bounds = nullptr);

} // namespace brevola::reportlayout
