#pragma once
// The mouse pointer the program has put over every window, if any.
#include <QCursor>
#include <QGuiApplication>
#include <optional>

namespace brevola::test {

inline std::optional<Qt::CursorShape> ShownPointer() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

} // namespace brevola::test
