#include "Save2Excel.h"

#include "ExcelSheetXlsx.h"
#include "Helpers.h"
#include "OwnFiles.h"
#include "Startup.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace brevola {

namespace {

const QString DateFormat = QStringLiteral("DD-MM-YYYY");
const QString TwoDigits = QStringLiteral("00");

CellFormat Plain() {
    return {};
}

CellFormat Bordered(CellFormat::Align align = CellFormat::Align::General, const QString& numberFormat = {}) {
    CellFormat format;
    format.border = true;
    format.horizontal = align;
    format.numberFormat = numberFormat;
    return format;
}

CellFormat Heading() {
    CellFormat format = Bordered(CellFormat::Align::Center);
    format.bold = true;
    format.top = true;
    return format;
}

// Estimated width, in characters of the standard font, of a text in the sheet's font.
double FitWidth(const QString& text, int pointSize, bool bold) {
    const double pixelsPerCharacter = 7.0 * pointSize / 11.0 * (bold ? 1.07 : 1.0);
    const double pixels = text.size() * pixelsPerCharacter + 5.0;
    return std::ceil(pixels / 7.0 * 10.0) / 10.0;
}

const char* const PairCaptions[] = {"Time In", "Time Out",        "Break Out",   "Break In",
                                    "Late In", "Early Departure", "Total Break", "Over Time"};
const char* const DayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

constexpr int ColumnL = 12;
constexpr int ColumnT = 20;

} // namespace

QString BreakTime(const QString& out, const QString& in) {
    const std::optional<int> from = TimeTextToMinutes(out);
    const std::optional<int> to = TimeTextToMinutes(in);
    return from && to ? DeviationText(*to - *from) : QString();
}

QString GetDay(const QString& dateText) {
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const QDate date = FromDateText(dateText);
    return date.isValid() ? QString::fromLatin1(names[WeekdayNumber(date) - 1]) : QString();
}

QString Notes(int dayStatus, const QString& reason, int weekday, const QString& holidayName,
              const QString& statusName) {
    if (dayStatus == 0) {
        return holidayName.isEmpty() ? QStringLiteral("Working Hour") : holidayName;
    }
    if (dayStatus == -1) {
        if (!holidayName.isEmpty()) {
            return QStringLiteral("Work in holiday - ") + holidayName;
        }
        const QString day =
            weekday >= 1 && weekday <= 7 ? QString::fromLatin1(DayNames[weekday - 1]) : QString();
        return QStringLiteral("Work in ") + day;
    }
    return statusName + u'(' + reason + u')';
}

double AttendanceColumnWidth(int column) {
    switch (column) {
    case 1:
        return 4;
    case 2:
        return 10;
    case 15:
        return 8;
    case ColumnT:
        return 14;
    case 3:
        return FitWidth(QStringLiteral("Working Hour"), 8, true);
    default:
        // D to S: the "Hour" and "Minute" headings under each pair.
        return FitWidth(column % 2 == 0 ? QStringLiteral("Hour") : QStringLiteral("Minute"), 8, true);
    }
}

AttendanceSheetWriter::AttendanceSheetWriter(ExcelSheet& sheet) : sheet_(sheet) {}

void AttendanceSheetWriter::Begin() {
    // Empty cells take the sheet's font; the date column shows dates, B to S are centred.
    for (int column = 1; column <= Columns; ++column) {
        CellFormat format = Plain();
        if (column >= 2 && column <= 19) {
            format.horizontal = CellFormat::Align::Center;
        }
        if (column == 2) {
            format.numberFormat = DateFormat;
        }
        sheet_.SetColumns(column, column, AttendanceColumnWidth(column), format);
    }
    CellFormat title;
    title.fontSize = 12;
    title.bold = true;
    title.horizontal = CellFormat::Align::Center;
    sheet_.Merge(TitleRow, 1, TitleRow, Columns, QStringLiteral("EMPLOYEE ATTENDANCE REPORT"), title);
    started_ = true;
}

