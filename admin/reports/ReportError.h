#pragma once
// Failures of a report: a number and a description, shown by the report windows as
// "Error Number : n - description", or "Data was not found" for DataNotFound.
#include <QString>
#include <stdexcept>

namespace brevola {

namespace ReportErrors {
constexpr int TemplateMissing = 20507;
constexpr int TemplateInvalid = 20510;
constexpr int QueryFailed = 20515;
constexpr int OutputFailed = 20520;
// The report has no rows to show.
constexpr int DataNotFound = 20527;
} // namespace ReportErrors

class ReportError : public std::runtime_error {
public:
    ReportError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int Number() const { return number_; }
    QString Description() const { return description_; }

private:
    int number_;
    QString description_;
};

} // namespace brevola
