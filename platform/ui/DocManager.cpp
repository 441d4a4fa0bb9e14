// CDocManager: the templates, File New / File Open, and the work over every
// open document.
#include "ui/DocManager.h"

#include "afx/AfxRes.h"
#include "afx/File.h"
#include "afx/MsgBox.h"
#include "ui/DocTemplate.h"
#include "ui/Document.h"
#include "ui/FileDialog.h"
#include "ui/FrameWnd.h"
#include "ui/View.h"

// Keeps the list of document templates and spreads the application-wide document work over it.
// Opening a file asks each template how well it matches the path, then either brings up the
// document already open or hands the path to the best match. File Open runs the prompt first and
// feeds its result into that search, while File New goes straight to the first template. Templates
// must be added before any of this is useful, and from then on they belong to this object.
IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::~CDocManager() {
  while (!m_templateList.IsEmpty()) delete static_cast<CDocTemplate*>(m_templateList.RemoveHead());
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  // A second entry for the same template would make the destructor delete it twice, so a repeated
  // add is ignored, as is a null.
  if (!pTemplate || m_templateList.Find(pTemplate)) return;
  pTemplate->LoadTemplate();
  m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const {
  return static_cast<CDocTemplate*>(const_cast<CPtrList&>(m_templateList).GetNext(pos));
}

int CDocManager::GetOpenDocumentCount() {
  int n = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    for (POSITION d = t->GetFirstDocPosition(); d;) {
      // Called only to move d on to the next document; the document returned is not needed.
      t->GetNextDoc(d);
      ++n;
    }
  }
  return n;
}

BOOL CDocManager::SaveAllModified() {
  // Stops at the first template that reports a refusal or a failed save; documents saved before
  // that stay saved.
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

CDocument* CDocManager::OpenDocumentFile(LPCTSTR lpszName) {
  if (!lpszName || !*lpszName) return nullptr;
  // Matched and opened by its full path, as documents keep theirs; a name
  // with a TAB is no file's (the designer's server forms) and goes as it is.
  const CString strName = CString(lpszName).Find('\t') < 0 ? CFile::GetFullPath(lpszName) : CString(lpszName);
  LPCTSTR lpszFileName = strName;
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
    // Strictly greater, so the earliest template wins a tie. For "a.qoj", a first template with
    // ".vyr" gives yesAttemptForeign and a second with ".qoj" gives yesAttemptNative, so the
    // second is chosen.
    if (c > bestMatch) {
      bestMatch = c;
      best = t;
      open = match;
    }
    if (c == CDocTemplate::yesAlreadyOpen) break;
  }
  if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
    // Bring up a frame already showing it.
    POSITION pos = open->GetFirstViewPosition();
    // A document without views has no frame to activate but is still returned, so the file is not
    // opened twice.
    if (pos) {
      CView* view = open->GetNextView(pos);
      if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
    }
    return open;
  }
  return best ? best->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
  // "Name (*.ext)|*.ext|" for each template with a filter (or the one given).
  CString filter, defExt;
  auto addFilter = [&](CDocTemplate* t) {
    CString name, ext;
    // A template lacking either a filter name or an extension adds nothing to the box.
    if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty()) return;
    if (!t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty()) return;
    CString pattern;
    int start = 0;
    // Each part gets a leading "*" if it has none: ".qoj;.vyr" becomes "*.qoj;*.vyr".
    while (start <= ext.GetLength()) {
      int semi = ext.Find(';', start);
      CString one = semi < 0 ? ext.Mid(start) : ext.Mid(start, semi - start);
      if (one.Left(1) != "*") one = "*" + one;
      if (!pattern.IsEmpty()) pattern += ";";
      pattern += one;
      if (semi < 0) break;
      start = semi + 1;
    }
    // The first template with a filter supplies the default extension, without "*." and cut at the
    // first semicolon: "*.qoj;*.vyr" gives "qoj".
    if (defExt.IsEmpty()) {
      defExt = pattern.Mid(2);
      int semi = defExt.Find(';');
      if (semi >= 0) defExt = defExt.Left(semi);
    }
    filter += name + "|" + pattern + "|";
  };
  if (pTemplate) addFilter(pTemplate);
  else
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) addFilter(GetNextDocTemplate(pos));
  CString all;
  if (!all.LoadString(AFX_IDS_ALLFILTER)) all = "*.*";
  filter += all + "|*.*||";
  CFileDialog dlg(bOpenFileDialog, defExt.IsEmpty() ? nullptr : defExt.GetString(), fileName,
                  lFlags | OFN_HIDEREADONLY | (bOpenFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT), filter);
  CString title;
  // The box keeps only a pointer into title's buffer, so title must stay alive and unchanged until
  // DoModal returns.
  if (title.LoadString(nIDSTitle)) dlg.m_ofn.lpstrTitle = title.GetString();
  if (dlg.DoModal() != IDOK) return FALSE;
  // Written only after OK, so a cancelled box leaves the caller's name as it was.
  fileName = dlg.GetPathName();
  return TRUE;
}

void CDocManager::OnFileNew() {
  if (m_templateList.IsEmpty()) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return;
  }
  static_cast<CDocTemplate*>(m_templateList.GetHead())->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}
