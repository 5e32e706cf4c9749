// The start's settling of what killed copies left, alone, for an instruction count under callgrind:
//   valgrind --tool=callgrind --collect-atstart=no start_settle_driver ARCHIVES BESIDE DATA_DIR
// makes a program folder with the two database copies and ARCHIVES yearly archives (copies of
// DATA_DIR's delivered files); with BESIDE 1 each archive has its earlier copy's second name and a
// hidden name beside it, as a copy killed at its last step leaves them, with BESIDE 2 the second
// name is another name of the archive itself. Only the settling is counted. Built against an
// earlier tree with -DSETTLE_EARLIER, it calls that tree's settling by its name there, and makes
// the hidden names in that tree's form.
#include "Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <valgrind/callgrind.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ARCHIVES BESIDE DATA_DIR\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int archives = std::atoi(argv[1]);
    const int beside = std::atoi(argv[2]);
    const QDir data(QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;
    qputenv("BREVOLA_HOME", QFile::encodeName(dir.path()));
    const QDir folder(dir.path());
    bool made = QFile::copy(data.filePath(QStringLiteral("ZelkoTA.mdb")),
                            folder.filePath(QStringLiteral("ZelkoTA_Backup.mdb"))) &&
                QFile::copy(data.filePath(QStringLiteral("ZelkoTA.mdb")),
                            folder.filePath(QStringLiteral("ZelkoTABackup.mdb")));
    const QString archive = data.filePath(QStringLiteral("ZelkoTA_History.mdb"));
    for (int i = 0; i < archives; ++i) {
        const QString name = QStringLiteral("ZelkoTA_History%1.mdb").arg(1800 + i);
        const QString path = folder.filePath(name);
        made = made && QFile::copy(archive, path);
        if (beside == 0) {
            continue;
        }
#ifdef SETTLE_EARLIER
        const QString hidden = QStringLiteral(".%1.k3x9%2").arg(name).arg(i, 0, 36);
#else
        const QString hidden = QStringLiteral(".%1.brevola-%2").arg(name).arg(i, 16, 16, QLatin1Char('0'));
#endif
        made = made && QFile::copy(archive, folder.filePath(hidden));
        made =
            made && (beside == 2 ? ::link(QFile::encodeName(path).constData(),
                                          QFile::encodeName(path + QStringLiteral(".old")).constData()) == 0
                                 : QFile::copy(archive, path + QStringLiteral(".old")));
    }
    if (!made) {
        std::fprintf(stderr, "the folder could not be made\n");
        return 1;
    }
    const auto before = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size();
    CALLGRIND_TOGGLE_COLLECT;
#ifdef SETTLE_EARLIER
    brevola::RemoveKilledCopies();
#else
    brevola::SettleKilledCopies();
#endif
    CALLGRIND_TOGGLE_COLLECT;
    const auto after = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size();
    std::printf("%lld entries before, %lld after\n", static_cast<long long>(before),
                static_cast<long long>(after));
    return 0;
}
