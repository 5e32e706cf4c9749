/*
 * Tests the shared helpers: time and date texts and their day numbers, weekday numbering, the
 * non-working day list, key matching, byte and minutiae texts, and the text checks that refuse
 * certain characters. The picture tests save and load blobs under per-kind folders inside the
 * fixture's program folder, and check sizes, names, permissions and links. A fixture records each
 * prompt message, so tests count, clear and read them. Scripted dialogs answer the picture chooser
 * and record where each dialog opened.
 */
#include "AttributeWatch.h"
#include "DatabaseTest.h"
#include "DateSetting.h"
#include "Helpers.h"
#include "Program.h"
#include "ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

using namespace brevola;
using brevola::test::DialogKind;
using brevola::test::ProgramFolderTest;
using brevola::test::ScriptedDialogs;

namespace {

TEST(PadTwo, PadsSmallNumbers) {
    // Numbers below 10 get one leading zero and two-digit numbers stay as they are; both functions
    // give the same text for every case.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {5, "05"}, {9, "09"}, {10, "10"}, {12, "12"}, {-3, "0-3"}};
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(PadTwo(n), QString::fromLatin1(text)) << n;
        EXPECT_EQ(PadTwoTrim(n), QString::fromLatin1(text)) << n;
    }
}

// Every shape a time column may hold, read as minutes or as no time. A text that is not a time of
// day "HH:MM" is no time rather than another time, so a report shows it as it stands.
TEST(TimeText, ReadsTheStoredShapesAsMinutesOrNoTime) {
    // Each shape reads as hours times 60 plus minutes. For example, "20:24" is 20 * 60 + 24 =
    // 1224, and a valid text with blanks around it is still read, while anything off the strict
    // pattern gives no value.
    const struct {
        const char* text;
        std::optional<int> minutes;
        const char* shape;
    } cases[] = {
        {"08:30", 510, "terminal punch, editor, arrival and departure"},
        {"00:00", 0, "midnight"},
        {"23:59", 1439, "last minute of the day"},
        {"20:24", 1224, "evening"},
        {" 17:05 ", 1025, "blanks around it"},
        {"8:05", 485, "one-digit hour"},
        {"", std::nullopt, "no time"},
        {"   ", std::nullopt, "blank"},
        {"20:24: PM", std::nullopt, "terminal closing"},
        {"09:30: AM", std::nullopt, "terminal closing before noon"},
        {"08:05:30", std::nullopt, "with seconds"},
        {"0805", std::nullopt, "no colon"},
        {"08:5", std::nullopt, "one-digit minute"},
        {"08:005", std::nullopt, "three-digit minute"},
        {"008:05", std::nullopt, "three-digit hour"},
        {":15", std::nullopt, "no hour"},
        {"08:", std::nullopt, "no minute"},
        {"24:00", std::nullopt, "hour past the day"},
        {"08:60", std::nullopt, "minute past the hour"},
        {"ab:cd", std::nullopt, "letters"},
        {"-1:30", std::nullopt, "sign"},
        {"08 :30", std::nullopt, "blank inside"},
        {"08.30", std::nullopt, "other separator"},
        {"\u0668:30", std::nullopt, "digit of another script"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeTextToMinutes(QString::fromUtf8(c.text)), c.minutes)
            << c.shape << ": \"" << c.text << '"';
    }
}

TEST(TimeText, WritesMinutesAsHoursAndMinutesOfTwoDigits) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"}, {5, "00:05"}, {65, "01:05"}, {510, "08:30"}, {1439, "23:59"}, {6000, "100:00"}};
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(MinutesToTimeText(minutes), QString::fromLatin1(text)) << minutes;
        // ShiftTimeText takes the hours and minutes apart, so 65 becomes 1 and 5 and gives the
        // same "01:05".
        EXPECT_EQ(ShiftTimeText(minutes / 60, minutes % 60), QString::fromLatin1(text)) << minutes;
    }
    // Every time of day reads back as itself.
    for (int minutes = 0; minutes < 24 * 60; ++minutes) {
        // Writing and reading back must give every minute of the day from 0 to 1439.
        ASSERT_EQ(TimeTextToMinutes(MinutesToTimeText(minutes)), minutes) << minutes;
    }
}

