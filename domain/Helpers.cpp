/*
 * Converts between the program's stored text forms and values: DD-MM-YYYY dates and day serials,
 * HH:MM times and minutes, template bytes and their numbered text, and keys compared without
 * letter case or surrounding blanks. Picture columns are written to and read back from .bmp files
 * in per-program folders whose names are percent-encoded and whose directories are made owner-only
 * one step at a time without following links. The non-working weekday list is one file-wide
 * string: it must be set through SetNonWorkingDayList before IsNonWorkingDay can find any day. The
 * text checks show a message through ShowMessage and return false at the first refused character.
 */
#include "Helpers.h"

#include "Database.h"
#include "Dialogs.h"
#include "OwnFiles.h"
#include "Program.h"
#include "Prompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brevola {
namespace {

// Shared by ToDateText and FromDateText, so writing and reading use the same day-month-year order.
const QString DateTextFormat = QStringLiteral("dd-MM-yyyy");
// Day 0 of DateToSerial; daysTo counts forward from it, so the next day is 1 and earlier days are
// negative.
const QDate SerialZero(1899, 12, 30);
constexpr qint64 PictureChunk = 100000;
// Kept in the ",1,7," form; empty until SetNonWorkingDayList is called, so no weekday is
// non-working before then.
QString nonWorkingDayList;

} // namespace

QString PadTwo(int n) { return n <= 9 ? QStringLiteral("0") + QString::number(n) : QString::number(n); }

QString PadTwoTrim(int n) { return PadTwo(n); }

QString BytesToText(const unsigned char* bytes, int length, int size) {
    QString text;
    if (!bytes) {
        return text;
    }
    // One byte past length is allowed so that a closing zero at bytes[length] is seen, but size
    // caps the read: length 5 and size 4 read at most 4 bytes.
    const int limit = std::min(length + 1, size);
    // Each byte becomes the Latin-1 character of the same code, so values above 127 keep their
    // value rather than being read as UTF-8.
    for (int i = 0; i < limit && bytes[i] != 0; ++i) {
        text.append(QChar::fromLatin1(static_cast<char>(bytes[i])));
    }
    return text;
}

QString NullToEmpty(const QString& text) { return text.isNull() ? QString(QLatin1String("")) : text; }

QString ToDateText(const QDate& date) { return date.isValid() ? date.toString(DateTextFormat) : QString(); }

QDate FromDateText(const QString& dateText) {
    // The shape is checked first so that only exactly two, two and four digits reach fromString; a
    // single-digit day or any trailing text gives an invalid QDate.
    static const QRegularExpression form(QStringLiteral("^\\d{2}-\\d{2}-\\d{4}$"));
    const QString text = dateText.trimmed();
    if (!form.match(text).hasMatch()) {
        return {};
    }
    // fromString still refuses a well-shaped text that is no real day, such as day 31 in a 30-day
    // month.
    return QDate::fromString(text, DateTextFormat);
}

int DateToSerial(const QDate& date) { return static_cast<int>(SerialZero.daysTo(date)); }

std::optional<int> DateTextToSerial(const QString& dateText) {
    const QDate date = FromDateText(dateText);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return DateToSerial(date);
}

std::optional<int> DaysInMonth(int month, int year) {
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2:
        // Every fourth year is a leap year, except years divisible by 100, which are leap years
        // only when also divisible by 400.
        if (year % 4 != 0) return 28;
        if (year % 100 != 0) return 29;
        if (year % 400 != 0) return 28;
        return 29;
    default: return std::nullopt;
    }
}

// Qt numbers Monday 1 to Sunday 7; % 7 turns Sunday into 0 and + 1 shifts every day up: Sunday 7
// gives 1, Monday 1 gives 2, Saturday 6 gives 7.
int WeekdayNumber(const QDate& date) { return date.dayOfWeek() % 7 + 1; }

QString NonWorkingDayList() { return nonWorkingDayList; }

void SetNonWorkingDayList(const QString& list) { nonWorkingDayList = list; }

bool IsNonWorkingDay(int weekday) {
    // The commas on both sides keep 1 from matching inside a longer number, and the list must
    // start and end with a comma for its first and last days to match: ",1,7," finds 7, but "1,7"
    // does not.
    return nonWorkingDayList.contains(QStringLiteral(",%1,").arg(weekday));
}

