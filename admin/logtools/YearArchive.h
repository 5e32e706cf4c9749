#pragma once
// The yearly archive: a past year's company calendar, personal calendar days and clock records
// moved into an archive file of their own (with the shifts and departments of that time) and
// brought back.
#include <QString>
#include <optional>

namespace brevola {

// What the progress window shows: the step under way and how far it is.
class ArchiveProgress {
public:
    virtual ~ArchiveProgress() = default;
    // A new step: its caption, the bar back to 0.
    virtual void Phase(const QString& caption) = 0;
    virtual void SetMaximum(double maximum) = 0;
    virtual void SetValue(double value) = 0;
};

// The delivered empty archive and the archive of a year, in the program's folder.
QString ArchiveTemplatePath();
QString ArchiveFilePath(const QString& yearText);

// The year of a typed or chosen text: exactly four digits after trimming, and before the
// current year. Nothing otherwise.
std::optional<int> ArchiveYear(const QString& yearText);

// An earlier archive of the year that an interrupted backup left only under its second name
// goes back under its own.
void RecoverInterruptedArchive(const QString& archivePath);

// Rows of the year still in the database (company days, personal days and clock records).
qint64 YearRowsInDatabase(int year);

// Copies the year into a new archive built from the template under a temporary name, checks
// every archived table's row count against its source, then replaces an older archive of the
// year and deletes the year from the database in one transaction; any failure leaves the
// database and an older archive as they were. Compacts the database afterwards and reports the
// outcome through the prompt. Returns true on success; a year of 0 or less does nothing.
bool BackupDatabase(int year, const QString& archivePath, ArchiveProgress* progress);

// Puts the year back from its archive in one transaction: the year's company calendar, personal
// calendar days (with their archived ids where these are free, else with new ids; the year's
// lunch breaks follow their days) and clock records replace those in the database, unknown shifts and
// departments are added, and the year's day times are recomputed from the punches. Of the going-home
// punches dated 1 January of the year and of the next, which archives filed by date and by day give to
// different years, only those the archive holds are replaced. An archive that fails SQLite's
// integrity check, or holds rows of another year, or none of the year, is refused before anything
// changes. The archive is read as last committed (a journal or a WAL beside it counts, taken in on
// a private copy) and only read: nothing is written to it or left beside it.
// Compacts afterwards and reports through the prompt. Returns true on success; a year of 0 or less
// does nothing.
bool RestoreDatabase(int year, const QString& archivePath, ArchiveProgress* progress);

} // namespace brevola
