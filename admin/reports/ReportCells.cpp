#include "ReportCells.h"

#include "Report.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringBuilder>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace brevola {

namespace reportlayout {

std::optional<KnownTexts> KnownWidest(const ReportTemplate& tmpl, const QString& name,
                                      const QFontMetricsF& metrics) {
    const auto field = tmpl.fields.constFind(name);
    if (field == tmpl.fields.cend()) {
        return std::nullopt;
    }
    const auto widest = [&](const QStringList& texts) {
        KnownTexts known;
        for (const QString& text : texts) {
            known.widest = std::max(known.widest, metrics.horizontalAdvance(text));
        }
        return known;
    };
    // A stored text that is no date or time shows as it stands.
    const auto shaped = [&](const QString& widestText) {
        return KnownTexts{metrics.horizontalAdvance(widestText), widestText};
    };
    switch (field->format) {
    case ReportField::Format::Date: {
        static const QRegularExpression names(QStringLiteral("MMM|ddd|[aApP]"));
        if (field->pattern.contains(names)) {
            return std::nullopt;
        }
        return shaped(QLocale::c().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59), Qt::UTC),
                                            field->pattern));
    }
    case ReportField::Format::Time:
        return shaped(QStringLiteral("23:59"));
    case ReportField::Format::HourMinute:
    case ReportField::Format::LateIn: // a deviation is less than a day
    case ReportField::Format::EarlyDeparture:
    case ReportField::Format::OverTime:
        return widest({QStringLiteral("23:59")});
    case ReportField::Format::Weekday: {
        QStringList days;
        for (int day = 1; day <= 7; ++day) {
            days << QLocale::c().dayName(day);
        }
        return widest(days);
    }
    case ReportField::Format::Map:
        if (!field->hasFallback) {
            return std::nullopt;
        }
        return widest(QStringList(field->values.values()) << field->fallback);
    default:
        return std::nullopt;
    }
}

} // namespace reportlayout

using namespace reportlayout;

namespace {

char16_t CodeOf(QChar c) {
    return c.unicode();
}
char16_t CodeOf(char c) {
    return static_cast<unsigned char>(c);
}

// A text's shape: its bytes, with each digit a "0".
QByteArray ShapeOf(const QString& text) {
    QByteArray shape = text.toUtf8();
    for (char& c : shape) {
        if (c >= '0' && c <= '9') {
            c = '0';
        }
    }
    return shape;
}

// The shapes of the stored dates or times of a date's or time's field (a "HH:MM" time, a
// "YYYY-MM-DD" date) whose text is no wider than the field's widest:
// a stored date or time shows in the field's own shape (tried once here on one of each), and a
// stored text that is none shows as it stands, itself no wider.
std::vector<QByteArray> StoredShapes(const ReportField& field, const KnownTexts& known,
                                     const QFontMetricsF& metrics) {
    const QStringList samples = field.format == ReportField::Format::Time
                                    ? QStringList{QStringLiteral("23:59"), QStringLiteral("9:59")}
                                    : QStringList{QStringLiteral("2000-12-28")};
    std::vector<QByteArray> shapes;
    for (const QString& sample : samples) {
        const QString shown = Report::FormatField(field, {sample}, QDate(2000, 12, 31));
        if (shown.size() == known.shape.size() && metrics.horizontalAdvance(shown) <= known.widest &&
            metrics.horizontalAdvance(sample) <= known.widest) {
            shapes.push_back(ShapeOf(sample));
        }
    }
    return shapes;
}

// The bound of a text's widest piece (see WrapText: the words of its lines, each broken after a
// "-", "/" or "@" within it); -1 when it is not all ASCII. `spaced`, when given, tells whether the
// text holds a space or a control character other than a line break (which shows as a space), found
// in the same pass.
template <typename View>
double WidestPieceBound(View text, const AsciiBounds& bounds, bool* spaced = nullptr) {
    double widest = 0;
    double piece = 0;
    bool blank = false;
    for (const auto c : text) {
        const char16_t code = CodeOf(c);
        // A blank, a control character or one not ASCII: seldom, told with one comparison.
        if (static_cast<char16_t>(code - u'!') > u'~' - u'!') {
            if (code >= 0x80) {
                return -1;
            }
            // A blank, or a control character (DEL too): a line break, or a space where shown.
            blank = blank || (code != u'\n' && code != u'\r');
            widest = std::max(widest, piece);
            piece = 0;
            continue;
        }
        piece += bounds.OfChar(code);
        if (code == u'-' || code == u'/' || code == u'@') {
            widest = std::max(widest, piece);
            piece = 0;
        }
    }
    if (spaced) {
        *spaced = blank;
    }
    return std::max(widest, piece);
}

// Every report draws its cells in the same font: its bounds are measured once.
const AsciiBounds& DetailBounds(const QFontMetricsF& metrics) {
    static const AsciiBounds bounds(metrics);
    return bounds;
}

} // namespace

