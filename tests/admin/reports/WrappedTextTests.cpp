// Long values wrap within their rows: the breaking of a cell's text, the columns' widths, and every
// delivered template printed for a company whose names, titles, shifts, addresses and holidays are
// long, where no ordinary value is cut and no page opens with a total alone.
#include "DatabaseTest.h"
#include "EmployeeReportStatements.h"
#include "EmployeeRow.h"
#include "Report.h"
#include "ReportCache.h"
#include "ReportCells.h"
#include "ReportFixture.h"
#include "ReportLayout.h"
#include "ReportOutput.h"
#include "ReportQueries.h"
#include "ReportRows.h"
#include "ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace brevola::test {
namespace {

using reportlayout::WrapText;

const QString Ellipsis = QStringLiteral("\u2026");

TEST(WrapText, BreaksAtSpacesAndWithinLongWordsAfterTheirMarks) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    const auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    const struct {
        const char* why;
        const char* text;
        double width;
        QStringList lines;
    } cases[] = {
        {"a text that fits stays whole", "Ann Lee", width("Ann Lee"), {"Ann Lee"}},
        {"at spaces",
         "Remembrance Day and Company Founders",
         width("Remembrance Day and"),
         {"Remembrance Day and", "Company Founders"}},
        {"a phone at its spaces", "+44 7700 900 101", width("+44 7700 900"), {"+44 7700 900", "101"}},
        {"a word that fits a line keeps its hyphen",
         "Ann Montgomery-Fairweather",
         width("Montgomery-Fairweather"),
         {"Ann", "Montgomery-Fairweather"}},
        {"a word too long for a line breaks after a hyphen",
         "Montgomery-Fairweather",
         width("Montgomery-"),
         {"Montgomery-", "Fairweather"}},
        {"its first piece may end the line before",
         "Ann Montgomery-Fairweather",
         width("Ann Montgomery-"),
         {"Ann Montgomery-", "Fairweather"}},
        {"after a slash",
         "Sales/Marketing/Support",
         width("Sales/Marketing/"),
         {"Sales/Marketing/", "Support"}},
        {"after an at", "ann.lee@example.com", width("example.com"), {"ann.lee@", "example.com"}},
        {"a mark at the end is no break", "Ann-Lee-", width("Ann-Lee"), {"Ann-", "Lee-"}},
        {"spaces in a row are one break", "Ann   Lee", width("Ann"), {"Ann", "Lee"}},
        {"an empty text is one empty line", "", 10, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WrapText(QString::fromUtf8(c.text), metrics, c.width), c.lines);
    }
}

// A piece wider than the whole column is never cut: it begins a line of its own and goes on in
// the next lines, broken within itself only where a line is full and never inside a character (a
// letter with its accent); the pieces around it stay whole, and the wrapping by words breaks it
// alike.
TEST(WrapText, AWordWiderThanTheColumnGoesOnInTheNextLines) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    reportlayout::WordWidths words(metrics);
    const auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    const struct {
        const char* why;
        const char* text;
        double width;
        const char* first; // the first line
        const char* last;  // the end of the last line
    } cases[] = {
        {"a long word between short ones", "Ann Wolfeschlegelsteinhausenbergerdorff Lee", width("Wolfeschlegel"),
         "Ann", nullptr},
        {"an e-mail with no place to break before its at",
         "alexandrinajosephinemontgomeryfairweatherwolstenholmepritchard@brevolata.id",
         width("alexandrinajosephine"), "alexandrinajosephine", "brevolata.id"},
        {"a time of another shape in a narrow column", "08:05:31 PM", width("08:05"), "08:05", "PM"},
        {"accented letters stay whole", "Cafe\u0301e\u0301e\u0301e\u0301e\u0301e\u0301 bar", width("Cafe\u0301e\u0301"),
         "Cafe\u0301e\u0301", "bar"},
        {"a column narrower than a letter takes one letter a line", "WWW", 1, "W", "W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString text = QString::fromUtf8(c.text);
        const QStringList lines = WrapText(text, metrics, c.width);
        EXPECT_EQ(reportlayout::WrapTextByWords(text, words, c.width), lines);
        ASSERT_GT(lines.size(), 1);
        EXPECT_EQ(lines.front(), QString::fromUtf8(c.first));
        if (c.last) {
            EXPECT_TRUE(lines.back().endsWith(QString::fromUtf8(c.last))) << lines.back().toStdString();
        }
        // Every character is there, in its order: the lines are the text broken, nothing left out.
        EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines[i];
            EXPECT_FALSE(line.contains(Ellipsis)) << line.toStdString();
            EXPECT_FALSE(line.front().isMark()) << "a mark parted from its letter";
            if (line.size() > 1 || c.width >= metrics.horizontalAdvance(line)) {
                EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
            }
            // A line broken within a word is full: the next letter has no room on it.
            if (i + 1 < lines.size() && !lines[i + 1].isEmpty() && text.contains(line + lines[i + 1].front())) {
                EXPECT_GT(metrics.horizontalAdvance(line + lines[i + 1].front()), c.width) << line.toStdString();
            }
        }
    }
}

// A heading's part wider than the page goes on in further lines as a cell's text does, and the
// next part may follow on its last line.
TEST(WrapText, AHeadingsPartWiderThanALineGoesOnInTheNextLines) {
    const QFontMetricsF metrics(ReportFont(reportlayout::GroupHeadingPointSize, true));
    const QString part = QStringLiteral("Department : ") + QStringLiteral("Warehouse ").repeated(12) +
                         QStringLiteral("Wolfeschlegelsteinhausenbergerdorff").repeated(3);
    const double width = metrics.horizontalAdvance(QStringLiteral("Warehouse ").repeated(8));
    const QStringList lines = reportlayout::FitHeadingLines({QStringLiteral("EMP-0001"), part, QStringLiteral("Lee")},
                                                            {QStringLiteral("  "), QStringLiteral("  ")}, metrics,
                                                            width);
    ASSERT_GT(lines.size(), 3);
    EXPECT_EQ(lines.front(), QStringLiteral("EMP-0001"));
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("  Lee"))) << lines.back().toStdString();
    EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
              QString(QStringLiteral("EMP-0001") + part + QStringLiteral("Lee")).remove(QLatin1Char(' ')));
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        EXPECT_FALSE(line.contains(Ellipsis)) << line.toStdString();
    }
}

// The wrapping from the widths of the words gives the lines of the plain wrapping, at every width,
// with kerning pairs ("AV", "To") at the places a line may break, and at the widths where a line
// just fits.
TEST(WrapText, TheWrappingByWordsGivesThePlainLines) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    reportlayout::WordWidths words(metrics);
    const QStringList texts{
        "Remembrance Day and Company Founders Anniversary Holiday",
        "Alexandrina Josephine Montgomery-Fairweather",
        "alexandrina.montgomery-fairweather@example-company.co.uk",
        "Senior Warehouse Operations Supervisor",
        "Flat 12, 145 Kensington Park Gardens Road",
        "+44 7700 900 101",
        "AVAWAY To Ty LT AV-AV/To@Ty Wolfeschlegelsteinhausenbergerdorff",
        "Ann   Lee  ",
        "Ann-Lee-",
        "Sales/Marketing/Support",
        "",
        "20:24: PM",
        "Œuvre élégante à Zürich — façade",
    };
    for (const QString& text : texts) {
        std::vector<double> widths{metrics.horizontalAdvance(text)};
        for (const QString& part : text.split(QLatin1Char(' '))) {
            widths.push_back(metrics.horizontalAdvance(part));
        }
        for (qsizetype end = 1; end <= text.size(); ++end) {
            widths.push_back(metrics.horizontalAdvance(text.left(end)));
        }
        for (double width = 4; width < 400; width += 3.7) {
            widths.push_back(width);
        }
        for (const double width : widths) {
            EXPECT_EQ(reportlayout::WrapTextByWords(text, words, width),
                      reportlayout::WrapText(text, metrics, width))
                << text.toStdString() << " at " << width;
            EXPECT_EQ(reportlayout::WrapTextByWords(text, words, width, metrics.horizontalAdvance(text)),
                      reportlayout::WrapText(text, metrics, width))
                << text.toStdString() << " at " << width;
        }
        EXPECT_EQ(reportlayout::WidestUnbreakableByWords(text, words),
                  reportlayout::WidestUnbreakable(text, metrics));
        EXPECT_EQ(reportlayout::WidestUnbreakableByWords(text, words, metrics.horizontalAdvance(text)),
                  reportlayout::WidestUnbreakable(text, metrics, metrics.horizontalAdvance(text)));
    }
}

// Texts the fast paths of the line count and the column fit are held to their plain forms over:
// words, marks a long word breaks after, long unbreakable words, codes, dates and times in their
// stored shapes and in others, blanks, texts not all ASCII, and kerning pairs where lines break.
const QStringList TrickyTexts{
    "Remembrance Day and Company Founders Anniversary Holiday",
    "Alexandrina Josephine Montgomery-Fairweather",
    "alexandrina.montgomery-fairweather@example-company.co.uk",
    "Sales/Marketing/Support",
    "Wolfeschlegelsteinhausenbergerdorff",
    "ADMINISTRATOR-ON-DUTY",
    "EMP-0001",
    "0001234567",
    "+44 7700 900 101",
    "2026-12-13",
    "13-12-2026",
    "13 December 2026",
    "20:24",
    "9:05",
    "20:24: PM",
    "0805",
    "23:59:59",
    "",
    "   ",
    "Ann   Lee  ",
    "Zoë Ørsted",
    "Œuvre élégante à Zürich — façade",
    "AV To Wa LT r. Ty Yo AVAWAY",
    "WAVE-TO/LT@AV r.r.r. Tyre",
    "Wa Wa Wa Wa Wa Wa Wa Wa",
    "Y. P, Y. P, Y. P, Y. P, T. F. Ty. PYP.",
    "AV",
    "Y.",
    "To",
    "r.",
    "LT",
    "Wa",
    "W W",
    "M M",
    "Y.Y.Y.Y.Y.", // kerned far narrower than its bound: measured first, but narrower than
    "%%%%",       // this one, whose bound is less
    "soft\u00ADhyphen\u00AD soft\u00AD\u00AD \u00AD-\u00ADx a\u0301b\u0327 e\u0301-e\u0301",
};

// The widths around a text's own where the plain wrapping changes its lines: the text's, its
// words' and its beginnings', each a pixel, half a pixel, a hundredth and exactly about.
std::vector<double> WidthsAround(const QString& text, const QFontMetricsF& metrics) {
    std::vector<double> at{metrics.horizontalAdvance(text)};
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        at.push_back(metrics.horizontalAdvance(word));
    }
    for (qsizetype end = 1; end < text.size(); ++end) {
        if (text[end] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('-')) {
            at.push_back(metrics.horizontalAdvance(text.left(end)));
        }
    }
    std::vector<double> widths;
    for (const double width : at) {
        for (const double delta : {-1.0, -0.5, -0.01, 0.0, 0.01, 0.5, 1.0}) {
            if (width + delta > 1) {
                widths.push_back(width + delta);
            }
        }
    }
    return widths;
}

// The fast paths assume that kerning keeps a pair of ASCII characters within their bounds and
// moves two pieces where they meet by less than Kerning() (less than Slack() for any two, after a
// space or a mark a word breaks after): a pair of the report's fonts outside them would let a line
// be taken to fit that does not. "Y." and "P," narrow by far more than "-J" widens.
TEST(WrapText, NoPairOfTheReportsFontsKernsMoreThanTheBoundsAllow) {
    for (const auto& [size, bold] :
         {std::pair{reportlayout::DetailPointSize, false}, std::pair{reportlayout::HeadingPointSize, true},
          std::pair{reportlayout::GroupHeadingPointSize, true}}) {
        SCOPED_TRACE(size);
        const QFontMetricsF metrics(ReportFont(size, bold));
        const reportlayout::AsciiBounds bounds(metrics);
        const reportlayout::WordWidths words(metrics);
        const auto kerning = [&](QChar a, QChar b) {
            return metrics.horizontalAdvance(QString(a) + b) - metrics.horizontalAdvance(a) -
                   metrics.horizontalAdvance(b);
        };
        for (char16_t a = 0x20; a < 0x7f; ++a) {
            for (char16_t b = 0x20; b < 0x7f; ++b) {
                const QString pair = QString(QChar(a)) + QChar(b);
                const double width = metrics.horizontalAdvance(pair);
                EXPECT_LE(bounds.Low(pair), width) << pair.toStdString();
                EXPECT_GE(bounds.Of(pair), width) << pair.toStdString();
                EXPECT_LT(std::abs(kerning(QChar(a), QChar(b))), bounds.Kerning()) << pair.toStdString();
            }
        }
        // A soft hyphen or a combining mark is no character of its own width: a text holding one
        // is measured whole.
        for (char16_t c = 0x20; c < 0x250; ++c) {
            if (!QChar(c).isPrint() || QChar(c).isMark()) {
                continue;
            }
            for (const QChar mark : {QChar(u' '), QChar(u'-'), QChar(u'/'), QChar(u'@')}) {
                EXPECT_LT(std::abs(kerning(mark, QChar(c))), words.Slack()) << int(c);
            }
            EXPECT_LT(std::abs(kerning(QChar(c), QChar(u' '))), words.Slack()) << int(c);
        }
    }
}

