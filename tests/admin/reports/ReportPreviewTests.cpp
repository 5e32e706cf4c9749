// A report in the print preview: its pages, printing and PDF export page by page with progress
// and Cancel, and what a failed or cancelled export leaves behind.
#include "ChooseFile.h"
#include "DatabaseTest.h"
#include "ModalWatchdog.h"
#include "PreviewWindow.h"
#include "QtDialogs.h"
#include "Report.h"
#include "ReportDocument.h"
#include "ReportFixture.h"
#include "ReportOutput.h"
#include "RunReport.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>
#include <csignal>
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace brevola::test {
namespace {

// Numbered rows, as many as asked for: a report of any length without a table to fill.
const QString NumbersQuery = QStringLiteral(
    "WITH RECURSIVE n(Number) AS (SELECT 1 UNION ALL SELECT Number + 1 FROM n WHERE Number < ?) "
    "SELECT Number FROM n");

// The orientation is pasted into the JSON as it is, so it must be a plain word such as "portrait"
// or "landscape".
QByteArray NumbersTemplate(const char* orientation = "portrait") {
    return QByteArray(R"({"title": "Numbers", "orientation": ")") + orientation +
           R"(", "columns": [{"heading": "Number", "value": "Number"}]})";
}

// Told of each page; stops after `stopAfter` pages (0: never), or while passing over the pages
// before the first (`stopPassing`).
class RecordedProgress final : public PageProgress {
public:
    explicit RecordedProgress(int stopAfter = 0, bool stopPassing = false)
        : stopAfter_(stopAfter), stopPassing_(stopPassing) {}
    // Returns false to stop at page stopAfter. With stopAfter 3 it answers true for pages 1 and 2
    // and false for page 3, leaving dones {1, 2, 3}.
    bool PageDone(int done, int total) override {
        dones.push_back(done);
        totals.push_back(total);
        return stopAfter_ == 0 || done < stopAfter_;
    }
    // Counts only the calls made before any PageDone. Returning false cancels while pages are
    // still being passed over.
    bool Passing() override {
        if (dones.empty()) {
            ++passedBeforeFirstPage;
        }
        return !stopPassing_;
    }
    std::vector<int> dones;
    std::vector<int> totals;
    int passedBeforeFirstPage = 0;

private:
    int stopAfter_;
    bool stopPassing_;
};

class ReportOutputTest : public DatabaseTest {
protected:
    // Params{rows} binds the query's ?, so the recursion stops at rows; for example, 600 gives the
    // numbers 1 to 600.
    std::unique_ptr<Report> Numbers(int rows, const char* orientation = "portrait") {
        return std::make_unique<Report>(db(), ReportTemplate::FromJson(NumbersTemplate(orientation)),
                                        NumbersQuery, Params{rows});
    }
    QString Out(const QString& name) {
        // mkpath also succeeds when the folder already exists, so Out can be called for every
        // path.
        QDir().mkpath(FolderFile(QStringLiteral("out")));
        return FolderFile(QStringLiteral("out/") + name);
    }
    QStringList OutFiles() {
        // Hidden files are listed too, so a temporary file left by a partial write would show up.
        return QDir(FolderFile(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, which never equals "old export".
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteOld(const QString& path) {
        // WriteOnly on a QFile truncates, so any earlier content is replaced.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old export");
    }
};

TEST_F(ReportOutputTest, ExportGoesPageByPageAndACancelledOneLeavesTheOldFileAsItWas) {
    // 600 rows give at least five pages, enough to cancel at page 3 and still have pages left
    // over.
    const auto report = Numbers(600);
    const int pages = report->PageCount();
    ASSERT_GE(pages, 5);
    struct Case {
        const char* why;
        int stopAfter;
    };
    const Case cases[] = {{"cancelled at once", 1}, {"cancelled midway", 3}, {"run to the end", 0}};
    for (const Case& c : cases) {
        const QString path = Out(QStringLiteral("numbers.pdf"));
        WriteOld(path);
        RecordedProgress progress(c.stopAfter);
        const bool complete = ExportReportPdf(*report, path, &progress);
        // With stopAfter set, the export is told of pages 1 through stopAfter and no further. iota
        // fills expected with 1, 2, and so on up to written.
        const int written = c.stopAfter ? c.stopAfter : pages;
        EXPECT_EQ(complete, c.stopAfter == 0) << c.why;
        std::vector<int> expected(static_cast<std::size_t>(written));
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(progress.dones, expected) << c.why;
        EXPECT_EQ(progress.totals, std::vector<int>(expected.size(), pages)) << c.why;
        // Only numbers.pdf is in the folder, so no partial or temporary file was left beside it.
        EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("numbers.pdf")}) << c.why; // nothing half-written
        if (complete) {
            EXPECT_TRUE(Read(path).startsWith("%PDF")) << c.why;
            const QString text = PdfText(path);
            // The last page's footer, e.g. "Page 7 of 7", shows that every page reached the file.
            EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages))) << c.why;
        } else {
            EXPECT_EQ(Read(path), "old export") << c.why;
        }
    }
}

