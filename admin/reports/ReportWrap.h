#pragma once
// A cell's text in lines no wider than its column, and how many they are.
#include "ReportWords.h"

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace brevola::reportlayout {

// A cell's text in lines no wider than `width`: it breaks at spaces, and a word too long for a
// line of its own also after "-", "/" and "@" within it. A piece that alone is wider than the line
// goes on in the next lines, broken within itself where a line is full: nothing is cut. A line
// break ("\n", as ReportRowCursor::TextOf shows every stored one) begins a new line: each of the
// text's lines (see LinesOf) is wrapped so, an empty one an empty line of the cell.
QStringList WrapText(const QString& text, const QFontMetricsF& metrics, double width);
// The widest piece of a text that WrapText never breaks; `wholeWidth`, when given, is the text's
// own width, which a text with no place to break is.
double WidestUnbreakable(const QString& text, const QFontMetricsF& metrics, double wholeWidth = -1);
// True when a cell's text, as ReportRowCursor::TextOf shows it, is of several lines: it holds a "\n"
// (every stored line break shows as one).
inline bool IsOfSeveralLines(QStringView text) {
    return text.contains(QChar(u'\n'));
}
// The lines of a text that holds a line break: its parts between its breaks, each trimmed (as a
// cell's whole text is). A text's width is that of its widest line, and its pieces are those of
// its lines.
QList<QStringView> LinesOf(QStringView text);
// True for the characters after which a word too long for a line may break ("-", "/", "@").
bool BreaksWithin(QChar c);

// WrapText's lines, found from the widths of the words: a line is measured only where the sum of
// its words' widths leaves in doubt whether it fits. `textWidth` is the whole text's width when
// known.
QStringList WrapTextByWords(const QString& text, WordWidths& words, double width, double textWidth = -1);
// How many lines WrapTextByWords gives, without making them.
int WrappedLineCount(const QString& text, WordWidths& words, double width);
// WidestUnbreakable from the widths of the words.
double WidestUnbreakableByWords(const QString& text, WordWidths& words, double wholeWidth = -1);

} // namespace brevola::reportlayout
