#pragma once
// Connects the calendar windows to the main window's menus.
namespace brevola {

class ZelkoMain;

void RegisterCalendarWindows(ZelkoMain& main);

} // namespace brevola
