#pragma once
#include <QLocale>

namespace brevola {

// True when the locale's short date puts the month first; otherwise shows the warning.
bool CheckDateSetting(const QLocale& locale = QLocale::system());

} // namespace brevola