ReportCells::ReportCells(const ReportTemplate& tmpl, const ReportValues& values)
    : tmpl_(tmpl), values_(values), metrics_(ReportFont(DetailPointSize, false)),
      bounds_(&DetailBounds(metrics_)), words_(metrics_, true), headings_(HeadingWidths(tmpl_)) {
    for (const ReportColumn& templateColumn : tmpl_.columns) {
        Column column;
        column.name = templateColumn.value;
        for (const QString& name : values_.ColumnsOf(column.name)) {
            column.columns.push_back(values_.ColumnIndex(name, 0));
        }
        const auto field = tmpl_.fields.constFind(column.name);
        column.known = KnownWidest(tmpl_, column.name, metrics_);
        if (column.known) {
            column.widestText = column.widestWord = column.known->widest; // never broken
            column.kind = column.known->shape.isEmpty() ? Kind::Known : Kind::Shaped;
            const QString& stored = field->columns.value(0);
            column.storedIsShown = column.kind == Kind::Shaped && field->columns.size() == 1 &&
                                   !tmpl_.fields.contains(stored) && !values_.IsBuiltIn(stored);
            if (column.kind == Kind::Shaped) {
                column.shownShapes.push_back(ShapeOf(column.known->shape));
            }
            if (column.storedIsShown) {
                column.storedShapes = StoredShapes(*field, *column.known, metrics_);
            }
        } else if (field == tmpl_.fields.cend() && !values_.IsBuiltIn(column.name)) {
            column.kind = Kind::Column;
            column.storedIsShown = true;
        } else if (field != tmpl_.fields.cend() && field->format == ReportField::Format::Join &&
                   std::all_of(field->columns.cbegin(), field->columns.cend(),
                               [&](const QString& part) { return !tmpl_.fields.contains(part); })) {
            column.kind = Kind::Joined;
            column.glue = field->pattern.size();
        }
        columns_.push_back(std::move(column));
    }
}

// The texts of a row read whole, each taken into its column's widths.
void ReportCells::Measure(const ReportRow& row) {
    ++rowsMeasured_;
    // A text within the typical texts of the rows before is taken at its bound: it does not decide
    // the width, and most texts are not measured.
    const bool typicalAgain = rowsMeasured_ % TypicalRowsStep == 0;
    for (Column& column : columns_) {
        if (typicalAgain) {
            column.exactFrom = column.widths.Holding(TypicalRows(rowsMeasured_), rowsMeasured_);
            column.exactPieceFrom = column.pieces.Holding(TypicalRows(rowsMeasured_), rowsMeasured_);
        }
        if (column.kind == Kind::Known) {
            continue;
        }
        if (column.storedIsShown &&
            OfShape(row.values[static_cast<std::size_t>(column.columns.front())], column.storedShapes)) {
            ++column.shaped;
            continue; // its width is the known one
        }
        Take(column, values_.Value(column.name, row));
    }
}

