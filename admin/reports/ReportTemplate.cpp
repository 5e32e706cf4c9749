/*
 * Reads a report template, a JSON object in the file named after the template with ".Rpt", into a
 * ReportTemplate: title, orientation, page and report headers and footers, fields, columns, sort
 * keys and groups. Load checks the name and reaches the file; FromJson then parses and checks each
 * part, throwing through Invalid at the first fault, so a template that is returned has passed
 * every check. Defaults fill what the file leaves out: portrait, a page header of "{Title}", a
 * page footer of "Page {Page} of {Pages}". RowNamesUsed then gathers the row names the template
 * reads, each field turned into the columns it reads.
 */
#include "ReportTemplate.h"

#include "Program.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace brevola {
namespace {

// Every fault in a template's content ends here as TemplateInvalid, naming the file and the
// reason; it never returns, so callers need no value after it.
[[noreturn]] void Invalid(const QString& name, const QString& why) {
    throw ReportError(ReportErrors::TemplateInvalid,
                      QStringLiteral("The report template %1.Rpt cannot be used: %2").arg(name, why));
}

// Matches the whole text: a letter or underscore, then letters, digits or underscores. "Emp_1"
// passes; "1Emp", "Emp Name" and the empty text fail. A name that passes holds no dot or path
// separator.
bool IsIdentifier(const QString& text) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(text).hasMatch();
}

// A missing key gives no texts and a single text gives a list of one, so "X" and ["X"] read alike.
// Any other kind, null included, is invalid, as is an array holding anything but texts.
QStringList TextList(const QJsonValue& value, const QString& name, const QString& key) {
    if (value.isUndefined()) {
        return {};
    }
    if (value.isString()) {
        return {value.toString()};
    }
    if (!value.isArray()) {
        Invalid(name, QStringLiteral("\"%1\" must be a text or a list of texts").arg(key));
    }
    QStringList list;
    for (const QJsonValue& item : value.toArray()) {
        if (!item.isString()) {
            Invalid(name, QStringLiteral("\"%1\" must hold texts only").arg(key));
        }
        list << item.toString();
    }
    return list;
}

// A missing or non-text value reads as the empty text, which fails IsIdentifier, so one error
// covers missing, mistyped and badly formed names.
QString RequiredName(const QJsonObject& object, const QString& key, const QString& name,
                     const QString& where) {
    const QString value = object.value(key).toString();
    if (!IsIdentifier(value)) {
        Invalid(name, QStringLiteral("%1 needs a column name in \"%2\"").arg(where, key));
    }
    return value;
}

