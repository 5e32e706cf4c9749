/*
 * Checks that the locale's short date puts the month first, and warns the user when it does not.
 */
#include "DateSetting.h"

#include "Clock.h"
#include "Prompt.h"

namespace brevola {

bool CheckDateSetting(const QLocale& locale) {
    const QDate lastDay(CurrentClock().Today().year(), 12, 31);
    // December 31 cannot be misread: a month-first short date starts "12", as in "12/31/24", and a
    // day-first one starts "31".
    if (locale.toString(lastDay, QLocale::ShortFormat).startsWith(QLatin1String("12"))) {
        return true;
    }
    ShowMessage(QStringLiteral("The short date style at regional settings is not valid\r\n\r\n"
                               "Please, set your regional setting to ''MM/DD/YY''...!!"),
                PromptIcon::Exclamation, MessageTitle);
    return false;
}

} // namespace brevola
