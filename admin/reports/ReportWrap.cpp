#include "ReportWrap.h"

#include <QStringBuilder>
#include <algorithm>
#include <tuple>

namespace brevola::reportlayout {

bool BreaksWithin(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('@');
}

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

QList<QStringView> LinesOf(QStringView text) {
    QList<QStringView> lines = text.split(QLatin1Char('\n'));
    for (QStringView& line : lines) {
        line = line.trimmed();
    }
    return lines;
}

namespace {

// A line of a cell's text: WrapText of a text without a line break.
QStringList WrapLine(const QString& text, const QFontMetricsF& metrics, double width);

// Each word of a text, of all its lines.
template <typename Visit> void ForEachWord(QStringView text, Visit visit) {
    for (const QStringView line : text.split(QLatin1Char('\n'))) {
        for (const QStringView word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            visit(word);
        }
    }
}

// True when a text is one piece that WrapText never breaks: no space, line break or mark.
bool Unbreakable(QStringView text) {
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\n') || BreaksWithin(c);
    });
}

} // namespace

QStringList WrapText(const QString& text, const QFontMetricsF& metrics, double width) {
    if (!IsOfSeveralLines(text)) {
        return WrapLine(text, metrics, width);
    }
    QStringList lines;
    for (const QStringView line : LinesOf(text)) {
        lines << WrapLine(line.toString(), metrics, width);
    }
    return lines;
}

namespace {

QStringList WrapLine(const QString& text, const QFontMetricsF& metrics, double width) {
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

} // namespace

double WidestUnbreakable(const QString& text, const QFontMetricsF& metrics, double wholeWidth) {
    // A text with no place to break is one piece, as wide as the whole.
    if (wholeWidth >= 0 && Unbreakable(text)) {
        return wholeWidth;
    }
    double widest = 0;
    ForEachWord(text, [&](QStringView word) {
        for (const QString& piece : PiecesOf(word.toString())) {
            widest = std::max(widest, metrics.horizontalAdvance(piece));
        }
    });
    return widest;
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
    // A text all ASCII may hold a line break only where its bound tells so (see WrappedLineCount).
    const double bound = words.Bounds().Of(text);
    if ((AsciiBounds::MayHoldLineBreak(bound) || bound < 0) && IsOfSeveralLines(text)) {
        QStringList lines;
        for (const QStringView line : LinesOf(text)) {
            lines << WrapTextByWords(line.toString(), words, width);
        }
        return lines;
    }
    // A text whose characters change their neighbours' widths is wrapped as WrapText wraps it.
    if (bound < 0 && ShapedByNeighbours(text)) {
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
    // A text all ASCII may hold a line break only where its bound tells so: only such a text, and
    // one not all ASCII, is looked through for one.
    const double bound = words.Bounds().Of(text);
    if ((AsciiBounds::MayHoldLineBreak(bound) || bound < 0) && IsOfSeveralLines(text)) {
        int count = 0;
        for (const QStringView line : LinesOf(text)) {
            count += WrappedLineCount(line.toString(), words, width);
        }
        return count;
    }
    if (bound < 0 && ShapedByNeighbours(text)) {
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
    if (wholeWidth >= 0 && Unbreakable(text)) {
        return wholeWidth;
    }
    double widest = 0;
    ForEachWord(text, [&](QStringView word) {
        if (std::none_of(word.cbegin(), word.cend(), BreaksWithin)) {
            widest = std::max(widest, words.Of(word));
            return;
        }
        for (const QString& piece : PiecesOf(word.toString())) {
            widest = std::max(widest, words.Of(piece));
        }
    });
    return widest;
}

} // namespace brevola::reportlayout
