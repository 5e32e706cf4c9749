// The calendar windows check the regional date setting before they act; these tests run with a
// month-first locale, set before the application reads it.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool monthFirst = [] {
    qputenv("LC_ALL", QByteArrayLiteral("en_US.UTF-8"));
    qputenv("LANG", QByteArrayLiteral("en_US.UTF-8"));
    return true;
}();

} // namespace
