// CCorvelView: the format of the selection. Font, colour and alignment
// changes from the bars reach every selected object as one undo step; the
// bars read the selection's common format back to show it.
#include <algorithm>
#include <vector>
#include <cstring>

#include "afx/CmdTarget.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/CorvelZoomDlg.h"
#include "velmora/VelmoraRes.h"

namespace {
// The zoom steps of the zoom commands.
constexpr int kZoomSteps[] = {25, 50, 75, 100, 150, 200, 300, 400};
// Screen font heights: points at 96 pixels to the inch.
constexpr int kScreenDpi = 96, kPointsPerInch = 72;

BOOL SameFace(const LOGFONT& a, const LOGFONT& b) { return std::strcmp(a.lfFaceName, b.lfFaceName) == 0; }

// Every id but centre and right yields TA_LEFT, so callers pass alignment commands only.
WORD AlignOfCommand(UINT nID) {
  return nID == ID_CORVEL_TEXT_CENTER ? WORD(TA_CENTER) : nID == ID_CORVEL_TEXT_RIGHT ? WORD(TA_RIGHT) : WORD(TA_LEFT);
}
}  // namespace

// The sign is dropped and half the divisor added to round to the nearest point: -13 gives (936 +
// 48) / 96 = 10.
int CCorvelView::HeightToPoints(LONG lfHeight) {
  const LONG h = lfHeight < 0 ? -lfHeight : lfHeight;
  return int((h * kPointsPerInch + kScreenDpi / 2) / kScreenDpi);
}

// The inverse, with the minus sign that asks GDI for character height, not cell height: 10 points
// give (960 + 36) / 72 = 13, so -13.
LONG CCorvelView::PointsToHeight(int nPoints) { return -LONG((nPoints * kScreenDpi + kPointsPerInch / 2) / kPointsPerInch); }

// The comparisons are strict, so a zoom already on a step moves on: from 100, in gives 150 and out
// gives 75. An in-between 110 goes to 150 or 100, and the ends hold at 400 and 25.
int CCorvelView::StepZoom(int nZoom, BOOL bIn) {
  if (bIn) {
    for (int z : kZoomSteps)
      if (z > nZoom) return z;
    return kZoomSteps[std::size(kZoomSteps) - 1];
  }
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < nZoom) return *it;
  return kZoomSteps[0];
}

// Takes the first object as the reference, starts with fmtAll and clears a part's bit when an
// object differs in it. An empty selection returns early with no reference read, so callers test
// the counts before using nSame.
CCorvelView::FormatState CCorvelView::GetSelFormat() const {
  FormatState st;
  st.nCount = INT_PTR(m_sel.size());
  if (m_sel.empty()) return st;
  const CCorvelOb* pFirst = m_sel.front();
  pFirst->GetFont(&st.lf);
  st.crFore = pFirst->GetColor();
  st.crBack = pFirst->GetBkgndColor();
  st.nSame = fmtAll;
  for (const CCorvelOb* pOb : m_sel) {
    LOGFONT lf;
    pOb->GetFont(&lf);
    if (!SameFace(lf, st.lf)) st.nSame &= ~fmtFace;
    // Compared in whole points: heights -14 and -15 both come to 11 and count as the same size.
    if (HeightToPoints(lf.lfHeight) != HeightToPoints(st.lf.lfHeight)) st.nSame &= ~fmtSize;
    if ((lf.lfWeight >= FW_BOLD) != (st.lf.lfWeight >= FW_BOLD)) st.nSame &= ~fmtBold;
    if (!lf.lfItalic != !st.lf.lfItalic) st.nSame &= ~fmtItalic;
    if (!lf.lfUnderline != !st.lf.lfUnderline) st.nSame &= ~fmtUnderline;
    if (pOb->GetColor() != st.crFore) st.nSame &= ~fmtFore;
    if (pOb->GetBkgndColor() != st.crBack) st.nSame &= ~fmtBack;
    // Objects that show no alignment are left out; the first that does sets the reference,
    // wherever it stands in the selection. With none, fmtAlign stays set, hence the separate
    // count.
    if (pOb->ShowsAlign()) {
      if (st.nAligned++ == 0) st.wAlign = pOb->GetAlign();
      else if (pOb->GetAlign() != st.wAlign) st.nSame &= ~fmtAlign;
    }
    if (pOb->CanRotate()) {
      if (st.nRotatable++ == 0) st.nRotation = pOb->GetRotation();
      else if (pOb->GetRotation() != st.nRotation) st.nSame &= ~fmtRotation;
    }
  }
  return st;
}

