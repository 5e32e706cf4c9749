#pragma once
// A year of which the company calendar holds days.
#include "Database.h"

namespace brevola {

class YearHoliday {
public:
    int Year() const { return year_; }
    void SetYear(int value) { year_ = value; }
    // Reads the column Tahun of the list of years.
    void LoadFromRecordset(const Recordset& rs) { year_ = static_cast<int>(rs.Int(QStringLiteral("Tahun"))); }

private:
    int year_ = 0;
};

} // namespace brevola
