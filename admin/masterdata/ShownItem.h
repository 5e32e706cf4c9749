#pragma once
// How a window that shows one shift or department in its boxes follows the changes another window
// makes to that list (the shift and department notifications).
#include <QString>
#include <functional>

namespace brevola {

struct ShownItemChange {
    enum Action { None, ShowAgain, Clear };
    int index;     // the window's new index member
    Action action; // what to do with the boxes
};

// An item was saved; `savedPosition` is the notification's text, `codeAt` the code at a position
// ("" when none). The boxes are read again when they show that item.
ShownItemChange ShownItemSaved(const QString& savedPosition, const QString& shownCode, int index,
                               const std::function<QString(int)>& codeAt);
// An item was deleted: the positions behind it moved. In edit mode the index follows the record's
// stored code and the boxes show the stored item again when they showed the deleted one; in add
// mode boxes showing the deleted item are emptied.
ShownItemChange ShownItemDeleted(const QString& deletedCode, const QString& shownCode, int index,
                                 bool editMode, const QString& storedCode,
                                 const std::function<int(const QString&)>& positionOf);

} // namespace brevola
