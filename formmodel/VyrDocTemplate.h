// CVyrDocTemplate: the designer's one template for form windows. Besides the
// framework's New and Open it makes a window for a form stored in a
// server's catalog. Form files are native by either of two extensions; any
// other file is still offered to the form document, which decides.
#pragma once

#include <vector>

#include "afx/Array.h"
#include "formmodel/CtrlAttributes.h"
#include "ui/MultiDocTemplate.h"

class CTable;

// What the form wizard hands over for a new form: its server, the chosen
// table (copied into the new form as its only and primary table), the
// chosen columns as bindings into that table (table index 0) and the
// captions of the chosen button actions, in the order chosen.
struct CGeneratedFormRequest {
  CString strServer;
  const CTable* pTable = nullptr;
  std::vector<CColumnBinding> columns;
  CStringArray actions;
};

class CVyrDocTemplate : public CMultiDocTemplate {
public:
  CVyrDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

  BOOL GetDocString(CString& rString, enum DocStringIndex index) const override;
  Confidence MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) override;

  // A new window with the form the server's catalog holds under owner and
  // name; null when it cannot be loaded (the load has said why, and no
  // window is left).
  virtual CDocument* OpenServerForm(LPCTSTR lpszServer, LPCTSTR lpszOwner, LPCTSTR lpszName);
  // A new window with a form generated from the wizard's choices; null when
  // the window cannot be made (said in a message) or Escape cancels the
  // generation (no window is left either way).
  CDocument* NewGeneratedForm(const CGeneratedFormRequest& request);
  // A new window with a form imported from a screen of the earlier screen
  // product's catalog; null when nothing was imported (no window is left).
  CDocument* ImportScreen(LPCTSTR lpszServer, LPCTSTR lpszCatalogOwner, LPCTSTR lpszScreenOwner,
                          LPCTSTR lpszScreenId);
};

// What both programs' form templates share. Field nIndex of a template's
// line-separated document string; the filter extension ".a;.b" comes back
// as ".a;*.b", so that the file dialogs offer both patterns.
CString FormDocStringField(const CString& strDocStrings, int nIndex);
// An open document of the template with exactly this path, else native for
// a path with either filter extension (any letter case), else foreign.
CDocTemplate::Confidence MatchFormDocType(CDocTemplate& docTemplate, LPCTSTR lpszPathName, CDocument*& rpDocMatch);
