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
#include <algorithm>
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
// The first rows of a report, at most this many, are read whole and kept: the columns are fitted
// to them first, and the texts of the rows after them are measured after (see NotedRows). Where
// the texts of all rows fit the columns otherwise, the pages are counted in those.
inline constexpr qint64 MeasuredRows = 1000;
// The rows after the first ones are measured before the pages are counted and noted, each cell by
// its text (each text kept once), up to this many rows while the notes hold at most about
// NotedBytes: where they hold the rest of the report, its pages are counted once, in the columns
// fitted to every row, without reading the rows again. A longer report, whose columns the rows
// after them seldom move, counts its pages as it measures them.
inline constexpr qint64 NotedRows = 8 * MeasuredRows;
inline constexpr std::size_t NotedBytes = 4 << 20;
// The rows noted at most: NotedRows, or as a test sets it (none: the walk that counts the pages
// reads every row after the first ones from the query, the plain form beside the notes; nullopt
// sets NotedRows again).
qint64 NotedRowsAtMost();
void SetNotedRowsAtMost(std::optional<qint64> rows);
// How far a column fitted to the first rows may lie from the one fitted to every row's texts and
// still serve them: the pages are counted again only where one lies farther.
inline constexpr double FitSlack = 2;
// Wrapped cells remembered, per column, up to this many.
inline constexpr int WrappedTextsKept = 4000;

// The page the reports are laid out on, and the one the PDF writer and the printer are given: A4 as
// they take it, in whole points, so that what the layout measures is what the paper holds.
QPageLayout PageLayout(bool landscape);
QSizeF PageSize(bool landscape);

// Each column's left edge and width.
using ColumnSpans = std::vector<std::pair<double, double>>;

// What the texts of the columns need beside their widest text, for a page that has no room for
// every text whole: the widest piece (word, see WrapText) of each column, and the width within
// which the texts of nine rows in ten fit (see TypicalRows). A column missing there is taken as
// one piece, typically as wide as its widest text.
struct TextNeeds {
    // The widest piece of nearly every row (see TextWidthHistogram::Rare).
    std::vector<double> widestWord;
    std::vector<double> typical;
    // The width within which the widest pieces of nine rows in ten fit: no word of those rows is
    // broken within itself.
    std::vector<double> typicalWord;
    // True where nearly no text of the column holds a space (a code, an ID, a date).
    std::vector<bool> oneWord;
};
// The rows, of `rows` measured, whose texts a column's typical width holds: all but a tenth.
inline constexpr qint64 TypicalRows(qint64 rows) {
    return rows - rows / 10;
}
// The rows, of `rows` measured (`texts` of them not empty in a column), whose texts decide the
// column's width: all but the rare ones, at most one row in a hundred and a tenth of the column's
// texts. A rare text wider than the others goes on in further lines of its own cell, so one long
// value does not reshape the columns of every page.
inline constexpr qint64 NearlyAllRows(qint64 rows, qint64 texts) {
    return rows - std::min(rows / 100, texts / 10);
}
// A column of fewer than ten filled cells has no tenth to leave out, yet in a report of a hundred
// rows or more its widest text is as rare where it is this many times as wide as every other text
// of the column and as its heading (and its known texts, a date's or a time's). The heading stands
// in the column on every page, so a lone value is rare too where it is clearly wider than the
// heading: a column that shows one value in a long report is as wide as without it, and the value
// goes on in further lines of its cell. A value about as wide as the others, or as the heading, is
// no outlier and stays whole.
inline constexpr double ClearlyWider = 1.25;

// How many of a column's texts have each width, in steps of a quarter point, in a memory that does
// not grow with the rows: what the column fit needs of a report's texts beside the widest.
class TextWidthHistogram {
public:
    static constexpr double Step = 0.25;
    static constexpr std::size_t Steps = 4096; // a text wider than 1,024 points counts as the widest
    // A text of this width (an upper bound of it); an empty cell is not added.
    void Add(double width);
    // The least width that holds the texts of `held` of `rows` (the empty cells of the rows not
    // added hold in any): the upper end of a step, and no more than the widest added.
    double Holding(qint64 held, qint64 rows) const;
    // How many of the texts added, of `rows` of which `filled` have a text (those added and those of
    // a known width), are rare: those NearlyAllRows leaves out, or of fewer than ten filled cells
    // their widest where it is ClearlyWider than the others and `floor` (the heading's width, or a
    // known text's).
    qint64 Rare(qint64 rows, qint64 filled, double floor) const;
    // The least width that holds every text of `rows` but the rare ones.
    double NearlyAll(qint64 rows, qint64 filled, double floor) const {
        return Holding(rows - Rare(rows, filled, floor), rows);
    }
    // How many texts were added.
    qint64 Added() const { return added_; }

private:
    std::vector<qint64> counts_;
    qint64 added_ = 0;
    double widest_ = 0;
};

// The columns as the template's shares of the page.
ColumnSpans ShareColumns(const ReportTemplate& tmpl, double pageWidth);
// The columns' widths for texts as wide as `widestText`: what nearly every row of a column needs
// (see TextWidthHistogram::Rare), wider texts going on in further lines of their cells. Every
// heading is whole. Where the page has room for every text whole, each column gets its widest text
// and the room beyond that in the template's proportions. Else no column needs its widest word (a
// word wider than its column goes on in the next line of its cell): a column whose texts are all
// short (a phone, a date) or empty, or each one word of a code's length, takes them whole, and the
// long ones share the rest by what their texts need: first their typical texts, then their widest
// words, then their widest texts, each step taken by all of them before the next, the columns that
// need least given it first. Before all these, the words of nine rows in ten are kept whole. A word
// wider than its column can be in its step (beside the others' typical texts, for the widest words)
// takes no room from them: it is broken wherever it stands.
ColumnSpans FitColumns(const ReportTemplate& tmpl, double pageWidth, const std::vector<double>& widestText,
                       const std::vector<double>& widestWord = {}, const std::vector<double>& typical = {},
                       const std::vector<double>& typicalWord = {});
// The same, with the needs asked for only where the page has no room for every text whole.
// `headings`, when given, are the headings' widths as HeadingWidths gives them (a report measures
// them once for all its fits).
ColumnSpans FitColumns(const ReportTemplate& tmpl, double pageWidth, const std::vector<double>& widestText,
                       const std::function<TextNeeds()>& needs, const std::vector<double>& headings = {});
// The width of each column's heading, in the headings' font.
std::vector<double> HeadingWidths(const ReportTemplate& tmpl);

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
    // The bound of a line break: wider than any line, so that a text holding one is never taken to
    // fit by its bound. A text whose bound is at least this holds one (or is longer than any cell's).
    static constexpr double LineBreak = 1e7;
    static bool MayHoldLineBreak(double bound) { return bound >= LineBreak; }
    // The bound of one ASCII character.
    double OfChar(char16_t c) const { return bound_[c]; }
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

// The length of the longest beginning of a word that fits `width`, for a word wider than a whole
// line, which goes on in the next lines: at least its first character.
qsizetype FittingPrefix(QStringView piece, const QFontMetricsF& metrics, double width);

// A heading's parts (its fields) in lines no wider than `width`: the parts follow one another with
// their gaps while they fit and go on to the next line when they do not, so no part is left out;
// a part that alone is wider than a line goes on in further lines, as a cell's text (WrapText).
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