// The terminal's clock time drops its seconds; a closing adds its marker after the minute.
TEST(TimeText, WritesTheClocksTimeAndAClosingsTime) {
    // The closing marker is ": AM" before noon and ": PM" from 12:00 on. Seconds are dropped, not
    // rounded, so 09:05:59 gives "09:05". An invalid time gives an empty text from both functions.
    const struct {
        QTime time;
        const char* punch;
        const char* closing;
    } cases[] = {
        {QTime(0, 0), "00:00", "00:00: AM"},
        {QTime(9, 5, 59), "09:05", "09:05: AM"},
        {QTime(11, 59, 59), "11:59", "11:59: AM"},
        {QTime(12, 0), "12:00", "12:00: PM"},
        {QTime(20, 24, 30), "20:24", "20:24: PM"},
        {QTime(23, 59), "23:59", "23:59: PM"},
        {QTime(), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToTimeText(c.time), QString::fromLatin1(c.punch)) << c.punch;
        EXPECT_EQ(ClosingTimeText(c.time), QString::fromLatin1(c.closing)) << c.closing;
    }
}

TEST(DaysInMonth, FollowsTheGregorianRule) {
    // 1900 is divisible by 100 but not 400, so it is not a leap year; 2000 is divisible by 400, so
    // it is.
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 2004), 29);
    EXPECT_EQ(DaysInMonth(2, 2003), 28);
    EXPECT_EQ(DaysInMonth(4, 2004), 30);
    EXPECT_EQ(DaysInMonth(12, 2004), 31);
    // A month outside 1 to 12 has no day count.
    EXPECT_FALSE(DaysInMonth(13, 2004).has_value());
    EXPECT_FALSE(DaysInMonth(0, 2004).has_value());
}

TEST(DateText, ConvertsBothWaysAndToSerials) {
    EXPECT_EQ(DateTextToSerial(QStringLiteral("01-01-2000")), 36526);
    EXPECT_EQ(DateTextToSerial(QStringLiteral("29-02-2004")), 38046);
    EXPECT_EQ(ToDateText(QDate(2003, 12, 5)), QStringLiteral("05-12-2003"));
    EXPECT_EQ(FromDateText(QStringLiteral("05-12-2003")), QDate(2003, 12, 5));
    // A day without two digits, an impossible date, year-first order and letters all give an
    // invalid date.
    for (const char* bad : {"", "5-12-2003", "31-02-2004", "2003-12-05", "aa-bb-cccc"}) {
        EXPECT_FALSE(FromDateText(QString::fromLatin1(bad)).isValid()) << bad;
    }
}