ReportField ParseField(const QString& fieldName, const QJsonValue& value, const QString& name) {
    if (!value.isObject()) {
        Invalid(name, QStringLiteral("field %1 must be an object").arg(fieldName));
    }
    const QJsonObject object = value.toObject();
    // Format names match case-sensitively; a missing "format" reads as the empty text and so is
    // unknown.
    static const QHash<QString, ReportField::Format> formats{
        {QStringLiteral("text"), ReportField::Format::Text},
        {QStringLiteral("date"), ReportField::Format::Date},
        {QStringLiteral("time"), ReportField::Format::Time},
        {QStringLiteral("hourMinute"), ReportField::Format::HourMinute},
        {QStringLiteral("join"), ReportField::Format::Join},
        {QStringLiteral("yearsSince"), ReportField::Format::YearsSince},
        {QStringLiteral("map"), ReportField::Format::Map},
        {QStringLiteral("weekday"), ReportField::Format::Weekday},
        {QStringLiteral("number"), ReportField::Format::Number},
        {QStringLiteral("lateIn"), ReportField::Format::LateIn},
        {QStringLiteral("earlyDeparture"), ReportField::Format::EarlyDeparture},
        {QStringLiteral("overTime"), ReportField::Format::OverTime},
    };
    const QString formatName = object.value(QStringLiteral("format")).toString();
    const auto format = formats.constFind(formatName);
    if (format == formats.cend()) {
        Invalid(name, QStringLiteral("field %1 has an unknown format \"%2\"").arg(fieldName, formatName));
    }
    ReportField field;
    field.format = *format;
    const QString where = QStringLiteral("field ") + fieldName;
    // HourMinute reads two columns, hour then minute; the three shift comparisons read five: the
    // value column, then begin hour, begin minute, end hour and end minute; Join reads its listed
    // columns; every other format reads one "column".
    switch (field.format) {
    case ReportField::Format::HourMinute:
        field.columns << RequiredName(object, QStringLiteral("hour"), name, where)
                      << RequiredName(object, QStringLiteral("minute"), name, where);
        break;
    case ReportField::Format::LateIn:
    case ReportField::Format::EarlyDeparture:
    case ReportField::Format::OverTime:
        field.columns << RequiredName(object, QStringLiteral("column"), name, where);
        for (const char* shift : {"beginHour", "beginMinute", "endHour", "endMinute"}) {
            field.columns << RequiredName(object, QString::fromLatin1(shift), name, where);
        }
        break;
    case ReportField::Format::Join: {
        const QStringList columns = TextList(object.value(QStringLiteral("columns")), name, where);
        if (columns.isEmpty()) {
            Invalid(name, where + QStringLiteral(" joins no columns"));
        }
        for (const QString& column : columns) {
            if (!IsIdentifier(column)) {
                Invalid(name, QStringLiteral("%1 names the column \"%2\"").arg(where, column));
            }
        }
        field.columns = columns;
        // For Join, pattern holds the separator, one space when none is given; for Date it holds
        // the date pattern.
        field.pattern = object.value(QStringLiteral("separator")).toString(QStringLiteral(" "));
        break;
    }
    default:
        field.columns << RequiredName(object, QStringLiteral("column"), name, where);
        break;
    }
    if (field.format == ReportField::Format::Date) {
        // With no "pattern" a date field uses day-month-year, e.g. "05-03-2024".
        field.pattern = object.value(QStringLiteral("pattern")).toString(QStringLiteral("dd-MM-yyyy"));
    }
    if (field.format == ReportField::Format::Map) {
        // A missing or non-object "values" gives no entries; a mapped value that is not a text
        // reads as the empty text.
        const QJsonObject values = object.value(QStringLiteral("values")).toObject();
        for (auto it = values.begin(); it != values.end(); ++it) {
            field.values.insert(it.key(), it.value().toString());
        }
        // hasFallback is kept apart from fallback so that a "default" of "" still counts as given.
        field.hasFallback = object.contains(QStringLiteral("default"));
        field.fallback = object.value(QStringLiteral("default")).toString();
    }
    if (field.format == ReportField::Format::Number) {
        // A missing "decimals" gives 0; a count outside 0 to 6 fails.
        field.decimals = object.value(QStringLiteral("decimals")).toInt(0);
        if (field.decimals < 0 || field.decimals > 6) {
            Invalid(name, where + QStringLiteral(" asks for 0 to 6 decimals"));
        }
    }
    return field;
}

ReportAlign ParseAlign(const QJsonValue& value, const QString& name) {
    // A missing or non-text "align" reads as "left"; names match case-sensitively, so "Right" is
    // invalid.
    const QString text = value.toString(QStringLiteral("left"));
    if (text == QLatin1String("left")) {
        return ReportAlign::Left;
    }
    if (text == QLatin1String("right")) {
        return ReportAlign::Right;
    }
    if (text == QLatin1String("center")) {
        return ReportAlign::Center;
    }
    Invalid(name, QStringLiteral("unknown alignment \"%1\"").arg(text));
}

} // namespace

QString ReportTemplate::FilePath(const QString& name) {
    return ProgramFile(name + QStringLiteral(".Rpt"));
}

ReportTemplate ReportTemplate::Load(const QString& name) {
    // The name is checked before it becomes a file name. Failing to reach the file is
    // TemplateMissing, kept apart from TemplateInvalid, which FromJson raises for a file that was
    // read.
    if (!IsIdentifier(name)) {
        throw ReportError(ReportErrors::TemplateMissing,
                          QStringLiteral("The report template name \"%1\" is not valid.").arg(name));
    }
    QFile file(FilePath(name));
    if (!file.exists()) {
        throw ReportError(ReportErrors::TemplateMissing,
                          QStringLiteral("The report template %1.Rpt was not found.").arg(name));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw ReportError(ReportErrors::TemplateMissing,
                          QStringLiteral("The report template %1.Rpt cannot be read.").arg(name));
    }
    return FromJson(file.readAll(), name);
}