// Files may grow to 64 KB while it lives (writing past that fails with "File too large").
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit stays, so the destructor can raise the
    // soft limit back.
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &old_);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with EFBIG, "File too large", instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(ReportOutputTest, AnExportThatCannotBeWrittenNamesTheFileAndTheReasonAndLeavesNothing) {
    // 20000 rows make a PDF far larger than 64 KB, so the limit is reached partway through.
    const auto report = Numbers(20000);
    const int pages = report->PageCount();
    struct Case {
        const char* why;
        QString path;
        bool limitSize;
        const char* reason;
    };
    const Case cases[] = {
        {"missing folder", FolderFile(QStringLiteral("no/such/folder/numbers.pdf")), false,
         "No such file or directory"},
        {"disk full midway", Out(QStringLiteral("numbers.pdf")), true, "File too large"},
    };
    for (const Case& c : cases) {
        RecordedProgress progress;
        try {
            // The limit lives inside the try block. It is lifted as soon as the export returns or
            // throws, before the file checks below run.
            std::optional<FileSizeLimit> limit;
            if (c.limitSize) {
                limit.emplace();
            }
            ExportReportPdf(*report, c.path, &progress);
            // Reached only if the export returned without throwing.
            ADD_FAILURE() << c.why << ": written";
        } catch (const ReportError& error) {
            EXPECT_EQ(error.Number(), ReportErrors::OutputFailed) << c.why;
            // The message joins the path and the system's reason for the failed write, and ends
            // with a period.
            const QString expected =
                QStringLiteral("The file %1 cannot be written: %2.").arg(c.path, QString::fromUtf8(c.reason));
            EXPECT_EQ(error.Description().toStdString(), expected.toStdString()) << c.why;
        }
        // Neither the named file nor any other file is left in the output folder.
        EXPECT_FALSE(QFile::exists(c.path)) << c.why;
        EXPECT_TRUE(OutFiles().isEmpty()) << c.why << ": " << OutFiles().join(", ").toStdString();
        // It stops at the page where the writing failed.
        EXPECT_LT(progress.dones.size(), static_cast<std::size_t>(pages)) << c.why;
    }
}

// Prints pages from..to (0, 0: all) into a file, as "Print to File (PDF)" sets the printer up.
bool PrintToFile(Report& report, const QString& path, PageProgress& progress, int from = 0, int to = 0) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A from of 0 leaves the printer's default range, so the whole report is printed.
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, to);
    }
    return PrintReport(report, printer, &progress);
}

