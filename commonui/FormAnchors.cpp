// Anchors of form objects.
#include "commonui/FormAnchors.h"

BOOL AnchorEdges(int nAnchor, int d, LONG designNear, LONG designFar, LONG& nearEdge, LONG& farEdge) {
  switch (nAnchor) {
    case 1:
      nearEdge = designNear - d;
      farEdge = designFar - d;
      return TRUE;
    case 2:
      farEdge = designFar - d;
      return TRUE;
    case 3:
      // Each division truncates in turn: with d = -7, d / 2 is -3, so the near edge moves by 1 and
      // the far edge by 4.
      nearEdge = designNear - d / 2 / 2;
      farEdge = designFar - (d / 2) * 3 / 2;
      return TRUE;
    case 4:
      nearEdge = designNear - d / 2;
      farEdge = designFar - d / 2;
      return TRUE;
    default:
      return FALSE;
  }
}