// A day number only for a real date of the form DD-MM-YYYY: day zero itself is a date, and no
// bad text passes for it.
TEST(DateText, OnlyRealDatesHaveADayNumber) {
    // Day 0 is 30-12-1899, so 01-01-1900 is day 2. There is no 29-02-1900, so 28-02-1900 is day 60
    // and 01-03-1900 is day 61. Dates before day 0 have negative numbers, and outer blanks are
    // allowed.
    const std::pair<const char*, int> dates[] = {
        {"30-12-1899", 0},       {"31-12-1899", 1},     {"01-01-1900", 2},     {"28-02-1900", 60},
        {"01-03-1900", 61},      {"01-01-2000", 36526}, {"29-02-2000", 36585}, {"29-02-2004", 38046},
        {" 05-12-2003 ", 37960}, {"31-12-2099", 73050}, {"01-01-1800", -36522}};
    for (const auto& [text, serial] : dates) {
        EXPECT_EQ(DateTextToSerial(QString::fromLatin1(text)), std::optional<int>(serial)) << text;
    }
    // Impossible days or months, a wrong separator or order, short fields, trailing text, year
    // 0000 and a letter o in place of a zero all give no day number.
    const char* notDates[] = {"",           "  ",         "31-02-2004", "30-02-2004", "29-02-1900",
                              "29-02-2003", "00-01-2004", "01-00-2004", "01-13-2004", "32-01-2004",
                              "ab-cd-efgh", "1-1-2004",   "2004-01-01", "01/01/2004", "01-01-2004x",
                              "01-01-04",   "01-01-0000", "o1-01-2004"};
    for (const char* text : notDates) {
        EXPECT_EQ(DateTextToSerial(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

TEST(Weekdays, NumberSundayAsOne) {
    // With Sunday as 1, Friday 5 December 2003 is 6, Thursday 1 January 2004 is 5 and Sunday 29
    // February 2004 is 1.
    EXPECT_EQ(WeekdayNumber(QDate(2003, 12, 5)), 6);
    EXPECT_EQ(WeekdayNumber(QDate(2004, 1, 1)), 5);
    EXPECT_EQ(WeekdayNumber(QDate(2004, 2, 29)), 1);
}

TEST(NonWorkingDays, MatchWholeNumbersInTheList) {
    SetNonWorkingDayList(QStringLiteral(",0,1,7,"));
    EXPECT_TRUE(IsNonWorkingDay(1));
    EXPECT_TRUE(IsNonWorkingDay(7));
    EXPECT_FALSE(IsNonWorkingDay(2));
    // 17 does not match, because the list holds 1 and 7 as separate numbers between commas.
    EXPECT_FALSE(IsNonWorkingDay(0 + 17)); // no partial match
    // An empty list makes no day non-working.
    SetNonWorkingDayList(QString());
    EXPECT_FALSE(IsNonWorkingDay(1));
    EXPECT_FALSE(IsNonWorkingDay(2));
}

TEST(KeyRules, KeyTakenIgnoresCaseAndOuterBlanksButNotInnerOnes) {
    struct Item {
        QString key;
    };
    std::vector<std::shared_ptr<Item>> items{std::make_shared<Item>(Item{"DAY"}),
                                             std::make_shared<Item>(Item{"Night 2"})};
    const auto keyOf = [](const Item& item) { return item.key; };
    struct Case {
        QString typed;
        bool taken;
    };
    // Case and outer blanks are ignored, but inner blanks count, so "DA Y" and "NIGHT2" are free,
    // as are "DAYS" and the empty text.
    const Case cases[] = {{"DAY", true},     {"day", true},     {" Day ", true}, {"DA Y", false},
                          {"night 2", true}, {"NIGHT2", false}, {"DAYS", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyTaken(c.typed, items, keyOf), c.taken) << c.typed.toStdString();
    }
    EXPECT_TRUE(IsBlank(QStringLiteral("   ")));
    EXPECT_FALSE(IsBlank(QStringLiteral(" x ")));
}

TEST(BytesToText, StopsAtZeroAndLength) {
    // The reading stops at the first zero byte, so the "xy" after it is never part of the text.
    const unsigned char version[12] = {'2', '.', '5', '.', '2', '.', '0', 0, 'x', 'y', 0, 0};
    EXPECT_EQ(BytesToText(version, 6, 12), QStringLiteral("2.5.2.0"));
    const unsigned char shortText[12] = {'a', 'b', 'c', 0};
    EXPECT_EQ(BytesToText(shortText, 6, 12), QStringLiteral("abc"));
    const unsigned char empty[4] = {0, 'a', 'b', 'c'};
    EXPECT_EQ(BytesToText(empty, 3, 4), QString());
    const unsigned char full[3] = {'a', 'b', 'c'};
    // With no zero byte, reading stops at the buffer's length of 3.
    EXPECT_EQ(BytesToText(full, 6, 3), QStringLiteral("abc")); // never reads past the buffer
}

TEST(MinutiaeText, RoundTripsAndRefusesDamage) {
    // Each byte is written as its decimal value followed by ";", so 257 zero bytes give 257 copies
    // of "0;", which is 514 characters.
    EXPECT_EQ(BytesToMinutiaeText(QByteArray(257, '\0')), QStringLiteral("0;").repeated(257));
    EXPECT_EQ(BytesToMinutiaeText(QByteArray(257, '\0')).size(), 514);
    QByteArray bytes(257, '\0');
    for (int i = 0; i < 257; ++i) {
        // The char cast keeps i * 7 modulo 256, so the bytes cover many different values for the
        // round trip.
        bytes[i] = static_cast<char>(i * 7);
    }
    EXPECT_EQ(MinutiaeTextToBytes(BytesToMinutiaeText(bytes)), bytes);
    // Refused texts: an empty text, too few or too many values, a value of 256 that does not fit a
    // byte, a value that is not a number, and a last value without its ";".
    for (const QString& bad : {QString(), QStringLiteral("1;2;3;"), QStringLiteral("0;").repeated(256) + QStringLiteral("256;"),
                               QStringLiteral("0;").repeated(256) + QStringLiteral("x;"), QStringLiteral("0;").repeated(258),
                               QStringLiteral("0;").repeated(256) + QStringLiteral("0")}) {
        EXPECT_FALSE(MinutiaeTextToBytes(bad).has_value()) << bad.left(20).toStdString();
    }
}

class TextChecks : public ProgramFolderTest {};

TEST_F(TextChecks, ApostropheAndQuoteAreRefusedWithOneMessage) {
    // An empty text and a plain text pass without any message.
    EXPECT_TRUE(CheckApostrophe(QString()));
    EXPECT_TRUE(CheckApostrophe(QStringLiteral("plain")));
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_FALSE(CheckApostrophe(QStringLiteral("O'Brien")));
    // A refused text shows exactly one message, with this text, title and icon.
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.Last().text, QStringLiteral("The Apostrophe ('), Quote ('') can not be used"));
    EXPECT_EQ(prompt.Last().title, QStringLiteral("The Apostrophe Message"));
    EXPECT_EQ(prompt.Last().icon, PromptIcon::Information);
    // A double quote is refused as well.
    EXPECT_FALSE(CheckApostrophe(QStringLiteral("say \"hi\"")));
}

TEST_F(TextChecks, FileNamesRefuseSlashes) {
    EXPECT_TRUE(CheckFileNameText(QStringLiteral("Sick")));
    for (const char* bad : {"a/b", "a\\b", "it's", "\"q\""}) {
        // The prompt record is cleared for each text, so each refused name must add exactly one
        // message. The message also names the two slashes.
        prompt.Clear();
        EXPECT_FALSE(CheckFileNameText(QString::fromLatin1(bad))) << bad;
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text,
                  QStringLiteral("The Apostrophe ('), Quote (''), Slash (/) and Bad Slash (\\) can not be used"));
    }
}

class PictureFiles : public ProgramFolderTest {};

TEST_F(PictureFiles, RoundTripInPiecesOfEverySize) {
    // Sizes sit below, at and between multiples of 100000, and each must read back byte for byte.
    for (const int size : {1, 99999, 100000, 150000, 250000}) {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i) {
            // Each size gets its own byte pattern, so a piece read from the wrong place would not
            // match.
            data[i] = static_cast<char>((i * 31 + size) & 0xff);
        }
        const QString path = SaveBlobToFile(data, PictureKind::Employee, QStringLiteral("E01"), size);
        // The file takes the stored key plus ".bmp" as its name in the kind's folder.
        EXPECT_EQ(path, QDir(PictureFolder(PictureKind::Employee)).filePath(QStringLiteral("E01.bmp")));
        const auto back = LoadBlobFromFile(path);
        ASSERT_TRUE(back.has_value()) << size;
        EXPECT_EQ(*back, data) << size;
    }
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PictureFiles, ShorterLengthWritesOnlyThatManyBytesAndZeroMakesAnEmptyFile) {
    const QByteArray data(1000, 'x');
    // Only the given length is written: 10 of 1000 bytes gives 10 bytes, 0 gives an empty file,
    // and 5000 is capped at the 1000 bytes there are.
    EXPECT_EQ(QFile(SaveBlobToFile(data, PictureKind::Status, QStringLiteral("Sick"), 10)).size(), 10);
    EXPECT_EQ(QFile(SaveBlobToFile(data, PictureKind::Status, QStringLiteral("SickAct"), 0)).size(), 0);
    EXPECT_EQ(QFile(SaveBlobToFile(data, PictureKind::Status, QStringLiteral("Long"), 5000)).size(), 1000);
}

TEST_F(PictureFiles, StoredNamesCannotLeaveTheirFolderNorShareAFile) {
    QStringList paths;
    // Traversal names, absolute paths, both slashes, a look-alike with an underscore, an encoded
    // slash, and "X" against "x" must each land directly in the status folder, each in a different
    // file.
    for (const char* name : {"../../etc/passwd", "..", ".", "a\\..\\b", "/abs", "a/b", "a_b", "a%2Fb", "X", "x"}) {
        const QString path = SaveBlobToFile(QByteArray("x"), PictureKind::Status, QString::fromLatin1(name), 1);
        EXPECT_EQ(QFileInfo(path).absolutePath(), PictureFolder(PictureKind::Status)) << name;
        EXPECT_FALSE(paths.contains(path)) << name << " shares a file";
        paths << path;
    }
    // Statuses and employees, and each program, have folders of their own.
    EXPECT_NE(PictureFolder(PictureKind::Status), PictureFolder(PictureKind::Employee));
    // The folders lie under "Pictures" in the fixture's folder and include the application's name.
    EXPECT_TRUE(PictureFolder(PictureKind::Employee).startsWith(folder.path() + QStringLiteral("/Pictures/")));
    EXPECT_TRUE(PictureFolder(PictureKind::Employee).contains(QCoreApplication::applicationName()));
}

// Photos and status pictures are their owner's alone, like the database: the files from their
// first byte (their mode is never changed after they were made), the folders from "Pictures" down,
// also where an earlier run left readable ones.
TEST_F(PictureFiles, AreOwnerOnlyWithTheirFolders) {
    // With the umask at 0, nothing masks the modes, so the modes seen come only from what the code
    // sets.
    const brevola::test::ScopedUmask everything(0);
    for (const bool leftOpen : {false, true}) {
        for (const PictureKind kind : {PictureKind::Employee, PictureKind::Status}) {
            SCOPED_TRACE(std::string(kind == PictureKind::Employee ? "photo" : "status picture") +
                         (leftOpen ? " in open folders" : ""));
            // Removing the whole Pictures tree makes each round start from nothing, or from the
            // open folders made just below.
            QDir(FolderFile(QStringLiteral("Pictures"))).removeRecursively();
            const QString path = PictureFilePath(kind, QStringLiteral("E01"));
            const QString folderPath = PictureFolder(kind);
            if (leftOpen) {
                ASSERT_TRUE(QDir().mkpath(folderPath));
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.close();
                // In the left-open rounds, the old file and every folder from the kind's folder up
                // to Pictures are set to mode 0777 first.
                for (const QString& open : {path, folderPath, QFileInfo(folderPath).path(),
                                            FolderFile(QStringLiteral("Pictures"))}) {
                    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
                }
            }
            std::optional<brevola::test::AttributeWatch> watch;
            if (leftOpen) {
                watch.emplace(folderPath);
                // The watch is made after the open setup, so it sees only what the save does.
                ASSERT_TRUE(watch->Watching());
            }
            EXPECT_EQ(SaveBlobToFile(QByteArray("picture"), kind, QStringLiteral("E01"), 7), path);
            EXPECT_EQ(brevola::test::ModeOf(path), 0600u);
            if (watch) {
                // No attribute change on E01.bmp while saving means its 0600 mode was set when the
                // file was made.
                EXPECT_FALSE(watch->Changed().contains(QStringLiteral("E01.bmp"))) << "mode changed after creation";
            }
            // The loop walks up from the kind's folder, one parent at a time, as long as the path
            // stays under Pictures, and each folder it visits must be 0700.
            for (QString folderOf = folderPath; folderOf.startsWith(FolderFile(QStringLiteral("Pictures")));
                 folderOf = QFileInfo(folderOf).path()) {
                EXPECT_EQ(brevola::test::ModeOf(folderOf), 0700u) << folderOf.toStdString();
            }
        }
    }
}

// A link at one of the picture folders' names (to a folder of the user's) is not followed: the
// user's folder keeps its mode and gets nothing; the picture is not written, and reads as missing.
TEST_F(PictureFiles, ALinkAtAPictureFolderIsNotFollowed) {
    QTemporaryDir users;
    // The user's folder starts at 0755, so any change by the save would show.
    ASSERT_EQ(::chmod(QFile::encodeName(users.path()).constData(), 0755), 0);
    const QString top = FolderFile(QStringLiteral("Pictures"));
    const QString program = QFileInfo(PictureFolder(PictureKind::Employee)).path();
    // In turn, a link to the user's folder replaces Pictures, the program's folder and the
    // employee folder.
    for (const QString& linked : {top, program, PictureFolder(PictureKind::Employee)}) {
        SCOPED_TRACE(linked.toStdString());
        // Clearing the tree removes the previous round's link target path, so each round has only
        // its own link.
        QDir(top).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(linked).path()));
        ASSERT_TRUE(QFile::link(users.path(), linked));
        const QString path =
            SaveBlobToFile(QByteArray("picture"), PictureKind::Employee, QStringLiteral("E01"), 7);
        EXPECT_EQ(brevola::test::ModeOf(users.path()), 0755u);
        EXPECT_TRUE(QDir(users.path()).isEmpty());
        prompt.Clear();
        EXPECT_FALSE(LoadBlobFromFile(path).has_value());
        // Loading gives no data and exactly one message naming the path.
        EXPECT_EQ(prompt.Texts(), QStringList{path + QStringLiteral(" empty or not found.")});
        // The link is removed, not followed, so the user's folder survives into the next round.
        QFile::remove(linked);
    }
}