// The same from the stored texts where they tell enough: a date or time of a known shape has its
// known width, and a stored text whose bound is within the column's widest word, or one taken
// before, needs only its bound. Every other text is read and taken as a whole row's; its text is
// kept for the row's line count.
void ReportCells::MeasureAt(ReportRow& row, const ReportRowCursor& cursor) {
    ++rowsMeasured_;
    for (Column& column : columns_) {
        if (column.kind == Kind::Known) {
            continue;
        }
        if (column.kind == Kind::Column) {
            TakeStored(column, row, cursor);
            continue;
        }
        if (column.kind == Kind::Shaped && column.storedIsShown) {
            const int first = column.columns.front();
            const QByteArrayView bytes = cursor.Bytes(first);
            if (bytes.isEmpty() || OfShape(bytes, column.storedShapes)) {
                column.shapedAt = cursor.Steps(); // for the row's line count
                column.shapedEmpty = bytes.isEmpty();
                column.shaped += column.shapedEmpty ? 0 : 1;
                continue;
            }
            if (OfShape(cursor.Trimmed(first), column.storedShapes)) {
                ++column.shaped;
                continue;
            }
        }
        cursor.Read(row, column.columns);
        column.text = values_.Value(column.name, row);
        column.textAt = cursor.Steps();
        Take(column, column.text);
    }
}

void ReportCells::TakeStored(Column& column, ReportRow& row, const ReportRowCursor& cursor) {
    const QByteArrayView stored = cursor.Trimmed(column.columns.front());
    const double high = stored.isEmpty() ? 0 : bounds_->Of(stored);
    // The row's line count looks at it again.
    column.storedAt = cursor.Steps();
    column.stored = stored;
    column.storedBound = high;
    if (stored.isEmpty()) {
        return;
    }
    // Whether it holds a space, looked for with its widest piece: every stored text of the column is.
    bool spaced = false;
    const double pieceHigh = high >= 0 ? WidestPieceBound(stored, *bounds_, &spaced) : -1;
    if (high < 0) {
        spaced = std::any_of(stored.begin(), stored.end(), [](char c) {
            return (static_cast<unsigned char>(c) <= ' ' && c != '\n' && c != '\r') || c == '\x7f';
        });
    }
    // Neither its text nor any of its pieces can be wider than the column's widest, nor among the
    // widths that are taken as measured.
    if (high >= 0 && high <= column.widestText && pieceHigh <= column.widestWord &&
        high <= column.exactFrom && pieceHigh <= column.exactPieceFrom) {
        column.spaced += spaced ? 1 : 0;
        column.widths.Add(high);
        column.pieces.Add(pieceHigh);
        return;
    }
    // A text taken before changes nothing but the counts of its widths.
    const auto add = [&column, spaced](const std::pair<double, double>& widths) {
        if (widths.first >= 0) {
            column.spaced += spaced ? 1 : 0;
            column.widths.Add(widths.first);
            column.pieces.Add(widths.second);
        }
    };
    if (stored == QByteArrayView(column.lastTaken)) {
        add(column.lastTakenBounds);
        return;
    }
    if (const auto* taken = column.taken.Find(stored)) {
        column.lastTaken = taken->first;
        column.lastTakenBounds = taken->second;
        add(taken->second);
        return;
    }
    const QByteArray key = stored.toByteArray();
    if (high >= 0) {
        column.text = ReportRowCursor::TextOf(stored);
    } else {
        cursor.Read(row, column.columns); // trimmed as a text, not only of ASCII blanks
        column.text = values_.Value(column.name, row);
    }
    column.textAt = cursor.Steps();
    column.lastTaken = key;
    column.lastTakenBounds = Take(column, column.text, high, pieceHigh);
    column.taken.Put(key, column.lastTakenBounds);
}

