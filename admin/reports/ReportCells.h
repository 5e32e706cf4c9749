#pragma once
// The cells of a report's columns: their texts measured over the report's rows for the column
// fit, and each cell's lines in its fitted column. A text wider than its column goes on in
// further lines (WrapText). How many lines a cell takes comes from one function, LineCount, both
// for the walk that counts the pages and for the walks that draw them, so a page drawn on its own
// begins at the row its number says.
#include "ReportCache.h"
#include "ReportFields.h"
#include "ReportLayout.h"
#include "ReportRows.h"
#include "ReportWrap.h"

#include <QByteArray>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <unordered_map>
#include <vector>

namespace brevola {

namespace reportlayout {

// What is known of the texts of a template column whose texts all have one of a few widths
// (numeric dates and times, weekdays, mapped values with a fallback), without reading the rows.
struct KnownTexts {
    double widest = 0;
    // A date's or time's texts: the shape of the widest, in which any digit stands for any other
    // (a report's font draws every digit as wide). A stored text that is no date or time shows as
    // it stands, in another shape. Empty when every text of the column is known.
    QString shape;
};
std::optional<KnownTexts> KnownWidest(const ReportTemplate& tmpl, const QString& name,
                                      const QFontMetricsF& metrics);

} // namespace reportlayout

class ReportCells {
public:
    ReportCells(const ReportTemplate& tmpl, const ReportValues& values);
    ReportCells(const ReportCells&) = delete;
    ReportCells& operator=(const ReportCells&) = delete;

    // Takes a row read whole into the widths the columns are fitted to.
    void Measure(const ReportRow& row);
    // The same for the row the cursor stands on, of which only some columns were read: a cell
    // is judged from its stored text where that tells enough, and read into the row where not.
    void MeasureAt(ReportRow& row, const ReportRowCursor& cursor);
    // The columns fitted to the texts measured so far, on a page `pageWidth` wide; the cells'
    // lines are counted in them from then on.
    reportlayout::ColumnSpans Fit(double pageWidth) { return Use(Fitted(pageWidth)); }
    // The columns fitted to the texts measured so far, without counting lines in them yet.
    reportlayout::ColumnSpans Fitted(double pageWidth);
    // Counts the cells' lines in these columns from now on; returns them.
    const reportlayout::ColumnSpans& Use(const reportlayout::ColumnSpans& spans);

    // How many lines the cell of column `i` takes in its row: the one measure of a cell's lines,
    // for every walk. `cursor`, when given, stands on the row, of which only some columns were
    // read: a cell whose stored text tells its lines is neither read nor measured, and one that
    // is not is read into the row.
    int LineCount(std::size_t i, ReportRow& row, const ReportRowCursor* cursor = nullptr) {
        // Most cells of a row are told by what the column fit decided, or by their stored shape:
        // told here, without a call.
        const Column& column = columns_[i];
        if (column.oneLine) {
            return 1;
        }
        // A stored date or time is seldom padded: its shape is first looked for untrimmed. One not
        // stored (an edit's time on most rows) shows empty.
        if (cursor && column.kind == Kind::Shaped && column.storedIsShown) {
            // Looked at when the row was measured.
            if (column.shapedAt == cursor->Steps()) {
                if (column.shapedEmpty || column.knownFits) {
                    return 1;
                }
            } else if (const QByteArrayView bytes = cursor->Bytes(column.columns.front());
                       bytes.isEmpty() || StoredShowsKnownShape(column, bytes)) {
                return 1;
            }
        }
        return Count(i, row, cursor, nullptr);
    }
    // The lines the cell of column `i` of a row read whole is drawn in, as many as LineCount says.
    QStringList Lines(std::size_t i, ReportRow& row);
    // How many texts and stored texts the columns keep what they learnt of: per column, never more
    // than WrappedTextsKept of each kind, whatever the number of rows.
    std::size_t Kept() const;