// The wrapping by words and the widest piece by words give the plain ones in the headings' bold
// fonts too, and a heading fitted from its characters' bounds is the heading fitted by measuring.
TEST(WrapText, TheFastPathsGiveThePlainAnswersInEveryFontOfAReport) {
    for (const auto& [size, bold] :
         {std::pair{reportlayout::DetailPointSize, false}, std::pair{reportlayout::HeadingPointSize, true},
          std::pair{reportlayout::GroupHeadingPointSize, true}}) {
        const QFontMetricsF metrics(ReportFont(size, bold));
        const reportlayout::AsciiBounds bounds(metrics);
        reportlayout::WordWidths words(metrics);
        for (const QString& text : TrickyTexts) {
            for (const double width : WidthsAround(text, metrics)) {
                EXPECT_EQ(reportlayout::WrapTextByWords(text, words, width),
                          reportlayout::WrapText(text, metrics, width))
                    << text.toStdString() << " at " << width << " in " << size << " pt";
            }
            EXPECT_EQ(reportlayout::WidestUnbreakableByWords(text, words),
                      reportlayout::WidestUnbreakable(text, metrics))
                << text.toStdString() << " in " << size << " pt";
            const QStringList parts{text, QStringLiteral("EMP-0001"), QStringLiteral("AV To")};
            const QStringList gaps{QStringLiteral("  "), QStringLiteral("  ")};
            const QString gap = QStringLiteral("  ");
            const QString last = QStringLiteral("(continued)");
            const QString whole = parts.join(gap) + gap + last;
            for (const double width : WidthsAround(whole, metrics)) {
                const reportlayout::HeadingLinePair fast =
                    reportlayout::FitHeadingLinesAndMore(parts, gaps, gap, last, metrics, width, &bounds);
                EXPECT_EQ(fast.lines, reportlayout::FitHeadingLinesPlain(parts, gaps, metrics, width))
                    << whole.toStdString() << " at " << width;
                EXPECT_EQ(fast.withLast,
                          reportlayout::FitContinuedHeadingLinesPlain(parts, gaps, gap, last, metrics, width))
                    << whole.toStdString() << " at " << width;
            }
        }
    }
}

// The count of a text's lines, which the walks that count pages take without making the lines, is
// the number of lines of the plain wrapping, in every font of a report; in the cells' font, whose
// digits are all as wide, with one text of each shape measured.
TEST(WrapText, TheLineCountIsThatOfThePlainWrapping) {
    for (const auto& [size, bold] :
         {std::pair{reportlayout::DetailPointSize, false}, std::pair{reportlayout::HeadingPointSize, true},
          std::pair{reportlayout::GroupHeadingPointSize, true}}) {
        const QFontMetricsF metrics(ReportFont(size, bold));
        reportlayout::WordWidths words(metrics, size == reportlayout::DetailPointSize && !bold);
        QStringList texts = TrickyTexts;
        texts << "Flat 12, 145 Kensington Park Gardens Road"
              << "Flat 87, 903 Kensington Park Gardens Road"
              << "EMP-0001 EMP-9876 EMP-0001"
              << "Zoë 12 Ørsted 3"
              << "Zoë 98 Ørsted 7";
        for (const QString& text : texts) {
            EXPECT_EQ(words.Of(text), metrics.horizontalAdvance(text)) << text.toStdString();
            for (const double width : WidthsAround(text, metrics)) {
                EXPECT_EQ(reportlayout::WrappedLineCount(text, words, width),
                          reportlayout::WrapText(text, metrics, width).size())
                    << text.toStdString() << " at " << width << " in " << size << " pt";
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stored line breaks and other control characters

// Stored texts with line breaks (LF, CR LF, a lone CR; blank lines among them and at either end)
// and other control characters, as the multi-line boxes store them or a database from elsewhere
// holds them.
const std::vector<QByteArray> StoredBreakTexts{
    "12 Long Street\nNorthern Industrial Estate",
    "12 Long Street\r\nNorthern Industrial Estate",
    "12 Long Street\rNorthern Industrial Estate",
    "12 Long\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nStreet",
    "12 Long\r\n\r\nStreet",
    "\r\n \n Flat 3 \r\n\r Montgomery-Fairweather House \n\n",
    "Money\fmatters\vfor\tall\x01of\x1fus\x7fnow",
    "A\nB",
    "Zo\xc3\xab \xc3\x98rsted\r\n\xc3\x85lesund-Nord/\xc3\x98st\xc2\x85"
    "end\xe2\x80\xa8here",
    "alexandrina.montgomery-fairweather@example-company.co.uk\nWolfeschlegelsteinhausenbergerdorff",
    "AV To\nWa LT\rY. P,\r\nr.r. T.\n2026-12-13\n20:24",
};

// A stored text as a cell shows it.
QString Shown(const QByteArray& stored) {
    return ReportRowCursor::TextOf(stored).trimmed();
}

// The lines of a cell's text: its parts between its line feeds, each trimmed.
QStringList LinesOfText(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = line.trimmed();
    }
    return lines;
}

// True when a text holds a character that is not drawn as a glyph of its own width.
bool HoldsControl(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) || c == QChar(0x2028) ||
               c == QChar(0x2029);
    });
}

// A stored line break begins a new line of its cell, CR LF as one break, a blank line among the
// lines as an empty line and those at either end left out; any other control character shows as a
// space. Each line wraps within the column as a text of one line does, and the wrapping by words and
// the line count agree.
TEST(WrapText, AStoredLineBreakBeginsANewLineAndAnotherControlCharacterShowsAsASpace) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    reportlayout::WordWidths words(metrics, true);
    const auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromUtf8(text)); };
    const QStringList tenBreaks = QStringList{"12 Long"} + QStringList(9, QString()) + QStringList{"Street"};
    const struct {
        const char* why;
        QByteArray stored;
        double width;
        QStringList lines;
    } cases[] = {
        {"a line feed",
         "12 Long Street\nNorthern Industrial Estate",
         400,
         {"12 Long Street", "Northern Industrial Estate"}},
        {"a CR LF is one break",
         "12 Long Street\r\nNorthern Industrial Estate",
         400,
         {"12 Long Street", "Northern Industrial Estate"}},
        {"a lone CR",
         "12 Long Street\rNorthern Industrial Estate",
         400,
         {"12 Long Street", "Northern Industrial Estate"}},
        {"a short text of two lines", "A\nB", 400, {"A", "B"}},
        {"ten CR LF: ten breaks, the blank lines between among the cell's lines",
         "12 Long\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nStreet", width("12 Long Street"), tenBreaks},
        {"a blank line inside", "12 Long\r\n\r\nStreet", 400, {"12 Long", "", "Street"}},
        {"blank lines at either end left out, and each line's blanks at its ends",
         "\r\n \n Flat 3 \r\n\r Montgomery-Fairweather House \n\n",
         400,
         {"Flat 3", "", "Montgomery-Fairweather House"}},
        {"a line wider than the column wraps within it",
         "12 Long Street\nNorthern Industrial Estate",
         width("Northern Industrial"),
         {"12 Long Street", "Northern Industrial", "Estate"}},
        {"a line's word wider than the column goes on in its next lines",
         "Ann\nMontgomery-Fairweather",
         width("Montgomery-"),
         {"Ann", "Montgomery-", "Fairweather"}},
        {"a form feed and a vertical tab as spaces", "Money\fmatters\vmost", 400, {"Money matters most"}},
        {"where a line may break", "Money\fmatters\vmost", width("Money matters"), {"Money matters", "most"}},
        {"a tab, another control character and DEL as spaces",
         "A\tB\x01"
         "C\x1f"
         "D\x7f"
         "E",
         400,
         {"A B C D E"}},
        {"a C1 control character and the line and paragraph separators as spaces",
         "A\xc2\x85"
         "B\xe2\x80\xa8"
         "C\xe2\x80\xa9"
         "D",
         400,
         {"A B C D"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const QString text = Shown(c.stored);
        const QStringList lines = reportlayout::WrapText(text, metrics, c.width);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(reportlayout::WrapTextByWords(text, words, c.width), lines);
        EXPECT_EQ(reportlayout::WrappedLineCount(text, words, c.width), lines.size());
        for (const QString& line : lines) {
            EXPECT_FALSE(HoldsControl(line)) << line.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(line), c.width) << line.toStdString();
        }
    }
    // A text that holds a CR as it stands (never a cell's) is wrapped by words as the plain
    // wrapping does, as one line.
    for (const QString& text :
         {QStringLiteral("12 Long\rStreet"), QStringLiteral("Zo\u00eb\r\u00d8rsted Road")}) {
        for (const double width : {10.0, 40.0, 400.0}) {
            const QStringList plain = reportlayout::WrapText(text, metrics, width);
            EXPECT_EQ(reportlayout::WrapTextByWords(text, words, width), plain) << width;
            EXPECT_EQ(reportlayout::WrappedLineCount(text, words, width), plain.size()) << width;
        }
    }
}

// A control character is shown so wherever it stands in a stored text of any length (the cursor
// looks at a text's bytes several at a time): a line break as a line feed, any other as a space.
TEST(WrapText, AControlCharacterAnywhereInAStoredTextIsShownSo) {
    for (qsizetype size = 1; size <= 24; ++size) {
        for (qsizetype at = 0; at < size; ++at) {
            for (const char control : {'\n', '\r', '\t', '\f', '\x01', '\x1f', '\x7f'}) {
                QByteArray stored(size, 'x');
                stored[at] = control;
                QString expected(size, QLatin1Char('x'));
                expected[at] = control == '\n' || control == '\r' ? QLatin1Char('\n') : QLatin1Char(' ');
                EXPECT_EQ(ReportRowCursor::TextOf(stored), expected)
                    << int(control) << " at " << at << " of " << size;
            }
        }
        const QByteArray printable = QByteArray(" ~AZaz09-/@").repeated(3).left(size);
        EXPECT_EQ(ReportRowCursor::TextOf(printable), QString::fromLatin1(printable));
    }
}

// A text of several lines is as wide as its widest line, and its pieces are those of its lines: the
// plain measures and those from the widths of the words agree; the wrapping by words and the line
// count give the plain lines at the widths where each line, word and piece just fits and just does
// not, with and without the text's width given.
TEST(WrapText, TheFastFormsGiveThePlainAnswersForATextOfSeveralLines) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    for (const bool digitsAlike : {false, true}) {
        reportlayout::WordWidths words(metrics, digitsAlike);
        for (const QByteArray& stored : StoredBreakTexts) {
            const QString text = Shown(stored);
            SCOPED_TRACE(text.toStdString());
            ASSERT_FALSE(HoldsControl(QString(text).remove(QLatin1Char('\n'))));
            double widest = 0;
            double widestPiece = 0;
            std::vector<double> widths;
            for (const QString& line : LinesOfText(text)) {
                widest = std::max(widest, metrics.horizontalAdvance(line));
                widestPiece = std::max(widestPiece, reportlayout::WidestUnbreakable(line, metrics));
                const std::vector<double> around = WidthsAround(line, metrics);
                widths.insert(widths.end(), around.begin(), around.end());
            }
            EXPECT_EQ(words.Of(text), widest);
            const auto [low, high] = words.Between(text);
            EXPECT_LE(low, widest);
            EXPECT_GE(high, widest);
            EXPECT_EQ(reportlayout::WidestUnbreakable(text, metrics), widestPiece);
            EXPECT_EQ(reportlayout::WidestUnbreakable(text, metrics, widest), widestPiece);
            EXPECT_EQ(reportlayout::WidestUnbreakableByWords(text, words), widestPiece);
            EXPECT_EQ(reportlayout::WidestUnbreakableByWords(text, words, widest), widestPiece);
            for (const double width : widths) {
                const QStringList plain = reportlayout::WrapText(text, metrics, width);
                EXPECT_EQ(reportlayout::WrapTextByWords(text, words, width), plain) << " at " << width;
                EXPECT_EQ(reportlayout::WrapTextByWords(text, words, width, widest), plain)
                    << " at " << width;
                EXPECT_EQ(reportlayout::WrappedLineCount(text, words, width), plain.size())
                    << " at " << width;
            }
        }
    }
}

// The cells of a report's columns: a stored column, joined columns, a date and a time, each
// alone in its template so that the page's width sets its room exactly.
class ReportCellsTest : public DatabaseTest {
protected:
    // Each text of TrickyTexts as a row, in every column.
    static QString Rows() {
        QStringList rows;
        for (const QString& text : TrickyTexts) {
            QString quoted = text;
            quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
            rows << QStringLiteral("SELECT '%1' AS Note, '%1' AS First, 'Lee' AS Last, '%1' AS DateLog, "
                                   "'%1' AS TimeLog")
                        .arg(quoted);
        }
        return rows.join(QStringLiteral(" UNION ALL "));
    }
    // Each stored text as a row, in every column, as stored (its bytes as they are).
    static QString StoredRows(const std::vector<QByteArray>& texts) {
        QStringList rows;
        for (const QByteArray& text : texts) {
            rows << QStringLiteral(
                        "SELECT CAST(X'%1' AS TEXT) AS Note, CAST(X'%1' AS TEXT) AS First, 'Lee' AS Last, "
                        "CAST(X'%1' AS TEXT) AS DateLog, CAST(X'%1' AS TEXT) AS TimeLog")
                        .arg(QString::fromLatin1(text.toHex()));
        }
        return rows.join(QStringLiteral(" UNION ALL "));
    }
    // The tricky texts and the stored ones with line breaks and other control characters.
    static QString AllRows() { return Rows() + QStringLiteral(" UNION ALL ") + StoredRows(StoredBreakTexts); }
    static std::vector<ReportTemplate> Templates() {
        std::vector<ReportTemplate> templates;
        for (const char* value : {"Note", "Name", "Day", "At"}) {
            templates.push_back(ReportTemplate::FromJson(
                QStringLiteral(R"({"fields": {"Day": {"format": "date", "column": "DateLog"},
                                              "At": {"format": "time", "column": "TimeLog"},
                                              "Name": {"format": "join", "columns": ["First", "Last"]}},
                                   "columns": [{"heading": "X", "value": "%1", "width": 10}]})")
                    .arg(QString::fromLatin1(value))
                    .toUtf8()));
        }
        return templates;
    }
    static ReportValues ValuesOf(const ReportTemplate& tmpl, const ReportRowCursor& cursor) {
        ReportValues values(tmpl, {}, QDate(2026, 12, 14));
        values.SetColumns(cursor.Columns());
        return values;
    }
    static std::vector<int> AllColumns(const ReportRowCursor& cursor) {
        std::vector<int> all(static_cast<std::size_t>(cursor.Columns().size()));
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    // The page width that gives a template's one column `inner` of room for its text.
    static double PageFor(double inner) {
        return inner + 2 * reportlayout::CellPadding + 2 * reportlayout::Margin;
    }
};