// A text's width goes into the column's widths: its bound, or where that may be among the widths
// the column is fitted to, the width it is drawn in. The text is measured for the widest only where
// the bound may be wider than the column's widest text, and its pieces only where they may be wider
// than its widest word, each measured once for the report. Returns the widths taken.
std::pair<double, double> ReportCells::Take(Column& column, const QString& text, double high,
                                            double pieceHigh) {
    if (text.isEmpty() || OfKnownShape(column, text)) {
        column.shaped += text.isEmpty() ? 0 : 1;
        return {-1, -1};
    }
    column.spaced += text.contains(QLatin1Char(' ')) ? 1 : 0;
    if (high < 0) {
        high = bounds_->Of(text);
        pieceHigh = WidestPieceBound(QStringView(text), *bounds_);
    }
    if (high < 0) {
        high = words_.Between(text).second; // not all ASCII: by its words
        pieceHigh = WidestUnbreakableByWords(text, words_);
    }
    double width = high;
    double piece = pieceHigh;
    // The text's and its widest piece's widths as drawn, where measured (-1 where not).
    double exact = -1;
    double exactPiece = -1;
    const bool textDecides = high > column.exactFrom;
    const bool pieceDecides = pieceHigh > column.exactPieceFrom;
    if (textDecides || pieceDecides) {
        // Each measured once for the texts of its shape, and only where it may be among the widths
        // the column is fitted to.
        std::pair<double, double> known{-1, -1};
        if (const auto* found = column.measured.Find(text)) {
            known = found->second;
        }
        const bool missing = (textDecides && known.first < 0) || (pieceDecides && known.second < 0);
        if (textDecides && known.first < 0) {
            known.first = words_.Of(text);
        }
        if (pieceDecides && known.second < 0) {
            known.second = WidestUnbreakableByWords(text, words_, known.first);
        }
        if (missing) {
            column.measured.Put(text, known);
        }
        exact = known.first;
        exactPiece = known.second;
        width = textDecides ? exact : high;
        piece = pieceDecides ? exactPiece : pieceHigh;
    }
    column.widths.Add(width);
    column.pieces.Add(piece);
    if (high > column.widestText) {
        // A text measured needs no bound of its words to tell whether it is wider.
        if (exact >= 0) {
            column.widestText = std::max(column.widestText, exact);
        } else if (!text.contains(QLatin1Char(' ')) || words_.Between(text).second > column.widestText) {
            column.widestText = std::max(column.widestText, words_.Of(text));
        }
    }
    if (high <= column.widestWord || (pieceHigh >= 0 && pieceHigh <= column.widestWord)) {
        return {width, piece};
    }
    if (exactPiece >= 0) {
        // Its widest piece as drawn: no piece within the column's widest word by its bound is wider.
        column.widestWord = std::max(column.widestWord, exactPiece);
        return {width, piece};
    }
    for (const QStringView word : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        qsizetype from = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (i + 1 == word.size() || BreaksWithin(word[i])) {
                const QStringView piece = word.sliced(from, i + 1 - from);
                const double bound = bounds_->Of(piece);
                if (bound < 0 || bound > column.widestWord) {
                    column.widestWord = std::max(column.widestWord, words_.Of(piece));
                }
                from = i + 1;
            }
        }
    }
    return {width, piece};
}

ColumnSpans ReportCells::Fitted(double pageWidth) {
    // Each column is fitted to what nearly every row needs: its texts and its widest pieces (that
    // WrapText breaks only where it must, see WidestUnbreakable) but for the rare wider ones; a
    // column of known texts to their widest.
    std::vector<double> texts;
    TextNeeds needs;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        const qint64 filled = column.widths.Added() + column.shaped;
        const double floor = column.known ? std::max(headings_[i], column.known->widest) : headings_[i];
        const qint64 rare = column.widths.Rare(rowsMeasured_, filled, floor);
        double text = column.widths.Holding(rowsMeasured_ - rare, rowsMeasured_);
        double word = column.pieces.NearlyAll(rowsMeasured_, filled, floor);
        if (column.known) {
            text = std::max(text, column.known->widest);
            word = std::max(word, column.known->widest);
        }
        texts.push_back(text);
        needs.widestWord.push_back(word);
        // The width that holds the texts of nine rows in ten.
        const double typical = column.widths.Holding(TypicalRows(rowsMeasured_), rowsMeasured_);
        const double typicalWord = column.pieces.Holding(TypicalRows(rowsMeasured_), rowsMeasured_);
        needs.typical.push_back(column.known ? text : typical);
        needs.typicalWord.push_back(column.known ? word : typicalWord);
        needs.oneWord.push_back(!column.known && column.spaced <= rare);
        // The rows after these are taken at their bounds where those are within the typical texts.
        column.exactFrom = typical;
        column.exactPieceFrom = typicalWord;
    }
    return FitColumns(tmpl_, pageWidth, texts, [&needs] { return needs; }, headings_);
}

