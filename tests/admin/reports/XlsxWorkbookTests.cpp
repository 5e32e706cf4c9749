// The attendance sheet written to a real .xlsx file and read back from its XML.
#include "AttendanceDays.h"
#include "ExcelSheetXlsx.h"
#include "FileSizeLimit.h"
#include "Helpers.h"
#include "OwnFiles.h"
#include "Save2Excel.h"
#include "ZipReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unzip.h>
#include <zip.h>

namespace brevola::test {
namespace {

AttendanceRow Day(const QString& code, const QDate& date, const char* come, const char* home) {
    AttendanceRow row = SheetDay(code, date, QString::fromLatin1(come), QString::fromLatin1(home));
    row.EmployeeFirstName = QStringLiteral("Ann & Co");
    row.EmployeeMiddleName.clear();
    return row;
}

const QString FileTooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QString CannotWrite(const QString& path, const QString& cause) {
    return QStringLiteral("The file %1 cannot be written: %2.").arg(QDir::toNativeSeparators(path), cause);
}

// A new file at path with the library's temporary folder beside it, made and removed as an export
// makes and removes its part (OwnFiles): the folder goes with the sheet, the file too unless the
// sheet was closed whole.
struct MadeFile {
    MadeFile(const QString& path, const QString& shown) : folder(path + QStringLiteral(".tmp")) {
        if (!CreateNewFile(path, file)) {
            throw WorkbookFileFailed(shown, errno);
        }
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            const int error = errno;
            RemoveHeldFile(file);
            throw WorkbookFileFailed(shown, error);
        }
    }
    ~MadeFile() {
        RemoveOwnFolder(folder);
        if (!closed) {
            RemoveHeldFile(file);
        }
    }
    HeldFile file;
    QString folder;
    bool closed = false;
};

class SheetFile : private MadeFile, public XlsxSheet {
public:
    explicit SheetFile(const QString& path, const QString& shown = {})
        : MadeFile(path, shown.isEmpty() ? path : shown),
          XlsxSheet(file.Descriptor(), folder, shown.isEmpty() ? path : shown) {}
    void Close() override {
        XlsxSheet::Close();
        closed = true;
    }
};

// Three employees' hundred days: rows, merged ranges and formulas.
void HundredDays(ExcelSheet& sheet) {
    AttendanceSheetWriter writer(sheet);
    for (const char* code : {"E1", "E2", "E3"}) {
        for (int day = 0; day < 100; ++day) {
            writer.Add(Day(QString::fromLatin1(code), QDate(2004, 1, 1).addDays(day), "09:45", "17:00"));
        }
    }
    writer.Finish();
}

class XlsxWorkbook : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    static QString Member(const QString& path, const char* member) {
        const auto bytes = ZipMember(path, QString::fromLatin1(member));
        return bytes ? QString::fromUtf8(*bytes)
                     : QStringLiteral("<missing %1>").arg(QString::fromLatin1(member));
    }
    QStringList FilesLeft() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    }
    // The sheet of HundredDays as it is whole: the rows' XML starts after `head` bytes and ends
    // where its tail starts.
    struct SheetParts {
        qsizetype head = 0;
        qsizetype tail = 0;
        qsizetype size = 0;
    };
    SheetParts WholeSheet() const {
        const QString whole = Path("whole.xlsx");
        {
            SheetFile sheet(whole);
            HundredDays(sheet);
            sheet.Close();
        }
        const QByteArray xml =
            ZipMember(whole, QStringLiteral("xl/worksheets/sheet1.xml")).value_or(QByteArray());
        QFile::remove(whole);
        return {xml.indexOf("<sheetData>") + 11, xml.indexOf("</sheetData>"), xml.size()};
    }
    QStringList HeldOpen() const { return DeletedFilesHeldOpen(dir.path()); }
    // HundredDays written to a file at path; what the writer handed over.
    static SheetContent HundredDaysFile(const QString& path) {
        SheetFile sheet(path);
        HundredDays(sheet);
        sheet.Close();
        return sheet.Written();
    }
};