BOOL CCorvelView::OnFormatFont(UINT nMask, const LOGFONT& lfNew) {
  if (!IsEditMode() || m_sel.empty() || !(nMask & (fmtFace | fmtSize | fmtBold | fmtItalic | fmtUnderline))) return FALSE;
  // The selection may change under the notifications: work on a copy.
  const std::vector<CCorvelOb*> sel = m_sel;
  OnObjectsChanging(CORVEL_EDIT_PROPERTY);
  for (CCorvelOb* pOb : sel) {
    LOGFONT lf;
    // Starting from the object's own font keeps the parts outside nMask: bold applied over two
    // faces leaves both faces.
    pOb->GetFont(&lf);
    if (nMask & fmtFace) std::memcpy(lf.lfFaceName, lfNew.lfFaceName, sizeof lf.lfFaceName);
    if (nMask & fmtSize) lf.lfHeight = lfNew.lfHeight;
    if (nMask & fmtBold) lf.lfWeight = lfNew.lfWeight;
    if (nMask & fmtItalic) lf.lfItalic = lfNew.lfItalic;
    if (nMask & fmtUnderline) lf.lfUnderline = lfNew.lfUnderline;
    pOb->SetFont(&lf);
    pOb->OnUpdate(0, 0);
    FireObjectUpdate(pOb);
    pOb->Invalidate();
  }
  if (CCorvelDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
  OnObjectsChanged(CORVEL_EDIT_PROPERTY);
  return TRUE;
}

BOOL CCorvelView::OnFormatDword(UINT nPropID, DWORD dwValue) {
  if (nPropID != IDP_CORVEL_BACKCOLOR && nPropID != IDP_CORVEL_FORECOLOR && nPropID != IDP_CORVEL_TEXTCOLOR &&
      nPropID != IDP_CORVEL_ALIGNMENT && nPropID != IDP_CORVEL_ROTATION)
    return FALSE;
  if (!IsEditMode() || m_sel.empty()) return FALSE;
  std::vector<CCorvelOb*> sel = m_sel;
  if (nPropID == IDP_CORVEL_ROTATION) {
    // Filters the copy, so the selection itself keeps its members. If nothing is left, the method
    // returns before OnObjectsChanging, so that call is not left without its OnObjectsChanged.
    std::erase_if(sel, [](const CCorvelOb* pOb) { return !pOb->CanRotate(); });
    if (sel.empty()) return FALSE;
  }
  if (nPropID == IDP_CORVEL_ALIGNMENT) {
    std::erase_if(sel, [](const CCorvelOb* pOb) { return !pOb->ShowsAlign(); });
    if (sel.empty()) return FALSE;
  }
  OnObjectsChanging(CORVEL_EDIT_PROPERTY);
  for (CCorvelOb* pOb : sel) {
    if (nPropID == IDP_CORVEL_BACKCOLOR) pOb->SetBkgndColor(COLORREF(dwValue));
    else if (nPropID == IDP_CORVEL_ALIGNMENT) pOb->SetAlign(WORD(dwValue));
    else if (nPropID == IDP_CORVEL_ROTATION) pOb->SetRotation(LONG(dwValue));
    else pOb->SetColor(COLORREF(dwValue));
    pOb->OnUpdate(0, 0);
    FireObjectUpdate(pOb);
    pOb->Invalidate();
  }
  if (CCorvelDoc* pDoc = GetDocument()) pDoc->SetModifiedFlag();
  OnObjectsChanged(CORVEL_EDIT_PROPERTY);
  return TRUE;
}

// FALSE tells the caller the message is not handled here. State queries, handler lookups and real
// commands arrive through this same call and are told apart by nCode and pHandlerInfo.
BOOL CCorvelView::OnFormatCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const BOOL bStyle = nID == ID_CORVEL_BOLD || nID == ID_CORVEL_ITALIC || nID == ID_CORVEL_UNDERLINE;
  const BOOL bAlign = nID == ID_CORVEL_TEXT_LEFT || nID == ID_CORVEL_TEXT_CENTER || nID == ID_CORVEL_TEXT_RIGHT;
  // The zoom steps, and the zoom dialog of the form's context menu (the
  // zoom combo's own id; the combo itself asks with a notification code).
  const BOOL bZoomDlg = nID == ID_CORVEL_ZOOM;
  const BOOL bZoom = nID == ID_CORVEL_ZOOM_IN || nID == ID_CORVEL_ZOOM_OUT || nID == ID_CORVEL_ZOOM_ACTUAL || bZoomDlg;
  if (!bStyle && !bAlign && !bZoom) return FALSE;
  if (UINT(nCode) == CN_UPDATE_COMMAND_UI && pExtra) {
    auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
    if (bZoom) {
      pCmdUI->Enable(IsEditMode());
      pCmdUI->SetCheck(nID == ID_CORVEL_ZOOM_ACTUAL && m_nZoom == 100);
      return TRUE;
    }
    const FormatState st = GetSelFormat();
    pCmdUI->Enable(IsEditMode() && (bAlign ? st.nAligned : st.nCount) > 0);
    int nCheck = 0;
    if (st.nCount > 0) {
      // Mixed alignments leave all three commands unchecked; there is no third state as for the
      // styles.
      if (bAlign) nCheck = st.nAligned > 0 && (st.nSame & fmtAlign) && st.wAlign == AlignOfCommand(nID) ? 1 : 0;
      else {
        const UINT nPart = nID == ID_CORVEL_BOLD ? fmtBold : nID == ID_CORVEL_ITALIC ? fmtItalic : fmtUnderline;
        const BOOL bOn = nID == ID_CORVEL_BOLD ? st.lf.lfWeight >= FW_BOLD
                         : nID == ID_CORVEL_ITALIC ? st.lf.lfItalic != 0
                                                   : st.lf.lfUnderline != 0;
        // 2 is the indeterminate check, shown when the selected objects differ in this style.
        nCheck = !(st.nSame & nPart) ? 2 : bOn ? 1 : 0;
      }
    }
    pCmdUI->SetCheck(nCheck);
    return TRUE;
  }
  if (nCode != CN_COMMAND) return FALSE;
  // A lookup only asks who would handle the command, so it must return before anything is changed.
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  // Outside edit mode the command is still consumed, but changes nothing.
  if (!IsEditMode()) return TRUE;
  if (bZoomDlg) {
    CCorvelZoomDlg dlg(this);
    dlg.m_nZoom = m_nZoom;
    if (dlg.DoModal() == IDOK) SetZoom(dlg.m_nZoom);
    return TRUE;
  }
  if (bZoom) {
    SetZoom(nID == ID_CORVEL_ZOOM_ACTUAL ? 100 : StepZoom(m_nZoom, nID == ID_CORVEL_ZOOM_IN));
    return TRUE;
  }
  if (bAlign) {
    OnFormatDword(IDP_CORVEL_ALIGNMENT, AlignOfCommand(nID));
    return TRUE;
  }
  // A style all selected objects have goes; otherwise every one gets it.
  const FormatState st = GetSelFormat();
  if (st.nCount == 0) return TRUE;
  // The copy comes from the first object, but OnFormatFont takes only the masked field from it, so
  // its face and size do not spread.
  LOGFONT lf = st.lf;
  if (nID == ID_CORVEL_BOLD) {
    // With one bold and one normal object fmtBold is clear, so both are set to FW_BOLD; once both
    // are bold, the same command sets FW_NORMAL.
    const BOOL bAllOn = (st.nSame & fmtBold) && st.lf.lfWeight >= FW_BOLD;
    lf.lfWeight = bAllOn ? FW_NORMAL : FW_BOLD;
    OnFormatFont(fmtBold, lf);
  } else if (nID == ID_CORVEL_ITALIC) {
    lf.lfItalic = (st.nSame & fmtItalic) && st.lf.lfItalic ? 0 : 1;
    OnFormatFont(fmtItalic, lf);
  } else {
    lf.lfUnderline = (st.nSame & fmtUnderline) && st.lf.lfUnderline ? 0 : 1;
    OnFormatFont(fmtUnderline, lf);
  }
  return TRUE;
}