const ColumnSpans& ReportCells::Use(const ColumnSpans& spans) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        const double inner = spans[i].second - 2 * CellPadding;
        if (inner == column.inner) {
            continue; // its lines are those counted in it before
        }
        column.inner = inner;
        column.knownFits = column.known && column.known->widest <= column.inner;
        column.oneLine = column.kind == Kind::Known && column.knownFits;
        // Lines counted in other columns are no longer those of these.
        column.wrapped.Clear();
        column.lineCounts.Clear();
        column.storedLines.Clear();
        column.lastStored.clear();
        column.lastLines = 1;
    }
    return spans;
}

void ReportCells::Note(ReportRow& row, const ReportRowCursor& cursor) {
    if (notes_.empty()) {
        // As much as the notes may come to hold, at once: the cells are never copied as they grow,
        // and the part not written takes no memory.
        notes_.reserve(std::min(static_cast<std::size_t>(NotedRowsAtMost()) * columns_.size(),
                                NotedBytes / sizeof(quint32)));
    }
    for (Column& column : columns_) {
        notes_.push_back(column.kind == Kind::Known ? KnownCell : NoteOf(column, row, cursor));
    }
    notedBytes_ += columns_.size() * sizeof(quint32);
    ++notedRows_;
}

// A cell noted, of a column whose texts are not all known (Note tells those): one of a known
// shape or whose text is empty (as LineCount tells them), or its text, each text kept once by what
// it is made of. What MeasureAt has just looked at on the row is not looked at again: a column shown
// as stored is keyed by its stored text, trimmed (its text is made of that alone, see
// ReportRowCursor::Trimmed), a date or time by the shape found, any other by the text made.
quint32 ReportCells::NoteOf(Column& column, ReportRow& row, const ReportRowCursor& cursor) {
    const qint64 at = cursor.Steps();
    if (column.kind == Kind::Shaped && column.storedIsShown && column.shapedAt == at) {
        return column.shapedEmpty ? EmptyCell : KnownCell;
    }
    QByteArrayView key;
    if (column.kind == Kind::Column) {
        key = column.storedAt == at ? column.stored : cursor.Trimmed(column.columns.front());
    } else {
        if (column.textAt != at) {
            cursor.Read(row, column.columns);
            column.text = values_.Value(column.name, row);
            column.textAt = at;
        }
        if (OfKnownShape(column, column.text)) {
            return column.text.isEmpty() ? EmptyCell : KnownCell;
        }
        key = QByteArrayView(reinterpret_cast<const char*>(column.text.utf16()),
                             column.text.size() * static_cast<qsizetype>(sizeof(char16_t)));
    }
    if (key.isEmpty()) {
        return EmptyCell;
    }
    // Most often the text of the cell noted before it.
    if (column.lastNoted && key == QByteArrayView(column.lastNoted->first)) {
        return column.lastNoted->second;
    }
    if (const auto found = column.notedIds.find(key); found != column.notedIds.end()) {
        column.lastNoted = &*found;
        return found->second;
    }
    // The text as Count makes it.
    if (column.textAt != at) {
        cursor.Read(row, column.columns);
        column.text = values_.Value(column.name, row);
        column.textAt = at;
    }
    const auto id = static_cast<quint32>(column.notedTexts.size());
    // Each entry, its text and its key, with what a map and a string keep beside them.
    notedBytes_ +=
        96 + static_cast<std::size_t>(key.size()) + 2 * static_cast<std::size_t>(column.text.size());
    column.lastNoted = &*column.notedIds.emplace(key.toByteArray(), id).first;
    column.notedTexts.push_back(column.text);
    return id;
}