TEST_F(XlsxWorkbook, NumbersDatesFormulasAndMergesReachTheFile) {
    const QString path = Path("sheet.xlsx");
    {
        SheetFile sheet(path);
        AttendanceSheetWriter writer(sheet);
        writer.Add(Day(QStringLiteral("E1"), QDate(2004, 3, 1), "09:45", "17:00"));
        writer.Add(Day(QStringLiteral("E1"), QDate(2004, 3, 2), "08:30", ""));
        writer.Add(Day(QStringLiteral("E2"), QDate(2004, 3, 1), "08:50", "16:30"));
        writer.Finish();
        sheet.Close();
    }
    const QString xml = Member(path, "xl/worksheets/sheet1.xml");

    // Hour and minute cells are numbers, not texts.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<c r="D10" s="\d+"><v>9</v></c>)"))))
        << xml.left(3000).toStdString();
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<c r="M10" s="\d+"><v>45</v></c>)"))));
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<c r="G11" s="\d+"/>)")))); // no departure
    // The date is a serial day number.
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral(R"(<c r="B10" s="\d+"><v>%1</v></c>)").arg(DateToSerial(QDate(2004, 3, 1))))));
    // Formulas with their results: late 01:45 and 00:30 give 2 hours 15 minutes.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(
        R"(<c r="L12" s="\d+"><f>TRUNC\(SUM\(M10:M11\)/ 60\) \+ SUM\(L10:L11\)</f><v>2</v></c>)"))));
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral(R"(<c r="M12" s="\d+"><f>MOD\(SUM\(M10:M11\), 60\)</f><v>15</v></c>)"))));
    // The second employee's totals, under its one day in row 20.
    EXPECT_TRUE(xml.contains(QRegularExpression(
        QStringLiteral(R"(<c r="O21" s="\d+"><f>MOD\(SUM\(O20:O20\), 60\)</f><v>30</v></c>)"))));
    // Texts, escaped.
    EXPECT_TRUE(xml.contains(QStringLiteral("EMPLOYEE ATTENDANCE REPORT")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Lee,  Ann &amp; Co")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<t xml:space=\"preserve\"> Mon</t>")));
    // Merged ranges, also those over two rows and those of the later block.
    for (const char* range : {"A2:T2", "A5:B5", "C5:H5", "A8:A9", "B8:B9", "C8:C9", "D8:E8", "R8:S8", "T8:T9",
                              "A12:K12", "A18:A19", "T18:T19", "A21:K21"}) {
        EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCell ref=\"%1\"/>").arg(QString::fromLatin1(range))))
            << range;
    }
    EXPECT_TRUE(xml.contains(QStringLiteral("<mergeCells count=\"%1\">").arg(2 * (6 + 12 + 1) + 1)));
    // Column widths.
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<col min="1" max="1" width="4\.)"))));
    EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral(R"(<col min="20" max="20" width="14\.)"))));

    const QString styles = Member(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"DD-MM-YYYY\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"00\"")));
}

// The cells' texts of a sheet's XML in their order, as a spreadsheet program reads them: the XML
// parsed (it must be well-formed, of characters XML allows) and each _xHHHH_ read as its character.
QStringList CellTexts(const QByteArray& sheetXml) {
    QStringList texts;
    QXmlStreamReader xml(sheetXml);
    const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"t") {
            continue;
        }
        const QString stored = xml.readElementText();
        QString text;
        qsizetype at = 0;
        for (auto found = escape.globalMatch(stored); found.hasNext();) {
            const auto match = found.next();
            text += stored.mid(at, match.capturedStart() - at);
            text += QChar(static_cast<char16_t>(match.captured(1).toUShort(nullptr, 16)));
            at = match.capturedEnd();
        }
        texts << text + stored.mid(at);
    }
    if (xml.hasError()) {
        texts << QStringLiteral("<not read: %1>").arg(xml.errorString());
    }
    return texts;
}

// A text goes into its cell whole and as stored, whatever characters it holds: those XML cannot
// hold come back from their escapes, and a text that looks like an escape stays as it is.
TEST_F(XlsxWorkbook, ACellKeepsItsWholeTextAsStored) {
    const QChar high(char16_t(0xD83D));
    const QChar low(char16_t(0xDE00));
    const QString cases[] = {
        QStringLiteral("Smith") + QChar(u'\0') + QStringLiteral("Jones"),
        QStringLiteral("a\u0001b\u0008c\u000Bd\u000Ce\u000Ef\u001Fg"),
        QStringLiteral("\u0002 leading and trailing \u001E"),
        QStringLiteral("Line 1\r\nLine 2\rLine 3\nTab\there"),
        QStringLiteral("no") + QChar(char16_t(0xFFFE)) + QStringLiteral("n") + QChar(char16_t(0xFFFF)) +
            QStringLiteral("characters"),
        QStringLiteral("lone ") + high + QStringLiteral(" and ") + low + QStringLiteral(", pair ") + high +
            low + QStringLiteral(", reversed ") + low + high,
        QStringLiteral("_x0041_ _X0041_ _x005F_ _x00 _xABCDE_x12"),
        QStringLiteral("_x0001") + QChar(u'\0') + QStringLiteral("_x\u0001"),
        QStringLiteral("Ann & <Co> \"quoted\" ünïcödé"),
    };
    const QString path = Path("texts.xlsx");
    {
        SheetFile sheet(path);
        int row = 0;
        for (const QString& text : cases) {
            sheet.WriteText(++row, 1, text, {});
        }
        ++row;
        sheet.Merge(row, 1, row, 3, cases[0], {});
        sheet.Close();
    }
    QStringList expected(std::begin(cases), std::end(cases));
    expected << cases[0];
    const auto xml = ZipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_TRUE(xml);
    const QStringList texts = CellTexts(*xml);
    ASSERT_EQ(texts.size(), expected.size()) << texts.join(u'|').toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(texts[i], expected[i]) << "case " << i;
    }
}

