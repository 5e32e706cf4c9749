#pragma once
// Small shared helpers: text and date conversions, weekday test, key rules, picture files, text
// checks.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <optional>

namespace brevola {

// "0" + digits for n <= 9 (so -3 gives "0-3"), else the digits.
QString PadTwo(int n);
QString PadTwoTrim(int n);

// Characters of bytes[0..length] up to the first zero byte; at most length + 1 bytes are read
// and never more than size.
QString BytesToText(const unsigned char* bytes, int length, int size);

QString NullToEmpty(const QString& text);

// "DD-MM-YYYY" <-> QDate; an empty or malformed text gives an invalid date.
QString ToDateText(const QDate& date);
QDate FromDateText(const QString& dateText);
// Whole days from 30 December 1899 (= 0) of a "DD-MM-YYYY" text (blanks around it allowed);
// nothing when the text is not a real date of that form, so no bad text passes for a day.
std::optional<int> DateTextToSerial(const QString& dateText);
// The same of a date; an invalid date gives 0, so callers pass valid dates only.
int DateToSerial(const QDate& date);

// 28 to 31, nothing for a month outside 1 to 12.
std::optional<int> DaysInMonth(int month, int year);

// Weekday 1 = Sunday to 7 = Saturday.
int WeekdayNumber(const QDate& date);

// The program's list of non-working weekdays (",1,7," form).
QString NonWorkingDayList();
void SetNonWorkingDayList(const QString& list);
bool IsNonWorkingDay(int weekday);

// The one reading and writing of a TimeText "HH:MM".
//
// A TimeText read as minutes of the day: the hours from the one or two digits before its colon,
// the minutes from the two digits after it (00:00 to 23:59; blanks around the text do not count).
// Any other text is no time, so it is never taken for another time: "0805", "08:5", "08:05:30",
// the terminal's closing "20:24: PM", "24:00". A blank text is no time as well.
std::optional<int> TimeTextToMinutes(QStringView text);
// "HH:MM" of an hour and a minute, each made two digits by PadTwo: the one writer the others
// build on.
QString ShiftTimeText(int hour, int minute);
// "HH:MM" of a number of minutes, a time of day or a length (hours beyond 99 take more digits).
QString MinutesToTimeText(int minutes);
// "HH:MM" of a clock's time, its seconds dropped; "" for an invalid one.
QString ToTimeText(const QTime& time);
// The terminal's text of a closing: "HH:MM" and ": AM" before noon, ": PM" from noon ("" for an
// invalid time). Not a TimeText: it is kept and shown as written.
QString ClosingTimeText(const QTime& time);

// "January" to "December", the names the windows and reports show.
const QStringList& CalendarMonthNames();

// Key rules of the add-mode save: blanks around a key and letter case do not count, blanks
// inside it do.
QString KeyOf(const QString& key);
bool SameKey(const QString& a, const QString& b);
// True when some key of the collection is the same key as `typed`.
template <typename Collection, typename KeyGetter>
bool KeyTaken(const QString& typed, const Collection& items, KeyGetter keyOf) {
    for (const auto& item : items) {
        if (item && SameKey(keyOf(*item), typed)) {
            return true;
        }
    }
    return false;
}
// True when the text is empty once its surrounding blanks are left out.
inline bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// True when every character is a digit 0-9 (an empty text too).
bool AllDigits(const QString& text);

// Checks of free text. They show their information message once and return false.
bool CheckApostrophe(const QString& text);
bool CheckFileNameText(const QString& text);

// Picture files written from the database live in sub-folders of the program's folder.
enum class PictureKind { Status, Employee };
QString PictureFolder(PictureKind kind);
// A file name made from a stored name that cannot leave its folder.
QString SafeFileStem(const QString& name);
// The path of the picture file of a name (name + ".bmp").
QString PictureFilePath(PictureKind kind, const QString& name);
// Writes the first `length` bytes of a picture column into name + ".bmp" in the kind's folder,
// in pieces of 100,000 bytes; returns the file's path. The file and its folders are owner-only
// from the start. Failures are ignored: no picture file is written, and the picture then reads as
// "<path> empty or not found." (LoadBlobFromFile). So also where a link stands at one of the
// picture folders' names: nothing is written or changed through it, nor where it leads.
QString SaveBlobToFile(const QByteArray& column, PictureKind kind, const QString& name, qint64 length);
// Reads a picture file; nothing (after the message "<path> empty or not found.") when the
// file is empty or cannot be read.
std::optional<QByteArray> LoadBlobFromFile(const QString& path);

// The open-file dialog for a picture: kind 1 a ".bmp" file (an employee's photo), any other kind
// an ".ico" file (a status icon). The dialog opens on the file chosen last; "" when cancelled.
QString GetPictureFileName(int kind);

// Template buffers (257 bytes) and their stored text: each byte as a number followed by ";".
constexpr int TemplateBufferBytes = 257;
QString BytesToMinutiaeText(const QByteArray& buffer);
// Nothing when the text is not 257 numbers 0 to 255 each followed by ";".
std::optional<QByteArray> MinutiaeTextToBytes(const QString& text);

} // namespace brevola
