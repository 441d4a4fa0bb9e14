// CMultiDocTemplate: a list of documents, numbered untitled names, and the
// menu and accelerators its frames share.
#include "ui/MultiDocTemplate.h"

#include <cstdio>

#include "afx/AfxRes.h"
#include "ui/Document.h"
#include "ui/Menu.h"

// Tracks the open documents of one template and owns the menu and accelerator table its frames
// share. Documents enter and leave the list through AddDocument and RemoveDocument, which call the
// base class first. The list holds plain pointers and does not delete the documents.
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents may outlive the template, so their back pointers are cleared.
  for (POSITION pos = m_docList.GetHeadPosition(); pos;)
    static_cast<CDocument*>(m_docList.GetNext(pos))->m_pDocTemplate = nullptr;
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // Loaded only while the handle is null, so a repeated call neither reloads nor leaks it.
  if (!m_hMenuShared) m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
  if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  return static_cast<CDocument*>(const_cast<CPtrList&>(m_docList).GetNext(rPos));
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (GetDocString(title, docName) && !title.IsEmpty()) {
    char number[16];
    // Shows the next number without using it up: with a count of 2, "Doc" becomes "Doc3", and it
    // stays 3 until CountUntitled runs.
    std::snprintf(number, sizeof number, "%u", m_nUntitledCount + 1);
    title += number;
  } else {
    title.LoadString(AFX_IDS_UNTITLED);
  }
  pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  return OpenInNewFrame(lpszPathName, bMakeVisible, nullptr);
}