TEST_F(XlsxWorkbook, RowsMustComeInOrder) {
    SheetFile sheet(Path("order.xlsx"));
    sheet.WriteText(5, 1, QStringLiteral("five"), {});
    try {
        sheet.WriteText(4, 1, QStringLiteral("four"), {});
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ExcelSheetErrors::RowsOutOfOrder);
    }
}

TEST_F(XlsxWorkbook, ARowBeyondTheSheetIsAClearError) {
    SheetFile sheet(Path("full.xlsx"));
    try {
        sheet.WriteNumber(SheetLastRow + 1, 1, 1, {});
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ExcelSheetErrors::SheetFull);
        EXPECT_TRUE(error.Description().contains(QString::number(SheetLastRow)));
    }
}

// Rows that the library could not keep in its temporary file (here a process limit on file
// sizes, as a full disk would) fail the workbook instead of leaving the sheet without them, and
// the temporary file is let go.
TEST_F(XlsxWorkbook, RowsLostInTheTemporaryFileFailTheWorkbook) {
    const QString path = Path("limited.xlsx");
    QString description;
    {
        const FileSizeLimit limit(256 * 1024);
        ASSERT_TRUE(limit.Applied());
        try {
            SheetFile sheet(path);
            // About 2 MB of sheet data, which packs into far less than the limit.
            for (int row = 1; row <= 4000; ++row) {
                for (int column = 1; column <= 20; ++column) {
                    sheet.WriteNumber(row, column, column, {});
                }
            }
            sheet.Close();
        } catch (const ReportError& error) {
            description = error.Description();
        }
        EXPECT_EQ(HeldOpen(), QStringList());
    }
    EXPECT_EQ(description.toStdString(), CannotWrite(path, FileTooLarge).toStdString());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(FilesLeft(), QStringList());
}

// A file that cannot be written is named in the failure with its cause: a folder that is missing,
// a name that is taken (by a folder, or by a link to a file of the user's, which is never written
// through), a disk with no room left, and writes lost while the library puts the file together
// from its temporary files without looking whether each succeeded (a limit on file sizes at several
// points of the assembled sheet). The workbook fails, no file is left under the name and no
// temporary file is left open.
TEST_F(XlsxWorkbook, AFileThatCannotBeWrittenIsNamedWithItsCause) {
    const SheetParts whole = WholeSheet();
    ASSERT_GT(whole.head, 11);
    ASSERT_GT(whole.tail, whole.head + 100000);

    const QString folderInTheWay = Path("folder.xlsx");
    ASSERT_TRUE(QDir().mkpath(folderInTheWay));
    struct Case {
        const char* name;
        QString path;
        rlim_t limit;
        QString cause;
    };
    const QString kept = Path("kept.txt");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    const QString link = Path("link.xlsx");
    ASSERT_TRUE(QFile::link(kept, link));
    const QString path = Path("sheet.xlsx");
    const auto at = [](qsizetype bytes) { return static_cast<rlim_t>(bytes); };
    const QString taken = QString::fromLocal8Bit(std::strerror(EEXIST));
    const Case cases[] = {
        {"a missing folder", Path("missing/sheet.xlsx"), RLIM_INFINITY,
         QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"a folder in the file's place", folderInTheWay, RLIM_INFINITY, taken},
        {"a link in the file's place", link, RLIM_INFINITY, taken},
        {"no room left", path, 0, FileTooLarge},
        // The row file itself stays under each limit.
        {"the last rows", path, at(whole.tail - (whole.head - 11) / 2), FileTooLarge},
        {"the merged ranges", path, at(whole.tail + (whole.size - whole.tail) / 3), FileTooLarge},
        {"the sheet's last bytes", path, at(whole.size - 4), FileTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString description;
        try {
            SheetFile sheet(c.path, QStringLiteral("Employee Attendance.xlsx"));
            HundredDays(sheet);
            const FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.Applied());
            sheet.Close();
        } catch (const ReportError& error) {
            EXPECT_EQ(error.Number(), ExcelSheetErrors::FileFailed);
            description = error.Description();
        }
        EXPECT_EQ(description.toStdString(),
                  CannotWrite(QStringLiteral("Employee Attendance.xlsx"), c.cause).toStdString());
        EXPECT_EQ(FilesLeft(), (QStringList{QStringLiteral("kept.txt"), QStringLiteral("link.xlsx")}));
        EXPECT_EQ(HeldOpen(), QStringList());
    }
    EXPECT_EQ(QFile::symLinkTarget(link), kept);
    EXPECT_EQ(Bytes(kept), QByteArray("the user's"));
}

