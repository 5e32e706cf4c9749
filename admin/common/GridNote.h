#pragma once
// The mode legend "GridNote": the swatch of each mode colour with its caption.
//
//   gridNote_ = MakeGridNote(this, GridNoteEntries::EditAndAdd);   // editors
//   gridNote_ = MakeGridNote(this, GridNoteEntries::EditOnly);     // settings windows
#include "ListGrid.h"

namespace brevola {

enum class GridNoteEntries { EditOnly, EditAndAdd };

// A legend grid named "GridNote", filled.
ListGrid* MakeGridNote(QWidget* parent, GridNoteEntries entries);
// Builds the legend: two entries ("Edit Mode", "Add Mode"; 2050 x 745 twips) or the "Edit Mode"
// entry alone (2050 x 400 twips).
void FillGridNote(ListGrid* grid, GridNoteEntries entries);

} // namespace brevola