// The widths where the plain wrapping of a text changes its lines: where the text, each of its
// lines, each line's beginnings up to a space or a mark, and each word and piece just fit and just
// do not; and where a line of its wrapping at those widths just does not take the first piece of
// the next line (a line that begins within a word broken where a line was full, joined to the piece
// after it, is one of these).
std::vector<double> EdgeWidths(const QString& text, const QFontMetricsF& metrics) {
    std::vector<double> at{metrics.horizontalAdvance(text)};
    for (const QString& line : LinesOfText(text)) {
        at.push_back(metrics.horizontalAdvance(line));
        for (qsizetype end = 1; end < line.size(); ++end) {
            if (line[end] == QLatin1Char(' ') || reportlayout::BreaksWithin(line[end - 1])) {
                at.push_back(metrics.horizontalAdvance(line.left(end)));
            }
        }
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            at.push_back(metrics.horizontalAdvance(word));
            qsizetype from = 0; // where its piece begins
            for (qsizetype end = 1; end <= word.size(); ++end) {
                if (end == word.size() || reportlayout::BreaksWithin(word[end - 1])) {
                    at.push_back(metrics.horizontalAdvance(word.mid(from, end - from)));
                    from = end;
                }
            }
        }
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<double> widths;
    for (const double width : at) {
        for (const double delta : {-0.01, 0.0}) {
            if (width + delta > 1) {
                widths.push_back(width + delta);
            }
        }
        const QStringList lines = reportlayout::WrapText(text, metrics, width);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString& next = lines[i + 1];
            qsizetype end = 0;
            while (end < next.size() && next[end] != QLatin1Char(' ') &&
                   !reportlayout::BreaksWithin(next[end])) {
                ++end;
            }
            const QString piece = next.left(std::min(end + 1, next.size()));
            for (const QString& joined : {lines[i] + piece, lines[i] + QLatin1Char(' ') + piece}) {
                widths.push_back(metrics.horizontalAdvance(joined) - 0.01);
            }
        }
    }
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    return widths;
}

// A cell's line count, with the row read whole and with only the cursor standing on it, and the
// lines it is drawn in, are those of the plain wrapping of its text in its column: each text in the
// rooms where it, its lines, its words and its pieces just fit and just do not (EdgeWidths), its
// column fitted again to each room as a report fits it; and every row, one after another, in rooms
// between those.
TEST_F(ReportCellsTest, ACellsLineCountIsThatOfThePlainWrapping) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    // Most texts are shown alike by several columns: their rooms and plain lines are found once.
    std::map<QString, std::vector<double>> edges;
    std::map<std::pair<QString, double>, QStringList> wrapped;
    const auto plainLines = [&](const QString& text, double room) -> const QStringList& {
        const auto found = wrapped.find({text, room});
        if (found != wrapped.end()) {
            return found->second;
        }
        return wrapped.emplace(std::pair{text, room}, reportlayout::WrapText(text, metrics, room))
            .first->second;
    };
    for (const ReportTemplate& tmpl : Templates()) {
        SCOPED_TRACE(tmpl.columns[0].value.toStdString());
        ReportRowCursor cursor(db(), AllRows(), {});
        ReportValues values = ValuesOf(tmpl, cursor);
        const std::vector<int> all = AllColumns(cursor);
        ReportCells cells(tmpl, values);
        QStringList texts; // the column's, by row
        while (cursor.Step()) {
            ReportRow row;
            cursor.Read(row, all);
            cells.Measure(row);
            texts << values.Value(tmpl.columns[0].value, row);
        }
        // The rows at `only` (every row where it is -1) in a room about `inner`.
        const auto check = [&](double inner, qsizetype only) {
            const reportlayout::ColumnSpans spans = cells.Fit(PageFor(inner));
            const double room = spans[0].second - 2 * reportlayout::CellPadding;
            for (qsizetype r = 0; cursor.Step(); ++r) {
                if (only >= 0 && r != only) {
                    continue;
                }
                ReportRow read;
                const int fromCursor = cells.LineCount(0, read, &cursor);
                ReportRow row;
                cursor.Read(row, all);
                const QString& text = texts[r];
                const QStringList& plain = plainLines(text, room);
                EXPECT_EQ(fromCursor, plain.size()) << "\"" << text.toStdString() << "\" at " << room;
                EXPECT_EQ(cells.LineCount(0, row), plain.size())
                    << "\"" << text.toStdString() << "\" at " << room;
                EXPECT_EQ(cells.Lines(0, row), plain) << "\"" << text.toStdString() << "\" at " << room;
                if (only >= 0) {
                    cursor.Restart(); // the walk ends at the row
                    return;
                }
            }
        };
        for (qsizetype r = 0; r < texts.size(); ++r) {
            auto found = edges.find(texts[r]);
            if (found == edges.end()) {
                found = edges.emplace(texts[r], EdgeWidths(texts[r], metrics)).first;
            }
            for (const double inner : found->second) {
                check(inner, r);
            }
        }
        for (const double inner : {4.0, 17.3, 30.0, 61.5, 120.0, 233.3, 400.0}) {
            check(inner, -1);
        }
    }
}

// A row measured from its stored texts, as the walk that counts the pages measures the rows after
// the first ones, has the line count of the plain wrapping from what was read for measuring it, its
// texts met once and again.
TEST_F(ReportCellsTest, ARowMeasuredFromItsStoredTextsHasThePlainLineCount) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    const QString twice = AllRows() + QStringLiteral(" UNION ALL ") + AllRows();
    for (const ReportTemplate& tmpl : Templates()) {
        SCOPED_TRACE(tmpl.columns[0].value.toStdString());
        ReportRowCursor cursor(db(), twice, {});
        ReportValues values = ValuesOf(tmpl, cursor);
        const std::vector<int> all = AllColumns(cursor);
        for (const double inner : {4.0, 30.0, 61.5, 120.0, 400.0}) {
            ReportCells cells(tmpl, values);
            const reportlayout::ColumnSpans spans = cells.Fit(PageFor(inner));
            const double room = spans[0].second - 2 * reportlayout::CellPadding;
            while (cursor.Step()) {
                ReportRow read;
                cells.MeasureAt(read, cursor);
                const int lines = cells.LineCount(0, read, &cursor);
                ReportRow row;
                cursor.Read(row, all);
                const QString text = values.Value(tmpl.columns[0].value, row);
                EXPECT_EQ(lines, reportlayout::WrapText(text, metrics, room).size())
                    << "\"" << text.toStdString() << "\" at " << room;
            }
        }
    }
}

// A restarted cursor stands on no row that the layout measured: what the layout learnt of the row
// it stood on (its text, its stored text's bound) is not taken for the row it stands on next.
TEST_F(ReportCellsTest, ARestartedCursorStandsOnNoRowTheLayoutMeasured) {
    const ReportTemplate tmpl =
        ReportTemplate::FromJson(R"({"columns": [{"heading": "X", "value": "Note", "width": 10}]})");
    ReportRowCursor cursor(
        db(),
        QStringLiteral("SELECT 'a text long enough for several lines of its column' AS Note "
                       "UNION ALL SELECT NULL"),
        {});
    ReportValues values = ValuesOf(tmpl, cursor);
    ReportCells cells(tmpl, values);
    cells.Fit(PageFor(40));
    ASSERT_TRUE(cursor.Step());
    ReportRow measured;
    cells.MeasureAt(measured, cursor);
    cursor.Restart();
    ReportRow none;
    EXPECT_EQ(cells.LineCount(0, none, &cursor), 1) << "the row measured before the restart";
}

// A bounded cache holds no more than its limit, forgetting all when full, and answers a key by its
// own value before and after forgetting, never by another's.
TEST(BoundedCache, HoldsItsLimitAndAnswersEachKeyByItsOwnValue) {
    reportlayout::TextCache<int> cache(100);
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 250; ++k) {
            const QString key = QString::number(k);
            EXPECT_EQ(cache.Get(key, [k] { return k; }), k);
            ASSERT_LE(cache.Size(), 100u);
            const auto* found = cache.Find(key);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->first, key);
            EXPECT_EQ(found->second, k);
        }
    }
    EXPECT_EQ(cache.Find(QStringLiteral("0")), nullptr) << "forgotten when full";
}

// The layout's memories of texts stay within their bounds over more texts than they keep, and
// answer each text by its own entry after forgetting: a cell's lines and their count are those of
// its text's plain wrapping, and a column measured from its stored texts is fitted as one measured
// from its rows read whole, in a walk and again in a second one.
TEST_F(ReportCellsTest, TheMemoriesOfTextsStayBoundedAndAnswerEachTextByItsOwn) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    // Texts of many lengths, each ending in a word of its own: every other row one of 500 met again
    // and again, the others each met once.
    const QString rows =
        QStringLiteral(
            "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < %1), "
            "m(id) AS (SELECT CASE WHEN k % 2 = 0 THEN k / 2 % 500 ELSE 1000 + k END FROM n) "
            "SELECT substr('Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod', 1, "
            "5 + id % 67) || ' ' || char(65 + id % 26, 97 + id / 26 % 26, 97 + id / 676 % 26) AS Note, "
            "'x' AS Rest FROM m")
            .arg(2 * reportlayout::WrappedTextsKept + 500);
    const ReportTemplate tmpl =
        ReportTemplate::FromJson(R"({"columns": [{"heading": "X", "value": "Note", "width": 10}]})");
    // The note beside a column that takes the rest of the page: the note is as wide as its texts.
    const ReportTemplate beside = ReportTemplate::FromJson(
        R"({"columns": [{"heading": "X", "value": "Note", "width": 1}, {"heading": "Y", "value": "Rest", "width": 30}]})");
    ReportRowCursor cursor(db(), rows, {});
    ReportValues values = ValuesOf(tmpl, cursor);
    ReportValues besideValues = ValuesOf(beside, cursor);
    const std::vector<int> all = AllColumns(cursor);
    ReportCells fromStored(beside, besideValues);
    ReportCells fromRows(beside, besideValues);
    for (int walk = 0; walk < 2; ++walk) {
        while (cursor.Step()) {
            ReportRow row;
            fromStored.MeasureAt(row, cursor);
            ReportRow whole;
            cursor.Read(whole, all);
            fromRows.Measure(whole);
        }
        EXPECT_EQ(fromStored.Fit(PageFor(600)), fromRows.Fit(PageFor(600))) << "walk " << walk;
    }
    ReportCells cells(tmpl, values);
    cells.Fit(PageFor(60));
    for (int walk = 0; walk < 2; ++walk) {
        int lines = 0;
        while (cursor.Step()) {
            ReportRow read;
            const int count = cells.LineCount(0, read, &cursor);
            ReportRow row;
            cursor.Read(row, all);
            const QString text = values.Value(QStringLiteral("Note"), row);
            const QStringList plain = reportlayout::WrapText(text, metrics, 60);
            ASSERT_EQ(count, plain.size()) << text.toStdString();
            ASSERT_EQ(cells.LineCount(0, row), plain.size()) << text.toStdString();
            ASSERT_EQ(cells.Lines(0, row), plain) << text.toStdString();
            lines += count;
        }
        EXPECT_GT(lines, 2 * reportlayout::WrappedTextsKept) << "texts of one line only";
        EXPECT_LE(cells.Kept(), 5u * reportlayout::WrappedTextsKept);
    }
    // The widths of the words, measured once each.
    reportlayout::WordWidths words(metrics);
    for (int walk = 0; walk < 2; ++walk) {
        for (int k = 0; k < reportlayout::MeasuredTextsKept + 500; ++k) {
            const QString text = QStringLiteral("w") + QString::number(k, 36);
            ASSERT_EQ(words.Of(text), metrics.horizontalAdvance(text)) << text.toStdString();
        }
        EXPECT_LE(words.Kept(), static_cast<std::size_t>(reportlayout::MeasuredTextsKept));
    }
}