    // Rows noted: the cells of rows measured before the pages are counted, kept so that their lines
    // can be counted in any columns without the rows (see NotedLines), within NotedBytes. Each
    // cell is noted by its text, each text kept once by what it is stored as.
    // True while the notes, and `besides` bytes kept with them, have room for another row.
    bool NotesHaveRoom(std::size_t besides = 0) const {
        return Noted() < reportlayout::NotedRowsAtMost() && notedBytes_ + besides < reportlayout::NotedBytes;
    }
    // Notes the cells of the row the cursor stands on, which MeasureAt has measured; the row's
    // texts that Count would read are read into it.
    void Note(ReportRow& row, const ReportRowCursor& cursor);
    // How many rows are noted.
    qint64 Noted() const { return notedRows_; }
    // True when the notes tell every noted row's lines in the columns in use: each column of known
    // texts holds them on one line.
    bool NotesTell() const;
    // How many lines the tallest cell of the noted row `index` takes: as many as LineCount counts
    // for the row.
    int NotedLines(qint64 index);
    // Forgets the notes.
    void DropNotes();

private:
    enum class Kind {
        Known,   // every text has a known width (a weekday, a mapped value, an hour and minute)
        Shaped,  // a date or a time: known widths, but a text that is no date or time shows as stored
        Column,  // a column of the query, shown as stored
        Joined,  // columns of the query joined
        Measured // any other
    };
    // A column of the report: what its cells read, and what was learnt of their texts.
    struct Column {
        QString name; // the template's value
        Kind kind = Kind::Measured;
        std::vector<int> columns;                // the query's columns its text reads
        reportlayout::TextWidthHistogram widths; // of its texts that are not of a known width
        reportlayout::TextWidthHistogram pieces; // of the widest piece of each of them
        // A date's or time's stored shapes whose text is no wider than its known widest: a date or
        // time shows in its known shape, and a stored text that is none shows as it stands.
        std::vector<QByteArray> storedShapes;
        std::vector<QByteArray> shownShapes; // the known shape of its texts
        bool storedIsShown = false;          // its text follows from its only column's stored text
        qsizetype glue = 0;                  // joined: the separator's length
        std::optional<reportlayout::KnownTexts> known;
        qint64 shaped = 0;     // texts of a known shape, not among `widths`
        double widestText = 0; // over the rows measured
        double widestWord = 0; // the widest piece that WrapText breaks only where it must
        qint64 spaced = 0;     // texts that hold a space
        // A text whose bound is wider than these goes into the widths measured, not as its bound:
        // the texts the columns' widths are decided by are taken as wide as they are drawn.
        double exactFrom = 0;
        double exactPieceFrom = 0;
        // Stored texts taken into the widths that may be wider than what was measured: their bound
        // and their widest piece's, by stored text.
        reportlayout::StoredCache<std::pair<double, double>> taken{reportlayout::WrappedTextsKept};
        // The widths of texts and of their widest pieces as drawn, by text (any digit as a "0").
        reportlayout::TextCache<std::pair<double, double>> measured{reportlayout::WrappedTextsKept,
                                                                    reportlayout::TextKeys{true}};
        QByteArray lastTaken; // the one met last, and its bounds
        std::pair<double, double> lastTakenBounds;
        // A date or time stored untrimmed in a known shape, or not stored, on the row the cursor
        // stands on (`shapedAt`): which of them.
        qint64 shapedAt = -1;
        bool shapedEmpty = false;
        // The stored text measured on the row the cursor stands on (`storedAt`), and its bound.
        qint64 storedAt = -1;
        QByteArrayView stored;
        double storedBound = -1;
        // The cell's text made while measuring the row the cursor stands on, and that row.
        QString text;
        qint64 textAt = -1;
        double inner = 0;                           // the room for its text in the fitted column
        bool knownFits = false;                     // its known texts fit on one line
        bool oneLine = false;                       // every cell is one line: known texts that fit
        // Lines of texts that do not surely fit, as drawn.
        reportlayout::TextCache<QStringList> wrapped{reportlayout::WrappedTextsKept};
        // The count of those lines, for the walks that count pages.
        reportlayout::TextCache<int> lineCounts{reportlayout::WrappedTextsKept};
        reportlayout::StoredCache<int> storedLines{reportlayout::WrappedTextsKept}; // lines by stored text
        QByteArray lastStored;                    // the stored text met last
        int lastLines = 1;                        // and its lines
        // The texts of its noted cells, each once, by what they are made of (see NoteOf), and their
        // lines in `notedInner` (0 where not counted yet).
        std::unordered_map<QByteArray, quint32, reportlayout::StoredKeys, reportlayout::StoredKeys> notedIds;
        // Its entry met last.
        const std::pair<const QByteArray, quint32>* lastNoted = nullptr;
        std::vector<QString> notedTexts;
        std::vector<int> notedLines;
        double notedInner = -1;
    };
    // A noted cell: the index of its text among its column's noted texts, or one of these.
    static constexpr quint32 EmptyCell = 0xffffffff; // one line in any column
    static constexpr quint32 KnownCell = 0xfffffffe; // a known text: one line where its column holds them
    quint32 NoteOf(Column& column, ReportRow& row, const ReportRowCursor& cursor);
    // LineCount; `text`, when given, receives the cell's text where it was made.
    int Count(std::size_t i, ReportRow& row, const ReportRowCursor* cursor, std::optional<QString>* text);
    // The lines of a cell that the stored texts of the row the cursor stands on tell; 0 when they
    // do not. `stored` receives the column's stored text when it was looked at.
    int StoredLines(Column& column, const ReportRowCursor& cursor, QByteArrayView& stored);
    // The lines of a cell's text; `drawn` when they are drawn, else only counted.
    int CountOf(Column& column, const QString& text, bool drawn);
    // True for a text of a date's or time's known shape, or empty: no wider than the known widest.
    static bool OfKnownShape(const Column& column, const QString& text);
    // True when a text (a stored one, or a cell's) has one of the shapes, any digit for a digit.
    template <typename Text> static bool OfShape(const Text& text, const std::vector<QByteArray>& shapes);
    // True when a cell of a Shaped column is known to take one line from its stored text alone.
    template <typename Text> bool StoredShowsKnownShape(const Column& column, const Text& stored) const {
        return column.knownFits && OfShape(stored, column.storedShapes);
    }
    // Takes a cell's text into its column's widths; `high`, when known, is its bound. Returns the
    // bound and the widest piece's bound taken (-1 for a text that takes no width).
    std::pair<double, double> Take(Column& column, const QString& text, double high = -1,
                                   double pieceHigh = -1);
    // MeasureAt of a column shown as stored.
    void TakeStored(Column& column, ReportRow& row, const ReportRowCursor& cursor);
    const QStringList& Wrapped(Column& column, const QString& text);
    double StoredBound(const ReportRowCursor& cursor, int queryColumn, double width,
                       QByteArrayView& stored) const;
    bool SurelyFits(QStringView text, double width) const;

    // The rows read whole after which the typical widths are looked at again.
    static constexpr qint64 TypicalRowsStep = 128;
    const ReportTemplate& tmpl_;
    const ReportValues& values_;
    QFontMetricsF metrics_;
    const reportlayout::AsciiBounds* bounds_;
    reportlayout::WordWidths words_; // of the cells' texts, words and lines, one of each shape
    // The columns' headings' widths, measured once for every fit: no column is narrower.
    std::vector<double> headings_;
    std::vector<Column> columns_;
    qint64 rowsMeasured_ = 0;
    std::vector<quint32> notes_; // each noted row's cells, column by column
    qint64 notedRows_ = 0;
    std::size_t notedBytes_ = 0; // about what the notes hold
};

} // namespace brevola