bool ReportCells::NotesTell() const {
    return std::all_of(columns_.cbegin(), columns_.cend(),
                       [](const Column& column) { return !column.known || column.knownFits; });
}

int ReportCells::NotedLines(qint64 index) {
    const quint32* cells = notes_.data() + static_cast<std::size_t>(index) * columns_.size();
    int lines = 1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const quint32 cell = cells[i];
        if (cell == EmptyCell || cell == KnownCell) {
            continue; // one line (see NotesTell)
        }
        Column& column = columns_[i];
        if (column.notedInner != column.inner || column.notedLines.size() != column.notedTexts.size()) {
            column.notedLines.assign(column.notedTexts.size(), 0);
            column.notedInner = column.inner;
        }
        int& counted = column.notedLines[cell];
        if (counted == 0) {
            counted = CountOf(column, column.notedTexts[cell], false);
        }
        lines = std::max(lines, counted);
    }
    return lines;
}

void ReportCells::DropNotes() {
    std::vector<quint32>().swap(notes_);
    notedRows_ = 0;
    notedBytes_ = 0;
    for (Column& column : columns_) {
        decltype(column.notedIds)().swap(column.notedIds);
        column.lastNoted = nullptr;
        std::vector<QString>().swap(column.notedTexts);
        std::vector<int>().swap(column.notedLines);
        column.notedInner = -1;
    }
}

std::size_t ReportCells::Kept() const {
    std::size_t kept = 0;
    for (const Column& column : columns_) {
        kept += column.taken.Size() + column.measured.Size() + column.wrapped.Size() +
                column.lineCounts.Size() + column.storedLines.Size();
    }
    return kept;
}

QStringList ReportCells::Lines(std::size_t i, ReportRow& row) {
    std::optional<QString> text;
    // A text of one line is drawn as it wraps unless it surely fits.
    if (Count(i, row, nullptr, &text) == 1 && (columns_[i].oneLine || SurelyFits(*text, columns_[i].inner))) {
        return {*text};
    }
    return Wrapped(columns_[i], *text);
}

int ReportCells::Count(std::size_t i, ReportRow& row, const ReportRowCursor* cursor,
                       std::optional<QString>* text) {
    Column& column = columns_[i];
    if (column.oneLine) {
        if (text) {
            *text = values_.Value(column.name, row);
        }
        return 1;
    }
    if (!cursor && column.kind == Kind::Shaped && column.storedIsShown && !text &&
        StoredShowsKnownShape(column, row.values[static_cast<std::size_t>(column.columns.front())])) {
        return 1;
    }
    QByteArrayView stored;
    QString value;
    if (cursor) {
        if (const int lines = StoredLines(column, *cursor, stored); lines > 0) {
            return lines;
        }
        // Its text was made when the row was measured.
        if (column.textAt == cursor->Steps()) {
            value = std::move(column.text);
            column.textAt = -1;
        } else {
            cursor->Read(row, column.columns);
            value = values_.Value(column.name, row);
        }
    } else {
        value = values_.Value(column.name, row);
    }
    const int lines = CountOf(column, value, text != nullptr);
    if (cursor && column.storedIsShown) {
        column.lastStored = stored.toByteArray();
        column.lastLines = lines;
        column.storedLines.Put(column.lastStored, lines);
    }
    if (text) {
        *text = std::move(value);
    }
    return lines;
}