// Fitted again to other rooms, a column counts its cells' lines in its new room, and again in the
// room it had before: the lines counted in one room are kept only while the room stays.
TEST_F(ReportCellsTest, AColumnFittedAgainCountsItsLinesInItsNewRoom) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    for (const ReportTemplate& tmpl : Templates()) {
        SCOPED_TRACE(tmpl.columns[0].value.toStdString());
        ReportRowCursor cursor(db(), AllRows(), {});
        ReportValues values = ValuesOf(tmpl, cursor);
        const std::vector<int> all = AllColumns(cursor);
        ReportCells cells(tmpl, values);
        for (const double inner : {120.0, 30.0, 30.0, 120.0, 61.5}) {
            const reportlayout::ColumnSpans spans = cells.Fit(PageFor(inner));
            const double room = spans[0].second - 2 * reportlayout::CellPadding;
            while (cursor.Step()) {
                ReportRow read;
                const int lines = cells.LineCount(0, read, &cursor);
                ReportRow row;
                cursor.Read(row, all);
                const QString text = values.Value(tmpl.columns[0].value, row);
                EXPECT_EQ(lines, reportlayout::WrapText(text, metrics, room).size())
                    << "\"" << text.toStdString() << "\" at " << room;
                EXPECT_EQ(cells.LineCount(0, row), reportlayout::WrapText(text, metrics, room).size())
                    << "\"" << text.toStdString() << "\" at " << room;
            }
        }
    }
}

// The column fit's widest text and widest word, found from bounds and measuring only where they
// leave in doubt, are the plain widest of the measured texts and of their pieces, whether the rows
// are read whole or only their stored texts looked at: the columns are those fitted to the plain
// widths.
TEST_F(ReportCellsTest, TheColumnFitIsThatOfThePlainWidestTextAndWord) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    for (const ReportTemplate& tmpl : Templates()) {
        SCOPED_TRACE(tmpl.columns[0].value.toStdString());
        ReportRowCursor cursor(db(), Rows(), {});
        ReportValues values = ValuesOf(tmpl, cursor);
        const std::vector<int> all = AllColumns(cursor);
        const auto known = reportlayout::KnownWidest(tmpl, tmpl.columns[0].value, metrics);
        // A date's or time's column is sized at least for its widest date or time.
        double widestText = known ? known->widest : 0;
        double widestWord = widestText;
        std::vector<double> widths;      // of each row's text, as the bounds show them
        std::vector<double> pieceWidths; // of each row's widest piece
        const reportlayout::AsciiBounds bounds(metrics);
        reportlayout::WordWidths words(metrics);
        ReportCells cells(tmpl, values);
        while (cursor.Step()) {
            ReportRow row;
            cursor.Read(row, all);
            cells.Measure(row);
            const QString text = values.Value(tmpl.columns[0].value, row);
            widestText = std::max(widestText, metrics.horizontalAdvance(text));
            widestWord = std::max(widestWord, reportlayout::WidestUnbreakable(text, metrics));
            // Known by its characters' bounds, or its words' when it is not all ASCII.
            const double bound = bounds.Of(text);
            widths.push_back(text.isEmpty() ? 0 : bound >= 0 ? bound : words.Between(text).second);
            // And its widest piece's (see WrapText), the same way.
            double piece = 0;
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                qsizetype from = 0;
                for (qsizetype i = 0; i < word.size(); ++i) {
                    if (i + 1 == word.size() || QStringLiteral("-/@").contains(word[i])) {
                        piece = std::max(piece, bounds.Of(word.mid(from, i + 1 - from)));
                        from = i + 1;
                    }
                }
            }
            pieceWidths.push_back(text.isEmpty() ? 0
                                  : bound >= 0   ? piece
                                                 : reportlayout::WidestUnbreakable(text, metrics));
        }
        // The width the bounds show to hold the texts of most rows, or of any known text.
        reportlayout::TextWidthHistogram histogram;
        reportlayout::TextWidthHistogram pieces;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (widths[i] > 0) {
                histogram.Add(widths[i]);
                pieces.Add(pieceWidths[i]);
            }
        }
        const auto rows = static_cast<qint64>(widths.size());
        const double typical = known ? widestText : histogram.Holding(reportlayout::TypicalRows(rows), rows);
        const double typicalWord = known ? widestWord : pieces.Holding(reportlayout::TypicalRows(rows), rows);
        // Beside a column of short texts, which shares the room left with it: pages where every
        // text is whole, where only the words are, and where not even they are.
        const ReportTemplate beside = ReportTemplate::FromJson(
            QStringLiteral(R"({"fields": {"Day": {"format": "date", "column": "DateLog"},
                                          "At": {"format": "time", "column": "TimeLog"},
                                          "Name": {"format": "join", "columns": ["First", "Last"]}},
                               "columns": [{"heading": "X", "value": "%1", "width": 10},
                                           {"heading": "L", "value": "Last", "width": 30}]})")
                .arg(tmpl.columns[0].value)
                .toUtf8());
        const ReportValues besideValues = ValuesOf(beside, cursor);
        const double lee = metrics.horizontalAdvance(QStringLiteral("Lee"));
        const double room = 4 * reportlayout::CellPadding + 2 * reportlayout::TextSlack;
        for (const double page : {PageFor(widestText + lee + room) + 40, PageFor(typical + lee + room) + 1,
                                  PageFor(typical + lee + room) - 1, PageFor(widestWord + lee + room) + 1,
                                  PageFor(widestWord + lee + room) - 1}) {
            ReportCells fitted(beside, besideValues);
            while (cursor.Step()) {
                ReportRow row;
                cursor.Read(row, all);
                fitted.Measure(row);
            }
            EXPECT_EQ(fitted.Fit(page),
                      reportlayout::FitColumns(beside, page, {widestText, lee}, {widestWord, lee}, {typical, lee},
                                               {typicalWord, lee}))
                << "page " << page;
            // Measured from the stored texts, as the walk that counts the pages measures the rows
            // after the first ones: the same columns.
            ReportCells stored(beside, besideValues);
            while (cursor.Step()) {
                ReportRow row;
                stored.MeasureAt(row, cursor);
            }
            EXPECT_EQ(stored.Fit(page), fitted.Fit(page)) << "page " << page;
        }
    }
}

// For the column fit, a text of several lines is as wide as its widest line, and its pieces are
// those of its lines: the columns fitted to such texts, read whole or looked at as stored, are those
// fitted to the plain widths of their lines, whether the page has room for every text whole, for
// their pieces only, or not even for those.
TEST_F(ReportCellsTest, ATextOfSeveralLinesIsAsWideAsItsWidestLineForTheColumnFit) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    const ReportTemplate beside = ReportTemplate::FromJson(
        R"({"columns": [{"heading": "X", "value": "Note", "width": 10}, {"heading": "L", "value": "Last", "width": 30}]})");
    ReportRowCursor cursor(db(), StoredRows(StoredBreakTexts), {});
    const ReportValues values = ValuesOf(beside, cursor);
    // The texts are few: each is measured as it is drawn, and the widest decide.
    double widestText = 0;
    double widestWord = 0;
    reportlayout::TextWidthHistogram texts;
    reportlayout::TextWidthHistogram pieces;
    for (const QByteArray& stored : StoredBreakTexts) {
        double text = 0;
        double piece = 0;
        for (const QString& line : LinesOfText(Shown(stored))) {
            text = std::max(text, metrics.horizontalAdvance(line));
            piece = std::max(piece, reportlayout::WidestUnbreakable(line, metrics));
        }
        widestText = std::max(widestText, text);
        widestWord = std::max(widestWord, piece);
        texts.Add(text);
        pieces.Add(piece);
    }
    const auto rows = static_cast<qint64>(StoredBreakTexts.size());
    const double typical = texts.Holding(reportlayout::TypicalRows(rows), rows);
    const double typicalWord = pieces.Holding(reportlayout::TypicalRows(rows), rows);
    const double lee = metrics.horizontalAdvance(QStringLiteral("Lee"));
    const double room = 4 * reportlayout::CellPadding + 2 * reportlayout::TextSlack;
    for (const double page : {PageFor(widestText + lee + room) + 40, PageFor(widestText + lee + room) - 1,
                              PageFor(typical + lee + room) - 1, PageFor(widestWord + lee + room) - 1,
                              PageFor(typicalWord + lee + room) - 1}) {
        const reportlayout::ColumnSpans plain = reportlayout::FitColumns(
            beside, page, {widestText, lee}, {widestWord, lee}, {typical, lee}, {typicalWord, lee});
        ReportCells whole(beside, values);
        ReportCells stored(beside, values);
        while (cursor.Step()) {
            ReportRow row;
            cursor.Read(row, AllColumns(cursor));
            whole.Measure(row);
            ReportRow looked;
            stored.MeasureAt(looked, cursor);
        }
        EXPECT_EQ(whole.Fit(page), plain) << "page " << page;
        EXPECT_EQ(stored.Fit(page), plain) << "page " << page;
    }
}

