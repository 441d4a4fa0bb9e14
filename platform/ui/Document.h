// CDocument: the data behind one or more views. It keeps its title, path and
// modified flag, reads and writes itself through CArchive and Serialize, asks
// to save changes before it goes (SaveModified), and routes commands it does
// not handle to its template.
#pragma once

#include "afx/Archive.h"
#include "afx/Coll.h"
#include "afx/Exception.h"
#include "afx/File.h"
#include "afx/CmdTarget.h"

#include <string>
#include <vector>

#ifndef afx_msg
#define afx_msg
#endif

class CDocTemplate;
class CView;
class CFrameWnd;
class CFileReplaceSet;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the path, made whole against the working folder, and the title
  // (the file's name); the path goes to the recent-file list when bAddToMRU.
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  void ClearPathName() { m_strPathName.Empty(); }
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

  virtual void AddView(CView* pView);
  virtual void RemoveView(CView* pView);
  virtual POSITION GetFirstViewPosition() const;
  virtual CView* GetNextView(POSITION& rPosition) const;
  // OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

  virtual void DeleteContents() {}
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  // The archive, written beside the file and renamed over it.
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  // Closes the frames of the views, then deletes the document when
  // m_bAutoDelete.
  virtual void OnCloseDocument();
  // Shows why loading or saving failed: the exception's own text, or
  // nIDPDefault with the file's name.
  virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  virtual CFile* GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError);
  virtual void ReleaseFile(CFile* pFile, BOOL bAbort);
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  // Asks AFX_IDP_ASK_TO_SAVE when modified: Yes saves, No discards, Cancel
  // keeps the document (FALSE).
  virtual BOOL SaveModified();
  virtual void PreCloseFrame(CFrameWnd* pFrame) {}
  virtual void OnChangedViewList();
  // Saves under lpszPathName, or asks for a name when null; bReplace makes
  // the saved file the document's path.
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  virtual BOOL DoFileSave();
  virtual void UpdateFrameCounts();
  void Serialize(CArchive& ar) override {}

  // A save in steps, for documents that write more than their archive:
  // every file of one save is replaced together or not at all (see
  // CFileReplaceSet). Each step reports its failure as a save of
  // lpszPathName and returns FALSE; the set is then left aborted.
  BOOL BeginSave(CFileReplaceSet& files, const std::vector<std::string>& paths, LPCTSTR lpszPathName);
  // The archive (Serialize) as file n of the save.
  BOOL WriteArchiveInto(CFileReplaceSet& files, size_t nFile, LPCTSTR lpszPathName);
  BOOL CommitSave(CFileReplaceSet& files, LPCTSTR lpszPathName);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CPtrList m_viewList;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

  DECLARE_MESSAGE_MAP()
};
