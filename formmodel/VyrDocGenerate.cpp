#include <algorithm>

#include "formmodel/VyrDoc.h"
#include "velmora/CorvelOb.h"
#include "velmora/CorvelView.h"

void CVyrDoc::PlaceObject(CCorvelOb* pOb, double dRow, int nCol, int nWidth, int nHeight) {
  const int nLeft = 8 * nCol;
  const int nTop = int(32.0 * dRow);
  const CRect rect(nLeft, nTop, nLeft + nWidth, nTop + nHeight);
  pOb->SetRect(rect);
  m_nImport[1] = std::max<LONG>(m_nImport[1], rect.right);
  m_nImport[2] = std::max<LONG>(m_nImport[2], rect.bottom);
  m_nImport[0] = LONG(dRow);
  POSITION pos = GetFirstViewPosition();
  if (auto* pView = pos ? dynamic_cast<CCorvelView*>(GetNextView(pos)) : nullptr) pView->Add(pOb, TRUE, nullptr);
}
