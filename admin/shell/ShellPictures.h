#pragma once
// Pictures drawn by the program itself: its icon, the About box's logo and the three small
// pictures the calendar windows borrow from the main window.
#include <QIcon>
#include <QPixmap>

namespace brevola {

QIcon ProgramIcon();
QPixmap LogoPicture(int size);
QPixmap ShiftPicture();
QPixmap AddHolidayPicture();
QPixmap DelHolidayPicture();

} // namespace brevola