// A failed close lets go of the library's temporary files, and only of those: a deleted file that
// another part of the program holds in the same folder, under a name like the library's own,
// stays open. No temporary folder is left, nor the file.
TEST_F(XlsxWorkbook, AFailedCloseLetsGoOfItsOwnTemporaryFilesOnly) {
    const QString path = Path("sheet.xlsx");
    QByteArray other = QFile::encodeName(Path("tmp.XXXXXX"));
    int held = -1;
    try {
        SheetFile sheet(path);
        HundredDays(sheet);
        held = ::mkstemp(other.data());
        ASSERT_GE(held, 0);
        ::unlink(other.constData());
        const FileSizeLimit noRoom(0);
        sheet.Close();
        ADD_FAILURE() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Number(), ExcelSheetErrors::FileFailed);
    }
    EXPECT_EQ(HeldOpen(), QStringList{QFile::decodeName(other) + QStringLiteral(" (deleted)")});
    EXPECT_NE(::fcntl(held, F_GETFD), -1);
    ::close(held);
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
}

// The read-back refuses a workbook one of whose parts does not match its checksum (made here by
// changing the checksum the file keeps for it); the file as written passes.
TEST_F(XlsxWorkbook, TheReadBackRefusesAPartWhoseChecksumDoesNotMatch) {
    const QString path = Path("sheet.xlsx");
    const SheetContent written = HundredDaysFile(path);
    EXPECT_EQ(WorkbookDamage(path, written).toStdString(), "");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // Changes the checksum of `member` where the central directory and the member's own header
    // keep it (the header's only when the member has no trailing descriptor).
    const auto withWrongChecksum = [&](const QByteArray& member) {
        QByteArray bytes = whole;
        qsizetype end = bytes.size() - 22;
        while (end >= 0 && ZipNumber(bytes, end, 4) != 0x06054b50) {
            --end;
        }
        const int entries = static_cast<int>(ZipNumber(bytes, end + 10, 2));
        qsizetype at = ZipNumber(bytes, end + 16, 4);
        bool changed = false;
        for (int i = 0; i < entries; ++i) {
            const int nameLength = static_cast<int>(ZipNumber(bytes, at + 28, 2));
            const qsizetype next =
                at + 46 + nameLength + ZipNumber(bytes, at + 30, 2) + ZipNumber(bytes, at + 32, 2);
            if (bytes.mid(at + 46, nameLength) == member) {
                bytes[at + 16] = static_cast<char>(bytes[at + 16] ^ 1);
                const qsizetype local = ZipNumber(bytes, at + 42, 4);
                if ((ZipNumber(bytes, local + 6, 2) & 8) == 0) {
                    bytes[local + 14] = static_cast<char>(bytes[local + 14] ^ 1);
                }
                changed = true;
            }
            at = next;
        }
        return changed ? bytes : QByteArray();
    };
    struct Case {
        const char* member;
        const char* damage;
    };
    const Case cases[] = {
        {"xl/worksheets/sheet1.xml", "the sheet cannot be read back whole"},
        {"xl/styles.xml", "its part xl/styles.xml is damaged"},
        {"[Content_Types].xml", "its part [Content_Types].xml is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const QByteArray bytes = withWrongChecksum(c.member);
        ASSERT_FALSE(bytes.isEmpty());
        QFile changed(path);
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        changed.write(bytes);
        changed.close();
        EXPECT_EQ(WorkbookDamage(path, written).toStdString(), c.damage);
    }
}

// The workbook `from` written anew to `to` (minizip), its sheet's XML changed by `change`.
bool RewriteSheet(const QString& from, const QString& to,
                  const std::function<QByteArray(QByteArray)>& change) {
    const unzFile in = unzOpen64(QFile::encodeName(from).constData());
    const zipFile out = zipOpen64(QFile::encodeName(to).constData(), APPEND_STATUS_CREATE);
    bool whole = in && out;
    for (int at = whole ? unzGoToFirstFile(in) : UNZ_END_OF_LIST_OF_FILE; at == UNZ_OK && whole;
         at = unzGoToNextFile(in)) {
        char name[512] = {};
        unz_file_info64 info{};
        whole = unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
                unzOpenCurrentFile(in) == UNZ_OK;
        QByteArray bytes(static_cast<qsizetype>(info.uncompressed_size), '\0');
        whole = whole &&
                unzReadCurrentFile(in, bytes.data(), static_cast<unsigned>(bytes.size())) == bytes.size() &&
                unzCloseCurrentFile(in) == UNZ_OK;
        if (qstrcmp(name, "xl/worksheets/sheet1.xml") == 0) {
            bytes = change(bytes);
        }
        zip_fileinfo stamp{};
        whole = whole &&
                zipOpenNewFileInZip64(out, name, &stamp, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
                zipWriteInFileInZip(out, bytes.constData(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
                zipCloseFileInZip(out) == ZIP_OK;
    }
    if (in) {
        unzClose(in);
    }
    return out && zipClose(out, nullptr) == ZIP_OK && whole;
}

// Takes out of `xml` what runs from `from` up to the first of `ends` that follows it (included
// when withEnd). Nothing when `from` is not there.
QByteArray Without(const QByteArray& xml, const QByteArray& from, std::initializer_list<QByteArray> ends,
                   bool withEnd = false) {
    const qsizetype start = xml.indexOf(from);
    qsizetype end = -1;
    QByteArray found;
    for (const QByteArray& candidate : ends) {
        const qsizetype at = xml.indexOf(candidate, start + from.size());
        if (at >= 0 && (end < 0 || at < end)) {
            end = at;
            found = candidate;
        }
    }
    if (start < 0 || end < 0) {
        return {};
    }
    QByteArray changed = xml;
    return changed.remove(start, end - start + (withEnd ? found.size() : 0));
}

// The read-back counts what the writer handed over: a workbook the program wrote, with one row,
// one cell or one merged range taken out of its sheet (and nothing else changed that the read-back
// would see), is refused; written anew unchanged, it passes.
TEST_F(XlsxWorkbook, TheReadBackRefusesASheetWithARowACellOrAMergedRangeTakenOut) {
    const QString path = Path("sheet.xlsx");
    const SheetContent written = HundredDaysFile(path);
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> change;
        const char* damage;
    };
    const Case cases[] = {
        {"nothing", [](const QByteArray& xml) { return xml; }, ""},
        // Row 11's cells stay, in row 10: only the count of rows tells.
        {"a row", [](const QByteArray& xml) { return Without(xml, "</row><row r=\"11\"", {">"}, true); },
         "the sheet does not hold all its rows"},
        {"a cell",
         [](const QByteArray& xml) {
             return Without(xml, "<c r=\"M10\"", {"<c ", "</row>"});
         },
         "the sheet does not hold all its rows"},
        {"a merged range",
         [](const QByteArray& xml) {
             return Without(xml, "<mergeCell ref=\"A2:T2\"/>", {"<mergeCell ", "</mergeCells>"});
         },
         "the sheet does not hold all its merged cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString changed = Path("changed.xlsx");
        QFile::remove(changed);
        bool altered = true;
        ASSERT_TRUE(RewriteSheet(path, changed, [&](const QByteArray& xml) {
            const QByteArray result = c.change(xml);
            altered = !result.isEmpty() && (result.size() < xml.size() || *c.damage == '\0');
            return result;
        }));
        ASSERT_TRUE(altered);
        EXPECT_EQ(WorkbookDamage(changed, written).toStdString(), c.damage);
    }
}

TEST_F(XlsxWorkbook, ASheetLeftUnfinishedLeavesNoFileAndNothingOpen) {
    const QString path = Path("unfinished.xlsx");
    {
        SheetFile sheet(path);
        sheet.WriteText(1, 1, QStringLiteral("x"), {});
        sheet.WriteText(2, 1, QStringLiteral("y"), {});
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(HeldOpen(), QStringList());
}

// --- The workbook file in its folder ---------------------------------------------------------

void OneDay(ExcelSheet& sheet) {
    AttendanceSheetWriter writer(sheet);
    writer.Add(Day(QStringLiteral("E1"), QDate(2004, 3, 1), "08:00", "17:00"));
    writer.Finish();
}

TEST_F(XlsxWorkbook, EveryWorkbookGetsANewNameInAFolderMadeWhenMissing) {
    const QString folder = Path("Documents/sub");
    const QDateTime now(QDate(2004, 3, 15), QTime(8, 0, 5));
    const QString first = WriteAttendanceWorkbook(folder, now, OneDay);
    const QString second = WriteAttendanceWorkbook(folder, now, OneDay);
    EXPECT_EQ(first, QDir(folder).filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.05.xlsx")));
    EXPECT_EQ(second,
              QDir(folder).filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.05 (2).xlsx")));
    for (const QString& path : {first, second}) {
        EXPECT_TRUE(
            Member(path, "xl/worksheets/sheet1.xml").contains(QStringLiteral("EMPLOYEE ATTENDANCE REPORT")));
    }
    // Nothing else is left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(XlsxWorkbook, AFailedWorkbookLeavesNoFileBehind) {
    const QString folder = Path("Documents");
    EXPECT_THROW(WriteAttendanceWorkbook(folder, QDateTime(QDate(2004, 3, 15), QTime(8, 0)),
                                         [](ExcelSheet& sheet) {
                                             sheet.WriteText(1, 1, QStringLiteral("begun"), {});
                                             sheet.WriteText(2, 1, QStringLiteral("on"), {});
                                             throw ReportError(1, QStringLiteral("stopped"));
                                         }),
                 ReportError);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(DeletedFilesHeldOpen(folder), QStringList());
}

// A workbook whose file fills up as it is put together (a limit on file sizes that the rows stay
// under): the failure names the workbook with its cause, and the folder holds what it held.
TEST_F(XlsxWorkbook, AWorkbookThatFillsUpLeavesTheFolderAsItWas) {
    const QString folder = Path("Documents");
    const QDateTime now(QDate(2004, 3, 15), QTime(8, 0));
    const QString earlier = WriteAttendanceWorkbook(folder, now, OneDay);
    const QByteArray earlierBytes = Bytes(earlier);
    const SheetParts whole = WholeSheet();
    try {
        WriteAttendanceWorkbook(folder, now, [&](ExcelSheet& sheet) {
            HundredDays(sheet);
            const FileSizeLimit limit(static_cast<rlim_t>(whole.tail + 20));
            sheet.Close();
        });
        FAIL() << "no error";
    } catch (const ReportError& error) {
        EXPECT_EQ(error.Description().toStdString(),
                  CannotWrite(QDir(folder).filePath(
                                  QStringLiteral("Employee Attendance 2004-03-15 08.00.00 (2).xlsx")),
                              FileTooLarge)
                      .toStdString());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(earlier).fileName()});
    EXPECT_EQ(Bytes(earlier), earlierBytes);
    EXPECT_EQ(DeletedFilesHeldOpen(folder), QStringList());
}

// Where the workbook cannot go, the failure names it, with the cause.
TEST_F(XlsxWorkbook, AWorkbookThatCannotBeMadeIsNamedWithItsCause) {
    const QDateTime now(QDate(2004, 3, 15), QTime(8, 0));
    const QString name = QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx");
    struct Case {
        const char* name;
        QString folder;
        std::function<void()> prepare;
        QString text;
    };
    const QString blocked = Path("Blocked");
    const QString full = Path("Full");
    const Case cases[] = {
        {"a file in place of the folder", blocked + QStringLiteral("/sub"),
         [&] { ASSERT_TRUE(QFile(blocked).open(QIODevice::WriteOnly)); },
         CannotWrite(QDir(blocked + QStringLiteral("/sub")).filePath(name),
                     QString::fromLocal8Bit(std::strerror(ENOTDIR)))},
        {"every name taken", full,
         [&] {
             ASSERT_TRUE(QDir().mkpath(full));
             for (int n = 1; n <= 999; ++n) {
                 const QString taken =
                     n == 1 ? QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx")
                            : QStringLiteral("Employee Attendance 2004-03-15 08.00.00 (%1).xlsx").arg(n);
                 ASSERT_TRUE(QFile(QDir(full).filePath(taken)).open(QIODevice::WriteOnly));
             }
         },
         CannotWrite(QDir(full).filePath(name),
                     QStringLiteral("that name and its numbered forms up to (999) are all taken"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        try {
            WriteAttendanceWorkbook(c.folder, now, OneDay);
            FAIL() << "no error";
        } catch (const ReportError& error) {
            EXPECT_EQ(error.Number(), ExcelSheetErrors::FileFailed);
            EXPECT_EQ(error.Description().toStdString(), c.text.toStdString());
        }
    }
    EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden).size(), 999);
}

// A link planted under the name of an export's hidden part is none of the export's: the export
// writes nothing through it and leaves it as it is, makes its part under the next name, and the
// workbook takes the first free name, a file of its own.
TEST_F(XlsxWorkbook, AnExportNeverWritesThroughALinkAtItsHiddenPartsName) {
    const QDateTime now(QDate(2004, 3, 15), QTime(8, 0));
    const QString name = QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx");
    const QString budget = Path("budget.xlsx");
    {
        QFile file(budget);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's budget");
    }
    const QString nowhere = Path("nowhere.xlsx");
    struct Case {
        const char* name;
        QString target;
    };
    const Case cases[] = {{"to a file of the user's", budget}, {"to a file that is not there", nowhere}};
    int folderNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDir folder(Path("Documents") + QString::number(++folderNumber));
        ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
        const QString link = folder.filePath(u'.' + name + QStringLiteral(".part"));
        ASSERT_TRUE(QFile::link(c.target, link));

        const QString written = WriteAttendanceWorkbook(folder.path(), now, OneDay);
        EXPECT_EQ(written, folder.filePath(name));
        EXPECT_FALSE(QFileInfo(written).isSymLink());
        EXPECT_TRUE(Member(written, "xl/worksheets/sheet1.xml")
                        .contains(QStringLiteral("EMPLOYEE ATTENDANCE REPORT")));
        EXPECT_EQ(QFile::symLinkTarget(link), c.target);
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                   QDir::Name),
                  (QStringList{QFileInfo(link).fileName(), name}));
    }
    EXPECT_EQ(Bytes(budget), QByteArray("the user's budget"));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// Another program swaps the export's hidden part while the sheet is written: the part moved aside
// and a link to a file of the user's put at its name (with the temporary folder swapped so for a
// link to a folder of the user's), or another file put at its name and the export failing. The
// workbook is the very file written and read back, never the link; what another program put at
// the part's names stays as it is, and so do the user's files.
TEST_F(XlsxWorkbook, AnExportNamesTheFileItWroteWhateverIsPutAtItsPartsName) {
    const QDateTime now(QDate(2004, 3, 15), QTime(8, 0));
    const QString name = QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx");
    const QString budget = Path("budget.xlsx");
    const QString users = Path("users");
    ASSERT_TRUE(QDir().mkpath(users));
    for (const QString& file : {budget, users + QStringLiteral("/notes.txt")}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("the user's");
    }
    const auto move = [](const QString& from, const QString& to) {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    struct Case {
        const char* name;
        std::function<void(const QString& part)> swap;
        bool fails;
        QByteArray left; // what is at the part's name afterwards
    };
    const Case cases[] = {
        {"links to the user's file and folder",
         [&](const QString& part) {
             ASSERT_TRUE(move(part, part + QStringLiteral(".aside")));
             ASSERT_TRUE(QFile::link(budget, part));
             ASSERT_TRUE(move(part + QStringLiteral(".tmp"), part + QStringLiteral(".tmp.aside")));
             ASSERT_TRUE(QFile::link(users, part + QStringLiteral(".tmp")));
         },
         false, "the user's"},
        {"another file, and the export fails",
         [&](const QString& part) {
             QFile other(part + QStringLiteral(".other"));
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("another program's");
             other.close();
             ASSERT_TRUE(move(part + QStringLiteral(".other"), part));
         },
         true, "another program's"},
    };
    int folderNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDir folder(Path("Swapped") + QString::number(++folderNumber));
        const QString part = folder.filePath(u'.' + name + QStringLiteral(".part"));
        QString written;
        try {
            written = WriteAttendanceWorkbook(folder.path(), now, [&](ExcelSheet& sheet) {
                OneDay(sheet);
                c.swap(part);
                if (c.fails) {
                    throw ReportError(1, QStringLiteral("stopped"));
                }
            });
            EXPECT_FALSE(c.fails);
        } catch (const ReportError& error) {
            EXPECT_TRUE(c.fails) << error.Description().toStdString();
        }
        if (!c.fails) {
            EXPECT_EQ(written, folder.filePath(name));
            EXPECT_FALSE(QFileInfo(written).isSymLink());
            EXPECT_TRUE(Member(written, "xl/worksheets/sheet1.xml")
                            .contains(QStringLiteral("EMPLOYEE ATTENDANCE REPORT")));
            EXPECT_EQ(QFile::symLinkTarget(part + QStringLiteral(".tmp")), users);
        } else {
            EXPECT_FALSE(QFileInfo::exists(folder.filePath(name)));
        }
        EXPECT_EQ(Bytes(part), c.left);
    }
    EXPECT_EQ(Bytes(budget), QByteArray("the user's"));
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("notes.txt")});
    EXPECT_EQ(Bytes(users + QStringLiteral("/notes.txt")), QByteArray("the user's"));
}

// --- Exports that did not finish -------------------------------------------------------------

const char* const ExportChild = "BREVOLA_EXPORT_CHILD";
const QDateTime KillTime(QDate(2004, 3, 15), QTime(8, 0));

// Run as a child process by AKilledExportLeavesNoWorkbookAndTheNextOneCleansUp: an export into the
// folder the environment names, stopped where "rows" or "close" says, until it is killed.
TEST(XlsxWorkbookChild, ExportsUntilKilled) {
    const QString folder = qEnvironmentVariable(ExportChild);
    if (folder.isEmpty()) {
        GTEST_SKIP() << "runs as the child process of AKilledExportLeavesNoWorkbookAndTheNextOneCleansUp";
    }
    const bool atClose = qEnvironmentVariable("BREVOLA_EXPORT_KILLED_AT") == QStringLiteral("close");
    WriteAttendanceWorkbook(folder, KillTime, [&](ExcelSheet& sheet) {
        // Enough rows for the library to take a while putting the file together.
        const int rows = atClose ? 40000 : 100;
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= 20; ++column) {
                sheet.WriteNumber(row, column, row * column, {});
            }
        }
        std::printf(atClose ? "closing\n" : "writing\n");
        std::fflush(stdout);
        while (!atClose) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    });
    FAIL() << "the export finished before it was killed";
}

// An export killed while it writes its rows or while the library puts the file together leaves
// no file under a workbook's name; the next export in the folder removes what it left and takes
// the first name.
TEST_F(XlsxWorkbook, AKilledExportLeavesNoWorkbookAndTheNextOneCleansUp) {
    const QString folder = Path("Documents");
    const QString part =
        QDir(folder).filePath(QStringLiteral(".Employee Attendance 2004-03-15 08.00.00.xlsx.part"));
    const QString first =
        QDir(folder).filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx"));
    for (const char* point : {"rows", "close"}) {
        SCOPED_TRACE(point);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ExportChild), folder);
        environment.insert(QStringLiteral("BREVOLA_EXPORT_KILLED_AT"), QString::fromLatin1(point));
        child.setProcessEnvironment(environment);
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QStringLiteral("--gtest_filter=XlsxWorkbookChild.ExportsUntilKilled")});
        ASSERT_TRUE(child.waitForStarted());
        const QByteArray awaited = std::strcmp(point, "close") == 0 ? "closing\n" : "writing\n";
        QByteArray said;
        while (!said.contains(awaited) && child.waitForReadyRead(-1)) {
            said += child.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains(awaited)) << said.toStdString();
        if (std::strcmp(point, "close") == 0) {
            // Killed once the library has begun to write the file.
            while (QFileInfo(part).size() == 0 && !child.waitForFinished(0)) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ASSERT_GT(QFileInfo(part).size(), 0);
        }
        child.kill();
        ASSERT_TRUE(child.waitForFinished(-1));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("Employee Attendance*")}, QDir::Files),
                  QStringList());
        EXPECT_TRUE(QFileInfo::exists(part));

        const QString written = WriteAttendanceWorkbook(folder, KillTime, OneDay);
        EXPECT_EQ(written, first);
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QFileInfo(first).fileName()});
        EXPECT_TRUE(Member(written, "xl/worksheets/sheet1.xml")
                        .contains(QStringLiteral("EMPLOYEE ATTENDANCE REPORT")));
        QFile::remove(written);
    }
}

