// Anchors of form objects: how an object's edges follow a change of the
// window it is shown in. Both programs re-place objects with this, the user
// program as it runs a form, the designer while it previews one.
#pragma once

#include "win32/WinTypes.h"

// One direction of an anchor (an object's m_nFlexHorz or m_nFlexVert): the
// new near and far edges for d, the design extent minus the window's (a
// larger window gives a negative d), integer division rounding towards
// zero. 0 leaves the edges alone, 1 moves both by the change, 2 moves the
// far edge only, 3 moves the near edge by a quarter and the far one by
// three quarters (grows by half and moves by a quarter), 4 moves both by
// half (stays centred). FALSE, edges untouched, for 0 and unknown anchors.
BOOL AnchorEdges(int nAnchor, int d, LONG designNear, LONG designFar, LONG& nearEdge, LONG& farEdge);
