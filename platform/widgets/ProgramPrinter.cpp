#include "Dialogs.h"

#include <QPrinter>

namespace brevola {

QPrinter& ProgramPrinter() {
    // Lives until the process ends: a printer must not outlive the application object's teardown.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace brevola