TEST_F(PictureFiles, MissingOrEmptyFileShowsItsPath) {
    const QString missing = FolderFile(QStringLiteral("none.bmp"));
    EXPECT_FALSE(LoadBlobFromFile(missing).has_value());
    ASSERT_EQ(prompt.messages.size(), 1u);
    // Each failed load adds one message: first for a missing file, then for an empty one, making
    // two.
    EXPECT_EQ(prompt.Last().text, missing + QStringLiteral(" empty or not found."));
    QFile empty(FolderFile(QStringLiteral("empty.bmp")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_FALSE(LoadBlobFromFile(empty.fileName()).has_value());
    EXPECT_EQ(prompt.messages.size(), 2u);
}

// The picture chooser: the kind picks the filter, a cancel gives "" and keeps the file chosen
// last, on which the next dialog opens.
TEST_F(PictureFiles, ThePictureChooserFiltersByKindAndOpensOnTheLastChoice) {
    ScriptedDialogs dialogs;
    dialogs.AnswerFile(FolderFile(QStringLiteral("photo.bmp")));
    EXPECT_EQ(GetPictureFileName(1), FolderFile(QStringLiteral("photo.bmp")));
    EXPECT_EQ(dialogs.Last().kind, DialogKind::OpenFile);
    // Kind 1 offers bitmaps. Kinds 0 and 7 below offer icons.
    EXPECT_EQ(dialogs.Last().filter, QStringLiteral("(*.bmp)"));

    dialogs.AnswerFile(std::nullopt);
    // A cancel returns an empty name.
    EXPECT_EQ(GetPictureFileName(0), QString());
    EXPECT_EQ(dialogs.Last().filter, QStringLiteral("(*.ico)"));
    // This dialog opened on the last file chosen, photo.bmp.
    EXPECT_EQ(dialogs.Last().path, FolderFile(QStringLiteral("photo.bmp")));

    dialogs.AnswerFile(FolderFile(QStringLiteral("icon.ico")));
    EXPECT_EQ(GetPictureFileName(7), FolderFile(QStringLiteral("icon.ico")));
    EXPECT_EQ(dialogs.Last().filter, QStringLiteral("(*.ico)"));
    // The third dialog still opened on photo.bmp, because the cancel in between did not replace
    // it.
    EXPECT_EQ(dialogs.Last().path, FolderFile(QStringLiteral("photo.bmp")));

    dialogs.AnswerFile(std::nullopt);
    GetPictureFileName(1);
    // After icon.ico was chosen, the next dialog opens on it, even though that dialog is
    // cancelled.
    EXPECT_EQ(dialogs.Last().path, FolderFile(QStringLiteral("icon.ico")));
    EXPECT_EQ(dialogs.calls.size(), 4u);
}

class DateSettingTest : public ProgramFolderTest {};

TEST_F(DateSettingTest, OnlyMonthFirstShortDatesPass) {
    // The United States locale's short date puts the month first, so it passes with no message.
    EXPECT_TRUE(CheckDateSetting(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_TRUE(prompt.messages.empty());
    // German, British and Swedish short dates do not put the month first, so each is refused with
    // one exclamation message.
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedKingdom),
                                  QLocale(QLocale::Swedish, QLocale::Sweden)}) {
        prompt.Clear();
        EXPECT_FALSE(CheckDateSetting(locale)) << locale.name().toStdString();
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.Last().text, QStringLiteral("The short date style at regional settings is not valid\r\n\r\n"
                                                     "Please, set your regional setting to ''MM/DD/YY''...!!"));
        EXPECT_EQ(prompt.Last().title, QStringLiteral("Zelko Time Attendace"));
        EXPECT_EQ(prompt.Last().icon, PromptIcon::Exclamation);
    }
}

} // namespace
