#pragma once
// The terminal's employees as they stood at start-up, with their photos written to files.
#include <QHash>
#include <QString>

namespace brevola {

struct CachedEmployee {
    QString EmployeeCode;
    qint64 EmployeePictureLength = 0;
    QString EmployeePicture; // the photo file; "" without a photo
};

class EmployeeCache {
public:
    // Every Employee row in EmployeeCode order; each photo goes to its file.
    void LoadEmployee_Attendance();
    // Nothing when the employee was not there at start-up.
    const CachedEmployee* Item(const QString& employeeCode) const;
    int Count() const { return static_cast<int>(items_.size()); }

private:
    QHash<QString, CachedEmployee> items_; // keyed by the upper-cased code
};

} // namespace brevola