// A folder where no file can be made, even by the administrator (who may write anywhere the
// permissions say no); false where the system allows neither.
bool MakeUnwritable(const QString& folder) {
    // Write permission is removed first. chattr +i then marks the folder immutable, which also
    // stops a superuser, who ignores permission bits. chattr's exit code is not checked; the probe
    // decides.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder});
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    // If the probe could be made, the system allows writing here anyway. The probe is removed so
    // the folder stays empty.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return false;
    }
    return true;
}
void MakeWritable(const QString& folder) {
    // The immutable flag must be cleared first, because an immutable folder's permissions cannot
    // be changed.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A print to a file cancelled at its first, a middle or its last page, or failing, leaves no file
// and an older one of that name as it was; one that runs to its end replaces it whole.
TEST_F(ReportOutputTest, APrintToAFileLeavesTheFileOnlyWhenEveryPageIsInIt) {
    const auto report = Numbers(20000);
    const int pages = report->PageCount();
    // At least 10 pages, so pages / 2 is a middle page distinct from both the first and the last.
    ASSERT_GE(pages, 10);
    const QString folder = FolderFile(QStringLiteral("out"));
    struct Case {
        const char* why;
        bool old;
        int stopAfter;      // 0: to the end
        QString path;       // "": numbers.pdf in the output folder
        bool unwritable;    // the folder
        bool limitSize;     // files may not grow past 64 KB (the disk fills)
        const char* reason; // of the failure; nullptr: none
    };
    const QString missing = FolderFile(QStringLiteral("no/such/folder/numbers.pdf"));
    const Case cases[] = {
        {"cancelled at the first page", false, 1, {}, false, false, nullptr},
        {"cancelled at the first page over an old file", true, 1, {}, false, false, nullptr},
        {"cancelled midway", false, pages / 2, {}, false, false, nullptr},
        {"cancelled midway over an old file", true, pages / 2, {}, false, false, nullptr},
        {"cancelled at the last page", false, pages, {}, false, false, nullptr},
        {"cancelled at the last page over an old file", true, pages, {}, false, false, nullptr},
        {"missing folder", false, 0, missing, false, false, "No such file or directory"},
        {"unwritable folder with an old file", true, 0, {}, true, false, nullptr},
        {"disk full midway over an old file", true, 0, {}, false, true, "File too large"},
        {"run to the end over an old file", true, 0, {}, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts with no output folder, so files left by an earlier case cannot be
        // counted.
        QDir(folder).removeRecursively();
        const QString path = c.path.isEmpty() ? Out(QStringLiteral("numbers.pdf")) : c.path;
        if (c.old) {
            WriteOld(path);
        }
        // Where the folder cannot be made unwritable, the case is reported as skipped and the next
        // one runs.
        if (c.unwritable && !MakeUnwritable(folder)) {
            MakeWritable(folder);
            std::cout << "[ SKIPPED  ] " << c.why << ": this system lets every folder be written\n";
            continue;
        }
        RecordedProgress progress(c.stopAfter);
        bool complete = false;
        QString failure;
        try {
            std::optional<FileSizeLimit> limit;
            if (c.limitSize) {
                limit.emplace();
            }
            complete = PrintToFile(*report, path, progress);
        } catch (const ReportError& error) {
            EXPECT_EQ(error.Number(), ReportErrors::OutputFailed);
            failure = error.Description();
        }
        if (c.unwritable) {
            // Write permission is restored right after the print, before the checks and before the
            // next case's removeRecursively.
            MakeWritable(folder);
        }
        // The unwritable case fails with a reason that varies, so only the cases with a fixed
        // reason compare the message.
        const bool fails = c.reason || c.unwritable;
        // Cancelling at the last page still counts as incomplete, because PageDone answered false
        // at page pages.
        EXPECT_EQ(complete, !fails && c.stopAfter == 0);
        EXPECT_EQ(!failure.isEmpty(), fails) << failure.toStdString();
        if (c.reason) {
            EXPECT_EQ(
                failure,
                QStringLiteral("The file %1 cannot be written: %2.").arg(path, QString::fromUtf8(c.reason)));
        }
        if (complete) {
            EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("numbers.pdf")});
            EXPECT_TRUE(PdfText(path).contains(QStringLiteral("Page %1 of %1").arg(pages)));
        } else if (c.old) {
            EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("numbers.pdf")});
            EXPECT_EQ(Read(path), "old export");
        } else {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
        }
    }
}

