// Form frames.
#include "runtime/VyrFrame.h"

#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "runtime/RunView.h"
#include "ui/MsgCrackers.h"
#include "ui/View.h"
#include "velmora/VelmoraRes.h"

namespace orlund {

IMPLEMENT_DYNCREATE(CVyrFrame, CCorvelFrame)
IMPLEMENT_SERIAL(CVyrFrameOb, CCorvelFrameOb, VERSIONABLE_SCHEMA | 0)

BEGIN_MESSAGE_MAP(CVyrFrame, CCorvelFrame)
  ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

CVyrFrame::~CVyrFrame() = default;
CVyrFrameOb::~CVyrFrameOb() = default;

namespace {

// The part of p up to the next separator (all of it without one); p moves
// past that separator, or to the end.
CString CutField(CString& p, char sep) {
  const int n = p.Find(sep);
  if (n < 0) {
    p.Empty();
    return CString();
  }
  CString field = p.Left(n);
  p = p.Mid(n + 1);
  return field;
}

// "A: B.C" from a path whose fields after the first separator are A, B
// and C; FALSE when the path has no second separator.
BOOL JoinPathFields(const CString& t, char sep, CString& out) {
  const int first = t.Find(sep);
  CString p = first < 0 ? t : t.Mid(first + 1);
  if (p.Find(sep) < 0) return FALSE;
  const CString a = CutField(p, sep);
  const CString b = CutField(p, sep);
  const CString c = CutField(p, sep);
  out = a + ": " + b + "." + c;
  return TRUE;
}

}  // namespace

CString MakeFormFrameTitle(const CString& strDefault, const CString& strServer, const CString& strCaption,
                           BOOL bShowFormTitle) {
  CString t = strDefault;
  EscapeSlashes(t, TRUE);
  if (!JoinPathFields(t, '\t', t)) JoinPathFields(t, '\r', t);
  if (!strServer.IsEmpty() && t.Left(strServer.GetLength()) == strServer) t = t.Mid(strServer.GetLength() + 2);
  CString staticText;
  staticText.LoadString(IDS_CORVEL_STATICTEXT);
  // A form without a caption (a generated table form) adds nothing.
  if (!strCaption.IsEmpty() && strCaption != staticText && bShowFormTitle) t = strCaption + ": " + t;
  return strServer + ": " + t;
}

void CVyrFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
  if (!bAddToTitle) return;
  CDocument* pDoc = GetActiveDocument();
  if (pDoc) {
    POSITION pos = pDoc->GetFirstViewPosition();
    auto* pFirst = pos ? dynamic_cast<IRunView*>(pDoc->GetNextView(pos)) : nullptr;
    if (pFirst && pFirst->GetViewMode() == 2) return;  // the object list keeps its title
  }
  auto* pFormDoc = dynamic_cast<IRunFormDocument*>(pDoc);
  if (!pFormDoc) return;
  CPanelAttributes* pPanel = pFormDoc->GetPanel();
  CString text;
  GetWindowText(text);
  SetWindowText(MakeFormFrameTitle(text, pPanel ? pPanel->GetServer() : CString(), pFormDoc->GetSavedFrameTitle(),
                                   pPanel && pPanel->GetShowFormTitle()));
}

void CVyrFrame::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
  if (auto* pMain = dynamic_cast<IRunMainFrame*>(AfxGetMainWnd()))
    pMain->SetDocumentMaximized((GetStyle() & WS_MAXIMIZE) != 0);
  CCorvelFrame::OnWindowPosChanging(lpwndpos);
}

}  // namespace orlund
