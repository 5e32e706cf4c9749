#pragma once
// The report windows on the main window's Report menu. Each opener loads its window and shows it
// modally; a window added later registers its item here with one more line.
namespace brevola {

class MainWindowHost;

void RegisterReportWindows(MainWindowHost& main);

} // namespace brevola