std::optional<int> TimeTextToMinutes(QStringView text) {
    // Read on every row of the attendance reports: no string is made.
    text = text.trimmed();
    // The colon must stand exactly three from the end, which leaves two minute characters; index 1
    // or 2 allows one or two hour digits, so "8:05" and "08:05" pass while "08:5" and "08:05:30"
    // put it elsewhere.
    const qsizetype colon = text.size() - 3;
    if (colon < 1 || colon > 2 || text[colon] != QLatin1Char(':')) {
        return std::nullopt;
    }
    // Gives -1 for anything that is not an ASCII digit, so other Unicode digits and signs are
    // refused.
    const auto digit = [&text](qsizetype i) {
        const char16_t c = text[i].unicode();
        return c >= u'0' && c <= u'9' ? c - u'0' : -1;
    };
    int hours = 0;
    for (qsizetype i = 0; i < colon; ++i) {
        const int d = digit(i);
        if (d < 0) {
            return std::nullopt;
        }
        hours = hours * 10 + d;
    }
    const int tens = digit(colon + 1);
    const int ones = digit(colon + 2);
    // tens above 5 refuses minutes 60 to 99, and hours above 23 refuses "24:00"; "08:05" gives 8 *
    // 60 + 0 * 10 + 5 = 485.
    if (tens < 0 || ones < 0 || hours > 23 || tens > 5) {
        return std::nullopt;
    }
    return hours * 60 + tens * 10 + ones;
}

QString ShiftTimeText(int hour, int minute) {
    return PadTwo(hour) + QLatin1Char(':') + PadTwo(minute);
}

// 125 gives "02:05"; 6000 gives "100:00", since PadTwo only pads and never cuts.
QString MinutesToTimeText(int minutes) { return ShiftTimeText(minutes / 60, minutes % 60); }

QString ToTimeText(const QTime& time) {
    return time.isValid() ? ShiftTimeText(time.hour(), time.minute()) : QString();
}

QString ClosingTimeText(const QTime& time) {
    if (!time.isValid()) {
        return {};
    }
    // Hour 12 counts as PM, and no twelve-hour conversion is made: 12:30 gives "12:30: PM" and
    // 20:24 gives "20:24: PM".
    return ToTimeText(time) + (time.hour() < 12 ? QStringLiteral(": AM") : QStringLiteral(": PM"));
}

const QStringList& CalendarMonthNames() {
    static const QStringList names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

QString KeyOf(const QString& key) {
    // Only the ends are trimmed, so blanks inside a key still tell keys apart; toUpper makes "ab "
    // and "AB" the same key.
    return key.trimmed().toUpper();
}

bool SameKey(const QString& a, const QString& b) {
    return KeyOf(a) == KeyOf(b);
}

bool AllDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool CheckApostrophe(const QString& text) {
    if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"'))) {
        return true;
    }
    ShowMessage(QStringLiteral("The Apostrophe ('), Quote ('') can not be used"), PromptIcon::Information,
                QStringLiteral("The Apostrophe Message"));
    return false;
}

bool CheckFileNameText(const QString& text) {
    // Apostrophe, double quote, slash and backslash; the loop shows its message and stops at the
    // first of them.
    static const QString refused = QStringLiteral("'\"/\\");
    for (const QChar c : text) {
        if (refused.contains(c)) {
            ShowMessage(QStringLiteral("The Apostrophe ('), Quote (''), Slash (/) and Bad Slash (\\) can not be used"),
                        PromptIcon::Information, QStringLiteral("The Apostrophe Message"));
            return false;
        }
    }
    return true;
}

QString PictureFolder(PictureKind kind) {
    // Each program writes and deletes only its own files: the terminal may be showing a photo
    // while the administration program ends and removes the photos it wrote.
    QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (program.isEmpty()) {
        program = QStringLiteral("Program");
    }
    // Gives <encoded program name>/StatusPictures or <encoded program name>/EmployeePhotos inside
    // the path ProgramFile returns for "Pictures".
    return QDir(ProgramFile(QStringLiteral("Pictures"))).filePath(
        SafeFileStem(program) + QLatin1Char('/') +
        (kind == PictureKind::Status ? QStringLiteral("StatusPictures") : QStringLiteral("EmployeePhotos")));
}

QString SafeFileStem(const QString& name) {
    // Percent-encoded (dots too): two names never share a file and no name leaves its folder.
    const QString stem = QString::fromLatin1(QUrl::toPercentEncoding(name.trimmed(), QByteArray(), "."));
    // A blank name encodes to nothing and is given "%", which no other name produces, because
    // encoding always puts two hex digits after each "%".
    return stem.isEmpty() ? QStringLiteral("%") : stem;
}

QString PictureFilePath(PictureKind kind, const QString& name) {
    return QDir(PictureFolder(kind)).filePath(SafeFileStem(name) + QStringLiteral(".bmp"));
}

