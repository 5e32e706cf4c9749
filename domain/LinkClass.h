#pragma once
// The change-notification hub: a window that changed shared data tells the open windows.
#include <QObject>
#include <QString>

namespace brevola {

enum NotifyCode : quint8 {
    NotifyShiftEdited = 0,
    NotifyShiftDeleted = 1,
    NotifyDepartmentEdited = 2,
    NotifyDepartmentDeleted = 3,
    NotifyEmployeeEdited = 4,
    NotifyEmployeeDeleted = 5,
    NotifyShowEmployee = 6,
    NotifyEmployeeAdded = 7,
    NotifyStatusChanged = 8,
    NotifyYearAdded = 9,
    NotifyDepartmentAdded = 10,
    NotifyHolidaysEdited = 11,
    NotifyFingerprintSaved = 12,
    NotifyPersonalCalendarChanged = 13,
    NotifyYearArchived = 14,
    NotifyShowFingerprint = 15,
};

class LinkClass : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Every listener runs its handler to the end before this returns.
    void DoNotify(quint8 typeNotify, const QString& valueChange) { emit Notify(typeNotify, valueChange); }

signals:
    void Notify(quint8 typeNotify, const QString& valueChange);
};

} // namespace brevola
