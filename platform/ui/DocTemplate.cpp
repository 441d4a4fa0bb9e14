// CDocTemplate: the template's strings, new documents and frames, and the
// open-in-a-new-frame path shared by both kinds of template.
#include "ui/DocTemplate.h"

#include "afx/AfxRes.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "ui/Document.h"
#include "ui/FrameWnd.h"

// Builds the document, frame and view set that a template describes, and answers questions about
// the template's documents and file types. OpenInNewFrame drives the creation path: document
// first, then the frame that refers to it, then the contents, and last the initial update of the
// views. The list of open documents is left to derived classes, which this code walks through
// GetFirstDocPosition and GetNextDoc. File type matching and filters depend on the resource
// string, so LoadTemplate has to run first.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  // Skips one newline per index: filterExt is 4, so the field starts after the fourth newline. Too
  // few fields give FALSE with rString empty, but a field that is present and empty gives TRUE,
  // which is why callers also test IsEmpty.
  for (int i = 0; i < int(index); ++i) {
    int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0) return FALSE;
    start = nl + 1;
  }
  int end = m_strDocStrings.Find('\n', start);
  rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

// Sets only the back pointer, through which the document routes commands and, in its destructor,
// calls RemoveDocument.
void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = nullptr; }

CDocument* CDocTemplate::CreateNewDocument() {
  if (!m_pDocClass) return nullptr;
  auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
  if (!doc) return nullptr;
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // The context carries the document and view class to the frame while it loads, so the document
  // has to exist before the frame.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  if (!m_pFrameClass) return nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
  if (!frame) return nullptr;
  // A frame that fails to load has deleted itself (its window went).
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    // A document whose user answers No counts as dealt with; only Cancel or a save that does not
    // go through stops the loop.
    if (doc->IsModified() && !doc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    // The position moves on before the document closes, because closing may delete the document.
    CDocument* doc = GetNextDoc(pos);
    doc->OnCloseDocument();
  }
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  CString path(lpszPathName);
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    // An exact comparison, which works because SetPathName stores full paths and CDocManager
    // passes one in.
    if (!doc->GetPathName().IsEmpty() && doc->GetPathName() == path) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  // The filter's extensions ("*.qoj;*.vyr" or ".qoj;.vyr").
  CString exts;
  if (GetDocString(exts, filterExt) && !exts.IsEmpty()) {
    int start = 0;
    while (start <= exts.GetLength()) {
      int semi = exts.Find(';', start);
      CString ext = semi < 0 ? exts.Mid(start) : exts.Mid(start, semi - start);
      // Drops the star so that "*.qoj" and ".qoj" both compare as the ending ".qoj", without
      // regard to case.
      if (ext.Left(1) == "*") ext = ext.Mid(1);
      if (!ext.IsEmpty() && path.GetLength() >= ext.GetLength() &&
          path.Right(ext.GetLength()).CompareNoCase(ext) == 0)
        return yesAttemptNative;
      if (semi < 0) break;
      start = semi + 1;
    }
  }
  // An unknown extension still gets a positive answer, so a file no template claims goes to the
  // first template asked.
  return yesAttemptForeign;
}

BOOL CDocTemplate::CreateDocumentAndFrame(CDocument*& pDoc, CFrameWnd*& pFrame) {
  pDoc = CreateNewDocument();
  pFrame = nullptr;
  if (!pDoc) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return FALSE;
  }
  // The document must survive a frame that fails half-way.
  BOOL autoDelete = pDoc->m_bAutoDelete;
  // With the flag on, losing the last view would make OnChangedViewList close and delete the
  // document, and the delete below would then free it a second time.
  pDoc->m_bAutoDelete = FALSE;
  pFrame = CreateNewFrame(pDoc, nullptr);
  // Put back before returning, since the failure paths in OpenInNewFrame count on the document
  // going with its last view.
  pDoc->m_bAutoDelete = autoDelete;
  if (!pFrame) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    delete pDoc;
    pDoc = nullptr;
    return FALSE;
  }
  return TRUE;
}

CDocument* CDocTemplate::OpenInNewFrame(LPCTSTR lpszPathName, BOOL bMakeVisible, CDocument*) {
  CDocument* doc;
  CFrameWnd* frame;
  if (!CreateDocumentAndFrame(doc, frame)) return nullptr;
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!bMakeVisible) doc->m_bEmbedded = TRUE;
    if (!doc->OnNewDocument()) {
      frame->DestroyWindow();  // takes the document
      return nullptr;
    }
    CountUntitled();
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) {
      frame->DestroyWindow();
      return nullptr;
    }
    // Set only once the file has been read, so a failed open never gives the document this path or
    // title.
    doc->SetPathName(lpszPathName);
  }
  CWinThread* thread = AfxGetThread();
  // The first frame opened becomes the main window; later ones leave an existing main window
  // alone.
  if (thread && !thread->m_pMainWnd) thread->m_pMainWnd = frame;
  // Comes after the contents are in place, so the views' initial update sees the loaded or new
  // document, not an empty shell.
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
