// COrlundDoc: the user program's form document. One document holds one
// opened form: its panel record and rule group (read through the shared
// form document) and, through the form library, the frame object, the view
// object and the run-time objects the library makes by class name. It only
// loads: it never writes a form, never asks to save and never starts empty.
#pragma once

#include "formmodel/VyrDoc.h"
#include "runtime/VyrFrame.h"

class COrlundView;

class COrlundDoc : public CVyrDoc, public IRunFormDocument {
  DECLARE_DYNCREATE(COrlundDoc)
public:
  COrlundDoc() = default;

  COrlundView* GetFormView() const;

  BOOL OnNewDocument() override { return FALSE; }
  // Loading only: the user program never writes a form archive.
  void Serialize(CArchive& ar) override;
  BOOL IsModified() override { return CDocument::IsModified(); }
  // A form file (.vyr archive, .fse, any other name an XML form file), a
  // server form path (TAB server TAB owner TAB name TAB kind) or a table form
  // path (CR server CR owner CR table CR mode).
  BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  void SetTitle(LPCTSTR lpszTitle) override;
  BOOL SaveModified() override { return TRUE; }
  void OnCloseDocument() override;

  void SetConnectAfterLoad(BOOL b) { m_bConnectAfterLoad = b; }
  // Connects the form's view to its server and binds its controls.
  BOOL ConnectAndBind();

  // IRunFormDocument
  CPanelAttributes* GetPanel() override { return CVyrDoc::GetPanel(); }
  CString GetSavedFrameTitle() const override { return m_strSavedFrameTitle; }

  // The form stored under owner.name in the server's form catalog; with
  // bNamesAsTyped owner and name are upper-cased unless quoted, then
  // unquoted. pFrame is the document's frame.
  BOOL LoadFromServer(LPCTSTR lpszServer, LPCTSTR lpszOwner, LPCTSTR lpszName, CWnd* pFrame, BOOL bNamesAsTyped);
  // The form archive packed in an XML form file.
  BOOL LoadXmlFormFile(LPCTSTR lpszPathName);
  // The system's text for a load status, else "錯誤 XXXXXXXX".
  static void FormatLoadError(CString& strText, HRESULT hr);

  // The form's rules see the controls through the form view.
  IRuleView* GetRuleView() override;

private:
  // Loads the archive bytes; a damaged archive is reported as the framework
  // reports a failed open of lpszPathName, and leaves the document empty.
  BOOL LoadArchiveReporting(const CByteArray& archive, LPCTSTR lpszPathName);

  BOOL m_bTitleSaved = FALSE;
  BOOL m_bConnectAfterLoad = TRUE;
  CString m_strSavedFrameTitle;
};

// Makes the user program's form classes the ones its templates and the
// form archives use, and installs the form document's builder.
void InstallFormDocument();
