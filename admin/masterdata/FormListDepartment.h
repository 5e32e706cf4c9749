#pragma once
// The department pick-list "List Of Departments": every department of Departments in collection
// order with its shift's times; the choice goes to the caller's IndexDepartment.
#include "PickList.h"

namespace brevola {

class FormListDepartment : public PickListForm {
    Q_OBJECT
public:
    explicit FormListDepartment(QWidget* parent = nullptr);

    PickListCaller*& TempFormDepartment = CallerRef();

    void FillDepartmentList();
};

} // namespace brevola
