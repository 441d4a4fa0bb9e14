/*
 * Makes form windows from three sources (a server's catalog, a generation request, an imported
 * screen) and decides how well a path suits a form template. The three makers follow one order:
 * create the document and its hidden frame, fill the document, and only after success count it and
 * run the frame's initial update. Every failure after creation destroys the frame and returns
 * null. Matching reads the filter through GetDocString, so it depends on the rewritten form
 * FormDocStringField returns.
 */
#include "formmodel/VyrDocTemplate.h"

#include "afx/AfxRes.h"
#include "afx/MsgBox.h"

#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"

CString FormDocStringField(const CString& strDocStrings, int nIndex) {
  int nStart = 0;
  // Each pass steps over one line break; -1 marks a string that ran out and leaves the field
  // empty. With "A\nB\nC", index 1 starts at 2 and yields "B", while index 5 turns -1 on the third
  // pass.
  for (int i = 0; i < nIndex && nStart >= 0; ++i) {
    const int nBreak = strDocStrings.Find('\n', nStart);
    nStart = nBreak < 0 ? -1 : nBreak + 1;
  }
  CString strField;
  if (nStart >= 0) {
    const int nEnd = strDocStrings.Find('\n', nStart);
    strField = nEnd < 0 ? strDocStrings.Mid(nStart) : strDocStrings.Mid(nStart, nEnd - nStart);
  }
  // Only the first semicolon gets the asterisk, and MatchFormDocType skips exactly these two
  // characters, so both must change together.
  if (nIndex == CDocTemplate::filterExt) {
    const int nSemi = strField.Find(';');
    if (nSemi >= 0) strField = strField.Left(nSemi + 1) + "*" + strField.Mid(nSemi + 1);
  }
  return strField;
}

CDocTemplate::Confidence MatchFormDocType(CDocTemplate& docTemplate, LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  const CString strPath = lpszPathName ? lpszPathName : "";
  for (POSITION pos = docTemplate.GetFirstDocPosition(); pos;) {
    CDocument* pDoc = docTemplate.GetNextDoc(pos);
    // Open documents come before any look at the extension, and this comparison respects letter
    // case, unlike the extension tests below.
    if (pDoc->GetPathName() == strPath) {
      rpDocMatch = pDoc;
      return CDocTemplate::yesAlreadyOpen;
    }
  }
  CString strFilter;
  docTemplate.GetDocString(strFilter, CDocTemplate::filterExt);
  const int nDot = strPath.ReverseFind('.');
  if (strFilter.IsEmpty() || nDot < 0) return CDocTemplate::yesAttemptForeign;
  // The extension keeps its dot because the filter's parts have one: for "form.VYR" and
  // ".qoj;*.vyr" the semicolon is at 4, so the second part starts at 6 and ".VYR" matches.
  const CString strExt = strPath.Mid(nDot);
  const int nSemi = strFilter.Find(';');
  if (nSemi < 0) return strExt.CompareNoCase(strFilter) == 0 ? CDocTemplate::yesAttemptNative : CDocTemplate::yesAttemptForeign;
  // ".qoj;*.vyr": the part before ";" and the part after ";*".
  if (strExt.CompareNoCase(strFilter.Left(nSemi)) == 0 || strExt.CompareNoCase(strFilter.Mid(nSemi + 2)) == 0)
    return CDocTemplate::yesAttemptNative;
  return CDocTemplate::yesAttemptForeign;
}

CVyrDocTemplate::CVyrDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                 CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

BOOL CVyrDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  rString = FormDocStringField(m_strDocStrings, int(index));
  // TRUE even for a missing field, so callers must test the string for emptiness.
  return TRUE;
}

CDocTemplate::Confidence CVyrDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch) {
  return MatchFormDocType(*this, lpszPathName, rpDocMatch);
}

CDocument* CVyrDocTemplate::OpenServerForm(LPCTSTR lpszServer, LPCTSTR lpszOwner, LPCTSTR lpszName) {
  CDocument* pDoc = nullptr;
  CFrameWnd* pFrame = nullptr;
  if (!CreateDocumentAndFrame(pDoc, pFrame)) return nullptr;
  // Before the load, because a successful LoadFromServer sets the title to owner and name, which a
  // later default would overwrite.
  SetDefaultTitle(pDoc);
  auto* pForm = dynamic_cast<CVyrDoc*>(pDoc);
  // FALSE leaves owner and name unnormalised: they must already be spelled as the catalog keeps
  // them.
  if (!pForm || !pForm->LoadFromServer(lpszServer, lpszOwner, lpszName, FALSE)) {
    // The hidden frame's view takes the document with it.
    pFrame->DestroyWindow();
    return nullptr;
  }
  CountUntitled();
  InitialUpdateFrame(pFrame, pDoc, TRUE);
  return pDoc;
}

CDocument* CVyrDocTemplate::NewGeneratedForm(const CGeneratedFormRequest& request) {
  CDocument* pDoc = nullptr;
  CFrameWnd* pFrame = nullptr;
  if (!CreateDocumentAndFrame(pDoc, pFrame)) return nullptr;
  auto* pForm = dynamic_cast<CVyrDoc*>(pDoc);
  if (!pForm || !request.pTable || !pForm->GetViewOb()) {
    // Nothing to make the form from or in: said as for a window that
    // cannot be made, and none is left.
    pFrame->DestroyWindow();
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  CPanelAttributes& panel = pForm->GetPanelRecord();
  // The table must be in place before GenerateFromTable, since the requested columns refer to it
  // by index.
  panel.AddPrimaryTable(*request.pTable);
  panel.GetPrimaryTable()->SetPrimary(TRUE);
  // Escape while the controls are made leaves no window behind.
  if (!pForm->GenerateFromTable(request.strServer, request.columns, request.actions)) {
    pFrame->DestroyWindow();
    return nullptr;
  }
  SetDefaultTitle(pDoc);
  CountUntitled();
  InitialUpdateFrame(pFrame, pDoc, TRUE);
  return pDoc;
}

CDocument* CVyrDocTemplate::ImportScreen(LPCTSTR lpszServer, LPCTSTR lpszCatalogOwner, LPCTSTR lpszScreenOwner,
                                         LPCTSTR lpszScreenId) {
  CDocument* pDoc = nullptr;
  CFrameWnd* pFrame = nullptr;
  if (!CreateDocumentAndFrame(pDoc, pFrame)) return nullptr;
  SetDefaultTitle(pDoc);
  auto* pForm = dynamic_cast<CVyrDoc*>(pDoc);
  // The host fills the document in place; a document of another class never reaches it.
  if (!pForm || !FormModelHost().ImportScreen(*pForm, lpszServer, lpszCatalogOwner, lpszScreenOwner, lpszScreenId)) {
    pFrame->DestroyWindow();
    return nullptr;
  }
  CountUntitled();
  InitialUpdateFrame(pFrame, pDoc, TRUE);
  return pDoc;
}