void AttendanceSheetWriter::Add(const AttendanceRow& row) {
    if (!started_) {
        Begin();
        WriteHeaderExcel(row, FirstBlockRow);
        currentCode_ = row.EmployeeCode;
        currentRow_ = FirstBlockRow + 5;
    } else if (row.EmployeeCode != currentCode_) {
        ExcelTotalnBorder(HeadingRow, currentRow_);
        WriteHeaderExcel(row, currentRow_ + 3);
        currentCode_ = row.EmployeeCode;
        currentRow_ += 8;
    }
    WriteDay(row);
    ++currentRow_;
    ++days_;
}

void AttendanceSheetWriter::Finish() {
    if (!started_) {
        throw ReportError(ExcelSheetErrors::NoRows, QStringLiteral("Data was not found"));
    }
    ExcelTotalnBorder(HeadingRow, currentRow_);
}

void AttendanceSheetWriter::WriteHeaderExcel(const AttendanceRow& row, int r) {
    CellFormat caption = Plain();
    caption.bold = true;
    caption.horizontal = CellFormat::Align::Left;
    CellFormat value = Plain();
    value.horizontal = CellFormat::Align::Left;
    const QString name =
        row.EmployeeLastName + QStringLiteral(", ") + row.EmployeeMiddleName + u' ' + row.EmployeeFirstName;
    const std::pair<const char*, QString> information[] = {{"Employee Name", name},
                                                           {"Employee Title", row.EmployeeTitle},
                                                           {"Department Name", row.DepartmentName}};
    for (int i = 0; i < 3; ++i) {
        sheet_.Merge(r + i, 1, r + i, 2, QString::fromLatin1(information[i].first), caption);
        sheet_.Merge(r + i, 3, r + i, 8, information[i].second, value);
    }

    const CellFormat heading = Heading();
    const int top = r + 3;
    sheet_.Merge(top, 1, top + 1, 1, QStringLiteral("Day"), heading);
    sheet_.Merge(top, 2, top + 1, 2, QStringLiteral("Date"), heading);
    sheet_.Merge(top, 3, top + 1, 3, QStringLiteral("Working Hour"), heading);
    for (int pair = 0; pair < 8; ++pair) {
        const int column = 4 + 2 * pair;
        sheet_.Merge(top, column, top, column + 1, QString::fromLatin1(PairCaptions[pair]), heading);
    }
    sheet_.Merge(top, ColumnT, top + 1, ColumnT, QStringLiteral("Notes"), heading);
    for (int pair = 0; pair < 8; ++pair) {
        const int column = 4 + 2 * pair;
        sheet_.WriteText(top + 1, column, QStringLiteral("Hour"), heading);
        sheet_.WriteText(top + 1, column + 1, QStringLiteral("Minute"), heading);
    }
    HeadingRow = top;
    sums_.fill(0);
}

void AttendanceSheetWriter::WritePair(int column, const QString& time) {
    const CellFormat number = Bordered(CellFormat::Align::Center, TwoDigits);
    if (IsBlank(time)) {
        sheet_.WriteBlank(currentRow_, column, number);
        sheet_.WriteBlank(currentRow_, column + 1, number);
        return;
    }
    const std::optional<int> minutes = TimeTextToMinutes(time);
    if (!minutes) {
        // No "HH:MM": the text as it stands, never numbers read from parts of it.
        sheet_.WriteText(currentRow_, column, time, number);
        sheet_.WriteBlank(currentRow_, column + 1, number);
        return;
    }
    const int values[] = {*minutes / 60, *minutes % 60};
    for (int i = 0; i < 2; ++i) {
        sheet_.WriteNumber(currentRow_, column + i, values[i], number);
        if (column + i >= ColumnL) {
            sums_[column + i] += values[i];
        }
    }
}

