// Classes shared by the frame, document and MDI tests: an application, a
// document of one text, a view, frames, each recording the commands it
// handles, over the script tests/fixtures/rc/frames.rc.
#pragma once

#include <string>
#include <vector>

#include "UiTest.h"
#include "afx/WinApp.h"
#include "tests/fixtures/rc/frames.h"
#include "ui/Document.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/MultiDocTemplate.h"
#include "ui/SingleDocTemplate.h"
#include "ui/View.h"

// Who handled which command, in order ("view", "doc", "frame", "app").
std::vector<std::string>& RouteLog();
// Whether the frame's update handler enables ID_TEST_FRAME.
extern BOOL g_frameCommandEnabled;

class CTextDoc : public CDocument {
  DECLARE_DYNCREATE(CTextDoc)
public:
  CString m_text;
  void DeleteContents() override { m_text.Empty(); }
  void Serialize(CArchive& ar) override;

protected:
  afx_msg void OnTest(UINT nID);
  DECLARE_MESSAGE_MAP()
};

class CTextView : public CView {
  DECLARE_DYNCREATE(CTextView)
public:
  std::vector<LPARAM> m_updates;  // hints of OnUpdate
  int m_initialUpdates = 0;
  void OnDraw(CDC*) override {}
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

protected:
  afx_msg void OnTest(UINT nID);
  DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestFrame)
protected:
  afx_msg void OnTest(UINT nID);
  afx_msg void OnUpdateFrameCommand(CCmdUI* pCmdUI);
  afx_msg LRESULT OnQuitSoon(WPARAM wParam, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// Posted to a frame: it posts WM_QUIT with wParam as the code.
#define WM_TEST_QUIT (WM_USER + 71)

class CTestApp : public CWinApp {
public:
  CTestApp() : CWinApp("Framer") {}
  ~CTestApp() override;
  // One SDI template: IDR_FRAME, CTextDoc, CTestFrame, CTextView.
  CSingleDocTemplate* AddSdi();
  BOOL OnIdle(LONG lCount) override;
  std::vector<LONG> m_idleCounts;

protected:
  afx_msg void OnTest(UINT nID);
  DECLARE_MESSAGE_MAP()
};

// The text document open in the application's SDI template, if any.
CTextDoc* OnlyDoc(CWinApp& app);
