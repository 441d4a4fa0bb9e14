#include "userapp/OrlundDocTemplate.h"

#include "afx/MsgBox.h"
#include "ui/Document.h"
#include "ui/FrameWnd.h"
#include "ui/View.h"
#include "userapp/MainFrame.h"

#ifndef AFX_IDP_FAILED_TO_CREATE_DOC
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#endif

namespace {
FormBuilder& Builder() {
  static FormBuilder b;
  return b;
}
std::function<void(CDocument*)>& LinkedHook() {
  static std::function<void(CDocument*)> h;
  return h;
}
const UINT IDS_OBJECT_LIST_TITLE = 33318;

// Stand in for the form document and view until they are installed.
class CEmptyFormDoc : public CDocument {
  DECLARE_DYNCREATE(CEmptyFormDoc)
};
IMPLEMENT_DYNCREATE(CEmptyFormDoc, CDocument)

class CEmptyFormView : public CView {
  DECLARE_DYNCREATE(CEmptyFormView)
public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CEmptyFormView, CView)

FormClasses& Classes() {
  static FormClasses c{RUNTIME_CLASS(CEmptyFormDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CEmptyFormView)};
  return c;
}
std::function<BOOL(CView*)>& ObjectListTest() {
  static std::function<BOOL(CView*)> t;
  return t;
}
}  // namespace

void SetFormClasses(const FormClasses& classes) { Classes() = classes; }
const FormClasses& FormClassesInUse() { return Classes(); }
void SetObjectListViewTest(std::function<BOOL(CView*)> test) { ObjectListTest() = std::move(test); }
BOOL IsObjectListView(CView* pView) { return ObjectListTest() && ObjectListTest()(pView); }

COrlundDocTemplate::COrlundDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

void COrlundDocTemplate::SetFormBuilder(FormBuilder builder) { Builder() = std::move(builder); }
void COrlundDocTemplate::SetLinkedOpenHook(std::function<void(CDocument*)> hook) { LinkedHook() = std::move(hook); }

BOOL COrlundDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  CString all = m_strDocStrings;
  rString.Empty();
  int start = 0;
  for (int i = 0; i < int(index) && start >= 0; ++i) {
    int nl = all.Find('\n', start);
    start = nl < 0 ? -1 : nl + 1;
  }
  if (start >= 0) {
    int end = all.Find('\n', start);
    rString = end < 0 ? all.Mid(start) : all.Mid(start, end - start);
  }
  // ".a;.b" shows as ".a;*.b" so that the file dialogs take two patterns.
  if (index == filterExt) {
    int semi = rString.Find(';');
    if (semi >= 0) rString = rString.Left(semi + 1) + "*" + rString.Mid(semi + 1);
  }
  return TRUE;
}

CDocTemplate::Confidence COrlundDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  CString path = lpszPathName ? lpszPathName : "";
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    if (doc->GetPathName() == path) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  GetDocString(ext, filterExt);
  int dot = path.ReverseFind('.');
  if (!ext.IsEmpty() && dot >= 0) {
    CString own = path.Mid(dot);
    int semi = ext.Find(';');
    if (semi >= 0) {
      if (own.CompareNoCase(ext.Left(semi)) == 0 || own.CompareNoCase(ext.Mid(semi + 2)) == 0) return yesAttemptNative;
    } else if (own.CompareNoCase(ext) == 0) {
      return yesAttemptNative;
    }
  }
  return yesAttemptForeign;
}

CDocument* COrlundDocTemplate::OpenServerForm(const CString& strServer, const CString& strOwner, const CString& strName,
                                              BOOL bServerForm, BOOL bGridLayout, void* pSixth, BOOL bLinkedOpen,
                                              BOOL bObjectList) {
  CDocument* doc;
  CFrameWnd* frame;
  if (!CreateDocumentAndFrame(doc, frame)) return nullptr;
  FormOpenRequest request;
  request.server = strServer;
  request.owner = strOwner;
  request.name = strName;
  request.serverForm = bServerForm;
  request.gridLayout = bGridLayout;
  request.linkedOpen = bLinkedOpen;
  request.objectList = bObjectList;
  if (bServerForm) request.namesAsTyped = pSixth != nullptr;
  else request.pDefinition = static_cast<CFseDefinition*>(pSixth);

  if (bObjectList) {
    CString title;
    title.LoadString(IDS_OBJECT_LIST_TITLE);
    doc->SetTitle(title);
    frame->MoveWindow(0, 0, 800, 600);
  } else if (!bServerForm) {
    SetDefaultTitle(doc);
    CRect own, main;
    frame->GetClientRect(&own);
    if (CWnd* mainWnd = AfxGetMainWnd()) mainWnd->GetClientRect(&main);
    int w = main.Width() - 35 > own.Width() ? main.Width() - 35 : own.Width();
    int h = main.Height() - 125 > own.Height() ? main.Height() - 125 : own.Height();
    frame->MoveWindow(0, 0, w, h);
  }
  if (!Builder() || !Builder()(doc, frame, request)) {
    // As a file that fails to open: the hidden frame goes, and its view
    // takes the document with it.
    frame->DestroyWindow();
    return nullptr;
  }
  if (bLinkedOpen && LinkedHook()) LinkedHook()(doc);
  ++m_nUntitledCount;
  InitialUpdateFrame(frame, doc, TRUE);
  return doc;
}