void AttendanceSheetWriter::WriteDay(const AttendanceRow& row) {
    const int r = currentRow_;
    sheet_.WriteText(r, 1, u' ' + GetDay(ToDateText(row.PersonalCalendarDate)), Bordered());
    if (row.PersonalCalendarDate.isValid()) {
        sheet_.WriteDate(r, 2, row.PersonalCalendarDate, Bordered(CellFormat::Align::Center, DateFormat));
    } else {
        sheet_.WriteBlank(r, 2, Bordered(CellFormat::Align::Center, DateFormat));
    }
    sheet_.WriteText(r, 3,
                     ShiftTimeText(row.ShiftBeginHour, row.ShiftBeginMinute) + QStringLiteral(" - ") +
                         ShiftTimeText(row.ShiftEndHour, row.ShiftEndMinute),
                     Bordered(CellFormat::Align::Center));
    WritePair(4, row.TimeCome);
    WritePair(6, row.TimeHome);
    WritePair(8, row.BreakOut);
    WritePair(10, row.BreakIn);
    const ShiftTimeline shift(row.ShiftBeginHour, row.ShiftBeginMinute, row.ShiftEndHour, row.ShiftEndMinute);
    WritePair(12, LateIn(row.TimeCome, shift));
    WritePair(14, EarlyDeparture(row.TimeHome, shift));
    WritePair(16, BreakTime(row.BreakOut, row.BreakIn));
    WritePair(18, OverTime(row.TimeHome, shift));
    sheet_.WriteText(r, ColumnT,
                     u' ' + Notes(row.PersonalCalendarStatus, row.PersonalCalendarReason,
                                  row.CalendarHolidayStatus, row.CalendarHolidayStatusDescription,
                                  row.StatusName),
                     Bordered());
}

void AttendanceSheetWriter::ExcelTotalnBorder(int h, int t) {
    const int d1 = h + 2;
    const int d2 = t - 1;
    CellFormat total = Bordered(CellFormat::Align::Center);
    total.bold = true;
    sheet_.Merge(t, 1, t, 11, QStringLiteral("Total"), total);
    const CellFormat number = Bordered(CellFormat::Align::Center, TwoDigits);
    const QString from = QString::number(d1);
    const QString to = QString::number(d2);
    for (int hour = ColumnL; hour < ColumnT; hour += 2) {
        const QString hourLetter = ColumnLetters(hour);
        const QString minuteLetter = ColumnLetters(hour + 1);
        const QString minutes =
            QStringLiteral("Sum(") + minuteLetter + from + u':' + minuteLetter + to + u')';
        const double hours = std::trunc(sums_[hour + 1] / 60) + sums_[hour];
        sheet_.WriteFormula(t, hour,
                            QStringLiteral("=Trunc(") + minutes + QStringLiteral("/ 60) + Sum(") +
                                hourLetter + from + u':' + hourLetter + to + u')',
                            hours, number);
        sheet_.WriteFormula(t, hour + 1, QStringLiteral("=Mod(") + minutes + QStringLiteral(", 60)"),
                            std::fmod(sums_[hour + 1], 60), number);
    }
    // The block's borders are part of its cells' formats; the totals row's last cell has no
    // content but its border.
    sheet_.WriteBlank(t, ColumnT, Bordered());
}

qint64 AttendanceSheetLastRow(qint64 days, qint64 employees) {
    constexpr int BlockRows = 5 + 1 + 2; // headings, totals, the gap before the next block
    return employees > 0 ? AttendanceSheetWriter::FirstBlockRow - 3 + days + BlockRows * employees : 0;
}

void WriteAttendanceSheet(AttendanceRows& rows, ExcelSheet& sheet, const std::function<void(int)>& progress) {
    AttendanceSheetWriter writer(sheet);
    for (AttendanceRow row; rows.Next(row);) {
        writer.Add(row);
        if (progress && writer.DaysWritten() % 500 == 0) {
            progress(writer.DaysWritten());
        }
    }
    writer.Finish();
    sheet.Close();
    if (progress) {
        progress(writer.DaysWritten());
    }
}

