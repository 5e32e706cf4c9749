/*
 * Holds the run's main-window pointer, which SetMainWindow replaces and MainWindow returns as it
 * is.
 */
#include "MainWindowHost.h"

namespace brevola {
namespace {
MainWindowHost* mainWindow = nullptr;
} // namespace

MainWindowHost* MainWindow() {
    return mainWindow;
}

void SetMainWindow(MainWindowHost* host) {
    mainWindow = host;
}

} // namespace brevola
