// The shared classes of the frame, document and MDI tests.
#include "FramesFixture.h"

std::vector<std::string>& RouteLog() {
  static std::vector<std::string> log;
  return log;
}
BOOL g_frameCommandEnabled = TRUE;

IMPLEMENT_DYNCREATE(CTextDoc, CDocument)
BEGIN_MESSAGE_MAP(CTextDoc, CDocument)
  ON_COMMAND_RANGE(ID_TEST_VIEW, ID_TEST_DOC, OnTest)
END_MESSAGE_MAP()
void CTextDoc::OnTest(UINT) { RouteLog().push_back("doc"); }
void CTextDoc::Serialize(CArchive& ar) {
  // A text that cannot be written stands for a failing save.
  if (ar.IsStoring() && m_text == "\x01") AfxThrowArchiveException(CArchiveException::genericException);
  if (ar.IsStoring()) ar << m_text;
  else ar >> m_text;
}

IMPLEMENT_DYNCREATE(CTextView, CView)
BEGIN_MESSAGE_MAP(CTextView, CView)
  ON_COMMAND_RANGE(ID_TEST_VIEW, ID_TEST_VIEW, OnTest)
END_MESSAGE_MAP()
void CTextView::OnTest(UINT) { RouteLog().push_back("view"); }
void CTextView::OnInitialUpdate() {
  ++m_initialUpdates;
  CView::OnInitialUpdate();
}
void CTextView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  m_updates.push_back(lHint);
  CView::OnUpdate(pSender, lHint, pHint);
}

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
  ON_COMMAND_RANGE(ID_TEST_VIEW, ID_TEST_FRAME, OnTest)
  ON_UPDATE_COMMAND_UI(ID_TEST_FRAME, OnUpdateFrameCommand)
  ON_MESSAGE(WM_TEST_QUIT, OnQuitSoon)
END_MESSAGE_MAP()
void CTestFrame::OnTest(UINT) { RouteLog().push_back("frame"); }
void CTestFrame::OnUpdateFrameCommand(CCmdUI* pCmdUI) {
  pCmdUI->Enable(g_frameCommandEnabled);
  pCmdUI->SetCheck(1);
}
LRESULT CTestFrame::OnQuitSoon(WPARAM wParam, LPARAM) {
  ::PostQuitMessage(int(wParam));
  return 0;
}

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
  ON_COMMAND_RANGE(ID_TEST_VIEW, ID_TEST_APP, OnTest)
END_MESSAGE_MAP()
void CTestApp::OnTest(UINT) { RouteLog().push_back("app"); }

CTestApp::~CTestApp() {
  // Windows left by a failed test go before the templates they point to.
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->DestroyWindow();
  AfxPumpMessages();
}

CSingleDocTemplate* CTestApp::AddSdi() {
  auto* t = new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CTestFrame),
                                   RUNTIME_CLASS(CTextView));
  AddDocTemplate(t);
  return t;
}

BOOL CTestApp::OnIdle(LONG lCount) {
  m_idleCounts.push_back(lCount);
  return CWinApp::OnIdle(lCount);
}

CTextDoc* OnlyDoc(CWinApp& app) {
  POSITION pos = app.GetFirstDocTemplatePosition();
  if (!pos) return nullptr;
  CDocTemplate* t = app.GetNextDocTemplate(pos);
  POSITION d = t->GetFirstDocPosition();
  return d ? dynamic_cast<CTextDoc*>(t->GetNextDoc(d)) : nullptr;
}
