#pragma once
// What covers a video picture inside the main frame, for the overlay window that must leave
// those places transparent: the frame's own borders and bars, and the order in which the MDI
// children were activated (a child activated later lies above one activated earlier).
#include <framework/framework.h>

typedef CArray<CRect, const CRect&> CRectArray;

// The four strips of the frame that bars and borders occupy, in this order: left of the status
// bar's left edge (full height); above the side bar's top; from 3 pixels above the status bar
// to the bottom (full width); from 3 pixels left of the side bar to the right edge (full
// height). All rectangles are screen coordinates.
void AddFrameStrips(const CRect& rcFrame, const CRect& rcStatusBar, const CRect& rcSideBar, CRectArray& obstacles);

// Notes that pChild was activated: unless it is already last, it moves (or is added) to the end.
void NoteActivation(CPtrArray& children, void* pChild);

// Appends to `above` the children activated after pChild (those after it in the array); none
// when it is not there.
void ChildrenAbove(const CPtrArray& children, const void* pChild, CPtrArray& above);