namespace {

// The picture folders, from "Pictures" down, are their owner's alone, like the database: made so,
// and set so when an earlier run left them open to others. Each is opened without following a
// link and set through its descriptor: a link at one of these names (to a folder of the user's,
// say) is left as it is and nothing is set or written through it. False then, or when a folder
// cannot be made or opened.
bool MakePrivateFolders(const QString& folder) {
    const QString top = ProgramFile(QStringLiteral("Pictures"));
    // The names to walk, top first: for the folder Pictures/App/EmployeePhotos they are
    // "Pictures", "App", "EmployeePhotos".
    QStringList names{QFileInfo(top).fileName()};
    names += QDir(top).relativeFilePath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The program's folder itself is reached as the user named it.
    int at = ::open(QFile::encodeName(QFileInfo(top).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QString& name : names) {
        if (at < 0) {
            return false;
        }
        const QByteArray entry = QFile::encodeName(name);
        ::mkdirat(at, entry.constData(), S_IRWXU);
        // O_NOFOLLOW makes a link at this name fail the open, so at turns negative and the next
        // step or the end returns false.
        const int below = ::openat(at, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(at);
        at = below;
        struct stat st {};
        // Permissions are reset only on folders owned by the effective user, and only when they
        // differ from 0700.
        if (at >= 0 && ::fstat(at, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0777) != S_IRWXU) {
            ::fchmod(at, S_IRWXU);
        }
    }
    if (at < 0) {
        return false;
    }
    ::close(at);
    return true;
}

} // namespace

QString SaveBlobToFile(const QByteArray& column, PictureKind kind, const QString& name, qint64 length) {
    const QString path = PictureFilePath(kind, name);
    // On failure the path is still returned with no file written, so a later load reports it as
    // empty or not found.
    if (!MakePrivateFolders(PictureFolder(kind))) {
        return path;
    }
    const int fd = OpenPrivateFile(path);
    QFile file;
    // AutoCloseHandle gives fd to file, so close() releases it; when open fails, the handle still
    // belongs here and is closed below.
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return path;
    }
    // A length below 0 or beyond the column is kept within 0 to column.size(), so the write never
    // reads past the data.
    const qint64 total = std::clamp<qint64>(length, 0, column.size());
    qint64 offset = 0;
    // The first piece is the remainder, so every later piece is full: 250,000 bytes are written as
    // 50,000, 100,000 and 100,000, and an exact multiple starts with a full piece.
    qint64 piece = total % PictureChunk;
    while (offset < total) {
        if (piece == 0) {
            piece = PictureChunk;
        }
        file.write(column.constData() + offset, piece);
        offset += piece;
        piece = PictureChunk;
    }
    file.close();
    return path;
}

std::optional<QByteArray> LoadBlobFromFile(const QString& path) {
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) {
        const qint64 length = file.size();
        qint64 piece = length % PictureChunk;
        // The same piece order as SaveBlobToFile; an empty read ends the loop early when the file
        // yields less than its size.
        while (data.size() < length) {
            if (piece == 0) {
                piece = PictureChunk;
            }
            const QByteArray chunk = file.read(piece);
            if (chunk.isEmpty()) {
                break;
            }
            data.append(chunk);
            piece = PictureChunk;
        }
        file.close();
    }
    // A file that exists but has zero length is reported the same way as a missing one.
    if (data.isEmpty()) {
        ShowMessage(path + QStringLiteral(" empty or not found."));
        return std::nullopt;
    }
    return data;
}

QString GetPictureFileName(int kind) {
    // The dialog keeps the file chosen last, as the program's one file dialog did.
    static QString lastFile;
    const QString filter = kind == 1 ? QStringLiteral("(*.bmp)") : QStringLiteral("(*.ico)");
    const std::optional<QString> chosen = DialogService().OpenFile(
        QStringLiteral("Open"), lastFile.isEmpty() ? ProgramFolder() : lastFile, filter);
    if (!chosen || chosen->isEmpty()) {
        return QString();
    }
    lastFile = *chosen;
    return *chosen;
}

QString BytesToMinutiaeText(const QByteArray& buffer) {
    QString text;
    text.reserve(TemplateBufferBytes * 4);
    for (int i = 0; i < TemplateBufferBytes; ++i) {
        // Bytes past the buffer's end are written as 0, so the text always holds 257 numbers:
        // bytes {7, 255} give "7;255;0;...;0;".
        const int value = i < buffer.size() ? static_cast<unsigned char>(buffer[i]) : 0;
        text.append(QString::number(value));
        text.append(QLatin1Char(';'));
    }
    return text;
}

std::optional<QByteArray> MinutiaeTextToBytes(const QString& text) {
    const QString trimmed = text.trimmed();
    // The final ";" is required and dropped before splitting; otherwise split would give an empty
    // 258th part.
    if (!trimmed.endsWith(QLatin1Char(';'))) {
        return std::nullopt;
    }
    const QStringList parts = trimmed.left(trimmed.size() - 1).split(QLatin1Char(';'));
    if (parts.size() != TemplateBufferBytes) {
        return std::nullopt;
    }
    QByteArray bytes(TemplateBufferBytes, '\0');
    for (int i = 0; i < TemplateBufferBytes; ++i) {
        bool ok = false;
        // An empty part fails toInt, so "1;;2;" is refused; blanks around a number are allowed.
        const int value = parts[i].trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 255) {
            return std::nullopt;
        }
        bytes[i] = static_cast<char>(value);
    }
    return bytes;
}

} // namespace brevola
