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
namespace {

// A word's pieces: it may break after each "-", "/" or "@" within it.
QStringList PiecesOf(const QString& word) {
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        const QChar c = word[i];
        if (c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('@')) {
            pieces << word.mid(from, i + 1 - from);
            from = i + 1;
        }
    }
    pieces << word.mid(from);
    return pieces;
}

} // namespace

QStringList WrapText(const QString& text, const QFontMetricsF& metrics, double width) {
    const auto fits = [&](const QString& piece) { return metrics.horizontalAdvance(piece) <= width; };
    if (fits(text)) {
        return {text};
    }
    QStringList lines;
    QString line;
    // A piece goes on the line after `glue` when it fits there, else it begins the next line.
    const auto place = [&](const QString& piece, QLatin1String glue) {
        if (!line.isEmpty()) {
            QString joined = line + glue + piece;
            if (fits(joined)) {
                line = std::move(joined);
                return;
            }
            lines << line;
        }
        // A piece wider than a whole line goes on in the next lines, broken within itself where
        // a line is full; its last part begins the line the next piece may join.
        QString rest = piece;
        while (!fits(rest)) {
            const qsizetype end = FittingPrefix(rest, metrics, width);
            if (end >= rest.size()) {
                break;
            }
            lines << rest.first(end);
            rest.remove(0, end);
        }
        line = std::move(rest);
    };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (fits(word)) {
            place(word, QLatin1String(" "));
            continue;
        }
        const QStringList pieces = PiecesOf(word);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            place(pieces[i], i == 0 ? QLatin1String(" ") : QLatin1String(""));
        }
    }
    if (!line.isEmpty() || lines.isEmpty()) {
        lines << line;
    }
    return lines;
}

double WidestUnbreakable(const QString& text, const QFontMetricsF& metrics, double wholeWidth) {
    // A text with no place to break is one piece, as wide as the whole.
    if (wholeWidth >= 0 && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/') ||
                   c == QLatin1Char('@');
        })) {
        return wholeWidth;
    }
    double widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        for (const QString& piece : PiecesOf(word)) {
            widest = std::max(widest, metrics.horizontalAdvance(piece));
        }
    }
    return widest;
}

namespace {

bool BreaksWithin(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('@');
}

// True when a text holds a character whose width depends on its neighbours beyond kerning (a
// soft hyphen shows only at a line's end, a combining mark sits on the character before): such a
// text is measured whole, not from its words.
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

} // namespace

WordWidths::WordWidths(const QFontMetricsF& metrics)
    : metrics_(metrics), bounds_(metrics), space_(metrics.horizontalAdvance(QLatin1Char(' '))),
      // A kerning pair moves its characters by far less than a quarter of the font's size.
      slack_(metrics.height() / 4) {}

double WordWidths::Of(const QString& word) {
    auto found = widths_.constFind(word);
    if (found == widths_.cend()) {
        if (widths_.size() >= MeasuredTextsKept) {
            widths_.clear();
        }
        found = widths_.insert(word, metrics_.horizontalAdvance(word));
    }
    return *found;
}

std::pair<double, double> WordWidths::Between(QStringView text) {
    double sum = 0;
    qsizetype spaces = 0;
    bool ascii = true;
    for (const QStringView word : text.split(QLatin1Char(' '))) {
        if (!word.isEmpty()) {
            sum += Of(word.toString());
            if (ascii && bounds_.Of(word) < 0) {
                ascii = false;
                if (ShapedByNeighbours(text)) {
                    const double width = metrics_.horizontalAdvance(text.toString());
                    return {width, width};
                }
            }
        }
        ++spaces;
    }
    --spaces;
    sum += static_cast<double>(spaces) * space_;
    // Two pairs meet at each space.
    const double doubt = 2 * static_cast<double>(spaces) * (ascii ? bounds_.Kerning() : slack_);
    return {sum - doubt, sum + doubt};
}

