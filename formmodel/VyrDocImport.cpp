#include <algorithm>

#include "foundations/KoltWrappers.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/CorvelOb.h"
#include "velmora/CorvelView.h"

void CVyrDoc::PlaceObject(CCorvelOb* pOb, int nRow, int nCol, int nWidth, int nHeight, LPCTSTR) {
  const int nLeft = 8 * nCol;
  const int nTop = 18 * nRow;
  const CRect rect(nLeft, nTop, nLeft + nWidth, nTop + nHeight);
  pOb->SetRect(rect);
  m_nImport[0] = nRow;
  m_nImport[1] = std::max<LONG>(m_nImport[1], rect.right);
  m_nImport[2] = std::max<LONG>(m_nImport[2], rect.bottom);
  CCorvelFrameOb* pFrame = GetFrameOb();
  CCorvelViewOb* pViewOb = GetViewOb();
  if (pFrame && pViewOb) {
    if (pFrame->m_nHeight < m_nImport[2]) pViewOb->m_nHeight = m_nImport[2] + 5;
    if (pFrame->m_nWidth < m_nImport[1]) pViewOb->m_nWidth = m_nImport[1] + 5;
  }
  POSITION pos = GetFirstViewPosition();
  CView* pView = pos ? GetNextView(pos) : nullptr;
  // Adding makes a data object a placeholder descriptor (id 0) before the
  // view hears of it; announced as a copy, the object gets a descriptor and
  // control id of its own from the designer view and keeps its font.
  if (auto* pDesign = dynamic_cast<CCorvelView*>(pView))
    pDesign->AddNew(pOb, TRUE);
  else if (auto* pRun = dynamic_cast<CCorvelRunView*>(pView))
    pRun->Add(pOb, TRUE, nullptr);
  else
    AddOb(pOb, TRUE);
}

void CVyrDoc::FitFormToContent() {
  CCorvelFrameOb* pFrame = GetFrameOb();
  CCorvelViewOb* pViewOb = GetViewOb();
  if (!pFrame || !pViewOb) return;
  // A dimension no object reached beyond the frame would keep the unbounded
  // mark as the form's scroll size: it takes the frame's size instead. A
  // frame object still without a size (a new form's window is not shown
  // yet) takes the content's.
  auto fit = [](LONG& nFrame, LONG& nExtent) {
    if (nExtent == kUnboundedExtent) {
      nExtent = nFrame;
      return;
    }
    if (nFrame <= 0 || nExtent - nFrame <= 100) nFrame = nExtent;
  };
  fit(pFrame->m_nWidth, pViewOb->m_nWidth);
  fit(pFrame->m_nHeight, pViewOb->m_nHeight);
  UpdateAllViews(nullptr, 1, nullptr);
}

void CVyrDoc::FindTableColumn(const CString& strTable, const CString& strColumn, int& nTable, WORD& nColumn) const {
  nTable = -1;
  nColumn = 0xFFFF;
  const CPanelAttributes& panel = *m_pPanel;
  for (int i = 0; i < panel.GetTableCount(); ++i) {
    CTable* pTable = panel.GetTableAt(i);
    if (pTable && pTable->GetOwner() + "." + pTable->GetName() == strTable) {
      nTable = i;
      break;
    }
  }
  if (nTable < 0) return;
  IAColumns* pColumns = panel.GetTableAt(nTable)->GetColumns();
  if (!pColumns) return;
  IAServer* pServer = panel.GetServerObject();
  const BOOL bPlainNames = pServer && pServer->GetServerType() == 15;
  const char chQuote = panel.GetIdentifierQuote();
  const SHORT nCount = pColumns->GetCount();
  for (SHORT i = 0; i < nCount; ++i) {
    LPDISPATCH lpItem = pColumns->Item(COleVariant(LONG(i)));
    if (!lpItem) return;
    if (IAError(lpItem, FALSE).GetIsError()) {
      lpItem->Release();
      return;
    }
    IAColumn column(lpItem);
    const CString strName = bPlainNames ? column.GetName() : column.GetQuotedName(SHORT(chQuote));
    if (strName == strColumn) {
      nColumn = WORD(i);
      return;
    }
  }
}