// The columns' widths: a column whose texts are empty or short takes what they need, and the room
// left goes to the long ones by what their texts need: their typical texts, then their widest
// words, then their widest texts.
TEST(FitColumns, ShortColumnsGiveTheirRoomToTheLongOnes) {
    const ReportTemplate tmpl = ReportTemplate::FromJson(R"({
        "columns": [{"heading": "Status", "value": "A", "width": 10},
                    {"heading": "Holiday", "value": "B", "width": 10},
                    {"heading": "Name", "value": "C", "width": 10},
                    {"heading": "In", "value": "D", "width": 10}]})");
    const double page = reportlayout::PageSize(false).width();
    const double body = page - 2 * reportlayout::Margin;
    const QFontMetricsF headings(ReportFont(reportlayout::HeadingPointSize, true));
    const double room = 2 * reportlayout::CellPadding + reportlayout::TextSlack;
    // A column's width for its heading and its widest text, whole.
    const auto whole = [&](const char* heading, double text) {
        return std::max(headings.horizontalAdvance(QString::fromUtf8(heading)), text) + room;
    };
    const auto widths = [&](const std::vector<double>& texts, const std::vector<double>& words,
                            const std::vector<double>& typical) {
        std::vector<double> result;
        double sum = 0;
        for (const auto& [left, width] : reportlayout::FitColumns(tmpl, page, texts, words, typical)) {
            result.push_back(width);
            sum += width;
        }
        EXPECT_NEAR(sum, body, 0.01);
        return result;
    };
    const struct {
        const char* why;
        std::vector<double> texts;
        std::vector<double> words;
        std::vector<double> least; // each column at least this wide
        std::vector<double> most;  // and at most
        std::vector<double> typical = {};
    } cases[] = {
        {"empty columns stay at their headings, the long ones share the rest",
         {0, 2000, 2000, 0},
         {0, 60, 60, 0},
         {0, body / 2 - 40, body / 2 - 40, 0},
         {whole("Status", 0), body, body, whole("In", 0)}},
        {"a column a little longer than its share is whole",
         {130, 2000, 20, 10},
         {50, 60, 20, 10},
         {130 + room, 0, 0, 0},
         {130 + room, body, whole("Name", 20), whole("In", 10)}},
        {"a long word widens its column once every column holds its typical texts",
         {2000, 2000, 2000, 2000},
         {10, 10, 300, 10},
         {40 + room, 40 + room, 300 + room, 40 + room},
         {body, body, body, body},
         {40, 40, 40, 40}},
        {"a word too wide for the page breaks in its column, which takes no room from the others' "
         "typical texts",
         {2000, 2000, 2000, 2000},
         {60, 70, 900, 80},
         {100 + room, 100 + room, 100 + room, 100 + room},
         {body, body, body - 300 - 3 * room, body},
         {100, 100, 100, 100}},
        {"no column needs its widest word: the long columns share the room by their typical texts",
         {2000, 2000, 2000, 2000},
         {60, 70, 900, 80},
         {0, 0, 0, 0},
         {body, body, 100 + room, 80 + room},
         {300, 300, 100, 80}},
        {"a short column is whole beside a word wider than the page",
         {60, 2000, 2000, 2000},
         {60, 900, 900, 900},
         {60 + room, 0, 0, 0},
         {60 + room, body, body, body}},
        {"a text on most rows is whole before the rare long texts of the others widen",
         {400, 400, 250, 10},
         {40, 40, 40, 10},
         {0, 0, 250 + room, 0},
         {body, body, 250 + room, whole("In", 10)},
         {0, 0, 250, 10}},
        {"all whole: the room left in the template's proportions",
         {20, 20, 20, 20},
         {20, 20, 20, 20},
         {body / 4 - 0.01, body / 4 - 0.01, body / 4 - 0.01, body / 4 - 0.01},
         {body / 4 + 0.01, body / 4 + 0.01, body / 4 + 0.01, body / 4 + 0.01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<double> got = widths(c.texts, c.words, c.typical);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_GE(got[i], c.least[i] - 0.01) << "column " << i;
            EXPECT_LE(got[i], c.most[i] + 0.01) << "column " << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A company of long values

const QStringList FirstNames{"Alexandrina", "Bartholomew", "Christabel", "Demetrius", "Evangeline",
                             "Fitzgerald",  "Georgiana",   "Hieronymus", "Isadora"};
const QStringList MiddleNames{"Josephine", "Maximilian", "Rosalind", "Sebastian", "Theodora"};
const QStringList LastNames{"Montgomery-Fairweather", "Wolstenholme-Pritchard", "Featherstonehaugh",
                            "Cholmondeley-Warner", "Vanderbilt-Ashworth"};
const QStringList Titles{"Senior Warehouse Operations Supervisor", "Assistant Human Resources Coordinator",
                         "Principal Quality Assurance Engineer", "Night Security and Facilities Officer"};
const QStringList Cities{"Newcastle upon Tyne", "Royal Leamington Spa", "Bury St Edmunds", "Stoke-on-Trent"};
const QString LongHoliday = QStringLiteral("Remembrance Day and Company Founders Anniversary Holiday");

class LongTextCompany : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        CopyDeliveredTemplates(QDir(folder.path()));
        Run("INSERT INTO Shift VALUES ('S1', 'Early Morning Production Line Shift', 6, 0, 14, 0), "
            "('S2', 'Late Evening Warehouse Logistics Rota', 14, 0, 22, 0)");
        Run("INSERT INTO Department VALUES "
            "('D1', 'S1', 'Research, Development and Quality Assurance', 'Laboratories, testing and "
            "certification of new product lines', 0), "
            "('D2', 'S2', 'Warehouse Operations and Logistics', 'Goods in, storage, picking, packing and "
            "dispatch to customers', 0)");
        for (int i = 0; i < 47; ++i) {
            EmployeeRow(QStringLiteral("EMP-%1").arg(i + 1, 4, 10, QLatin1Char('0')))
                .Id(1000 + i)
                .Shift(i % 2 ? QStringLiteral("S2") : QStringLiteral("S1"))
                .Department(i % 3 ? QStringLiteral("D1") : QStringLiteral("D2"))
                .FirstName(FirstNames[i % FirstNames.size()])
                .MiddleName(MiddleNames[i % MiddleNames.size()])
                .LastName(LastNames[(i / 3) % LastNames.size()])
                .Set(QStringLiteral("EmployeeTitle"), Titles[i % Titles.size()])
                .Set(QStringLiteral("EmployeeAddress"),
                     QStringLiteral("Flat %1, 145 Kensington Park Gardens Road").arg(i + 1))
                .Set(QStringLiteral("EmployeeCity"), Cities[i % Cities.size()])
                .Set(QStringLiteral("EmployeeHandPhone"), QStringLiteral("+44 7700 900 %1").arg(100 + i))
                .Set(QStringLiteral("EmployeeEmail"),
                     QStringLiteral("%1.%2@example-company.co.uk")
                         .arg(FirstNames[i % FirstNames.size()].toLower(),
                              LastNames[(i / 3) % LastNames.size()].toLower()))
                .Set(QStringLiteral("EmployeeGender"),
                     i % 2 ? QStringLiteral("Female") : QStringLiteral("Male"))
                .BirthDate(QDate(1960 + i % 30, 1 + i % 12, 1 + i % 28))
                .HireDate(QDate(1990 + i % 14, 1 + (i * 5) % 12, 1 + (i * 7) % 28))
                .Status(0)
                .AddTo(db());
        }
        Run("INSERT INTO CalendarHoliday VALUES ('2004-01-01', 5, 'New Year''s Day Bank Holiday'), "
            "('2004-01-06', 5, 'Remembrance Day and Company Founders Anniversary Holiday'), "
            "('2004-01-19', 5, 'Annual Stocktaking and Warehouse Inventory Closure Day')");
    }
    void Run(const char* sql) { db().Execute(QString::fromUtf8(sql)); }

    // The columns of a table of the database.
    QStringList ColumnsOf(const QString& table) {
        QStringList columns;
        QSqlQuery query(db().Db());
        query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (query.next()) {
            columns << query.value(1).toString();
        }
        return columns;
    }

    // A statement giving each employee `days` rows, in department and employee order, with every
    // column the template reads: the employee's, department's and shift's own values, a day's
    // status, reason and holiday (long ones among them), and long samples of the figures of the
    // attendance reports. `instead` gives other expressions for some of the day's values.
    QString StatementFor(const ReportTemplate& tmpl, int days, const QHash<QString, QString>& instead = {}) {
        const std::vector<std::pair<QString, QStringList>> tables{
            {QStringLiteral("e"), ColumnsOf("Employee")},
            {QStringLiteral("d"), ColumnsOf("Department")},
            {QStringLiteral("s"), ColumnsOf("Shift")}};
        QHash<QString, QString> dayValues{
            {QStringLiteral("PersonalCalendarDate"), QStringLiteral("n.Day")},
            {QStringLiteral("DateLog"), QStringLiteral("n.Day")},
            {QStringLiteral("CalendarHolidayDate"), QStringLiteral("n.Day")},
            {QStringLiteral("CalendarHolidayStatusDescription"),
             QStringLiteral("coalesce(h.CalendarHolidayStatusDescription, '')")},
            {QStringLiteral("StatusName"),
             QStringLiteral(
                 "CASE n.i % 4 WHEN 0 THEN 'Present' WHEN 1 THEN 'Absent Without Leave' WHEN 2 THEN "
                 "'Sick Leave with Doctor''s Note' ELSE 'Present' END")},
            {QStringLiteral("PersonalCalendarReason"),
             QStringLiteral(
                 "CASE WHEN n.i % 4 = 2 THEN 'Seasonal influenza, signed off by the GP' ELSE '' END")},
            {QStringLiteral("TimeCome"), QStringLiteral("'08:01'")},
            {QStringLiteral("TimeHome"), QStringLiteral("'17:02'")},
            {QStringLiteral("TimeLog"), QStringLiteral("'08:01'")},
            {QStringLiteral("BreakOut"), QStringLiteral("''")},
            {QStringLiteral("BreakIn"), QStringLiteral("''")},
            {QStringLiteral("FunctionKey"), QStringLiteral("n.i % 4")},
            {QStringLiteral("FunctionKeyDescription"),
             QStringLiteral("'Returning from the afternoon break'")},
            {QStringLiteral("FlagAbsence"), QStringLiteral("'NoDevice'")},
            {QStringLiteral("Edited"), QStringLiteral("'2004-03-06 09:00:00'")},
            {QStringLiteral("UserName"), QStringLiteral("'ADMINISTRATOR-ON-DUTY'")},
            {QStringLiteral("StatisticName"), QStringLiteral("'Days absent without leave or notice'")},
        };
        dayValues.insert(instead);
        QStringList select;
        for (const QString& name : tmpl.RowNamesUsed()) {
            QString value;
            for (const auto& [alias, columns] : tables) {
                if (value.isEmpty() && columns.contains(name)) {
                    value = alias + QLatin1Char('.') + name;
                }
            }
            if (value.isEmpty()) {
                value = dayValues.value(name, name.startsWith(QLatin1String("RekapitulasiDescription"))
                                                  ? QStringLiteral("'Sick Leave with Doctor''s Note'")
                                                  : QStringLiteral("'31'"));
            }
            select << value + QStringLiteral(" AS ") + name;
        }
        return QStringLiteral("WITH RECURSIVE n(i, Day) AS (SELECT 0, '2004-01-01' UNION ALL SELECT i + 1, "
                              "date(Day, '+1 day') FROM n WHERE i < %1) SELECT %2 FROM Employee e "
                              "JOIN Department d ON d.DepartmentCode = e.DepartmentCode "
                              "JOIN Shift s ON s.ShiftCode = e.ShiftCode CROSS JOIN n "
                              "LEFT JOIN CalendarHoliday h ON h.CalendarHolidayDate = n.Day "
                              "ORDER BY d.DepartmentCode, e.EmployeeCode, n.i")
            .arg(days - 1)
            .arg(select.join(QStringLiteral(", ")));
    }

    // The day's status and reason on one day of each employee only, instead of on every other day.
    static QHash<QString, QString> RareStatusAndReason() {
        return {{QStringLiteral("StatusName"),
                 QStringLiteral("CASE WHEN n.i = 4 THEN 'Sick Leave with Doctor''s Note' ELSE '' END")},
                {QStringLiteral("PersonalCalendarReason"),
                 QStringLiteral("CASE WHEN n.i = 4 THEN 'Seasonal influenza, signed off by the GP' ELSE '' END")}};
    }

    // How many days of rows each employee gets: 30 where the template lists days, else one row.
    static int DaysOf(const ReportTemplate& tmpl) {
        const bool daily = tmpl.RowNamesUsed().contains(QStringLiteral("PersonalCalendarDate")) ||
                           tmpl.RowNamesUsed().contains(QStringLiteral("DateLog"));
        return daily ? 30 : 1;
    }

    static QHash<QString, QString> Captions(const ReportTemplate& tmpl) {
        QHash<QString, QString> captions{
            {QStringLiteral("Period"), QStringLiteral("01-01-2004 to 31-12-2004")},
            {QStringLiteral("Year"), QStringLiteral("2004")},
            {QStringLiteral("RekapitulasiPeriod"), QStringLiteral("2004")}};
        QStringList texts = tmpl.pageHeader + tmpl.reportHeader;
        texts << tmpl.reportFooter << tmpl.pageFooter;
        for (const QString& text : texts) {
            for (const QString& name : ReportTemplate::Placeholders(text)) {
                if (!captions.contains(name) && !tmpl.fields.contains(name) &&
                    !tmpl.RowNamesUsed().contains(name)) {
                    captions.insert(name, QStringLiteral("2004"));
                }
            }
        }
        return captions;
    }
};

// A cell's lines joined again: a line that ends after a break mark goes on without a space.
QString Joined(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('-')) && !text.endsWith(QLatin1Char('/')) &&
            !text.endsWith(QLatin1Char('@'))) {
            text += QLatin1Char(' ');
        }
        text += line;
    }
    return text;
}

// The texts of the page's cells, each cell's lines joined, by column.
std::map<int, QStringList> CellTexts(const ReportPage& page) {
    std::map<int, QStringList> cells;
    int column = -1;
    double top = 0;
    QStringList lines;
    const auto flush = [&] {
        if (column >= 0) {
            cells[column] << Joined(lines);
        }
        lines.clear();
        column = -1;
    };
    for (const PageItem& item : page.items) {
        if (item.column < 0 || item.bold) { // not a cell: a heading, a total, a line
            continue;
        }
        if (item.column != column || std::abs(item.rect.top() - top - reportlayout::DetailLineStep) > 0.01) {
            flush();
        }
        column = item.column;
        top = item.rect.top();
        lines << item.text;
    }
    flush();
    return cells;
}

// Every delivered template over the long values: each text lies within its box, no cell is cut,
// every long value a column shows is found whole in its cells, and no page opens with a footer or
// a total before any row.
TEST_F(LongTextCompany, EveryTemplatePrintsLongValuesWholeInTheirRows) {
    QStringList names = QDir(QStringLiteral(BREVOLA_TEST_BIN_DIR)).entryList({QStringLiteral("*.Rpt")});
    ASSERT_GE(names.size(), 19);
    QSet<QString> expected;
    {
        QSqlQuery query(db().Db());
        query.exec(QStringLiteral(
            "SELECT EmployeeFirstName || ' ' || EmployeeMiddleName || ' ' || EmployeeLastName, "
            "EmployeeTitle, EmployeeAddress, EmployeeCity, EmployeeHandPhone, EmployeeEmail "
            "FROM Employee"));
        while (query.next()) {
            for (int i = 0; i < 6; ++i) {
                expected.insert(query.value(i).toString());
            }
        }
    }
    expected << QStringLiteral("Early Morning Production Line Shift")
             << QStringLiteral("Late Evening Warehouse Logistics Rota")
             << QStringLiteral("Research, Development and Quality Assurance") << LongHoliday
             << QStringLiteral("Sick Leave with Doctor's Note")
             << QStringLiteral("Seasonal influenza, signed off by the GP")
             << QStringLiteral("Returning from the afternoon break")
             << QStringLiteral("Days absent without leave or notice");
    for (QString name : names) {
        name.chop(4);
        SCOPED_TRACE(name.toStdString());
        const ReportTemplate tmpl = ReportTemplate::Load(name);
        Report report(db(), tmpl, StatementFor(tmpl, DaysOf(tmpl)), {}, Captions(tmpl));
        QSet<QString> shown;
        int rows = 0;
        report.ForEachPage([&](const ReportPage& page) {
            std::vector<const PageItem*> body;
            double headingLine = 0; // below the column headings
            for (const PageItem& item : page.items) {
                if (item.column >= 0 && item.bold) {
                    headingLine = std::max(headingLine, item.rect.bottom());
                }
                if (item.kind == PageItem::Kind::Line || item.text.isEmpty()) {
                    continue;
                }
                const double width =
                    QFontMetricsF(ReportFont(item.pointSize, item.bold)).horizontalAdvance(item.text);
                EXPECT_LE(width, item.rect.width() + 0.01)
                    << "\"" << item.text.toStdString() << "\" overflows on page " << page.number;
                if (item.column >= 0 && !item.bold) {
                    EXPECT_FALSE(item.text.contains(Ellipsis))
                        << item.text.toStdString() << " cut on page " << page.number;
                }
            }
            for (const PageItem& item : page.items) {
                if (item.kind == PageItem::Kind::Text && !item.text.isEmpty() &&
                    item.rect.top() > headingLine &&
                    !(item.bold && item.pointSize >= 9)) { // not a group heading nor the report's header
                    body.push_back(&item);
                }
            }
            std::stable_sort(body.begin(), body.end(), [](const PageItem* a, const PageItem* b) {
                return a->rect.top() < b->rect.top();
            });
            if (body.empty()) {
                ADD_FAILURE() << "page " << page.number << " holds no row";
                return true;
            }
            EXPECT_TRUE(body.front()->column >= 0 && !body.front()->bold)
                << "page " << page.number << " opens with \"" << body.front()->text.toStdString() << "\"";
            for (const auto& [column, texts] : CellTexts(page)) {
                for (const QString& text : texts) {
                    shown.insert(text);
                }
                rows += column == 0 ? static_cast<int>(texts.size()) : 0;
            }
            return true;
        });
        EXPECT_EQ(rows, report.RowCount());
        // A long value the template shows in its rows at all is shown whole, in one line or across
        // the lines of its cell (a rare one broken within a word).
        const auto unspaced = [](QString text) { return text.remove(QLatin1Char(' ')); };
        QSet<QString> shownUnspaced;
        for (const QString& text : shown) {
            shownUnspaced.insert(unspaced(text));
        }
        for (const QString& value : expected) {
            const bool inRows = std::any_of(shown.cbegin(), shown.cend(), [&](const QString& text) {
                return text.startsWith(value.left(12));
            });
            if (inRows) {
                EXPECT_TRUE(shownUnspaced.contains(unspaced(value))) << value.toStdString();
            }
        }
        ExportReportPdf(report, FolderFile(name + QStringLiteral(".pdf")));
    }
}

