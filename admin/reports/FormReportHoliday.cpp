/*
 * Builds a modal dialog that lists every year found among the year holidays in a combo box and,
 * when its print button is pressed, runs the company holiday report for the chosen year. The
 * report gets the year's first and last day as its range and the year's text as the "Year"
 * parameter.
 */
#include "FormReportHoliday.h"

#include "Admin.h"
#include "Clock.h"
#include "ProgramState.h"
#include "ReportQueries.h"
#include "RunReport.h"
#include "WindowHelpers.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace brevola {

FormReportHoliday::FormReportHoliday(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Company Holiday Report"));
    setModal(true);
    SetBackground(this, WindowsColor(ReportBackColor));
    auto* label = new QLabel(QStringLiteral("Year Holiday"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(Twips(240), Twips(300), Twips(1500), Twips(315));
    comboYear_ = new QComboBox(this);
    comboYear_->setObjectName(QStringLiteral("ComboYear"));
    comboYear_->setGeometry(Twips(1800), Twips(240), Twips(1500), Twips(315));
    cmdPrint_ = new QPushButton(QStringLiteral("Print Holiday"), this);
    cmdPrint_->setObjectName(QStringLiteral("CmdPrint(0)"));
    cmdPrint_->setGeometry(Twips(240), Twips(840), Twips(3060), Twips(400));
    // The button passes index 0 to match its object name "CmdPrint(0)"; CmdPrintClick ignores the
    // index.
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { CmdPrintClick(0); });
    SetFormSize(this, 3660, 1560);
    CenterForm(this);

    const auto& years = AdminObject().YearHolidays();
    // The year holiday collection is read by 1-based positions, 1 to Count().
    for (int i = 1; i <= years.Count(); ++i) {
        comboYear_->addItem(QString::number(years.Item(i)->Year()));
    }
    const int current = comboYear_->findText(QString::number(CurrentClock().Today().year()));
    // The current calendar year is chosen if it is listed, else the first year, else index -1 when
    // the combo is empty.
    comboYear_->setCurrentIndex(current >= 0 ? current : (comboYear_->count() > 0 ? 0 : -1));
}

void FormReportHoliday::CmdPrintClick(int /*index*/) {
    // With no years, currentText would be empty and toInt would give 0, so nothing is printed.
    if (comboYear_->count() == 0) {
        return;
    }
    // A year text N gives the range 1 January N to 31 December N.
    const int year = comboYear_->currentText().toInt();
    RunReport(QStringLiteral("CompanyHoliday"), ReportQueries::CompanyHolidays,
              {QDate(year, 1, 1), QDate(year, 12, 31)},
              {{QStringLiteral("Year"), comboYear_->currentText()}});
}

} // namespace brevola
