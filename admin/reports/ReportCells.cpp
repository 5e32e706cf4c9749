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
    const double width = metrics_.horizontalAdvance(kept);
    return widths_.Put(std::move(kept), width).second;
}

std::pair<double, double> WordWidths::Between(QStringView text) {
    double sum = 0;
    qsizetype spaces = 0;
    bool ascii = true;
    for (const QStringView word : text.split(QLatin1Char(' '))) {
        if (!word.isEmpty()) {
            sum += Of(word);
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

namespace {

// What WrapByWords hands its lines to: a list of them, or only their count.
struct LineList {
    QStringList lines;
    void Add(const QString& line) { lines << line; }
    void Add(QStringView line) { lines << line.toString(); }
};
struct LineTally {
    int lines = 0;
    void Add(QStringView) { ++lines; }
};

// WrapText's lines found from the widths of the words, in steps: the whole text on one line where
// it fits (Fits); else each word placed after the line's last one where it fits and beginning the
// next line where not, a word too long for a line of its own as its pieces (Words, Place); a piece
// wider than a whole line broken within itself where a line is full (Break).
//
// A piece's width lies within its characters' bounds, which also take in the kerning where it
// meets the piece before. Where they leave in doubt, the piece is measured (once per report), and
// the kerning where it meets another is less than Kerning() at each pair (less than Slack() for a
// piece not all ASCII).
template <typename Lines> class WrapByWords {
public:
    WrapByWords(WordWidths& words, double width, Lines& out)
        : words_(words), bounds_(words.Bounds()), width_(width), out_(out), space_(SpanOf(u" ")) {}

    // True when the whole text fits on one line, as WrapText asks first: measured only where its
    // bounds leave it in doubt. `textWidth` is its width when known.
    bool Fits(const QString& text, double textWidth) {
        if (textWidth < 0) {
            const double high = bounds_.Of(text);
            if (high >= 0 && high <= width_) {
                return true;
            }
            const bool inDoubt = high < 0 || bounds_.Low(text) <= width_;
            if (inDoubt && text.contains(QLatin1Char(' '))) {
                const auto [low, wordsHigh] = words_.Between(text);
                if (wordsHigh <= width_) {
                    return true;
                }
                if (low <= width_) {
                    textWidth = words_.Of(text);
                }
            } else if (inDoubt) {
                textWidth = words_.Of(text); // one word: its words' widths tell no more
            }
        }
        return textWidth >= 0 && textWidth <= width_;
    }

    // Places each word, or each of the pieces of a word too long for a line, each ending after a
    // "-", "/" or "@" within the word; then hands on the last line.
    void Words(QStringView text) {
        for (const QStringView word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            Span span = SpanOf(word);
            if (Within(word, span)) {
                Place(word, span, true);
                continue;
            }
            qsizetype from = 0;
            for (qsizetype i = 0; i < word.size(); ++i) {
                if (i + 1 == word.size() || BreaksWithin(word[i])) {
                    const QStringView piece = word.sliced(from, i + 1 - from);
                    Place(piece, SpanOf(piece), from == 0);
                    from = i + 1;
                }
            }
        }
        if (!line_.isEmpty() || !any_) {
            Emit(line_);
        }
    }

private:
    struct Span {
        double low = 0;
        double high = 0;
        bool ascii = true;
        bool measured = false;
    };

    Span SpanOf(QStringView piece) {
        const double high = bounds_.Of(piece);
        if (high >= 0) {
            return Span{bounds_.Low(piece), high, true, false};
        }
        const double exact = words_.Of(piece);
        return Span{exact, exact, false, true};
    }
    void Measure(QStringView piece, Span& span) {
        if (!span.measured) {
            span.low = span.high = words_.Of(piece);
            span.measured = true;
        }
    }
    // True when a piece is no wider than the line, measured only where its span leaves it in doubt.
    bool Within(QStringView piece, Span& span) {
        if (span.high > width_ && span.low <= width_) {
            Measure(piece, span);
        }
        return span.high <= width_;
    }
    void Emit(const QString& line) {
        out_.Add(line);
        any_ = true;
    }

    // The piece after the line's last one (after a space where `spaced`) where it fits, else on the
    // next line.
    void Place(QStringView piece, Span span, bool spaced) {
        if (!line_.isEmpty()) {
            if (Join(piece, span, spaced)) {
                return;
            }
            Emit(line_);
        }
        if (Within(piece, span)) {
            line_ = piece.toString();
            spanned_ = span;
            return;
        }
        Break(piece);
    }

    // Adds the piece to the line where it surely fits by the spans, measuring the piece, then the
    // line by its words, then the joined line, only while they leave it in doubt. False when it does
    // not fit.
    bool Join(QStringView piece, Span& span, bool spaced) {
        double low = 0;
        double high = 0;
        const auto join = [&] {
            const double pairs = spaced ? 2 : 1;
            const double doubt = !span.ascii || !spanned_.ascii ? words_.Slack() * pairs
                                 : span.measured                ? bounds_.Kerning() * pairs
                                                                : 0;
            low = spanned_.low + span.low + (spaced ? space_.low : 0) - doubt;
            high = spanned_.high + span.high + (spaced ? space_.high : 0) + doubt;
        };
        join();
        if (high > width_ && low <= width_ && !span.measured) {
            Measure(piece, span);
            join();
        }
        if (high > width_ && low <= width_ && !spanned_.measured) {
            std::tie(spanned_.low, spanned_.high) = words_.Between(line_);
            spanned_.measured = true;
            join();
        }
        if (high <= width_) {
            line_ += spaced ? QStringLiteral(" ") % piece : piece.toString();
            spanned_ = {low, high, span.ascii && spanned_.ascii, false};
            return true;
        }
        if (low <= width_) {
            QString joined = line_;
            if (spaced) {
                joined += QLatin1Char(' ');
            }
            joined += piece;
            const double exact = words_.Of(joined);
            if (exact <= width_) {
                line_ = std::move(joined);
                spanned_ = {exact, exact, span.ascii && spanned_.ascii, false};
                return true;
            }
        }
        return false;
    }

    // A piece wider than a line, broken within itself where a line is full, as WrapText breaks it:
    // its last part begins the line the next piece may join.
    void Break(QStringView piece) {
        QStringView rest = piece;
        while (true) {
            const qsizetype end = FittingPrefix(rest, words_.Metrics(), width_);
            if (end >= rest.size()) {
                break;
            }
            Emit(rest.first(end).toString());
            rest = rest.sliced(end);
            Span restSpan = SpanOf(rest);
            if (Within(rest, restSpan)) {
                break;
            }
        }
        line_ = rest.toString();
        const double exact = words_.Of(line_);
        spanned_ = {exact, exact, bounds_.Of(rest) >= 0, true};
    }

    WordWidths& words_;
    const AsciiBounds& bounds_;
    const double width_;
    Lines& out_;
    const Span space_;
    QString line_;
    Span spanned_; // the line's
    bool any_ = false;
};

} // namespace

QStringList WrapTextByWords(const QString& text, WordWidths& words, double width, double textWidth) {
    // A text whose characters change their neighbours' widths is wrapped as WrapText wraps it.
    if (words.Bounds().Of(text) < 0 && ShapedByNeighbours(text)) {
        return WrapText(text, words.Metrics(), width);
    }
    LineList out;
    WrapByWords<LineList> wrap(words, width, out);
    if (wrap.Fits(text, textWidth)) {
        return {text};
    }
    wrap.Words(text);
    return out.lines;
}

int WrappedLineCount(const QString& text, WordWidths& words, double width) {
    if (words.Bounds().Of(text) < 0 && ShapedByNeighbours(text)) {
        return static_cast<int>(WrapText(text, words.Metrics(), width).size());
    }
    LineTally out;
    WrapByWords<LineTally> wrap(words, width, out);
    if (wrap.Fits(text, -1)) {
        return 1;
    }
    wrap.Words(text);
    return out.lines;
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
      bounds_(&DetailBounds(metrics_)), words_(metrics_, true) {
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
                continue;
            }
            if (OfShape(cursor.Trimmed(first), column.storedShapes)) {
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
    const double pieceHigh = high >= 0 ? WidestPieceBound(stored, *bounds_) : -1;
    const bool spaced = stored.contains(' ') || stored.contains('\t'); // a tab shows as a space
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
    const double width = high > column.exactFrom ? words_.Of(text) : high;
    const double piece =
        pieceHigh > column.exactPieceFrom ? WidestUnbreakableByWords(text, words_) : pieceHigh;
    column.widths.Add(width);
    column.pieces.Add(piece);
    if (high > column.widestText &&
        (!text.contains(QLatin1Char(' ')) || words_.Between(text).second > column.widestText)) {
        column.widestText = std::max(column.widestText, words_.Of(text));
    }
    if (high <= column.widestWord || (pieceHigh >= 0 && pieceHigh <= column.widestWord)) {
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
    for (Column& column : columns_) {
        const qint64 held = NearlyAllRows(rowsMeasured_, column.widths.Added());
        double text = column.widths.Holding(held, rowsMeasured_);
        double word = column.pieces.Holding(held, rowsMeasured_);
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
        needs.oneWord.push_back(!column.known && column.spaced <= rowsMeasured_ - held);
        // The rows after these are taken at their bounds where those are within the typical texts.
        column.exactFrom = typical;
        column.exactPieceFrom = typicalWord;
    }
    return FitColumns(tmpl_, pageWidth, texts, [&needs] { return needs; });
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

std::size_t ReportCells::Kept() const {
    std::size_t kept = 0;
    for (const Column& column : columns_) {
        kept += column.taken.Size() + column.wrapped.Size() + column.lineCounts.Size() +
                column.storedLines.Size();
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
