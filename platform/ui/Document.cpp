// CDocument: title, path, views, loading and saving through CArchive, and
// the save-changes prompt.
#include "ui/Document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <memory>
#include <vector>

#include "afx/AfxRes.h"
#include "afx/File.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "win32/FileReplaceSet.h"
#include "ui/DocTemplate.h"
#include "ui/FileDialog.h"
#include "ui/FrameWnd.h"
#include "ui/PreviewView.h"
#include "ui/View.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {
// The name of a path without its folder.
CString FileTitle(LPCTSTR lpszPathName) {
  CString path(lpszPathName);
  int slash = path.ReverseFind('/');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}
}  // namespace

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views still pointing here forget their document.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) {
    auto* view = static_cast<CView*>(m_viewList.GetNext(pos));
    view->m_pDocument = nullptr;
  }
  m_viewList.RemoveAll();
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  // Kept whole: a name relative to the folder of the moment would name
  // another file once the program's folder moves (the save dialogs move it).
  m_strPathName = CFile::GetFullPath(lpszPathName);
  SetTitle(FileTitle(m_strPathName));
  if (bAddToMRU && !m_strPathName.IsEmpty())
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
  if (!pView || m_viewList.Find(pView)) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  POSITION pos = m_viewList.Find(pView);
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
CView* CDocument::GetNextView(POSITION& rPosition) const {
  return static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(rPosition));
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::OnChangedViewList() {
  // The last view gone takes the document with it.
  if (m_bAutoDelete && m_viewList.IsEmpty()) {
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  // Number the frames when the document shows in more than one ("Doc:1").
  std::vector<CFrameWnd*> frames;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    if (!view->m_hWnd || !view->IsWindowVisible()) continue;
    CFrameWnd* frame = view->GetParentFrame();
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  int n = 0;
  for (CFrameWnd* frame : frames) {
    frame->m_nWindow = frames.size() > 1 ? ++n : -1;
    frame->OnUpdateFrameTitle(TRUE);
  }
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) && !AfxUpdatePassedOn(nCode, pExtra)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

CFile* CDocument::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  auto file = std::make_unique<CFile>();
  if (!file->Open(lpszFileName, nOpenFlags, pError)) return nullptr;
  return file.release();
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  if (!pFile) return;
  if (bAbort) {
    pFile->Abort();
  } else {
    try {
      pFile->Close();
    } catch (CException* e) {
      delete pFile;
      throw e;
    }
  }
  delete pFile;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFileException fe;
  CFile* file = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (!file) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag();  // half-read contents are not the file's
  try {
    CArchive ar(file, CArchive::load | CArchive::bNoFlushOnDelete);
    if (file->GetLength() != 0) Serialize(ar);
    ar.Close();
    // ReleaseFile frees the file even when closing it throws.
    CFile* done = file;
    file = nullptr;
    ReleaseFile(done, FALSE);
  } catch (CException* e) {
    if (file) ReleaseFile(file, TRUE);
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  // Written beside the file and renamed over it, so a failed save leaves
  // the last good copy as it was; a link's file is the one replaced.
  CFileReplaceSet files;
  if (!BeginSave(files, {std::string(lpszPathName)}, lpszPathName)) return FALSE;
  if (!WriteArchiveInto(files, 0, lpszPathName) || !CommitSave(files, lpszPathName)) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

namespace {
// The file a failed step could not write or replace, else the document's.
CString FailedFileOf(const CFileReplaceSet& files, LPCTSTR lpszPathName) {
  return files.FailedPath().empty() ? CString(lpszPathName) : CString(files.FailedPath().c_str());
}

void ReportErrno(CDocument& doc, LPCTSTR lpszPathName, int nErrno) {
  CFileException fe(CFileException::ErrnoToException(nErrno), nErrno, lpszPathName);
  doc.ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
}
}  // namespace

BOOL CDocument::BeginSave(CFileReplaceSet& files, const std::vector<std::string>& paths, LPCTSTR lpszPathName) {
  if (files.Begin(paths)) return TRUE;
  const int nError = errno;
  ReportErrno(*this, FailedFileOf(files, lpszPathName), nError);
  return FALSE;
}

BOOL CDocument::WriteArchiveInto(CFileReplaceSet& files, size_t nFile, LPCTSTR lpszPathName) {
  CFile file(reinterpret_cast<HANDLE>(intptr_t(files.Descriptor(nFile))));
  file.SetFilePath(lpszPathName);
  try {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    files.Abort();
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CDocument::CommitSave(CFileReplaceSet& files, LPCTSTR lpszPathName) {
  if (files.Commit()) return TRUE;
  // Every file holds what it held before: the message names the one that
  // could not be replaced.
  const int nError = errno;
  ReportErrno(*this, FailedFileOf(files, lpszPathName), nError);
  return FALSE;
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  // The user has been told already.
  if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;
  CString prompt;
  if (e) {
    if (auto* fe = dynamic_cast<CFileException*>(e); fe && fe->m_strFileName.IsEmpty())
      fe->m_strFileName = lpszPathName;
    prompt = e->GetErrorMessage();
  }
  if (prompt.IsEmpty()) AfxFormatString1(prompt, nIDPDefault, FileTitle(lpszPathName));
  AfxMessageBox(prompt, MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::OnCloseDocument() {
  // The views go with their frames; the document must outlive that.
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;
  while (!m_viewList.IsEmpty()) {
    auto* view = static_cast<CView*>(m_viewList.GetHead());
    CFrameWnd* frame = view->GetParentFrame();
    // A frame in print preview ends it first, as its close box does: the
    // view gets its place back and the frame the placement it had, which
    // is what the program remembers for the next window.
    if (CPreviewView* preview = frame ? CPreviewView::OfFrame(frame) : nullptr) {
      const HWND hFrame = frame->GetSafeHwnd();
      preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
      if (!::IsWindow(hFrame)) continue;
    }
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    // A view that did not go with its window is let go here.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg) {
  // Another frame still shows the document: closing this one loses nothing.
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    CFrameWnd* frame = view->GetParentFrame();
    if (frame && frame != pFrameArg) return TRUE;
  }
  return SaveModified();
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName;
  if (name.IsEmpty()) {
    name = m_strTitle;
    if (name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
  }
  CString prompt;
  AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;  // No: the changes are dropped
  }
}

BOOL CDocument::DoFileSave() {
  // Without a path, or with a file that cannot be written (read-only, or
  // gone), the user picks the name.
  if (m_strPathName.IsEmpty() || ::access(m_strPathName, W_OK) != 0) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      // A name from the title, cut at the first character a file name
      // cannot carry well, with the template's extension.
      newName = m_strTitle;
      int cut = newName.FindOneOf(" #%;/\\");
      if (cut >= 0) newName = newName.Left(cut);
      CString ext;
      if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        int semi = ext.Find(';');
        if (semi >= 0) ext = ext.Left(semi);
        newName += ext;
      }
    }
    CWinApp* app = AfxGetApp();
    if (!app || !app->DoPromptFileName(newName, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                       OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
      return FALSE;
  }
  // A failed save has left any file of that name as it was.
  if (!OnSaveDocument(newName)) return FALSE;
  if (bReplace) SetPathName(newName);
  return TRUE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
