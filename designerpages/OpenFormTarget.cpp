/*
 * Turns the text that names a form to open into server, owner, name and path, and works out which
 * controls of a form can be linked. WorkOutDisplayNames builds on the small name helpers and
 * writes its two results only once the form text has proved usable. GetLinkableControls walks a
 * loaded form and fills two parallel arrays, whose column lists the caller later frees with
 * DeleteColumnLists. SplitLinkEntry and LinkRowText work on the text of single links. Nothing is
 * remembered between calls.
 */
#include "designerpages/OpenFormTarget.h"

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlStatement.h"
#include "foundations/SqlText.h"
#include "res/vyr/resource.h"

namespace vyr {

// The folder is cut off before the dot is looked for, so a dot in a folder name cannot end the
// title: "/forms.old/sales" gives "sales". Only the last extension goes, so "/forms/sales.v2.frm"
// gives "sales.v2". Without a separator nSlash is -1 and Mid(0) keeps the whole text.
CString FormFileTitle(const CString& strPath) {
  int nSlash = strPath.ReverseFind('/');
  if (nSlash < 0) nSlash = strPath.ReverseFind('\\');
  CString strName = strPath.Mid(nSlash + 1);
  const int nDot = strName.ReverseFind('.');
  return nDot >= 0 ? strName.Left(nDot) : strName;
}

BOOL SplitServerFormText(const CString& strText, char chQuote, CString& strServer, CString& strOwner,
                         CString& strName, BOOL bAsWritten) {
  // Colon and space together mark the end of the server, so a bare colon may be part of its name:
  // "host:50: OWN.FORM1" gives "host:50", "OWN" and "FORM1". When the mark is missing, the three
  // outputs keep what they held.
  const int nColon = strText.Find(": ");
  if (nColon < 0) return FALSE;
  strServer = strText.Left(nColon);
  const CString strRest = strText.Mid(nColon + 2);
  const int nDot = strRest.ReverseFind('.');
  // A text without a dot has no owner; nDot is then -1 and the next line takes all of strRest as
  // the name.
  strOwner = nDot >= 0 ? strRest.Left(nDot) : CString();
  strName = strRest.Mid(nDot + 1);
  if (!bAsWritten) {
    CSqlIdentifierHelper::Unquote(strOwner, chQuote);
    CSqlIdentifierHelper::Unquote(strName, chQuote);
  }
  return TRUE;
}

CString CatalogFormName(const CString& strName, char chQuote) {
  CString s = strName;
  // Upper-casing has to come first, while the quotes still show which names keep their case: abc
  // becomes ABC, but "abc" in quotes becomes abc. Unquoting first would lose that difference.
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(s, chQuote);
  CSqlIdentifierHelper::Unquote(s, chQuote);
  return s;
}

CString CanonicalFormName(const CString& strName, char chQuote) {
  // Going through the catalog name gives one spelling for equal names: abc and "ABC" both arrive
  // as ABC, and quotes are put back only where that name needs them.
  CString s = CatalogFormName(strName, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(s, chQuote);
  return s;
}

char FormIdentifierQuote(CVyrDoc* pDoc) {
  const char chQuote = pDoc ? pDoc->GetPanelRecord().GetIdentifierQuote() : 0;
  // A zero quote character counts as not set, so callers get a usable character even without a
  // document.
  return chQuote ? chQuote : '"';
}

CString CallingFormName(CVyrDoc* pDoc) {
  if (!pDoc) return CString();
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  if (pDoc->IsServerForm()) return panel.GetOwner() + "." + panel.GetName();
  return FormFileTitle(pDoc->GetPathName());
}

CString CompleteFormPath(const CString& strPath, BOOL bUseDefaultPath) {
  CWinApp* pApp = AfxGetApp();
  if (!bUseDefaultPath || !pApp) return strPath;
  CString strFolder = pApp->GetProfileString("Options", "DefaultFormPath", "");
  if (strFolder.IsEmpty()) return strPath;
  // The same file the user program opens: its own name in that folder, the
  // letter case kept (file names here tell case apart).
  int nSlash = strPath.ReverseFind('/');
  if (nSlash < 0) nSlash = strPath.ReverseFind('\\');
  // Separators are unified before the trailing one is tested, so a folder ending in a backslash
  // does not get a second slash. With the folder D:\forms, the path C:\old\a.frm becomes
  // D:/forms/a.frm.
  strFolder.Replace('\\', '/');
  if (strFolder.Right(1) != "/") strFolder += "/";
  return strFolder + strPath.Mid(nSlash + 1);
}

BOOL ServerFormsAsFiles(const CString& strServer) {
  std::unique_ptr<IAServer> pServer(FormModelHost().FindServer(strServer));
  if (!pServer) return FALSE;
  // Two kinds of exception are caught, each freed in its own way. Either one leads to FALSE, so a
  // server that cannot answer is treated like one that does not show its forms as files.
  try {
    return pServer->GetServerType() == kServerTypeSeparateCatalog && pServer->GetCatalogServer().IsEmpty();
  } catch (CException* e) {
    e->Delete();
  } catch (IAError* e) {
    delete e;
  }
  return FALSE;
}

void WorkOutDisplayNames(CVyrDoc* pCaller, const CString& strForm, BOOL bServerForm, BOOL bUseDefaultPath,
                         char chQuote, CString& strSourceName, CString& strTargetName) {
  CString strSource = CallingFormName(pCaller);
  const CString strCallerServer = pCaller ? pCaller->GetPanelRecord().GetServer() : CString();
  const BOOL bCallerOnServer = pCaller && pCaller->IsServerForm();
  if (!bServerForm) {
    // Only a form that opens gets names.
    auto pTarget = std::make_unique<CVyrDoc>();
    // The document serves only as a test and is dropped again; on failure the return destroys it
    // with both names still unwritten.
    if (!pTarget->OnOpenDocument(CompleteFormPath(strForm, bUseDefaultPath))) return;
    pTarget.reset();
    strTargetName = FormFileTitle(strForm);
    // A file form has no server to show, so only the caller gets a prefix, and only when it is
    // itself a server form.
    if (bCallerOnServer) strSource = strCallerServer + ": " + strSource;
    strSourceName = strSource;
    return;
  }
  CString strServer, strOwner, strName;
  if (!SplitServerFormText(strForm, chQuote, strServer, strOwner, strName)) {
    AfxMessageBox(IDS_VYR_FORM_NOT_FOUND);
    return;
  }
  strTargetName = strOwner + "." + strName;
  // Servers are shown only when both are known and differ. A.F1 on S1 opening "S2: B.F2" gives
  // "S1: A.F1" and "S2: B.F2"; opening "S1: B.F2" gives plain "A.F1" and "B.F2".
  if (!strCallerServer.IsEmpty() && !strServer.IsEmpty() && strServer != strCallerServer) {
    strSource = strCallerServer + ": " + strSource;
    strTargetName = strServer + ": " + strTargetName;
  }
  strSourceName = strSource;
}

namespace {

// The bound column's name, quoted where the server needs it (not on
// servers that take plain column names).
BOOL LinkableBoundColumn(CVyrDoc& doc, const CCtrlAttributes& record, CString& strName) {
  // The way leads from binding to table to column, and a gap anywhere gives FALSE, which makes
  // GetLinkableControls leave the control out.
  const CColumnBinding* pBinding = record.GetColumnBinding();
  if (!pBinding || !pBinding->IsBound()) return FALSE;
  CPanelAttributes& panel = doc.GetPanelRecord();
  const CTable* pTable = panel.GetTableAt(int(pBinding->nTableIndex));
  if (!pTable || !pTable->GetColumns()) return FALSE;
  try {
    std::unique_ptr<IAColumn> pColumn(pTable->GetColumns()->GetItemChecked(pBinding->nColumnIndex));
    if (!pColumn) return FALSE;
    strName = pColumn->GetName();
  } catch (IAError* e) {
    delete e;
    return FALSE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  // Stays FALSE when there is no server object or reading its type throws a CException, so the
  // name is then quoted where needed.
  BOOL bPlain = FALSE;
  if (IAServer* pServer = panel.GetServerObject()) {
    try {
      bPlain = pServer->GetServerType() == kServerTypeSeparateCatalog;
    } catch (CException* e) {
      e->Delete();
    }
  }
  if (!bPlain) CSqlIdentifierHelper::QuoteIfNeeded(strName, FormIdentifierQuote(&doc));
  return !strName.IsEmpty();
}

// The result columns of a list's SELECT: those the record keeps, else as
// the form's server describes the statement (the record is left as it is).
void LinkableSelectColumns(CVyrDoc& doc, const CTextBoxAttributes& record, CStringArray& columns) {
  // Names kept in the record come first, which spares asking the server.
  if (record.m_resultColumnNames.GetSize() > 0) {
    columns.Copy(record.m_resultColumnNames);
    return;
  }
  if (record.m_valueSourceTexts.GetSize() == 0) return;
  CPanelAttributes& panel = doc.GetPanelRecord();
  IAConnection* pConnection = FormModelHost().GetServerConnection(panel.GetServer(), TRUE);
  if (!pConnection) return;
  CSqlStatement statement(pConnection, panel.GetServerObject());
  // Only the first source text is described. If that fails, the list stays empty and the control
  // is not offered.
  if (!statement.DescribeSelect(record.m_valueSourceTexts[0])) return;
  for (INT_PTR i = 0; i < statement.GetSize(); ++i) columns.Add(statement[i].GetColumnName());
}

}  // namespace

void GetLinkableControls(CVyrDoc& doc, CStringArray& names, CPtrArray& columns) {
  const CString strSelect = FormModelHost().GetCaption(IDS_OPENFORM_SELECT_KIND);
  // Both arrays grow together, so names[i] and columns[i] describe the same control; a control is
  // added to both or to neither.
  for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
    CCorvelOb* pOb = doc.GetOb(i);
    const BOOL bText = dynamic_cast<CVwEdit*>(pOb) || dynamic_cast<CVwMLEdit*>(pOb);
    const BOOL bListControl = dynamic_cast<CVwListExtCtrlOb*>(pOb) != nullptr;
    const BOOL bList = bListControl || dynamic_cast<CVwListBox*>(pOb) || dynamic_cast<CVwCombo*>(pOb);
    if (!bText && !bList) continue;
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    const CCtrlAttributes* pRecord = pCtrl ? pCtrl->GetAttributes() : nullptr;
    if (!pRecord) continue;
    auto pColumns = std::make_unique<CStringArray>();
    const auto* pList = dynamic_cast<const CTextBoxAttributes*>(pRecord);
    // A list filled by a SELECT offers that statement's columns; text fields and other lists offer
    // the column they are bound to.
    if (bList && pList && pList->m_strValueSource == strSelect) {
      LinkableSelectColumns(doc, *pList, *pColumns);
      // List boxes and combos link through their first result column alone: for ID, NAME, CITY
      // they offer ID, while a list control offers all three.
      if (!bListControl && pColumns->GetSize() > 1) pColumns->SetSize(1);
    } else {
      CString strColumn;
      if (LinkableBoundColumn(doc, *pRecord, strColumn)) pColumns->Add(strColumn);
    }
    if (pColumns->GetSize() == 0) continue;
    names.Add(pOb->GetCode());
    // The array holds plain pointers and frees nothing, so ownership passes to the caller here.
    columns.Add(pColumns.release());
  }
}

void DeleteColumnLists(CPtrArray& columns) {
  // The cast is needed for the list's destructor to run, since the array stores void pointers.
  // Emptying the array afterwards leaves no dangling entries behind.
  for (INT_PTR i = 0; i < columns.GetSize(); ++i) delete static_cast<CStringArray*>(columns[i]);
  columns.RemoveAll();
}

void SplitLinkEntry(const CString& strEntry, CString& strControl, CString& strColumn) {
  // A dot inside a quoted column name does not split, as in the user
  // program.
  CString strMasked = strEntry;
  // The dot is found in the masked copy but cut from the original, so masking must keep every
  // character's position. LIST1."A.B" splits into LIST1 and "A.B", quotes included.
  MaskQuotedText(strMasked, TRUE);
  const int nDot = strMasked.ReverseFind('.');
  strControl = nDot >= 0 ? strEntry.Left(nDot) : strEntry;
  strColumn = nDot >= 0 ? strEntry.Mid(nDot + 1) : CString();
}

CString LinkRowText(const CString& strSourceName, const CString& strSource, LPCTSTR lpszArrow,
                    const CString& strTargetName, const CString& strTarget) {
  CString strRow;
  if (!strSourceName.IsEmpty()) strRow = strSourceName + ".";
  // No blanks are added around the arrow, so lpszArrow has to bring its own: with " -> " a row
  // reads A.F1.EDIT1 -> B.F2.EDIT2.
  return strRow + strSource + lpszArrow + strTargetName + "." + strTarget;
}

}  // namespace vyr
