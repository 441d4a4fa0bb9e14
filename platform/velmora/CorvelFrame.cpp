// CCorvelFrame: frame object, title, and the edit and run switch.
#include "velmora/CorvelFrame.h"

#include <cstdio>

#include "gannock/CustToolBar.h"
#include "ui/ControlBar.h"
#include "ui/MsgCrackers.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/RulerBar.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"

// Runs one form document's child window in edit or run mode, starting in whichever PlxIsDesignMode
// reports. OnCreate sees that the document has a frame object and, in design mode, makes the bars.
// OnRun later flips the mode in two steps: DoRun sets m_bEditMode and hands it to the run views,
// then DoShow brings bars, views, title and layout in line. That order matters, because DoShow
// reaches IsRulerShown, which reads the flag DoRun has just set.
IMPLEMENT_DYNCREATE(CCorvelFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CCorvelFrame, CMDIChildWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_CORVEL_RULER, OnViewRulerBar)
  ON_UPDATE_COMMAND_UI(ID_CORVEL_RULER, OnUpdateViewRulerBar)
  ON_COMMAND(ID_CORVEL_RUN, OnRun)
  ON_UPDATE_COMMAND_UI(ID_CORVEL_RUN, OnUpdateRun)
END_MESSAGE_MAP()

CCorvelFrame::CCorvelFrame() : m_bEditMode(PlxIsDesignMode()) {}

CCorvelFrame::~CCorvelFrame() { delete m_pRulerBar; }

CControlBar* CCorvelFrame::GetRulerBar() const { return m_pRulerBar; }

void CCorvelFrame::ShowRulerBar() {
  // Hides as well as shows, since IsRulerShown is passed as the visible flag. Outside design mode
  // OnCreate makes no ruler, so nothing happens here.
  if (m_pRulerBar && m_pRulerBar->GetSafeHwnd()) ShowControlBar(m_pRulerBar, IsRulerShown(), FALSE);
}

CCorvelDoc* CCorvelFrame::GetCorvelDoc() { return DYNAMIC_DOWNCAST(CCorvelDoc, GetActiveDocument()); }

CCorvelFrameOb* CCorvelFrame::GetFrameOb() {
  CCorvelDoc* pDoc = GetCorvelDoc();
  return pDoc ? pDoc->GetFrameOb() : nullptr;
}

CCorvelFrameOb* CCorvelFrame::CreateFrameOb(CView*) { return new CCorvelFrameOb; }

CCustToolBar* CCorvelFrame::NewObjectBar(UINT) { return new CCustToolBar; }

BOOL CCorvelFrame::FillObjectBar(CCustToolBar* pBar) {
  const UINT* pIDs = nullptr;
  int nCount = 0;
  UINT nIDBitmap = 0;
  GetObjectBarButtons(pIDs, nCount, nIDBitmap);
  if (!pBar || !pIDs || nCount <= 0) return FALSE;
  if (nIDBitmap) return pBar->SetupButtons(nIDBitmap, pIDs, nCount);
  return pBar->SetButtons(pIDs, nCount);
}

template <class F>
void CCorvelFrame::ForEachRunView(F&& f) {
  CDocument* pDoc = GetActiveDocument();
  if (!pDoc) return;
  // GetNextView moves pos on before f is called; views of other classes fail the cast and are
  // skipped.
  for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
    if (CCorvelRunView* pView = DYNAMIC_DOWNCAST(CCorvelRunView, pDoc->GetNextView(pos))) f(pView);
}

int CCorvelFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
  // A new form has no frame object yet: the frame makes one for its view.
  if (CCorvelDoc* pDoc = GetCorvelDoc(); pDoc && !pDoc->GetFrameOb()) pDoc->SetFrameOb(CreateFrameOb(GetActiveView()));
  if (PlxIsDesignMode() && !CreateObjectBar()) return -1;
  if (PlxIsDesignMode()) {
    m_pRulerBar = new CCorvelRulerBar;
    // m_pRulerBar is already set at this point, so if Create fails the destructor still frees the
    // bar.
    if (!m_pRulerBar->Create(this)) return -1;
    ShowRulerBar();
  }
  return 0;
}

void CCorvelFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
  CCorvelFrameOb* pFrameOb = GetFrameOb();
  // The title made by the base class stands when any of these tests fails.
  if (!bAddToTitle || !(GetStyle() & FWS_ADDTOTITLE) || !pFrameOb || pFrameOb->m_strCaption.IsEmpty()) return;
  CString text = pFrameOb->m_strCaption;
  if (m_nWindow > 0) {
    char n[16];
    // With m_nWindow at 2, the caption Orders becomes Orders:2. The longest positive int needs 12
    // of the 16 bytes.
    std::snprintf(n, sizeof n, ":%d", m_nWindow);
    text += n;
  }
  CString old;
  GetWindowText(old);
  if (old != text) SetWindowText(text);
}

void CCorvelFrame::DoRun(BOOL bRun) {
  m_bEditMode = !bRun;
  ForEachRunView([&](CCorvelRunView* pView) { pView->SetEditMode(m_bEditMode); });
}

void CCorvelFrame::DoShow(BOOL bEdit) {
  if (m_pObjectBar && m_pObjectBar->GetSafeHwnd()) ShowControlBar(m_pObjectBar, bEdit, FALSE);
  ShowRulerBar();
  ForEachRunView([](CCorvelRunView* pView) { pView->OnUpdate(nullptr, 0, nullptr); });
  OnUpdateFrameTitle(TRUE);
  if (m_hWnd) RecalcLayout();
}

void CCorvelFrame::OnViewRulerBar() {
  m_bRuler = !m_bRuler;
  ShowRulerBar();
  if (m_hWnd) RecalcLayout();
}

void CCorvelFrame::OnUpdateViewRulerBar(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_bEditMode);
  pCmdUI->SetCheck(m_bRuler);
}

void CCorvelFrame::OnRun() {
  // Only the designer edits: a program that runs forms stays running.
  if (!PlxIsDesignMode()) return;
  // The current edit flag serves as bRun: TRUE while editing asks for run mode, FALSE while
  // running asks for edit mode. DoRun changes the flag, so the next line gives DoShow the new
  // mode.
  DoRun(m_bEditMode);
  if (m_hWnd) DoShow(m_bEditMode);
}

void CCorvelFrame::OnUpdateRun(CCmdUI* pCmdUI) {
  pCmdUI->Enable(PlxIsDesignMode());
  pCmdUI->SetCheck(!m_bEditMode);
}
