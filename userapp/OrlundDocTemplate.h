// The form templates of the user program: every form (file, server catalog,
// generated table form, object list) lives in a document of one of them.
#pragma once

#include <functional>

#include "ui/MultiDocTemplate.h"

class CView;

class CFseDefinition;

// How a server form, a generated table form or an object list is built into
// a new document; the form document installs it. FALSE when the build failed.
struct FormOpenRequest {
  CString server, owner, name;
  BOOL serverForm = FALSE;
  BOOL gridLayout = FALSE;
  BOOL namesAsTyped = FALSE;          // server forms
  CFseDefinition* pDefinition = nullptr;  // generated forms
  BOOL linkedOpen = FALSE;
  BOOL objectList = FALSE;
};
using FormBuilder = std::function<BOOL(CDocument* pDoc, CFrameWnd* pFrame, const FormOpenRequest& request)>;

// The document, frame and view classes the form templates are made with;
// the form document installs its own before start-up. Until then a form
// template opens plain documents in child frames.
struct FormClasses {
  CRuntimeClass* doc;
  CRuntimeClass* frame;
  CRuntimeClass* view;
};
void SetFormClasses(const FormClasses& classes);
const FormClasses& FormClassesInUse();
// Whether a view shows the object list; installed with the form view.
void SetObjectListViewTest(std::function<BOOL(CView*)> test);
BOOL IsObjectListView(CView* pView);

class COrlundDocTemplate : public CMultiDocTemplate {
public:
  COrlundDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

  // The sixth value is the names-as-typed flag for a server form (passed as
  // a non-null pointer), else the table form's definition or null.
  CDocument* OpenServerForm(const CString& strServer, const CString& strOwner, const CString& strName,
                            BOOL bServerForm, BOOL bGridLayout, void* pSixth, BOOL bLinkedOpen, BOOL bObjectList);

  // A form file opened, connected, bound and shown as one piece of work:
  // one busy indicator for all of it.
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  BOOL GetDocString(CString& rString, enum DocStringIndex index) const override;
  Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) override;

  static void SetFormBuilder(FormBuilder builder);
  // Called when a linked open succeeded: the form's first view records it.
  static void SetLinkedOpenHook(std::function<void(CDocument*)> hook);
};
