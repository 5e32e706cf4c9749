/*
 * Reads the first-scan columns of all employee rows in one query, keyed by KeyOf of the code. It
 * then walks the in-memory Employees list twice, once per column, and compares the probe with each
 * readable stored template until one matches. Employees without a row and columns holding no
 * template are skipped. Unreadable templates are collected, so that DamagedStoredFingersMessage
 * can name them.
 */
#include "StoredFingerCheck.h"

#include "Database.h"
#include "Helpers.h"
#include "ProgramState.h"

#include <QHash>
#include <QStringList>
#include <array>

namespace brevola {
namespace {

// The first scan of the first and of the second stored finger.
const std::array<QString, 2> ProbeColumns{QStringLiteral("minutiaeF1T1"), QStringLiteral("minutiaeF2T2")};

struct StoredTexts {
    std::array<QString, 2> text;
};

} // namespace

QString DamagedStoredFingersMessage(const std::vector<DamagedStoredFinger>& damaged, DamagedFoundBy foundBy) {
    if (damaged.empty()) {
        return {};
    }
    QStringList lines;
    for (const DamagedStoredFinger& finger : damaged) {
        lines << QStringLiteral("%1 (%2)").arg(finger.employeeCode, finger.column);
    }
    const QString what = foundBy == DamagedFoundBy::DuplicateCheck ? QStringLiteral("were not compared")
                                                                   : QStringLiteral("were kept as they are");
    return QStringLiteral("These stored finger prints cannot be read and %1; register them again:\n%2")
        .arg(what, lines.join(QLatin1Char('\n')));
}

StoredFingerCheck CheckStoredFingers(const FingerTemplateBuffer& probe) {
    // Codes compare without regard to case or surrounding blanks, as the keys do.
    QHash<QString, StoredTexts> rows;
    {
        Recordset rs = MainConnection().Query(
            QStringLiteral("SELECT EmployeeCode, minutiaeF1T1, minutiaeF2T2 FROM Employee"));
        while (rs.Next()) {
            StoredTexts texts;
            // A NULL column and an empty text both end as an empty QString.
            for (std::size_t k = 0; k < ProbeColumns.size(); ++k) {
                texts.text[k] = rs.IsNull(ProbeColumns[k]) ? QString() : rs.Text(ProbeColumns[k]);
            }
            // QHash::insert replaces, so a later row with the same key wins over an earlier one.
            rows.insert(KeyOf(rs.Text(QStringLiteral("EmployeeCode"))), texts);
        }
    }

    StoredFingerCheck check;
    const Employees& employees = AdminObject().Employees();
    // The pass is the outer loop, so every employee's first finger is tried before any second
    // finger.
    for (std::size_t pass = 0; pass < ProbeColumns.size(); ++pass) {
        for (int position = 1; position <= employees.Count(); ++position) {
            const auto employee = employees.Item(position);
            if (!employee) {
                continue;
            }
            const auto row = rows.constFind(KeyOf(employee->EmployeeCode()));
            if (row == rows.cend()) {
                continue;
            }
            const FingerScanCycle::StoredTemplate stored = FingerScanCycle::ReadStoredTemplate(row->text[pass]);
            if (stored.state == FingerScanCycle::StoredTemplate::State::None) {
                continue;
            }
            if (stored.state == FingerScanCycle::StoredTemplate::State::Damaged) {
                check.damaged.push_back({employee->EmployeeCode(), ProbeColumns[pass]});
                continue;
            }
            // result holds the last comparison's value, so a search without a match returns
            // whatever the library returned last.
            check.result =
                Fingerprint().QFPMatchFinger(probe.data(), stored.buffer.data(), StoredFingerMatchLevel);
            if (check.result == 1) {
                check.matchedCode = employee->EmployeeCode();
                // Stops at the first match; damaged entries further on are not listed.
                return check;
            }
        }
    }
    return check;
}

} // namespace brevola
