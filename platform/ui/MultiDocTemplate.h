// CMultiDocTemplate: any number of documents, each in its own MDI child
// frame. The template's menu and accelerators are loaded once and shared by
// its frames; untitled documents are numbered (Doc1, Doc2...), a number
// counting once its window has opened.
#pragma once

#include "ui/DocTemplate.h"

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                    CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;

  void LoadTemplate() override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDocument) override;

  HMENU m_hMenuShared = nullptr;
  HACCEL m_hAccelTable = nullptr;

protected:
  void CountUntitled() override { ++m_nUntitledCount; }
  CPtrList m_docList;
  UINT m_nUntitledCount = 0;
};