// First the bound of the stored text, so that a text known to fit is neither read nor measured;
// then the lines of the column's stored text before, or of the same stored text met earlier.
int ReportCells::StoredLines(Column& column, const ReportRowCursor& cursor, QByteArrayView& stored) {
    switch (column.kind) {
    case Kind::Column: {
        // Its bound when the row was measured, else from its length or its characters.
        const bool measured = column.storedAt == cursor.Steps() && column.storedBound >= 0;
        if (measured) {
            stored = column.stored;
        }
        const double bound =
            measured ? column.storedBound : StoredBound(cursor, column.columns.front(), column.inner, stored);
        if (bound >= 0 && bound <= column.inner) {
            return 1;
        }
        break;
    }
    case Kind::Joined: {
        double bound = 0;
        qsizetype parts = 0;
        for (const int queryColumn : column.columns) {
            QByteArrayView part;
            const double partBound = StoredBound(cursor, queryColumn, column.inner, part);
            bound = bound < 0 || partBound < 0 ? -1 : bound + partBound;
            parts += partBound > 0 ? 1 : 0;
        }
        const double glue =
            static_cast<double>(column.glue * std::max<qsizetype>(parts - 1, 0)) * bounds_->Widest();
        return bound >= 0 && bound + glue <= column.inner ? 1 : 0;
    }
    default:
        break;
    }
    if (!column.storedIsShown) {
        return 0;
    }
    // Its untrimmed stored text was looked at by LineCount.
    if (stored.isNull()) {
        stored = cursor.Trimmed(column.columns.front());
    }
    if (column.kind == Kind::Shaped && StoredShowsKnownShape(column, stored)) {
        return 1;
    }
    if (stored == QByteArrayView(column.lastStored)) {
        return column.lastLines;
    }
    const auto* found = column.storedLines.Find(stored);
    if (!found) {
        return 0;
    }
    column.lastStored = found->first;
    return column.lastLines = found->second;
}

// The lines of a cell's text: one for a text known to fit, else as it wraps; counted without being
// made where they are not drawn.
int ReportCells::CountOf(Column& column, const QString& text, bool drawn) {
    if ((column.knownFits && OfKnownShape(column, text)) || SurelyFits(text, column.inner)) {
        return 1;
    }
    if (drawn) {
        return static_cast<int>(Wrapped(column, text).size());
    }
    return column.lineCounts.Get(text, [&] { return WrappedLineCount(text, words_, column.inner); });
}

bool ReportCells::OfKnownShape(const Column& column, const QString& text) {
    if (column.kind != Kind::Shaped || text.isEmpty()) {
        return column.kind == Kind::Shaped;
    }
    return OfShape(text, column.shownShapes);
}

template <typename Text> bool ReportCells::OfShape(const Text& text, const std::vector<QByteArray>& shapes) {
    const qsizetype size = text.size();
    for (const QByteArray& shape : shapes) {
        if (size != shape.size()) {
            continue;
        }
        // Each digit of a shape is a "0" (see ShapeOf).
        const char* wanted = shape.constData();
        qsizetype i = 0;
        while (i < size && (wanted[i] == '0' ? static_cast<char16_t>(CodeOf(text[i]) - u'0') < 10
                                             : CodeOf(text[i]) == CodeOf(wanted[i]))) {
            ++i;
        }
        if (i == size) {
            return true;
        }
    }
    return false;
}

template bool ReportCells::OfShape(const QByteArrayView&, const std::vector<QByteArray>&); // LineCount's

const QStringList& ReportCells::Wrapped(Column& column, const QString& text) {
    return column.wrapped.Get(text, [&] { return WrapTextByWords(text, words_, column.inner); });
}

// The bound of the text a column of the row the cursor stands on shows: first from its length
// alone (no glyph of the report's font is wider than two of the widest ASCII advance, and a
// character outside ASCII takes at least two bytes) where it holds no line break, then from its
// characters (see AsciiBounds, which takes a line break as wider than any line); -1 when there is
// none. `stored` is its stored text when that was looked at.
double ReportCells::StoredBound(const ReportRowCursor& cursor, int queryColumn, double width,
                                QByteArrayView& stored) const {
    stored = {};
    const qsizetype length = cursor.LengthAtMost(queryColumn);
    if (length >= 0 && static_cast<double>(length) * bounds_->Widest() <= width &&
        !cursor.StoredHoldsLineBreak(queryColumn)) {
        return static_cast<double>(length) * bounds_->Widest();
    }
    stored = cursor.Trimmed(queryColumn);
    return bounds_->Of(stored);
}

// True when a text is known to fit `width` without being measured.
bool ReportCells::SurelyFits(QStringView text, double width) const {
    const double bound = bounds_->Of(text);
    return bound >= 0 && bound <= width;
}

} // namespace brevola