namespace {

constexpr int NamesPerStem = 999;
// The pieces of a workbook's name: "Employee Attendance 2004-03-15 08.00.05 (2).xlsx".
const QString StemStart = QStringLiteral("Employee Attendance ");
const QString StemDate = QStringLiteral("yyyy-MM-dd");
const QString StemTime = QStringLiteral("HH.mm.ss");
const QString WorkbookSuffix = QStringLiteral(".xlsx");
const QString TemporarySuffix = QStringLiteral(".tmp"); // the folder of the library's temporary files

QString Stem(const QDate& date, const QTime& time) {
    return StemStart + date.toString(StemDate) + u' ' + time.toString(StemTime);
}

QString WorkbookFileName(const QString& stem, int n) {
    return n == 1 ? stem + WorkbookSuffix : stem + QStringLiteral(" (%1)").arg(n) + WorkbookSuffix;
}

QString WorkbookName(const QDir& folder, const QString& stem, int n) {
    return folder.filePath(WorkbookFileName(stem, n));
}

QString PartFileName(const QString& stem, int n) {
    return u'.' + WorkbookFileName(stem, n) + PartSuffix;
}

QString PartName(const QDir& folder, const QString& stem, int n) {
    return folder.filePath(PartFileName(stem, n));
}

// The part an export's own name belongs to (the part itself, or its temporary folder): a name that
// PartFileName makes for some date, time and number; empty for any other name.
QString OwnPart(const QString& name) {
    const QString part = name.endsWith(TemporarySuffix) ? name.chopped(TemporarySuffix.size()) : name;
    const QString tail = WorkbookSuffix + PartSuffix;
    if (!part.startsWith(u'.') || !part.endsWith(tail)) {
        return {};
    }
    QString stem = part.mid(1, part.size() - 1 - tail.size());
    int n = 1;
    if (stem.endsWith(u')')) {
        const qsizetype open = stem.lastIndexOf(QStringLiteral(" ("));
        bool number = false;
        n = open < 0 ? 0 : stem.mid(open + 2, stem.size() - open - 3).toInt(&number);
        if (!number || n < 2 || n > NamesPerStem) {
            return {};
        }
        stem.truncate(open);
    }
    const QStringList when = stem.mid(StemStart.size()).split(u' ');
    if (!stem.startsWith(StemStart) || when.size() != 2) {
        return {};
    }
    const QDate date = QDate::fromString(when[0], StemDate);
    const QTime time = QTime::fromString(when[1], StemTime);
    return date.isValid() && time.isValid() && PartFileName(Stem(date, time), n) == part ? part : QString();
}

[[noreturn]] void AllNamesTaken(const QDir& folder, const QString& stem) {
    throw WorkbookFileFailed(
        WorkbookName(folder, stem, 1), 0,
        QStringLiteral("that name and its numbered forms up to (%1) are all taken").arg(NamesPerStem));
}

bool Exists(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The hidden file a workbook is written to before it takes its name, with the folder beside it
// for the library's temporary files. The export makes both new and holds the part locked while it
// runs: a part whose lock is free was left by an export that did not finish. Both are handled
// through OwnFiles: removed only while they are still the export's own.
class PartFile {
public:
    // Makes the part at path and its folder, both new, and locks the part; false when a name is
    // taken (error 0) or cannot be made (the error).
    bool Make(const QString& path) {
        if (!CreateNewFile(path, held_)) {
            error_ = errno == EEXIST || errno == EBUSY ? 0 : errno;
            return false;
        }
        if (::mkdir(QFile::encodeName(Folder()).constData(), 0700) != 0) {
            error_ = errno == EEXIST ? 0 : errno;
            RemoveHeldFile(held_);
            return false;
        }
        return true;
    }
    // Locks the part an export left at path; false when a running export holds it or it is no
    // file of its own (a link, a folder).
    bool Lock(const QString& path) { return held_.TakeExisting(path); }

    const HeldFile& Held() const { return held_; }
    const QString& Path() const { return held_.Path(); }
    QString Folder() const { return Path() + TemporarySuffix; }
    int Error() const { return error_; }

    void RemoveFolder() const { RemoveOwnFolder(Folder()); }
    // The folder, then the part, while its name is still the part's own.
    void Remove() const {
        RemoveFolder();
        RemoveHeldFile(held_);
    }

private:
    HeldFile held_;
    int error_ = 0;
};

// Removes what exports that did not finish left in folder, by the names exports give their parts
// and folders: the parts, files of their own no running export holds, with their folders, and
// folders whose part is gone (an export makes its part first and removes it last).
void RemoveLeftParts(const QDir& folder) {
    const QStringList names =
        folder.entryList({u'.' + StemStart + u'*'},
                         QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QSet<QString> parts;
    for (const QString& name : names) {
        if (const QString part = OwnPart(name); !part.isEmpty()) {
            parts.insert(part);
        }
    }
    for (const QString& part : parts) {
        const QString path = folder.filePath(part);
        PartFile left;
        if (left.Lock(path)) {
            left.Remove();
        } else if (!Exists(path)) {
            RemoveOwnFolder(path + TemporarySuffix);
        }
    }
}

// The first of the stem's names that no file has now.
QString FreeName(const QDir& folder, const QString& stem) {
    for (int n = 1; n <= NamesPerStem; ++n) {
        const QString name = WorkbookName(folder, stem, n);
        if (!Exists(name)) {
            return name;
        }
    }
    AllNamesTaken(folder, stem);
}

// The first part of the stem's names that is free, made and locked.
PartFile MakePart(const QDir& folder, const QString& stem, const QString& shown) {
    for (int n = 1; n <= NamesPerStem; ++n) {
        PartFile part;
        if (part.Make(PartName(folder, stem, n))) {
            return part;
        }
        if (part.Error() != 0) {
            throw WorkbookFileFailed(shown, part.Error());
        }
    }
    AllNamesTaken(folder, stem);
}

// Gives the finished part, the very file written and read back, the first free name of the stem,
// never replacing a file; its hidden name goes then. The name returned holds that file.
QString GiveName(const PartFile& part, const QDir& folder, const QString& stem) {
    for (int n = 1; n <= NamesPerStem; ++n) {
        const QString name = WorkbookName(folder, stem, n);
        const int error = NameHeldFile(part.Held(), name);
        if (error == EEXIST) {
            continue;
        }
        if (error != 0) {
            throw ReportError(ExcelSheetErrors::FileFailed, CannotWriteOwnFileText(name, error));
        }
        RemoveHeldFile(part.Held());
        return name;
    }
    AllNamesTaken(folder, stem);
}

} // namespace

QString WriteAttendanceWorkbook(const QString& folder, const QDateTime& now,
                                const std::function<void(ExcelSheet&)>& write) {
    const QDir dir(folder);
    const QString stem = Stem(now.date(), now.time());
    if (!QDir().mkpath(folder)) {
        // The cause, from the system: what stands in the way of the folder.
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0) {
            throw WorkbookFileFailed(WorkbookName(dir, stem, 1), errno == EEXIST ? ENOTDIR : errno);
        }
    }
    RemoveLeftParts(dir);
    // Messages name the workbook by the name it would take now.
    const QString shown = FreeName(dir, stem);
    PartFile part = MakePart(dir, stem, shown);
    try {
        {
            XlsxSheet sheet(part.Held().Descriptor(), part.Folder(), shown);
            write(sheet);
            sheet.Close();
        }
        part.RemoveFolder();
        return GiveName(part, dir, stem);
    } catch (...) {
        // Still locked: no other export takes it meanwhile.
        part.Remove();
        throw;
    }
}

} // namespace brevola
