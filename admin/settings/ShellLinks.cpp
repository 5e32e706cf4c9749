#include "ShellLinks.h"

#include "ShellState.h"
#include "ZelkoMain.h"

namespace brevola {

void WriteOpenFlag(int entry, std::uint8_t value) { FormOpenFlags().at(static_cast<std::size_t>(entry)) = value; }

std::uint8_t ReadOpenFlag(int entry) { return FormOpenFlags().at(static_cast<std::size_t>(entry)); }

QString CurrentLoginUserName() { return LoginUserName(); }

void NotifyFormAdminUnloaded() {
    if (ZelkoMain* main = MainWindow()) {
        main->FormAdminUnloaded();
    }
}

} // namespace brevola
