/*
 * Creates a form's document and frame and has an installed builder fill them. The form classes,
 * builder, linked-open hook and object list test are shared by all templates, so they must be
 * installed before the first form is built. OpenServerForm turns its arguments into a
 * FormOpenRequest, sizes the still hidden frame, runs the builder and shows the frame only when
 * that succeeded. A path takes the framework's own route instead, under the same kind of single
 * busy indication.
 */
#include "userapp/OrlundDocTemplate.h"

#include "afx/MsgBox.h"
#include "formmodel/VyrDocTemplate.h"
#include "foundations/BusyIndicator.h"
#include "ui/Document.h"
#include "ui/FrameWnd.h"
#include "ui/View.h"
#include "userapp/MainFrame.h"

#ifndef AFX_IDP_FAILED_TO_CREATE_DOC
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#endif

namespace {
FormBuilder& Builder() {
  // Constructed on first use, so a setter called while another source file is still initializing
  // finds it ready; the order of file-scope objects across files is not fixed.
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
// FALSE until a test is installed; calling an empty std::function would throw.
BOOL IsObjectListView(CView* pView) { return ObjectListTest() && ObjectListTest()(pView); }

COrlundDocTemplate::COrlundDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

void COrlundDocTemplate::SetFormBuilder(FormBuilder builder) { Builder() = std::move(builder); }
void COrlundDocTemplate::SetLinkedOpenHook(std::function<void(CDocument*)> hook) { LinkedHook() = std::move(hook); }

BOOL COrlundDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  rString = FormDocStringField(m_strDocStrings, int(index));
  return TRUE;
}

CDocTemplate::Confidence COrlundDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  return MatchFormDocType(*this, lpszPathName, rpDocMatch);
}

CDocument* COrlundDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  // Every list control of the form reads its values in a busy period of
  // its own: each would make the indicator's window and destroy it again.
  CBusyIndicator::COneIndication one;
  return CMultiDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
}

CDocument* COrlundDocTemplate::OpenServerForm(const CString& strServer, const CString& strOwner, const CString& strName,
                                              BOOL bServerForm, BOOL bGridLayout, void* pSixth, BOOL bLinkedOpen,
                                              BOOL bObjectList) {
  CBusyIndicator::COneIndication one;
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
  // pSixth has two meanings, chosen by bServerForm. For a server form only whether it is null
  // counts and it must not be dereferenced; otherwise it is the definition or null.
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
    // Sized to the main window less a margin, but not below the frame's own client size: 1280 by
    // 900 with an own size of 600 by 400 gives 1245 by 775, while a main width of 500 gives 465,
    // so 600 stays.
    int w = main.Width() - 35 > own.Width() ? main.Width() - 35 : own.Width();
    int h = main.Height() - 125 > own.Height() ? main.Height() - 125 : own.Height();
    frame->MoveWindow(0, 0, w, h);
  }
  // A builder that is not installed counts as a failed build.
  if (!Builder() || !Builder()(doc, frame, request)) {
    // As a file that fails to open: the hidden frame goes, and its view
    // takes the document with it.
    frame->DestroyWindow();
    return nullptr;
  }
  // Runs before InitialUpdateFrame, so the view is already marked when its first update arrives.
  if (bLinkedOpen && LinkedHook()) LinkedHook()(doc);
  CountUntitled();
  InitialUpdateFrame(frame, doc, TRUE);
  return doc;
}