QStringList WrapTextByWords(const QString& text, WordWidths& words, double width, double textWidth) {
    const QFontMetricsF& metrics = words.Metrics();
    const AsciiBounds& bounds = words.Bounds();
    // Whether the whole text fits, as WrapText asks first: measured only where its bounds leave
    // it in doubt.
    if (bounds.Of(text) < 0 && ShapedByNeighbours(text)) {
        return WrapText(text, metrics, width);
    }
    if (textWidth < 0) {
        const double high = bounds.Of(text);
        if (high >= 0 && high <= width) {
            return {text};
        }
        if ((high < 0 || bounds.Low(text) <= width) && text.contains(QLatin1Char(' '))) {
            const auto [low, wordsHigh] = words.Between(text);
            if (wordsHigh <= width) {
                return {text};
            }
            if (low <= width) {
                textWidth = metrics.horizontalAdvance(text);
            }
        } else if (high < 0 || bounds.Low(text) <= width) {
            textWidth = metrics.horizontalAdvance(text); // one word: its words' widths tell no more
        }
    }
    if (textWidth >= 0 && textWidth <= width) {
        return {text};
    }
    // A piece's width lies within its characters' bounds, which also take in the kerning where
    // it meets the piece before. Where they leave in doubt, the piece is measured (once per
    // report), and the kerning where it meets another is less than Kerning() at each pair (less
    // than Slack() for a piece not all ASCII).
    struct Span {
        double low = 0;
        double high = 0;
        bool ascii = true;
        bool measured = false;
    };
    const auto spanOf = [&](QStringView piece) {
        const double high = bounds.Of(piece);
        if (high >= 0) {
            return Span{bounds.Low(piece), high, true, false};
        }
        const double exact = words.Of(piece.toString());
        return Span{exact, exact, false, true};
    };
    const auto measure = [&](QStringView piece, Span& span) {
        if (!span.measured) {
            span.low = span.high = words.Of(piece.toString());
            span.measured = true;
        }
    };
    // True when a piece is no wider than `width`, measured only where its span leaves it in doubt.
    const auto within = [&](QStringView piece, Span& span) {
        if (span.high > width && span.low <= width) {
            measure(piece, span);
        }
        return span.high <= width;
    };
    const Span space = spanOf(u" ");
    QStringList lines;
    QString line;
    Span spanned; // the line's
    const auto place = [&](QStringView piece, Span span, bool spaced) {
        if (!line.isEmpty()) {
            double low = 0;
            double high = 0;
            const auto join = [&] {
                const double pairs = spaced ? 2 : 1;
                const double doubt = !span.ascii || !spanned.ascii ? words.Slack() * pairs
                                     : span.measured               ? bounds.Kerning() * pairs
                                                                   : 0;
                low = spanned.low + span.low + (spaced ? space.low : 0) - doubt;
                high = spanned.high + span.high + (spaced ? space.high : 0) + doubt;
            };
            join();
            if (high > width && low <= width && !span.measured) {
                measure(piece, span);
                join();
            }
            if (high > width && low <= width && !spanned.measured) {
                std::tie(spanned.low, spanned.high) = words.Between(line);
                spanned.measured = true;
                join();
            }
            if (high <= width) {
                line += spaced ? QStringLiteral(" ") % piece : piece.toString();
                spanned = {low, high, span.ascii && spanned.ascii, false};
                return;
            }
            if (low <= width) {
                QString joined = line;
                if (spaced) {
                    joined += QLatin1Char(' ');
                }
                joined += piece;
                const double exact = metrics.horizontalAdvance(joined);
                if (exact <= width) {
                    line = std::move(joined);
                    spanned = {exact, exact, span.ascii && spanned.ascii, false};
                    return;
                }
            }
            lines << line;
        }
        if (within(piece, span)) {
            line = piece.toString();
            spanned = span;
            return;
        }
        // Broken within itself where a line is full, as WrapText breaks it.
        QStringView rest = piece;
        while (true) {
            const qsizetype end = FittingPrefix(rest, metrics, width);
            if (end >= rest.size()) {
                break;
            }
            lines << rest.first(end).toString();
            rest = rest.sliced(end);
            Span restSpan = spanOf(rest);
            if (within(rest, restSpan)) {
                break;
            }
        }
        line = rest.toString();
        const double exact = words.Of(line);
        spanned = {exact, exact, bounds.Of(rest) >= 0, true};
    };
    for (const QStringView word : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        Span span = spanOf(word);
        if (within(word, span)) {
            place(word, span, true);
            continue;
        }
        // Its pieces, each ending after a "-", "/" or "@" within the word.
        qsizetype from = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (i + 1 == word.size() || BreaksWithin(word[i])) {
                const QStringView piece = word.sliced(from, i + 1 - from);
                place(piece, spanOf(piece), from == 0);
                from = i + 1;
            }
        }
    }
    if (!line.isEmpty() || lines.isEmpty()) {
        lines << line;
    }
    return lines;
}

double WidestUnbreakableByWords(const QString& text, WordWidths& words, double wholeWidth) {
    if (wholeWidth >= 0 && std::none_of(text.cbegin(), text.cend(),
                                        [](QChar c) { return c == QLatin1Char(' ') || BreaksWithin(c); })) {
        return wholeWidth;
    }
    double widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (std::none_of(word.cbegin(), word.cend(), BreaksWithin)) {
            widest = std::max(widest, words.Of(word));
            continue;
        }
        for (const QString& piece : PiecesOf(word)) {
            widest = std::max(widest, words.Of(piece));
        }
    }
    return widest;
}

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

