#include "ReportCells.h"

#include "Report.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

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
    // A piece goes on the line after `glue` when it fits there, else it begins the next line; a
    // piece wider than a whole line is cut and fills its line alone.
    const auto place = [&](const QString& piece, QLatin1String glue) {
        if (!line.isEmpty()) {
            QString joined = line + glue + piece;
            if (fits(joined)) {
                line = std::move(joined);
                return;
            }
            lines << line;
        }
        if (fits(piece)) {
            line = piece;
            return;
        }
        lines << metrics.elidedText(piece, Qt::ElideRight, width);
        line.clear();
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

} // namespace

WordWidths::WordWidths(const QFontMetricsF& metrics)
    : metrics_(metrics), space_(metrics.horizontalAdvance(QLatin1Char(' '))),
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

QStringList WrapTextByWords(const QString& text, WordWidths& words, double width, double textWidth) {
    const QFontMetricsF& metrics = words.Metrics();
    const double slack = words.Slack();
    const QStringList split = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Whether the whole text fits, as WrapText asks first.
    if (textWidth < 0) {
        double sum = 0;
        for (const QString& word : split) {
            sum += words.Of(word);
        }
        const auto spaces = static_cast<double>(text.count(QLatin1Char(' ')));
        sum += spaces * words.Space();
        const double doubt = 2 * spaces * slack;
        if (sum + doubt <= width) {
            return {text};
        }
        if (sum - doubt <= width) {
            textWidth = metrics.horizontalAdvance(text);
        }
    }
    if (textWidth >= 0 && textWidth <= width) {
        return {text};
    }
    QStringList lines;
    QString line;
    double low = 0; // the line's width lies between these
    double high = 0;
    const auto place = [&](const QString& piece, double pieceWidth, bool spaced) {
        if (!line.isEmpty()) {
            const double added = pieceWidth + (spaced ? words.Space() : 0);
            const double doubt = slack * (spaced ? 2 : 1);
            const QLatin1String glue = spaced ? QLatin1String(" ") : QLatin1String("");
            if (high + added + doubt <= width) {
                line += glue + piece;
                low += added - doubt;
                high += added + doubt;
                return;
            }
            if (low + added - doubt <= width) {
                QString joined = line + glue + piece;
                const double exact = metrics.horizontalAdvance(joined);
                if (exact <= width) {
                    line = std::move(joined);
                    low = high = exact;
                    return;
                }
            }
            lines << line;
        }
        if (pieceWidth <= width) {
            line = piece;
            low = high = pieceWidth;
            return;
        }
        lines << metrics.elidedText(piece, Qt::ElideRight, width);
        line.clear();
    };
    for (const QString& word : split) {
        const double wordWidth = words.Of(word);
        if (wordWidth <= width) {
            place(word, wordWidth, true);
            continue;
        }
        const QStringList pieces = PiecesOf(word);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            place(pieces[i], words.Of(pieces[i]), i == 0);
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
            shapes.push_back(sample.toLatin1());
        }
    }
    return shapes;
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
                column.shownShapes.push_back(column.known->shape.toUtf8());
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

// The widest text of each column, over the rows measured; the texts are kept for their words,
// which the column fit may ask for.
void ReportCells::Measure(const ReportRow& row) {
    for (Column& column : columns_) {
        if (column.kind == Kind::Known) {
            continue;
        }
        if (column.storedIsShown &&
            OfShape(row.values[static_cast<std::size_t>(column.columns.front())], column.storedShapes)) {
            continue; // its width is the known one
        }
        QString text = values_.Value(column.name, row);
        if (text.isEmpty() || OfKnownShape(column, text)) {
            continue;
        }
        // A text whose characters' bounds are no wider than the widest so far is not measured.
        const double bound = bounds_->Of(text);
        if (bound < 0 || bound > column.widestText) {
            column.widestText = std::max(column.widestText, MeasureText(text).width);
        }
        column.firstTexts.push_back(std::move(text));
    }
}

ColumnSpans ReportCells::Fit(double pageWidth) {
    std::vector<double> widestText;
    for (const Column& column : columns_) {
        widestText.push_back(column.widestText);
    }
    // The widest word of each column. A text no wider than the column's widest word so far has no
    // wider word: its words are not measured.
    const auto widestWords = [this] {
        std::vector<double> widestWord;
        for (Column& column : columns_) {
            for (const QString& text : column.firstTexts) {
                const double bound = bounds_->Of(text);
                if (bound >= 0 && bound <= column.widestWord) {
                    continue;
                }
                const auto measure = measured_.find(text);
                if (measure == measured_.end()) {
                    column.widestWord = std::max(column.widestWord, WidestUnbreakableByWords(text, words_));
                } else if (measure->width > column.widestWord) {
                    if (measure->widestWord < 0) {
                        measure->widestWord = WidestUnbreakableByWords(text, words_, measure->width);
                    }
                    column.widestWord = std::max(column.widestWord, measure->widestWord);
                }
            }
            widestWord.push_back(column.widestWord);
        }
        return widestWord;
    };
    const ColumnSpans spans = FitColumns(tmpl_, pageWidth, widestText, widestWords);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Column& column = columns_[i];
        column.inner = spans[i].second - 2 * CellPadding;
        column.knownFits = column.known && column.known->widest <= column.inner;
        column.firstTexts = std::vector<QString>();
    }
    return spans;
}

QStringList ReportCells::Lines(std::size_t i, ReportRow& row) {
    std::optional<QString> text;
    if (Count(i, row, nullptr, &text) == 1) {
        return {*text};
    }
    return Wrapped(columns_[i], *text);
}

int ReportCells::Count(std::size_t i, ReportRow& row, const ReportRowCursor* cursor,
                       std::optional<QString>* text) {
    Column& column = columns_[i];
    if (column.kind == Kind::Known && column.knownFits) {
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
    // A stored date or time is seldom padded: its shape is first looked for untrimmed.
    if (column.kind == Kind::Shaped && StoredShowsKnownShape(column, cursor.Bytes(column.columns.front()))) {
        return 1;
    }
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
    for (const QByteArray& shape : shapes) {
        if (text.size() != shape.size()) {
            continue;
        }
        bool same = true;
        for (qsizetype i = 0; same && i < shape.size(); ++i) {
            const char16_t c = CodeOf(text[i]);
            const char16_t wanted = CodeOf(shape[i]);
            const bool digit = wanted >= u'0' && wanted <= u'9';
            same = digit ? c >= u'0' && c <= u'9' : c == wanted;
        }
        if (same) {
            return true;
        }
    }
    return false;
}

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
