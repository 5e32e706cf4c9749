// What a report shows of a value (the template's formats), its font, and reading a laid-out page.
#include "ReportFields.h"

#include "Report.h"

#include "DayClassification.h"
#include "Helpers.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>

namespace brevola {

QFont ReportFont(double pointSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is rounded to whole pixels and kept at least 1, so 0.4 still gives a 1-pixel font
    // rather than an invalid size.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pointSize))));
    font.setBold(bold);
    return font;
}

void ReportValues::SetColumns(const QStringList& columns) {
    // Rebuilt from scratch on every call; with duplicate names only the first position is stored,
    // so ["Id","Name","Id"] maps Id to 0.
    columnIndex_.clear();
    for (int i = 0; i < columns.size(); ++i) {
        if (!columnIndex_.contains(columns[i])) {
            columnIndex_.insert(columns[i], i);
        }
    }
}

bool ReportValues::IsBuiltIn(const QString& name) const {
    static const QStringList pageNames{QStringLiteral("Page"), QStringLiteral("Pages"),
                                       QStringLiteral("Count")};
    return captions_.contains(name) || pageNames.contains(name);
}

QStringList ReportValues::ColumnsOf(const QString& name) const {
    const auto field = tmpl_.fields.constFind(name);
    if (field == tmpl_.fields.cend()) {
        // A name that is neither a field nor built-in is taken to be a query column; a caption or
        // page name needs none.
        return IsBuiltIn(name) ? QStringList{} : QStringList{name};
    }
    QStringList result;
    for (const QString& part : field->columns) {
        // A field made of other fields is followed down to the columns beneath them, in the order
        // of its parts.
        result << ColumnsOf(part);
    }
    return result;
}

QString ReportValues::Value(const QString& name, const ReportRow& row) const {
    const auto field = tmpl_.fields.constFind(name);
    // A template field wins over a column or caption of the same name; its parts are valued
    // recursively, then formatted together.
    if (field != tmpl_.fields.cend()) {
        QStringList values;
        for (const QString& part : field->columns) {
            values << Value(part, row);
        }
        return Report::FormatField(*field, values, printDate_);
    }
    const auto column = columnIndex_.constFind(name);
    if (column != columnIndex_.cend()) {
        // at() checks the position, so a row shorter than the column list throws rather than
        // reading past its values.
        return row.values.at(static_cast<std::size_t>(*column));
    }
    // Neither field nor column: the caption, or an empty text for an unknown name.
    return captions_.value(name);
}

QString Report::FormatField(const ReportField& field, const QStringList& values, const QDate& printDate) {
    // Most formats read only the first part; value(0) gives an empty text when the field has no
    // parts.
    const QString first = values.value(0);
    switch (field.format) {
    case ReportField::Format::Text:
        return first;
    case ReportField::Format::Date: {
        const QDate date = StoredDate(first);
        // The time is shown only when the text is longer than a bare date and the pattern asks for
        // hours; the time is read from after the separator at position 10.
        if (date.isValid() && first.size() > 10 && field.pattern.contains(QLatin1Char('H'))) {
            // A stored date and time: the pattern shows its time as well.
            const QTime time = QTime::fromString(first.mid(11), Qt::ISODate);
            if (time.isValid()) {
                return QLocale::c().toString(QDateTime(date, time, Qt::UTC), field.pattern);
            }
        }
        return date.isValid() ? QLocale::c().toString(date, field.pattern) : first;
    }
    case ReportField::Format::Time: {
        // A stored TimeText as the reports read it; a text that is no "HH:MM" shows as it stands.
        const std::optional<int> minutes = TimeTextToMinutes(first);
        return minutes ? MinutesToTimeText(*minutes) : first;
    }
    case ReportField::Format::HourMinute:
        // Empty only when both parts are empty; otherwise a missing part counts as 0 through
        // toInt.
        if (values.value(0).isEmpty() && values.value(1).isEmpty()) {
            return {};
        }
        return ShiftTimeText(values.value(0).toInt(), values.value(1).toInt());
    case ReportField::Format::Join: {
        QStringList parts;
        for (const QString& value : values) {
            if (!value.isEmpty()) {
                parts << value;
            }
        }
        // Empty parts are dropped before joining, so "a", "", "b" with pattern ", " gives "a, b"
        // with no doubled separator.
        return parts.join(field.pattern);
    }
    case ReportField::Format::YearsSince: {
        const QDate date = StoredDate(first);
        if (!date.isValid() || !printDate.isValid()) {
            return {};
        }
        // Whole years: one fewer when the print day comes before the anniversary in its year, e.g.
        // month 6 day 9 against month 6 day 10. A date after the print date shows 0.
        int years = printDate.year() - date.year();
        if (printDate.month() < date.month() ||
            (printDate.month() == date.month() && printDate.day() < date.day())) {
            --years;
        }
        return QString::number(std::max(years, 0));
    }
    case ReportField::Format::Map: {
        const auto found = field.values.constFind(first);
        if (found != field.values.cend()) {
            return *found;
        }
        // An unmatched value shows the fallback when the field has one, else the value unchanged.
        return field.hasFallback ? field.fallback : first;
    }
    case ReportField::Format::Weekday: {
        const QDate date = StoredDate(first);
        // The C locale gives the same day names whatever the system language; an unreadable date
        // shows nothing.
        return date.isValid() ? QLocale::c().dayName(date.dayOfWeek()) : QString();
    }
    case ReportField::Format::LateIn:
    case ReportField::Format::EarlyDeparture:
    case ReportField::Format::OverTime: {
        // Measured here, on the rows a report shows, rather than by its query for every row.
        const ShiftTimeline shift(values.value(1).toInt(), values.value(2).toInt(), values.value(3).toInt(),
                                  values.value(4).toInt());
        return field.format == ReportField::Format::LateIn           ? LateIn(first, shift)
               : field.format == ReportField::Format::EarlyDeparture ? EarlyDeparture(first, shift)
                                                                     : OverTime(first, shift);
    }
    case ReportField::Format::Number: {
        if (first.isEmpty()) {
            return {};
        }
        bool ok = false;
        const double number = first.toDouble(&ok);
        // Rounded to the field's decimals, so "2.5" with 2 gives "2.50"; a text that is no number
        // shows as it stands.
        return ok ? QString::number(number, 'f', field.decimals) : first;
    }
    }
    // Reached only for a format value outside the enumeration.
    return first;
}

QStringList ReportPage::Texts() const {
    std::vector<const PageItem*> texts;
    for (const PageItem& item : items) {
        if (item.kind == PageItem::Kind::Text && !item.text.isEmpty()) {
            texts.push_back(&item);
        }
    }
    // Reading order: top to bottom, then left to right; the stable sort keeps items at the same
    // spot in their drawing order.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        if (a->rect.top() != b->rect.top()) {
            return a->rect.top() < b->rect.top();
        }
        return a->rect.left() < b->rect.left();
    });
    QStringList result;
    for (const PageItem* item : texts) {
        result << item->text;
    }
    return result;
}

QStringList ReportPage::LineOf(const QString& text) const {
    const auto found = std::find_if(items.cbegin(), items.cend(), [&](const PageItem& item) {
        return item.kind == PageItem::Kind::Text && item.text == text;
    });
    // No text item matches: an empty list.
    if (found == items.cend()) {
        return {};
    }
    ReportPage line;
    for (const PageItem& item : items) {
        // Both tops are raised by 1 because qFuzzyCompare fails for values near zero, which would
        // miss a line at the very top.
        if (item.kind == PageItem::Kind::Text && qFuzzyCompare(item.rect.top() + 1, found->rect.top() + 1)) {
            line.items.push_back(item);
        }
    }
    return line.Texts();
}

} // namespace brevola
