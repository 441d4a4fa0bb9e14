// CDocTemplate: ties a document class to its frame and view classes and to a
// resource id. The resource's string is '\n'-separated: window title,
// document name, file-new name, filter name, filter extension, file type id,
// file type name (GetDocString); the same id names the menu and the
// accelerators of the template's frames.
#pragma once

#include "afx/Coll.h"
#include "afx/CmdTarget.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

  ~CDocTemplate() override;

  // Loads the template's strings (and, for MDI, its shared menu and
  // accelerators); called when the template is added to the application.
  virtual void LoadTemplate();
  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
  virtual CDocument* CreateNewDocument();
  // Makes a frame of the template for pDoc, with its view, from the
  // template's resource id; null on failure.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  // Opens lpszPathName, or a new document when null.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  virtual Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch);

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;

protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  // Shared by both kinds: a document (new or from the file) in a new frame.
  CDocument* OpenInNewFrame(LPCTSTR lpszPathName, BOOL bMakeVisible, CDocument* pReuse);
  // A new document in a new frame of this template, the failure reported;
  // FALSE leaves nothing behind.
  BOOL CreateDocumentAndFrame(CDocument*& pDoc, CFrameWnd*& pFrame);
  // An untitled window has opened: the next default title takes the next
  // number. A window that failed to open leaves its number to the next one.
  virtual void CountUntitled() {}
};