// The pages and words of a PDF file with their boxes, as pdftotext gives them.
QString PdfBoxes(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a PDF file with the right edge of each, in points.
std::vector<std::pair<QString, double>> PdfWordRights(const QString& path) {
    const QString html = PdfBoxes(path);
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"[^\"]*\" "
                                                        "xMax=\"([^\"]*)\" yMax=\"[^\"]*\">([^<]*)</word>"));
    std::vector<std::pair<QString, double>> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        words.push_back({match.captured(2), match.captured(1).toDouble()});
    }
    return words;
}

// Every delivered template over the long values, on paper: no text ends past the right margin or
// is cut where it is drawn, a continued group's heading never has "(continued)" alone on a line,
// and a short value (a phone, a date, a code) stays on one line, as the page has room for it.
TEST_F(LongTextCompany, EveryTemplateKeepsWithinTheMarginsAndShortValuesOnOneLine) {
    QStringList names = QDir(QStringLiteral(BREVOLA_TEST_BIN_DIR)).entryList({QStringLiteral("*.Rpt")});
    ASSERT_GE(names.size(), 19);
    QStringList phones;
    QStringList codes;
    {
        QSqlQuery query(db().Db());
        query.exec(QStringLiteral("SELECT EmployeeHandPhone, EmployeeCode FROM Employee"));
        while (query.next()) {
            phones << query.value(0).toString();
            codes << query.value(1).toString();
        }
    }
    static const QRegularExpression date(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}$"));
    for (QString name : names) {
        name.chop(4);
        SCOPED_TRACE(name.toStdString());
        const ReportTemplate tmpl = ReportTemplate::Load(name);
        Report report(db(), tmpl, StatementFor(tmpl, DaysOf(tmpl)), {}, Captions(tmpl));
        std::map<int, QSet<QString>> lines; // every line of the cells, by column
        report.ForEachPage([&](const ReportPage& page) {
            for (const PageItem& item : page.items) {
                EXPECT_NE(item.text, QStringLiteral("(continued)")) << "alone on page " << page.number;
                if (item.column >= 0 && !item.bold) {
                    lines[item.column].insert(item.text);
                }
            }
            return true;
        });
        for (std::size_t i = 0; i < tmpl.columns.size(); ++i) {
            const QString& value = tmpl.columns[i].value;
            const QSet<QString>& shown = lines[static_cast<int>(i)];
            const QStringList whole = value == QStringLiteral("EmployeeHandPhone") ? phones
                                      : value == QStringLiteral("EmployeeCode")    ? codes
                                                                                   : QStringList();
            for (const QString& text : whole) {
                EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " is not on one line";
            }
            const auto field = tmpl.fields.constFind(value);
            if (field != tmpl.fields.cend() && field->format == ReportField::Format::Date &&
                field->pattern == QStringLiteral("dd-MM-yyyy")) {
                for (const QString& text : shown) {
                    EXPECT_TRUE(text.isEmpty() || text.contains(date))
                        << text.toStdString() << " is part of a date";
                }
            }
        }
        const QString pdf = FolderFile(name + QStringLiteral(".pdf"));
        ExportReportPdf(report, pdf);
        const double right = reportlayout::PageSize(tmpl.landscape).width() - reportlayout::Margin;
        for (const auto& [word, wordRight] : PdfWordRights(pdf)) {
            EXPECT_LE(wordRight, right + 0.1) << "\"" << word.toStdString() << "\" ends past the margin";
            EXPECT_FALSE(word.contains(Ellipsis))
                << "\"" << word.toStdString() << "\" is cut where it is drawn";
        }
    }
}

// A date's or a time's column is sized for its dates and times; a stored text of another shape
// (the closing's "20:24: PM", a time written by another tool, a date that is no date) shows as it
// stands and goes on in further lines of its row like any other text, instead of being cut.
TEST_F(LongTextCompany, ATextOfAnotherShapeInADateOrTimeColumnWrapsWhole) {
    const ReportTemplate tmpl = ReportTemplate::FromJson(R"({
        "fields": {"Day": {"format": "date", "column": "DateLog"}, "At": {"format": "time", "column": "TimeLog"}},
        "columns": [{"heading": "Date", "value": "Day", "width": 5},
                    {"heading": "Time", "value": "At", "width": 5},
                    {"heading": "Administrator", "value": "UserName", "width": 90}]})");
    const struct {
        const char* day;
        const char* time;
        const char* dayShown;
        const char* timeShown;
    } cases[] = {
        {"2026-12-13", "20:24", "13-12-2026", "20:24"},
        {"2026-12-13", "20:24: PM", "13-12-2026", "20:24: PM"},
        {"2026-12-14", "0805", "14-12-2026", "0805"},
        {"13 December 2026", "9:05", "13 December 2026", "09:05"},
    };
    QStringList rows;
    for (const auto& c : cases) {
        rows << QStringLiteral("SELECT '%1' AS DateLog, '%2' AS TimeLog, '%3' AS UserName")
                    .arg(QString::fromLatin1(c.day), QString::fromLatin1(c.time),
                         QStringLiteral("administrator ").repeated(12));
    }
    Report report(db(), tmpl, rows.join(QStringLiteral(" UNION ALL ")), {});
    ASSERT_EQ(report.PageCount(), 1);
    const ReportPage page = report.Page(1);
    std::map<int, QStringList> cells = CellTexts(page);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].time);
        EXPECT_EQ(cells[0].value(static_cast<qsizetype>(i)), QString::fromLatin1(cases[i].dayShown));
        EXPECT_EQ(cells[1].value(static_cast<qsizetype>(i)), QString::fromLatin1(cases[i].timeShown));
    }
    for (const PageItem& item : page.items) {
        if (item.column >= 0 && !item.text.isEmpty()) {
            EXPECT_LE(QFontMetricsF(ReportFont(item.pointSize, item.bold)).horizontalAdvance(item.text),
                      item.rect.width() + 0.01)
                << item.text.toStdString() << " is cut";
        }
    }
}

// The closing report prints the closing's time whole, on one line, beside long administrators'
// names.
TEST_F(LongTextCompany, TheClosingReportPrintsTheClosingsTimeWhole) {
    Run("INSERT INTO AttendanceLog (UserName, DateLog, TimeLog) VALUES "
        "('Administrator of the night shift and of the weekend rota at the warehouse', '2026-12-13', '20:24: "
        "PM'), "
        "('Assistant administrator of the early morning production line and its suppliers', '2026-12-13', "
        "'09:05: AM')");
    const ReportTemplate tmpl = ReportTemplate::Load(QStringLiteral("AttendanceLog"));
    Report report(db(), tmpl, QStringLiteral("SELECT * FROM AttendanceLog"), {},
                  {{QStringLiteral("Period"), QStringLiteral("13-12-2026 to 13-12-2026")}});
    const QStringList times = CellTexts(report.Page(1))[1];
    EXPECT_EQ(times, (QStringList{QStringLiteral("20:24: PM"), QStringLiteral("09:05: AM")}));
    const QStringList texts = report.Page(1).Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("20:24: PM"))) << texts.join(u'|').toStdString();
}

// A page drawn on its own, as the preview draws a page it jumps to, is the page drawn in order:
// the walk that counts the pages and the walks that draw them take a cell's lines from the same
// measure, also past the first rows that the columns are fitted to.
TEST_F(LongTextCompany, EachPageDrawnAloneIsThePageDrawnInOrder) {
    for (const char* name : {"EmployeeDetail", "EmployeeDetail_Condition", "EmployeeDetail_Log"}) {
        SCOPED_TRACE(name);
        const ReportTemplate tmpl = ReportTemplate::Load(QString::fromLatin1(name));
        Report report(db(), tmpl, StatementFor(tmpl, 30), {}, Captions(tmpl));
        ASSERT_GT(report.RowCount(), reportlayout::MeasuredRows);
        std::vector<QStringList> inOrder;
        report.ForEachPage([&](const ReportPage& page) {
            inOrder.push_back(ItemsOf(page));
            return true;
        });
        ASSERT_EQ(static_cast<int>(inOrder.size()), report.PageCount());
        for (int number = report.PageCount(); number >= 1; --number) {
            EXPECT_EQ(ItemsOf(report.Page(number)), inOrder[static_cast<std::size_t>(number - 1)])
                << "page " << number;
        }
    }
}


// The cells of a column on every page, each line as drawn.
QStringList ColumnLines(Report& report, int column) {
    QStringList lines;
    report.ForEachPage([&](const ReportPage& page) {
        for (const PageItem& item : page.items) {
            if (item.column == column && !item.bold) {
                lines << item.text;
            }
        }
        return true;
    });
    return lines;
}