// The program killed while it prints into a file, at its first, a middle and its last page, with
// and without an older file of that name: the name holds the older file as it was or nothing, and
// nothing else is left in the folder.
TEST_F(ReportOutputTest, APrintToAFileKilledLeavesTheOlderFileAsItWasOrNoFile) {
    const auto report = Numbers(20000);
    const int pages = report->PageCount();
    const QString path = Out(QStringLiteral("numbers.pdf"));
    for (const bool old : {true, false}) {
        for (const int page : {1, pages / 2, pages}) {
            SCOPED_TRACE(testing::Message() << "page " << page << (old ? " over an older file" : ""));
            // A file left from the previous round is removed, so each round starts from the state
            // it names.
            QFile::remove(path);
            if (old) {
                WriteOld(path);
            }
            // The print runs in a child process so that SIGKILL ends it with no chance to clean
            // up.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                struct KilledAt final : PageProgress {
                    int page;
                    bool PageDone(int done, int) override {
                        if (done == page) {
                            // SIGKILL cannot be caught, so no destructor or cleanup runs after
                            // this point.
                            raise(SIGKILL);
                        }
                        return true;
                    }
                } progress;
                progress.page = page;
                PrintToFile(*report, path, progress);
                // _exit skips the exit handlers copied from the test process. Reaching it means
                // the kill never came, which the next check reports.
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // Only a child ended by SIGKILL counts; any other status is printed.
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            if (old) {
                EXPECT_EQ(OutFiles(), QStringList{QStringLiteral("numbers.pdf")});
                EXPECT_EQ(Read(path), "old export");
            } else {
                EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
            }
        }
    }
}

// Numbers in blocks of 97, each with its heading (repeated on the pages it goes on to) and its count.
QByteArray BlocksTemplate() {
    return R"({"title": "Blocks", "columns": [{"heading": "Number", "value": "Number"}],
        "sort": [{"column": "Block"}, {"column": "Number"}],
        "groups": [{"key": "Block", "header": "Block {Block}", "footer": "{Block} has {Count}"}],
        "reportFooter": "All : {Count}"})";
}
// Integer division puts 1 to 97 in block 0, 98 to 194 in block 1, and so on, so 12000 rows make
// blocks 0 to 123.
const QString BlocksQuery = QStringLiteral(
    "WITH RECURSIVE n(Number) AS (SELECT 1 UNION ALL SELECT Number + 1 FROM n WHERE Number < ?) "
    "SELECT Number, (Number - 1) / 97 AS Block FROM n");

// A print of the last pages starts at the first page asked for: the pages before it are passed
// over, with the progress asked from the start, and the pages printed are those of the whole print.
TEST_F(ReportOutputTest, APrintOfTheLastPagesIsThosePagesOfTheWholePrint) {
    Report report(db(), ReportTemplate::FromJson(BlocksTemplate()), BlocksQuery, Params{12000});
    const int pages = report.PageCount();
    ASSERT_GE(pages, 100);
    const auto pagesOf = [](const QString& path) {
        // pdftotext ends each page with a form feed, so splitting on it gives one text per page.
        // The empty piece after the last form feed is dropped.
        QStringList texts = PdfText(path).split(QLatin1Char('\f'));
        if (!texts.isEmpty() && texts.back().trimmed().isEmpty()) {
            texts.removeLast();
        }
        return texts;
    };
    RecordedProgress all;
    ASSERT_TRUE(PrintToFile(report, Out(QStringLiteral("all.pdf")), all));
    // A print of the whole report passes over no pages.
    EXPECT_EQ(all.passedBeforeFirstPage, 0);
    const QStringList whole = pagesOf(Out(QStringLiteral("all.pdf")));
    ASSERT_EQ(whole.size(), pages);

    // from = pages checks a print of the last page alone.
    for (const int from : {2, pages / 2, pages - 11, pages}) {
        SCOPED_TRACE(from);
        RecordedProgress progress;
        ASSERT_TRUE(PrintToFile(report, Out(QStringLiteral("last.pdf")), progress, from, pages));
        // Pages before from are passed over, so Passing is asked at least once before the first
        // printed page.
        EXPECT_GE(progress.passedBeforeFirstPage, 1);
        EXPECT_EQ(progress.dones.size(), static_cast<std::size_t>(pages - from + 1));
        // The total reported is the number of pages printed, e.g. 12 when from is pages - 11.
        EXPECT_EQ(progress.totals.front(), pages - from + 1);
        // mid(from - 1) drops the first from - 1 pages, so from = 2 compares against pages 2
        // onward of the whole print.
        EXPECT_EQ(pagesOf(Out(QStringLiteral("last.pdf"))), whole.mid(from - 1));
    }

    // Cancelled before its first page: nothing printed.
    QFile::remove(Out(QStringLiteral("last.pdf")));
    // stopPassing makes the first Passing call return false, before any page is printed.
    RecordedProgress cancelled(0, true);
    EXPECT_FALSE(PrintToFile(report, Out(QStringLiteral("last.pdf")), cancelled, pages - 11, pages));
    EXPECT_EQ(cancelled.passedBeforeFirstPage, 1);
    EXPECT_TRUE(cancelled.dones.empty());
    EXPECT_FALSE(QFile::exists(Out(QStringLiteral("last.pdf"))));
}