ReportTemplate ReportTemplate::FromJson(const QByteArray& json, const QString& name) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // The offset counts bytes into the file's text.
        Invalid(name, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    }
    if (!document.isObject()) {
        Invalid(name, QStringLiteral("the file does not hold an object"));
    }
    const QJsonObject root = document.object();
    ReportTemplate result;
    result.name = name;
    result.title = root.value(QStringLiteral("title")).toString();
    const QString orientation =
        root.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape")) {
        Invalid(name, QStringLiteral("unknown orientation \"%1\"").arg(orientation));
    }
    result.landscape = orientation == QLatin1String("landscape");
    // A missing "pageHeader" gives the one line "{Title}", but an empty list gives no lines:
    // absence and emptiness differ here.
    const QJsonValue pageHeader = root.value(QStringLiteral("pageHeader"));
    result.pageHeader = pageHeader.isUndefined() ? QStringList{QStringLiteral("{Title}")}
                                                 : TextList(pageHeader, name, QStringLiteral("pageHeader"));
    result.reportHeader =
        TextList(root.value(QStringLiteral("reportHeader")), name, QStringLiteral("reportHeader"));
    result.reportFooter = root.value(QStringLiteral("reportFooter")).toString();
    result.pageFooter =
        root.value(QStringLiteral("pageFooter")).toString(QStringLiteral("Page {Page} of {Pages}"));

    // A missing or non-object "fields" gives no fields; each field name must be an identifier, as
    // placeholders name it.
    const QJsonObject fields = root.value(QStringLiteral("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!IsIdentifier(it.key())) {
            Invalid(name, QStringLiteral("the field name \"%1\" is not valid").arg(it.key()));
        }
        result.fields.insert(it.key(), ParseField(it.key(), it.value(), name));
    }
    const QJsonValue columns = root.value(QStringLiteral("columns"));
    // Items that are not objects read as empty objects and then fail for lacking "value".
    if (!columns.isArray() || columns.toArray().isEmpty()) {
        Invalid(name, QStringLiteral("it names no columns"));
    }
    for (const QJsonValue& value : columns.toArray()) {
        const QJsonObject object = value.toObject();
        ReportColumn column;
        column.heading = object.value(QStringLiteral("heading")).toString();
        column.value = RequiredName(object, QStringLiteral("value"), name, QStringLiteral("a column"));
        // A missing or non-number "width" gives 10; zero and negative widths fail.
        column.width = object.value(QStringLiteral("width")).toDouble(10);
        if (!(column.width > 0)) {
            Invalid(name, QStringLiteral("column %1 has no width").arg(column.value));
        }
        column.align = ParseAlign(object.value(QStringLiteral("align")), name);
        result.columns.push_back(column);
    }

    // A missing "sort" gives no keys. An empty part sorts by the whole value, otherwise one of the
    // four listed parts, matched case-sensitively.
    for (const QJsonValue& value : root.value(QStringLiteral("sort")).toArray()) {
        const QJsonObject object = value.toObject();
        ReportSortKey key;
        key.column = RequiredName(object, QStringLiteral("column"), name, QStringLiteral("a sort key"));
        key.part = object.value(QStringLiteral("part")).toString();
        static const QStringList parts{QString(), QStringLiteral("year"), QStringLiteral("month"),
                                       QStringLiteral("day"), QStringLiteral("monthDay")};
        if (!parts.contains(key.part)) {
            Invalid(name, QStringLiteral("unknown sort part \"%1\"").arg(key.part));
        }
        key.descending = object.value(QStringLiteral("descending")).toBool(false);
        result.sort.push_back(key);
    }

    // Groups keep the file's order, the first being the outermost level a row's keys list first; a
    // group starts no new page unless "newPage" is true.
    for (const QJsonValue& value : root.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject object = value.toObject();
        ReportGroup group;
        group.key = RequiredName(object, QStringLiteral("key"), name, QStringLiteral("a group"));
        group.header = object.value(QStringLiteral("header")).toString();
        group.footer = object.value(QStringLiteral("footer")).toString();
        group.newPage = object.value(QStringLiteral("newPage")).toBool(false);
        result.groups.push_back(group);
    }
    return result;
}

// Names in order of appearance, repeats kept: "{Title} - {Page}" gives Title, Page; "{ Title }"
// and "{1x}" are not placeholders.
QStringList ReportTemplate::Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QStringList names;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        names << it.next().captured(1);
    }
    return names;
}

QStringList ReportTemplate::RowNamesUsed() const {
    // Gathers column values, group keys and group, report header and report footer placeholders;
    // the page header and page footer are not gathered.
    QStringList names;
    for (const ReportColumn& column : columns) {
        names << column.value;
    }
    for (const ReportGroup& group : groups) {
        names << group.key << Placeholders(group.header) << Placeholders(group.footer);
    }
    for (const QString& line : reportHeader) {
        names << Placeholders(line);
    }
    names << Placeholders(reportFooter);
    // Fields stand for the columns they read.
    QStringList resolved;
    QSet<QString> seen;
    std::vector<QString> pending(names.cbegin(), names.cend());
    while (!pending.empty()) {
        const QString next = pending.back();
        pending.pop_back();
        if (seen.contains(next)) {
            continue;
        }
        seen.insert(next);
        const auto field = fields.constFind(next);
        if (field == fields.cend()) {
            resolved << next;
        } else {
            pending.insert(pending.end(), field->columns.cbegin(), field->columns.cend());
        }
    }
    return resolved;
}

} // namespace brevola