int ColumnOf(const ReportTemplate& tmpl, const QString& value) {
    for (std::size_t i = 0; i < tmpl.columns.size(); ++i) {
        if (tmpl.columns[i].value == value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A cell's lines as one text without its spaces: the text it shows, wherever its lines break.
QString Squeezed(QString text) {
    return text.remove(QLatin1Char(' '));
}

// One employee's e-mail holding a piece wider than the page leaves for it: that e-mail goes on
// in the next lines of its cell, broken within itself, nothing cut; every other column keeps its
// words whole (the shifts' names), as on a page without that e-mail.
TEST_F(LongTextCompany, AWordTooWideForItsColumnGoesOnInItsOwnCellsOnly) {
    const QString email = QStringLiteral("maximilian.wolstenholme.montgomery.warehouse.mainland@brevolata.id");
    ASSERT_EQ(email.size(), 66);
    Run("UPDATE Shift SET ShiftName = 'Administration and Warehouse Logistics' WHERE ShiftCode = 'S2'");
    db().Execute(QStringLiteral("UPDATE Employee SET EmployeeEmail = ? WHERE EmployeeCode = 'EMP-0005'"), {email});
    const ReportTemplate tmpl = ReportTemplate::Load(QStringLiteral("AllEmployee"));
    const int emailColumn = ColumnOf(tmpl, QStringLiteral("EmployeeEmail"));
    Report report(db(), tmpl, StatementFor(tmpl, 1), {}, Captions(tmpl));
    QStringList emails;
    report.ForEachPage([&](const ReportPage& page) {
        for (const PageItem& item : page.items) {
            EXPECT_FALSE(item.text.contains(Ellipsis)) << item.text.toStdString() << " is cut";
        }
        std::map<int, QStringList> cells = CellTexts(page);
        for (const QString& text : cells[emailColumn]) {
            emails << Squeezed(text);
        }
        return true;
    });
    EXPECT_TRUE(emails.contains(email));
    EXPECT_TRUE(ColumnLines(report, ColumnOf(tmpl, QStringLiteral("ShiftName")))
                    .contains(QStringLiteral("Administration")));
}

// The detail and break-time reports of many employees: a shift's long name, shown on every row,
// stays on one line, while the status, reason and holiday, empty on most rows, wrap their rare
// long texts.
TEST_F(LongTextCompany, ATextOnEveryRowIsWholeBeforeTheRareLongOnes) {
    Run("DELETE FROM CalendarHoliday WHERE CalendarHolidayDate = '2004-01-19'");
    const QHash<QString, QString> rare = RareStatusAndReason();
    const QSet<QString> shifts{QStringLiteral("Early Morning Production Line Shift"),
                               QStringLiteral("Late Evening Warehouse Logistics Rota")};
    for (const char* name : {"EmployeeDetail", "EmployeeDetail_Break"}) {
        SCOPED_TRACE(name);
        const ReportTemplate tmpl = ReportTemplate::Load(QString::fromLatin1(name));
        Report report(db(), tmpl, StatementFor(tmpl, 30, rare), {}, Captions(tmpl));
        const QStringList lines = ColumnLines(report, ColumnOf(tmpl, QStringLiteral("ShiftName")));
        EXPECT_EQ(lines.size(), report.RowCount());
        for (const QString& line : lines) {
            EXPECT_TRUE(shifts.contains(line)) << "\"" << line.toStdString() << "\" is part of a shift";
        }
        // The rare long texts are there, wrapped or whole.
        const QStringList holidays =
            ColumnLines(report, ColumnOf(tmpl, QStringLiteral("CalendarHolidayStatusDescription")));
        EXPECT_GT(holidays.size(), 0);
    }
}

// The width of each page of a PDF file, in points.
std::vector<double> PdfPageWidths(const QString& path) {
    const QString html = PdfBoxes(path);
    static const QRegularExpression page(QStringLiteral("<page width=\"([^\"]*)\""));
    std::vector<double> widths;
    for (auto it = page.globalMatch(html); it.hasNext();) {
        widths.push_back(it.next().captured(1).toDouble());
    }
    return widths;
}

// The page the layout measures is the page of the PDF: on portrait and landscape paper the page
// number and every other text end within the right margin of the written page.
TEST_F(LongTextCompany, TheWrittenPageIsThePageLaidOut) {
    for (const char* name : {"AllShift", "AllEmployee"}) {
        SCOPED_TRACE(name);
        const ReportTemplate tmpl = ReportTemplate::Load(QString::fromLatin1(name));
        Report report(db(), tmpl, StatementFor(tmpl, 1), {}, Captions(tmpl));
        const QString pdf = FolderFile(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(ExportReportPdf(report, pdf));
        const std::vector<double> widths = PdfPageWidths(pdf);
        ASSERT_EQ(static_cast<int>(widths.size()), report.PageCount());
        EXPECT_NEAR(widths.front(), reportlayout::PageSize(tmpl.landscape).width(), 0.01);
        EXPECT_NEAR(widths.front(), report.Page(1).size.width(), 0.01);
        const double right = widths.front() - reportlayout::Margin;
        for (const auto& [word, wordRight] : PdfWordRights(pdf)) {
            EXPECT_LE(wordRight, right + 0.1) << "\"" << word.toStdString() << "\" ends past the margin";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Texts past the first rows

// The long-text company grown by 2,000 employees: past the first 1,000 rows their addresses hold a
// longer word, and two of them, one among the first rows and one after them, have e-mail addresses
// of over 60 characters with no place to break before the "@".
class ManyLongTextEmployees : public LongTextCompany {
protected:
    const QString firstEmail =
        QStringLiteral("alexandrinajosephinemontgomeryfairweatherwolstenholmepritchard@brevolata.id");
    const QString laterEmail =
        QStringLiteral("bartholomewmaximilianfeatherstonehaughcholmondeleywarnerashworth@brevolata.id");

    void SetUp() override {
        LongTextCompany::SetUp();
        // After the fixture's 31 employees of D1, so the employee k is on row 31 + k.
        db().Execute(
            QStringLiteral(
                "WITH RECURSIVE n(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM n WHERE k < 1999) "
                "INSERT INTO Employee (EmployeeCode, EmployeeID, ShiftCode, DepartmentCode, EmployeeFirstName, "
                "EmployeeMiddleName, EmployeeLastName, EmployeeTitle, EmployeeAddress, EmployeeCity, "
                "EmployeeHandPhone, EmployeeEmail, EmployeeBirthDate, EmployeeHireDate, EmployeeStatus) "
                "SELECT printf('EMP-%04d', 100 + k), 2000 + k, CASE k % 2 WHEN 0 THEN 'S1' ELSE 'S2' END, 'D1', "
                "'Evangeline', 'Theodora', 'Cholmondeley-Warner', 'Principal Quality Assurance Engineer', "
                "CASE WHEN k < 969 THEN printf('Flat %d, 145 Kensington Park Gardens Road', k % 90 + 1) "
                "ELSE printf('Apartment %d, %d Wolfeschlegelsteinhausenbergerdorffstrasse', k % 90 + 1, "
                "k % 300 + 1) END, 'Royal Leamington Spa', printf('+44 7700 900 %03d', k % 1000), "
                "CASE k WHEN 10 THEN ? WHEN 1500 THEN ? "
                "ELSE 'evangeline.cholmondeley-warner@example-company.co.uk' END, "
                "'1970-05-06', '1999-07-08', 0 FROM n"),
            {firstEmail, laterEmail});
    }
};

// The employee listing of 2,047 employees: nothing is cut anywhere, every cell shows its value
// whole (its drawn words are the value), past the first 1,000 rows too, and every hand phone is on
// one line beside the e-mails too long for their column. Each page drawn alone is the page drawn
// in order: the page-start table counts the rows' lines as they are drawn.
TEST_F(ManyLongTextEmployees, TheListingPrintsEveryValueWholeAndEveryPhoneOnOneLine) {
    const ReportTemplate tmpl = ReportTemplate::Load(QStringLiteral("AllEmployee"));
    Report report(db(), tmpl, StatementFor(tmpl, 1), {}, Captions(tmpl));
    ASSERT_EQ(report.RowCount(), 2047);
    const int phoneColumn = ColumnOf(tmpl, QStringLiteral("EmployeeHandPhone"));
    std::map<int, QStringList> drawn; // each cell's text without its spaces, by column, in row order
    QSet<QString> phoneLines;
    std::vector<QStringList> inOrder;
    report.ForEachPage([&](const ReportPage& page) {
        for (const PageItem& item : page.items) {
            EXPECT_FALSE(item.text.contains(Ellipsis)) << item.text.toStdString() << " is cut";
            if (item.kind == PageItem::Kind::Text && !item.text.isEmpty()) {
                EXPECT_LE(QFontMetricsF(ReportFont(item.pointSize, item.bold)).horizontalAdvance(item.text),
                          item.rect.width() + 0.01)
                    << item.text.toStdString() << " overflows on page " << page.number;
            }
            if (item.column == phoneColumn && !item.bold) {
                phoneLines.insert(item.text);
            }
        }
        for (const auto& [column, texts] : CellTexts(page)) {
            for (const QString& text : texts) {
                drawn[column] << Squeezed(text);
            }
        }
        inOrder.push_back(ItemsOf(page));
        return true;
    });
    const QStringList values{"EmployeeCode", "EmployeeTitle", "EmployeeAddress",
                             "EmployeeCity", "EmployeeHandPhone", "EmployeeEmail"};
    QSqlQuery query(db().Db());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM Employee ORDER BY DepartmentCode, EmployeeCode")
                               .arg(values.join(QStringLiteral(", ")))));
    std::map<int, QStringList> expected;
    QStringList phones;
    while (query.next()) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            expected[ColumnOf(tmpl, values[i])] << Squeezed(query.value(static_cast<int>(i)).toString());
        }
        phones << query.value(static_cast<int>(values.indexOf(QStringLiteral("EmployeeHandPhone")))).toString();
    }
    for (const auto& [column, texts] : expected) {
        SCOPED_TRACE(tmpl.columns[static_cast<std::size_t>(column)].value.toStdString());
        EXPECT_EQ(drawn[column].size(), texts.size());
        for (qsizetype row = 0; row < std::min(texts.size(), drawn[column].size()); ++row) {
            EXPECT_EQ(drawn[column][row], texts[row]) << "row " << row;
        }
    }
    EXPECT_TRUE(expected[ColumnOf(tmpl, QStringLiteral("EmployeeEmail"))].contains(laterEmail));
    int phonesWrapped = 0;
    for (const QString& phone : phones) {
        phonesWrapped += phoneLines.contains(phone) ? 0 : 1;
    }
    EXPECT_EQ(phonesWrapped, 0) << "hand phones not on one line";
    for (const int number : {1, report.PageCount() / 2, report.PageCount()}) {
        EXPECT_EQ(ItemsOf(report.Page(number)), inOrder[static_cast<std::size_t>(number - 1)]) << "page " << number;
    }
}

// Past the first 1,000 rows of the log report: a stored time of another shape is whole on one
// line, as a short text, and a word wider than its column goes on in the next lines of its cell.
TEST_F(LongTextCompany, TextsPastTheFirstRowsAreDrawnWhole) {
    const QString word = QStringLiteral("Administratorofthenightshiftandoftheweekendrotaatthewarehouse");
    // EMP-0046 is the last employee of the last department: its days are the report's last rows.
    const QHash<QString, QString> late{
        {QStringLiteral("TimeLog"),
         QStringLiteral("CASE WHEN e.EmployeeCode = 'EMP-0046' AND n.i = 29 THEN '08:05:31 PM' ELSE '08:01' END")},
        {QStringLiteral("UserName"), QStringLiteral("CASE WHEN e.EmployeeCode = 'EMP-0046' AND n.i = 28 THEN '%1' "
                                                    "ELSE 'ADMINISTRATOR-ON-DUTY' END")
                                         .arg(word)}};
    const ReportTemplate tmpl = ReportTemplate::Load(QStringLiteral("EmployeeDetail_Log"));
    Report report(db(), tmpl, StatementFor(tmpl, 30, late), {}, Captions(tmpl));
    ASSERT_GT(report.RowCount(), reportlayout::MeasuredRows);
    const int timeColumn = ColumnOf(tmpl, QStringLiteral("At"));
    const int userColumn = ColumnOf(tmpl, QStringLiteral("UserName"));
    QStringList users;
    QStringList times;
    report.ForEachPage([&](const ReportPage& page) {
        for (const PageItem& item : page.items) {
            EXPECT_FALSE(item.text.contains(Ellipsis)) << item.text.toStdString() << " is cut";
            if (item.column == timeColumn && !item.bold) {
                times << item.text;
            }
        }
        std::map<int, QStringList> cells = CellTexts(page);
        for (const QString& text : cells[userColumn]) {
            users << Squeezed(text);
        }
        return true;
    });
    EXPECT_EQ(times.size(), report.RowCount()) << "a time on more than one line";
    EXPECT_EQ(times.count(QStringLiteral("08:05:31 PM")), 1);
    EXPECT_EQ(users.count(word), 1);
}

// The detail and break-time reports where the longest shift name is first met past the first 1,000
// rows, and is on a third of the rows: it is on one line, as the page has room for it, and each
// page drawn alone is the page drawn in order.
TEST_F(LongTextCompany, TheLongestShiftNamePastTheFirstRowsIsOnOneLine) {
    const QString longest = QStringLiteral("Overnight Refrigerated Cold Storage and Loading Bay Rota");
    db().Execute(QStringLiteral("INSERT INTO Shift VALUES ('S3', ?, 22, 0, 6, 0)"), {longest});
    Run("UPDATE Employee SET ShiftCode = 'S3' WHERE DepartmentCode = 'D2'");
    const QHash<QString, QString> rare = RareStatusAndReason();
    const QSet<QString> shifts{QStringLiteral("Early Morning Production Line Shift"),
                               QStringLiteral("Late Evening Warehouse Logistics Rota"), longest};
    for (const char* name : {"EmployeeDetail", "EmployeeDetail_Break"}) {
        SCOPED_TRACE(name);
        const ReportTemplate tmpl = ReportTemplate::Load(QString::fromLatin1(name));
        Report report(db(), tmpl, StatementFor(tmpl, 30, rare), {}, Captions(tmpl));
        ASSERT_GT(report.RowCount(), reportlayout::MeasuredRows);
        std::vector<QStringList> inOrder;
        QStringList lines;
        const int shiftColumn = ColumnOf(tmpl, QStringLiteral("ShiftName"));
        report.ForEachPage([&](const ReportPage& page) {
            inOrder.push_back(ItemsOf(page));
            for (const PageItem& item : page.items) {
                if (item.column == shiftColumn && !item.bold) {
                    lines << item.text;
                }
            }
            return true;
        });
        EXPECT_EQ(lines.size(), report.RowCount());
        EXPECT_EQ(lines.count(longest), 16 * 30);
        for (const QString& line : lines) {
            EXPECT_TRUE(shifts.contains(line)) << "\"" << line.toStdString() << "\" is part of a shift";
        }
        for (int number = 1; number <= report.PageCount(); ++number) {
            EXPECT_EQ(ItemsOf(report.Page(number)), inOrder[static_cast<std::size_t>(number - 1)])
                << "page " << number;
        }
    }
}

// A company name too long for the page's header goes on in further lines of the header, which
// pushes the page's body down; nothing of it is cut.
TEST_F(LongTextCompany, ALongCompanyNameGoesOnInTheNextLinesOfTheHeader) {
    const QString company = QStringLiteral("Cholmondeley-Warner Featherstonehaugh Refrigerated Warehousing, Cold Storage, "
                                           "Loading Bay Operations and Distribution Services of Newcastle upon Tyne "
                                           "and Royal Leamington Spa Limited");
    const ReportTemplate tmpl = ReportTemplate::Load(QStringLiteral("AllShift"));
    QHash<QString, QString> captions = Captions(tmpl);
    captions.insert(QStringLiteral("CompanyName"), company);
    Report report(db(), tmpl, StatementFor(tmpl, 1), {}, captions);
    const ReportPage page = report.Page(1);
    QStringList header;
    double headerBottom = 0;
    for (const PageItem& item : page.items) {
        EXPECT_FALSE(item.text.contains(Ellipsis)) << item.text.toStdString() << " is cut";
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty()) {
            EXPECT_LE(QFontMetricsF(ReportFont(item.pointSize, item.bold)).horizontalAdvance(item.text),
                      item.rect.width() + 0.01)
                << item.text.toStdString() << " overflows";
        }
        if (item.column < 0 && item.align == ReportAlign::Center && item.pointSize == 9) {
            header << item.text;
            headerBottom = std::max(headerBottom, item.rect.bottom());
        }
    }
    EXPECT_GT(header.size(), 1);
    EXPECT_EQ(Squeezed(header.join(QString())), Squeezed(company));
    for (const PageItem& item : page.items) {
        if (item.column >= 0) {
            EXPECT_GE(item.rect.top(), headerBottom) << item.text.toStdString() << " over the header";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stored line breaks on the printed page

// The long-text company whose multi-line boxes hold several lines: addresses typed on two and
// three lines (Return stores a line feed), one from a database of elsewhere with ten CR LF, one
// with a lone CR and a blank line, one with a form feed and a vertical tab; a department whose
// description and name take two lines (its name is a group's heading); and a company name with a
// CR LF (the page's header).
class LineBreakCompany : public LongTextCompany {
protected:
    const QHash<QString, QByteArray> addresses{
        {"EMP-0001", "12 Long Street\nNorthern Industrial Estate"},
        {"EMP-0002", "12 Long\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nStreet"},
        {"EMP-0003", "Flat 3\rMontgomery-Fairweather House\r\n\r\nKensington Park Gardens"},
        {"EMP-0004", "Unit 4\fDock Road\vNorth Quay"},
        {"EMP-0005", "A\nB"},
        {"EMP-0006", "\r\n  Block C \n 7 Mill Lane\n\n"},
    };
    const QByteArray description = "Laboratories and testing\nCertification of new product lines";
    const QByteArray departmentName = "Research, Development\r\nand Quality Assurance";
    const QString company = QStringLiteral("Brevola Test\r\nCompany Ltd");

    void SetUp() override {
        LongTextCompany::SetUp();
        for (auto it = addresses.cbegin(); it != addresses.cend(); ++it) {
            db().Execute(QStringLiteral("UPDATE Employee SET EmployeeAddress = ? WHERE EmployeeCode = ?"),
                         {QString::fromUtf8(it.value()), it.key()});
        }
        db().Execute(QStringLiteral("UPDATE Department SET DepartmentDescription = ?, DepartmentName = ? "
                                    "WHERE DepartmentCode = 'D1'"),
                     {QString::fromUtf8(description), QString::fromUtf8(departmentName)});
    }
    QHash<QString, QString> CaptionsOf(const ReportTemplate& tmpl) {
        QHash<QString, QString> captions = Captions(tmpl);
        captions.insert(QStringLiteral("CompanyName"), company);
        return captions;
    }
};

// The words of each page of a PDF file, with their boxes.
struct PdfWord {
    QString text;
    QRectF box;
};
std::vector<std::vector<PdfWord>> PdfPageWords(const QString& path) {
    const QString html = PdfBoxes(path);
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\" yMax=\"([^\"]*)\">([^<]*)</word>"));
    std::vector<std::vector<PdfWord>> pages;
    for (const QString& page : html.split(QStringLiteral("<page ")).mid(1)) {
        std::vector<PdfWord>& words = pages.emplace_back();
        for (auto it = word.globalMatch(page); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
            const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
            words.push_back({match.captured(5), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

// What a report draws of stored texts with line breaks and other control characters, on every page
// laid out and in its PDF file: no text holds a control character or is wider than its box; no
// cell is drawn over the next row or below the page's body; every PDF word that begins in a cell
// ends within it; the pages drawn are those counted, in the file too. Returns the pages laid out.
std::vector<ReportPage> CheckedPages(Report& report, const QString& pdf) {
    std::vector<ReportPage> pages;
    report.ForEachPage([&](const ReportPage& page) {
        pages.push_back(page);
        const double bodyBottom =
            page.size.height() - reportlayout::Margin - reportlayout::FooterHeight - 4 + 0.01;
        std::map<int, std::vector<double>> tops; // of the cells' lines, by column
        for (const PageItem& item : page.items) {
            if (item.kind != PageItem::Kind::Text) {
                continue;
            }
            EXPECT_FALSE(HoldsControl(item.text))
                << "\"" << item.text.toStdString() << "\" on page " << page.number;
            EXPECT_LE(QFontMetricsF(ReportFont(item.pointSize, item.bold)).horizontalAdvance(item.text),
                      item.rect.width() + 0.01)
                << "\"" << item.text.toStdString() << "\" overflows on page " << page.number;
            if (item.column >= 0 && !item.bold) {
                tops[item.column].push_back(item.rect.top());
                EXPECT_LE(item.rect.top() + reportlayout::DetailHeight, bodyBottom)
                    << "\"" << item.text.toStdString() << "\" below the body of page " << page.number;
            }
        }
        for (auto& [column, columnTops] : tops) {
            std::sort(columnTops.begin(), columnTops.end());
            for (std::size_t i = 1; i < columnTops.size(); ++i) {
                EXPECT_GE(columnTops[i] - columnTops[i - 1], reportlayout::DetailLineStep - 0.01)
                    << "lines over each other in column " << column << " on page " << page.number;
            }
        }
        return true;
    });
    EXPECT_EQ(static_cast<int>(pages.size()), report.PageCount());
    EXPECT_TRUE(ExportReportPdf(report, pdf));
    const std::vector<std::vector<PdfWord>> words = PdfPageWords(pdf);
    EXPECT_EQ(words.size(), pages.size()) << "pages in the PDF file";
    for (std::size_t p = 0; p < std::min(words.size(), pages.size()); ++p) {
        for (const PdfWord& word : words[p]) {
            const QPointF start(word.box.left() + 0.5, word.box.center().y());
            for (const PageItem& item : pages[p].items) {
                if (item.column >= 0 && !item.bold && !item.text.isEmpty() &&
                    item.rect.adjusted(-0.5, 0, 0.5, 0).contains(start)) {
                    EXPECT_LE(word.box.right(), item.rect.right() + 0.5)
                        << "\"" << word.text.toStdString() << "\" drawn beyond its cell \""
                        << item.text.toStdString() << "\" on page " << p + 1;
                }
            }
        }
    }
    return pages;
}

// Every delivered template over texts with stored line breaks: each text is drawn whole within its
// box and holds no control character, in the pages laid out and in the PDF file, whose pages are
// those counted. A group's heading and a report's or page's header are lines of fields: a break
// in a name there shows as a space.
TEST_F(LineBreakCompany, EveryTemplateDrawsEachTextWithinItsBoxAndCountsItsPages) {
    QStringList names = QDir(QStringLiteral(BREVOLA_TEST_BIN_DIR)).entryList({QStringLiteral("*.Rpt")});
    ASSERT_GE(names.size(), 19);
    for (QString name : names) {
        name.chop(4);
        SCOPED_TRACE(name.toStdString());
        const ReportTemplate tmpl = ReportTemplate::Load(name);
        Report report(db(), tmpl, StatementFor(tmpl, 1), {}, CaptionsOf(tmpl));
        const std::vector<ReportPage> pages = CheckedPages(report, FolderFile(name + QStringLiteral(".pdf")));
        QStringList texts;
        for (const ReportPage& page : pages) {
            texts << page.Texts();
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("Brevola Test Company Ltd")));
        if (tmpl.groups.size() == 1 &&
            tmpl.groups[0].header == QStringLiteral("Department : {DepartmentName}")) {
            EXPECT_TRUE(
                texts.contains(QStringLiteral("Department : Research, Development and Quality Assurance")));
        }
    }
}

// The employee listing and the department report: an address typed on several lines, and one of
// a database from elsewhere with ten CR LF, is drawn in the lines of its text (each line wrapped
// within the column), its blank lines among them; the row grows by them, the next row begins below
// them, and the other cells of the row stand on its first line. The description of two lines too.
TEST_F(LineBreakCompany, TheListingsDrawEachStoredLineOfACellOnALineOfItsOwn) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    const struct {
        const char* name;
        const char* key;   // the column whose text tells the row
        const char* value; // the column with lines
    } listings[] = {{"AllEmployee", "EmployeeCode", "EmployeeAddress"},
                    {"AllDepartment", "DepartmentCode", "DepartmentDescription"}};
    for (const auto& listing : listings) {
        SCOPED_TRACE(listing.name);
        const ReportTemplate tmpl = ReportTemplate::Load(QString::fromLatin1(listing.name));
        const int keyColumn = ColumnOf(tmpl, QString::fromLatin1(listing.key));
        const int valueColumn = ColumnOf(tmpl, QString::fromLatin1(listing.value));
        QHash<QString, QString> stored; // the texts with lines, by key
        if (QString::fromLatin1(listing.key) == QStringLiteral("EmployeeCode")) {
            for (auto it = addresses.cbegin(); it != addresses.cend(); ++it) {
                stored.insert(it.key(), Shown(it.value()));
            }
        } else {
            stored.insert(QStringLiteral("D1"), Shown(description));
        }
        // The statements the program prints them with.
        const QString sql = QString::fromLatin1(listing.name) == QStringLiteral("AllEmployee")
                                ? AllEmployeeStatement(QString(), 0).sql
                                : ReportQueries::AllDepartments;
        Report report(db(), tmpl, sql, {}, CaptionsOf(tmpl));
        const std::vector<ReportPage> pages =
            CheckedPages(report, FolderFile(QString::fromLatin1(listing.name) + QStringLiteral(".pdf")));
        int found = 0;
        for (const ReportPage& page : pages) {
            // The rows' tops, and the lines of the cells with lines, by the top of their row.
            std::vector<std::pair<double, QString>> rows;
            for (const PageItem& item : page.items) {
                if (item.column == keyColumn && !item.bold) {
                    rows.push_back({item.rect.top(), item.text});
                }
            }
            for (std::size_t r = 0; r < rows.size(); ++r) {
                const auto [top, key] = rows[r];
                if (!stored.contains(key)) {
                    continue;
                }
                ++found;
                SCOPED_TRACE(key.toStdString());
                QStringList lines;
                double width = 0;
                for (const PageItem& item : page.items) {
                    if (item.column == valueColumn && !item.bold && item.rect.top() >= top - 0.01 &&
                        (r + 1 == rows.size() || item.rect.top() < rows[r + 1].first - 0.01)) {
                        EXPECT_NEAR(item.rect.top(), top + reportlayout::DetailLineStep * lines.size(), 0.01);
                        lines << item.text;
                        width = item.rect.width();
                    }
                }
                EXPECT_EQ(lines, reportlayout::WrapText(stored[key], metrics, width));
                EXPECT_GT(lines.size(), 1);
                if (r + 1 < rows.size()) {
                    EXPECT_GE(rows[r + 1].first - top, reportlayout::DetailHeight +
                                                           reportlayout::DetailLineStep * (lines.size() - 1) -
                                                           0.01)
                        << "the next row over its lines";
                }
                if (key == QStringLiteral("EMP-0002")) {
                    EXPECT_EQ(lines.size(), 11);
                    EXPECT_EQ(lines.front(), QStringLiteral("12 Long"));
                    EXPECT_EQ(lines.back(), QStringLiteral("Street"));
                }
            }
        }
        EXPECT_EQ(found, stored.size()) << "rows with lines drawn";
    }
}

// Past the first 1,000 rows, whose stored texts the walks that count the pages look at without
// reading them (the second one, in the columns fitted again, without measuring them either): short
// and long texts of several lines are counted in the lines they are drawn in, so every page drawn
// alone is the page drawn in order and no row runs over the page's foot.
TEST_F(LongTextCompany, TextsOfSeveralLinesPastTheFirstRowsAreCountedAsDrawn) {
    const ReportTemplate tmpl = ReportTemplate::FromJson(R"({
        "columns": [{"heading": "Code", "value": "Code", "width": 10},
                    {"heading": "Address", "value": "Address", "width": 30},
                    {"heading": "City", "value": "City", "width": 10}]})");
    // A line wider than the column the first rows are fitted to, on many rows after them: the
    // columns are fitted again, and the pages counted again in them from the stored texts alone.
    std::vector<QByteArray> texts = StoredBreakTexts;
    texts.push_back("Unit 4\r\n" + QByteArray("Northern Industrial Estate ").repeated(5) + "\r\nLeeds");
    QStringList cases;
    for (const QByteArray& text : texts) {
        cases << QStringLiteral("WHEN %1 THEN CAST(X'%2' AS TEXT)")
                     .arg(cases.size())
                     .arg(QString::fromLatin1(text.toHex()));
    }
    const QString sql =
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1300) "
            "SELECT printf('R%04d', i) AS Code, CASE WHEN i <= 1000 THEN 'Flat ' || i ELSE CASE i % %1 %2 "
            "END END AS Address, 'Leeds' AS City FROM n")
            .arg(cases.size())
            .arg(cases.join(QLatin1Char(' ')));
    Report report(db(), tmpl, sql, {});
    ASSERT_EQ(report.RowCount(), 1300);
    const std::vector<ReportPage> pages = CheckedPages(report, FolderFile(QStringLiteral("lines.pdf")));
    int rows = 0;
    for (const ReportPage& page : pages) {
        rows += static_cast<int>(CellTexts(page)[0].size());
    }
    EXPECT_EQ(rows, 1300);
    for (int number = report.PageCount(); number >= 1; number -= 3) {
        EXPECT_EQ(ItemsOf(report.Page(number)), ItemsOf(pages[static_cast<std::size_t>(number - 1)]))
            << "page " << number;
    }
}

// The column fit measures one text of each shape (any digit for any other): in the cells' font
// every digit is as wide, beside any other character, as a "0".
TEST(WrapText, EveryDigitOfTheCellsFontIsAsWideAsAZeroBesideAnyCharacter) {
    const QFontMetricsF metrics(ReportFont(reportlayout::DetailPointSize, false));
    const auto pair = [](char16_t a, char16_t b) { return QString(QChar(a)) + QChar(b); };
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        for (char16_t other = 0x20; other < 0x7f; ++other) {
            EXPECT_EQ(metrics.horizontalAdvance(pair(other, digit)), metrics.horizontalAdvance(pair(other, u'0')))
                << pair(other, digit).toStdString();
            EXPECT_EQ(metrics.horizontalAdvance(pair(digit, other)), metrics.horizontalAdvance(pair(u'0', other)))
                << pair(digit, other).toStdString();
        }
    }
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("EMP-1789 +44 7700 900 123")),
              metrics.horizontalAdvance(QStringLiteral("EMP-0000 +00 0000 000 000")));
}

} // namespace
} // namespace brevola::test