// What an export removes before it writes: the parts (and the temporary folders beside them) whose
// export no longer runs. A part still locked by a running export stays as it is, and the new export
// writes beside it; what is no export's part stays: another program's hidden part, a link.
TEST_F(XlsxWorkbook, AnExportRemovesOnlyThePartsNoRunningExportHolds) {
    const QDir folder(Path("Documents"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const auto make = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString left = QStringLiteral(".Employee Attendance 2004-03-14 17.00.00.xlsx.part");
    const QString running = QStringLiteral(".Employee Attendance 2004-03-15 08.00.00.xlsx.part");
    make(left, "PK left");
    ASSERT_TRUE(folder.mkpath(left + QStringLiteral(".tmp")));
    make(left + QStringLiteral(".tmp/tmp.abcdef"), "rows");
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".Employee Attendance 2004-03-14 17.30.00.xlsx.part.tmp")));
    make(running, "PK running");
    ASSERT_TRUE(folder.mkpath(running + QStringLiteral(".tmp")));
    make(QStringLiteral(".notes.part"), "mine");
    make(QStringLiteral(".Budget 2025.xlsx.part"), "PK budget");
    make(QStringLiteral("kept.txt"), "kept");
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("kept.txt")),
                            folder.filePath(QStringLiteral(".link.xlsx.part"))));
    // The running export holds its part locked.
    const int lock = ::open(QFile::encodeName(folder.filePath(running)).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    const QString written = WriteAttendanceWorkbook(folder.path(), KillTime, OneDay);
    ::close(lock);
    EXPECT_EQ(written, folder.filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx")));
    EXPECT_EQ(
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{QStringLiteral(".Budget 2025.xlsx.part"),
                     QStringLiteral(".Employee Attendance 2004-03-15 08.00.00.xlsx.part"),
                     QStringLiteral(".Employee Attendance 2004-03-15 08.00.00.xlsx.part.tmp"),
                     QStringLiteral(".link.xlsx.part"), QStringLiteral(".notes.part"),
                     QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx"),
                     QStringLiteral("kept.txt")}));
    EXPECT_EQ(Bytes(folder.filePath(running)), QByteArray("PK running"));
    EXPECT_EQ(Bytes(folder.filePath(QStringLiteral("kept.txt"))), QByteArray("kept"));
    EXPECT_EQ(Bytes(folder.filePath(QStringLiteral(".Budget 2025.xlsx.part"))), QByteArray("PK budget"));
}

// A part and temporary folder left in a shared folder by another user's export that did not
// finish are that user's: the export leaves them as they are.
TEST_F(XlsxWorkbook, AnExportLeavesWhatAnotherUsersExportLeft) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "files of another user are made as root";
    }
    const QDir folder(Path("Shared"));
    const QString left =
        folder.filePath(QStringLiteral(".Employee Attendance 2004-03-14 17.00.00.xlsx.part"));
    ASSERT_TRUE(folder.mkpath(QFileInfo(left).fileName() + QStringLiteral(".tmp")));
    {
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK theirs");
    }
    for (const QString& path : {left, left + QStringLiteral(".tmp")}) {
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 4242, 4242), 0);
    }
    const QString written = WriteAttendanceWorkbook(folder.path(), KillTime, OneDay);
    EXPECT_EQ(written, folder.filePath(QStringLiteral("Employee Attendance 2004-03-15 08.00.00.xlsx")));
    EXPECT_EQ(Bytes(left), QByteArray("PK theirs"));
    EXPECT_TRUE(QFileInfo(left + QStringLiteral(".tmp")).isDir());
}

} // namespace
} // namespace brevola::test
