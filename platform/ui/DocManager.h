// CDocManager: the application's document templates, and the File New /
// File Open / save-all / close-all work spread over them.
#pragma once

#include "afx/Coll.h"
#include "afx/Object.h"
#include "afx/String.h"

class CDocTemplate;
class CDocument;

class CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)
public:
  CDocManager() = default;
  // Deletes the templates.
  ~CDocManager() override;
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  virtual void AddDocTemplate(CDocTemplate* pTemplate);
  virtual POSITION GetFirstDocTemplatePosition() const;
  virtual CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  // The document already open under that path, or a new one from the
  // template that matches the file best; null when it cannot be opened.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual int GetOpenDocumentCount();
  // The file box (open or save) with the templates' filters; FALSE when
  // cancelled.
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  // A new document of the first template (the framework would offer a
  // choice when there are several).
  virtual void OnFileNew();
  virtual void OnFileOpen();

protected:
  CPtrList m_templateList;
};