// The bound of a text's widest piece (see WrapText: its words, each broken after a "-", "/" or "@"
// within it); -1 when it is not all ASCII.
template <typename View> double WidestPieceBound(View text, const AsciiBounds& bounds) {
    double widest = 0;
    double piece = 0;
    for (const auto c : text) {
        const char16_t code = CodeOf(c);
        if (code >= 0x80) {
            return -1;
        }
        if (code == u' ') {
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
      bounds_(&DetailBounds(metrics_)), words_(metrics_) {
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
    for (Column& column : columns_) {
        if (column.kind == Kind::Known) {
            continue;
        }
        if (column.storedIsShown &&
            OfShape(row.values[static_cast<std::size_t>(column.columns.front())], column.storedShapes)) {
            continue; // its width is the known one
        }
        Take(column, values_.Value(column.name, row));
    }
}

// The same from the stored texts where they tell enough: a date or time of a known shape has its
// known width, and a stored text met just before, or one whose bound is within the column's widest
// word, needs only its bound. Every other text is read and taken as a whole row's.
void ReportCells::MeasureAt(ReportRow& row, const ReportRowCursor& cursor) {
    ++rowsMeasured_;
    for (Column& column : columns_) {
        if (column.kind == Kind::Known) {
            continue;
        }
        const int first = column.columns.empty() ? -1 : column.columns.front();
        if (column.kind == Kind::Shaped && column.storedIsShown) {
            const QByteArrayView bytes = cursor.Bytes(first);
            if (bytes.isEmpty() || OfShape(bytes, column.storedShapes) ||
                OfShape(cursor.Trimmed(first), column.storedShapes)) {
                continue;
            }
        } else if (column.kind == Kind::Column) {
            const QByteArrayView stored = cursor.Trimmed(first);
            if (stored.isEmpty()) {
                continue;
            }
            if (stored == QByteArrayView(column.lastMeasured)) {
                column.widths.Add(column.lastBound);
                column.pieces.Add(column.lastPieceBound);
                continue;
            }
            const double high = bounds_->Of(stored);
            if (high >= 0) {
                const double pieceHigh = WidestPieceBound(stored, *bounds_);
                column.lastMeasured = stored.toByteArray();
                column.lastBound = high;
                column.lastPieceBound = pieceHigh;
                // Neither its text nor any of its pieces can be wider than the column's widest.
                if (high <= column.widestText && pieceHigh >= 0 && pieceHigh <= column.widestWord) {
                    column.spaced = column.spaced || stored.contains(' ');
                    column.widths.Add(high);
                    column.pieces.Add(pieceHigh);
                    continue;
                }
                Take(column, QString::fromUtf8(stored), high, pieceHigh);
                continue;
            }
        }
        cursor.Read(row, column.columns);
        Take(column, values_.Value(column.name, row));
    }
}

// A text's bound goes into the column's widths; the text is measured only where the bound may be
// wider than the column's widest text, and its pieces only where they may be wider than its widest
// word, each measured once for the report.
void ReportCells::Take(Column& column, const QString& text, double high, double pieceHigh) {
    if (text.isEmpty() || OfKnownShape(column, text)) {
        return;
    }
    column.spaced = column.spaced || text.contains(QLatin1Char(' '));
    if (high < 0) {
        high = bounds_->Of(text);
        pieceHigh = WidestPieceBound(QStringView(text), *bounds_);
    }
    if (high < 0) {
        high = words_.Between(text).second; // not all ASCII: by its words
        pieceHigh = WidestUnbreakableByWords(text, words_);
    }
    column.widths.Add(high);
    column.pieces.Add(pieceHigh);
    if (high > column.widestText &&
        (!text.contains(QLatin1Char(' ')) || words_.Between(text).second > column.widestText)) {
        column.widestText = std::max(column.widestText, ShapeWidth(text));
    }
    if (high <= column.widestWord || (pieceHigh >= 0 && pieceHigh <= column.widestWord)) {
        return;
    }
    for (const QStringView word : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        qsizetype from = 0;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (i + 1 == word.size() || BreaksWithin(word[i])) {
                const QStringView piece = word.sliced(from, i + 1 - from);
                const double bound = bounds_->Of(piece);
                if (bound < 0 || bound > column.widestWord) {
                    column.widestWord = std::max(column.widestWord, words_.Of(piece.toString()));
                }
                from = i + 1;
            }
        }
    }
}

ColumnSpans ReportCells::Fit(double pageWidth) {
    std::vector<double> widestText;
    for (const Column& column : columns_) {
        widestText.push_back(column.widestText);
    }
    // The widest piece that WrapText breaks only where it must (see WidestUnbreakable) of each
    // column, and the width that holds the texts of nine rows in ten (a column of known texts:
    // their widest).
    const auto needs = [this] {
        TextNeeds needs;
        for (const Column& column : columns_) {
            needs.widestWord.push_back(column.widestWord);
            needs.typical.push_back(column.known ? column.widestText
                                                 : column.widths.Holding(TypicalRows(rowsMeasured_), rowsMeasured_));
            needs.typicalWord.push_back(column.known ? column.widestWord
                                                     : column.pieces.Holding(TypicalRows(rowsMeasured_), rowsMeasured_));
            needs.oneWord.push_back(!column.known && !column.spaced);
        }
        return needs;
    };
    const ColumnSpans spans = FitColumns(tmpl_, pageWidth, widestText, needs);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        column.inner = spans[i].second - 2 * CellPadding;
        column.knownFits = column.known && column.known->widest <= column.inner;
        column.oneLine = column.kind == Kind::Known && column.knownFits;
        // Lines counted in other columns are no longer those of these.
        column.wrapped.clear();
        column.storedLines.clear();
        column.lastStored.clear();
        column.lastLines = 1;
    }
    return spans;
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
    if (cursor) {
        if (const int lines = StoredLines(column, *cursor, stored); lines > 0) {
            return lines;
        }
        cursor->Read(row, column.columns);
    }
    QString value = values_.Value(column.name, row);
    const int lines = CountOf(column, value);
    if (cursor && column.storedIsShown) {
        if (column.storedLines.size() >= WrappedTextsKept) {
            column.storedLines.clear();
        }
        column.lastStored = stored.toByteArray();
        column.lastLines = lines;
        column.storedLines.insert(column.lastStored, lines);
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
        const double bound = StoredBound(cursor, column.columns.front(), column.inner, stored);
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
    const auto found = column.storedLines.constFind(QByteArray::fromRawData(stored.data(), stored.size()));
    if (found == column.storedLines.cend()) {
        return 0;
    }
    column.lastStored = found.key();
    return column.lastLines = *found;
}

// The lines of a cell's text: one for a text known to fit, else as it wraps.
int ReportCells::CountOf(Column& column, const QString& text) {
    if ((column.knownFits && OfKnownShape(column, text)) || SurelyFits(text, column.inner)) {
        return 1;
    }
    return static_cast<int>(Wrapped(column, text).size());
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
    auto found = column.wrapped.constFind(text);
    if (found == column.wrapped.cend()) {
        if (column.wrapped.size() >= WrappedTextsKept) {
            column.wrapped.clear();
        }
        const auto measured = measured_.constFind(text);
        found =
            column.wrapped.insert(text, WrapTextByWords(text, words_, column.inner,
                                                        measured == measured_.cend() ? -1 : measured->width));
    }
    return *found;
}

// The report's font draws every digit as wide (see KnownTexts): texts that differ only in their
// digits (codes, phone numbers, numbered addresses) are as wide, and one of each shape is measured.
double ReportCells::ShapeWidth(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return MeasureText(text).width;
    }
    const QByteArray shape = ShapeOf(text);
    auto known = shapeWidths_.constFind(shape);
    if (known == shapeWidths_.cend()) {
        if (shapeWidths_.size() >= MeasuredTextsKept) {
            shapeWidths_.clear();
        }
        known = shapeWidths_.insert(shape, metrics_.horizontalAdvance(text));
    }
    return *known;
}

ReportCells::TextWidth& ReportCells::MeasureText(const QString& text) {
    auto known = measured_.find(text);
    if (known == measured_.end()) {
        if (measured_.size() >= MeasuredTextsKept) {
            measured_.clear();
        }
        known = measured_.insert(text, {metrics_.horizontalAdvance(text)});
    }
    return *known;
}

// The bound of the text a column of the row the cursor stands on shows: first from its length
// alone (no glyph of the report's font is wider than two of the widest ASCII advance, and a
// character outside ASCII takes at least two bytes), then from its characters (see AsciiBounds);
// -1 when there is none. `stored` is its stored text when that was looked at.
double ReportCells::StoredBound(const ReportRowCursor& cursor, int queryColumn, double width,
                                QByteArrayView& stored) const {
    stored = {};
    const qsizetype length = cursor.LengthAtMost(queryColumn);
    if (length >= 0 && static_cast<double>(length) * bounds_->Widest() <= width) {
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