TEST_F(ReportOutputTest, TheDocumentHasTheReportsPagesAndPaper) {
    struct Case {
        const char* orientation;
        QSizeF paper; // A4 in points
    };
    // A4 is 210 by 297 mm, about 595.3 by 841.9 at 72 points to the inch; landscape swaps the two.
    for (const Case& c : {Case{"portrait", QSizeF(595.3, 841.9)}, Case{"landscape", QSizeF(841.9, 595.3)}}) {
        const auto report = Numbers(300, c.orientation);
        ReportDocument document(*report);
        EXPECT_EQ(document.PageCount(), report->PageCount()) << c.orientation;
        EXPECT_NEAR(document.PageSize().width(), c.paper.width(), 0.5) << c.orientation;
        EXPECT_NEAR(document.PageSize().height(), c.paper.height(), 0.5) << c.orientation;
    }
}

class ReportPreviewTest : public ReportOutputTest {
protected:
    void SetUp() override {
        ReportOutputTest::SetUp();
        // Writes the Numbers template into the folder, so the report can be loaded by the name
        // "Numbers".
        QFile file(FolderFile(QStringLiteral("Numbers.Rpt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(NumbersTemplate());
    }
};

TEST_F(ReportPreviewTest, ThePreviewShowsEveryPageAsTheReportLaysItOut) {
    // ScriptedDialogs records each preview instead of showing it, with its pages and the result of
    // its PDF output.
    ScriptedDialogs dialogs;
    ASSERT_TRUE(RunReport(QStringLiteral("Numbers"), NumbersQuery, {250}));
    ASSERT_EQ(dialogs.previews.size(), 1u);
    const PreviewDocument& preview = dialogs.previews.back();
    EXPECT_EQ(preview.title, "Numbers");
    ASSERT_GE(preview.pageCount, 3);
    ASSERT_EQ(preview.pages.size(), static_cast<std::size_t>(preview.pageCount));
    for (int number = 1; number <= preview.pageCount; ++number) {
        // Page N's footer reads "Page N of M", where M is the preview's page count.
        EXPECT_TRUE(preview.pages[static_cast<std::size_t>(number - 1)].Shows(
            QStringLiteral("Page %1 of %2").arg(number).arg(preview.pageCount)))
            << number;
    }
    // The last page holds the last row, 250.
    EXPECT_TRUE(preview.pages.back().Shows(QStringLiteral("250")));
    EXPECT_EQ(preview.pdfResult, PageOutput::Done);
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ReportPreviewTest, AFailedExportSaysWhyAsTheReportWindowsSayIt) {
    Report report(db(), ReportTemplate::Load(QStringLiteral("Numbers")), NumbersQuery, {20});
    ReportDocument document(report);
    NoPageProgress progress;
    const QString path = FolderFile(QStringLiteral("missing/numbers.pdf"));
    // The folder "missing" does not exist, so the export reports Failed without throwing and keeps
    // the reason.
    EXPECT_EQ(document.ExportPdf(path, progress), PageOutput::Failed);
    // The kept reason carries the "Error Number : 20520 - " prefix in front of the same text that
    // ExportReportPdf throws.
    EXPECT_EQ(
        document.OutputFailure().toStdString(),
        QStringLiteral("Error Number : 20520 - The file %1 cannot be written: No such file or directory.")
            .arg(path)
            .toStdString());
    EXPECT_TRUE(prompt.messages.empty()); // the preview shows it
    // A later export that works forgets the failure.
    EXPECT_EQ(document.ExportPdf(FolderFile(QStringLiteral("numbers.pdf")), progress), PageOutput::Done);
    EXPECT_TRUE(document.OutputFailure().isEmpty());
}

// The program's own preview window over a real report: navigation, printing a range into a PDF
// file, exporting, and cancelling a long export.
class ReportPreviewWindowTest : public ReportPreviewTest {
protected:
    void SetUp() override {
        ReportPreviewTest::SetUp();
        // Real Qt dialogs are used, so the test can drive the preview window, the print dialog and
        // the file dialog.
        SetDialogService(&qtDialogs);
    }
    void TearDown() override {
        // The program printer goes back to native output with no file name, so later tests do not
        // print into this test's file.
        SetDialogService(nullptr);
        ProgramPrinter().setOutputFileName(QString());
        ProgramPrinter().setOutputFormat(QPrinter::NativeFormat);
        ReportPreviewTest::TearDown();
    }
    QtDialogs qtDialogs;
};

TEST_F(ReportPreviewWindowTest, PagesThroughPrintsARangeAndExportsTheReport) {
    const QString printed = Out(QStringLiteral("printed.pdf"));
    const QString exported = Out(QStringLiteral("exported.pdf"));
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    // The program printer writes into printed.pdf, so what the preview prints can be read back.
    ProgramPrinter().setOutputFileName(printed);
    int pages = 0;
    // These steps are registered to run on the PreviewWindow that RunReport opens below.
    OnModal<PreviewWindow>([&](PreviewWindow* preview) {
        const auto* pageOf = preview->findChild<QLabel*>(QStringLiteral("PageOf"));
        // grab() paints the window, so the label and PagesPainted reflect the page shown.
        preview->grab();
        // section(' ', 3) takes the fourth word of "Page 1 of N", which is the page count N.
        pages = static_cast<int>(pageOf->text().section(QLatin1Char(' '), 3).toInt());
        EXPECT_EQ(pageOf->text(), QStringLiteral("Page 1 of %1").arg(pages));
        EXPECT_GE(preview->PagesPainted(), 1);
        preview->findChild<QAction*>(QStringLiteral("NextPage"))->trigger();
        preview->grab();
        EXPECT_EQ(pageOf->text(), QStringLiteral("Page 2 of %1").arg(pages));

        // Registered before PrintPages opens the print dialog; it chooses the range 2 to 3 and
        // accepts.
        OnModal<QPrintDialog>([](QPrintDialog* dialog) {
            dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
            dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
            dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
            dialog->accept();
        });
        preview->findChild<QAction*>(QStringLiteral("PrintPages"))->trigger();

        OnModal<QFileDialog>([&exported](QFileDialog* dialog) { Choose(dialog, exported); });
        preview->findChild<QAction*>(QStringLiteral("ExportPdf"))->trigger();
        preview->findChild<QAction*>(QStringLiteral("ClosePreview"))->trigger();
    });
    ASSERT_TRUE(RunReport(QStringLiteral("Numbers"), NumbersQuery, {250}));
    ASSERT_GE(pages, 4);
    const QString printedText = PdfText(printed);
    // Only pages 2 and 3 must reach printed.pdf.
    EXPECT_FALSE(printedText.contains(QStringLiteral("Page 1 of"))) << printedText.toStdString();
    EXPECT_TRUE(printedText.contains(QStringLiteral("Page 2 of %1").arg(pages))) << printedText.toStdString();
    EXPECT_TRUE(printedText.contains(QStringLiteral("Page 3 of %1").arg(pages))) << printedText.toStdString();
    EXPECT_FALSE(printedText.contains(QStringLiteral("Page 4 of"))) << printedText.toStdString();
    const QString exportedText = PdfText(exported);
    // The export, unlike the print, holds every page.
    for (int number = 1; number <= pages; ++number) {
        EXPECT_TRUE(exportedText.contains(QStringLiteral("Page %1 of %2").arg(number).arg(pages))) << number;
    }
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ReportPreviewWindowTest, ALongExportCancelledFromItsProgressBarLeavesNoFile) {
    const QString path = Out(QStringLiteral("long.pdf"));
    bool cancelled = false;
    OnModal<PreviewWindow>([&](PreviewWindow* preview) {
        OnModal<QFileDialog>([&path](QFileDialog* dialog) { Choose(dialog, path); });
        OnModal<QProgressDialog>([&](QProgressDialog* progress) {
            // The progress bar must be caught partway through the export: past 0 and short of the
            // maximum when Cancel is pressed.
            EXPECT_GT(progress->value(), 0);
            EXPECT_LT(progress->value(), progress->maximum());
            progress->cancel();
            cancelled = true;
        });
        preview->findChild<QAction*>(QStringLiteral("ExportPdf"))->trigger();
        // reject closes the preview so that RunReport can return.
        preview->reject();
    });
    // 200000 rows make the export long enough for the progress dialog to appear before the export
    // ends.
    ASSERT_TRUE(RunReport(QStringLiteral("Numbers"), NumbersQuery, {200000}));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(OutFiles().isEmpty()) << OutFiles().join(", ").toStdString();
    EXPECT_TRUE(prompt.messages.empty());
}

// A text is given the room the layout measured it in, kerned. The PDF draws it as glyphs placed
// one by one: placed at their unkerned advances, a text like "ADMINISTRATOR-ON-DUTY" that fills its
// room runs past it into the next column. Its ink must end where the same text drawn as text ends.
TEST(ReportPagePainterTest, GlyphsEndWithinTheRoomTheirTextWasMeasuredIn) {
    const QStringList texts = {QStringLiteral("ADMINISTRATOR-ON-DUTY"),
                               QStringLiteral("AVA WAVE Today, Yo. P,"),
                               QStringLiteral("Research, Development and Quality Assurance")};
    // The rightmost column holding ink.
    const auto inkEnd = [](const QImage& image) {
        // Scans columns from the right. The first column with a pixel darker than gray 160 is
        // where the ink ends; a blank image gives -1.
        for (int x = image.width() - 1; x >= 0; --x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 160) {
                    return x;
                }
            }
        }
        return -1;
    };
    for (const bool bold : {false, true}) {
        for (const QString& text : texts) {
            // The width the text measures in the report font; the item is given exactly this much
            // room.
            const double width = QFontMetricsF(ReportFont(8, bold)).horizontalAdvance(text);
            const auto drawn = [&](bool glyphRuns) {
                ReportPage page;
                // The 40 extra pixels leave space for ink that runs past the room to show.
                page.size = QSizeF(std::ceil(width) + 40, 20);
                page.items.push_back(
                    {PageItem::Kind::Text, QRectF(2, 2, width, 14), text, ReportAlign::Left, 8, bold});
                QImage image(page.size.toSize(), QImage::Format_Grayscale8);
                image.fill(Qt::white);
                {
                    QPainter painter(&image);
                    ReportPagePainter(glyphRuns).Paint(painter, page);
                }
                return image;
            };
            const int asText = inkEnd(drawn(false));
            const int asGlyphs = inkEnd(drawn(true));
            ASSERT_GT(asText, 0) << "nothing drawn";
            // For example, a width of 97.3 lets the text's ink reach column 100 at most.
            EXPECT_LE(asText, 2 + std::ceil(width)) << text.toStdString() << (bold ? " bold" : "");
            // Glyph runs may end at most one pixel past the ink of the same text drawn as text.
            EXPECT_LE(asGlyphs, asText + 1) << text.toStdString() << (bold ? " bold" : "");
        }
    }
}

} // namespace
} // namespace brevola::test
