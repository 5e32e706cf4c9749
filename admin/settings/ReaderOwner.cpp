/*
 * Checks the open-window table before a window takes the fingerprint reader. Registration is
 * refused while the administrator window's flag is 1, and any other ReaderWindow value is refused
 * while the fingerprint registration flag is 1.
 */
#include "ReaderOwner.h"

#include "AdminState.h"
#include "ErrorDisplay.h"

namespace brevola {

bool MayTakeReader(ReaderWindow window) {
    if (window == ReaderWindow::Registration) {
        if (FormOpenFlags()[FormFlag::FormAdmin] == 1) {
            ShowRefusal(
                QStringLiteral("Close the Admin Information window before registering finger prints."));
            return false;
        }
        return true;
    }
    if (FormOpenFlags()[FormFlag::FormFingerPrint] == 1) {
        ShowRefusal(QStringLiteral(
            "Close the Finger Print Registration window before enrolling administrator finger prints."));
        return false;
    }
    return true;
}

} // namespace brevola
