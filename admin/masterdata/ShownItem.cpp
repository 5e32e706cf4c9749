/*
 * Makes pure decisions for a window that shows one shift or department. Each call returns the
 * window's new index and whether to read its boxes again, clear them or leave them. The caller
 * supplies the list lookups.
 */
#include "ShownItem.h"

#include "Helpers.h"

namespace brevola {

ShownItemChange ShownItemSaved(const QString& savedPosition, const QString& shownCode, int index,
                               const std::function<QString(int)>& codeAt) {
    const int position = savedPosition.toInt();
    const QString code = codeAt(position);
    // In any of these three cases the old index stays; otherwise the index moves to the saved
    // position and the boxes are read again.
    if (code.isEmpty() || IsBlank(shownCode) || !SameKey(shownCode, code)) {
        return {index, ShownItemChange::None};
    }
    return {position, ShownItemChange::ShowAgain};
}

ShownItemChange ShownItemDeleted(const QString& deletedCode, const QString& shownCode, int index,
                                 bool editMode, const QString& storedCode,
                                 const std::function<int(const QString&)>& positionOf) {
    const bool shownDeleted = SameKey(shownCode, deletedCode);
    if (editMode) {
        return {positionOf(storedCode), shownDeleted ? ShownItemChange::ShowAgain : ShownItemChange::None};
    }
    if (shownDeleted) {
        return {0, ShownItemChange::Clear};
    }
    // Blank boxes keep the old index; otherwise the index is looked up again, because the delete
    // shifted the positions.
    return {IsBlank(shownCode) ? index : positionOf(shownCode), ShownItemChange::None};
}

} // namespace brevola
