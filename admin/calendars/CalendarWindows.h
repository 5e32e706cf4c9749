#pragma once
// Connects the calendar windows to the main window's menus.
namespace brevola {

class MainWindowHost;

void RegisterCalendarWindows(MainWindowHost& main);

} // namespace brevola
