#pragma once
// The frame of the two attendance windows (the detail report and the Excel attendance sheet):
// the report window frame with the "Condition" list, and what their print buttons read from it
// as one AttendanceRequest. A window adds only its ending:
//
//     void Print(int index) override {
//         if (!CanPrint()) return;                          // no employee row current: nothing
//         RunGuarded([&] {                                  // failures shown, window stays
//             const AttendanceStatement statement =
//                 PrepareAttendanceQuery(MainConnection(), Request(index));
//             ...                                           // report, or rows to the sheet
//         });
//     }
#include "AttendanceQuery.h"
#include "ReportWindowFrame.h"

namespace brevola {

class AttendanceReportWindow : public ReportWindowFrame {
    Q_OBJECT
public:
    AttendanceReportWindow(ReportWindowLayout layout, AttendanceVariant variant, QWidget* parent = nullptr);

    AttendanceVariant Variant() const { return variant_; }

    // The grid holds an employee row and the current row is one.
    bool CanPrint() const;

    // The request of a click of CmdPrint(index): index 0 the current row's employee; index 1
    // the department chosen in the filter (its employees whatever their status), or everyone
    // for "All Departments". Selects "All Condition" when nothing is selected. A period box
    // that holds no date is ReportError DataNotFound ("Data was not found"); a department or
    // status that no longer exists is a DatabaseError.
    AttendanceRequest Request(int index);

protected:
    // The condition list: the fixed entries and the statuses, "All Condition" selected.
    void FillLists() override;

private:
    AttendanceVariant variant_;
};

} // namespace brevola
