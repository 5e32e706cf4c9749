#pragma once
// The recapitulation, statistic, break-time, employee listing and terminal-closing report
// windows: each is the report window frame with its layout and its print handler.
#include "ReportWindowFrame.h"

namespace brevola {

class FormReportEmployeeRekapitulasi : public ReportWindowFrame {
    Q_OBJECT
public:
    explicit FormReportEmployeeRekapitulasi(QWidget* parent = nullptr);

protected:
    void Print(int index) override;
};

class FormReportStatistic : public ReportWindowFrame {
    Q_OBJECT
public:
    explicit FormReportStatistic(QWidget* parent = nullptr);

    // Whether the entry of ListStatus that carries this name is selected (the first such entry
    // decides; no entry: false).
    bool IsStatisticSelected(const QString& name) const;

protected:
    void Print(int index) override;
    void FillLists() override;
};

class FormReportBreakTime : public ReportWindowFrame {
    Q_OBJECT
public:
    explicit FormReportBreakTime(QWidget* parent = nullptr);

protected:
    void Print(int index) override;
};

class FormReportEmployee : public ReportWindowFrame {
    Q_OBJECT
public:
    explicit FormReportEmployee(QWidget* parent = nullptr);

protected:
    void Print(int index) override;
};

// Modeless, inside the main window; only the period boxes and one print button.
class FormReportAttendanceLog : public ReportWindowFrame {
    Q_OBJECT
public:
    explicit FormReportAttendanceLog(QWidget* parent = nullptr);

protected:
    void Print(int index) override;
};

} // namespace brevola
