// Linked forms: the Open action opens another form (a file or a form of a
// server's catalog, or brings it forward when it is open already), hands it
// the values of some of this form's controls and may link the two, so that
// the opened form follows this form's current row: each time a linked
// control of this form changes, the child receives the value and, once
// every linked value of this parent has arrived, searches again.
#include <filesystem>

#include "afx/AfxRes.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "engine/GridWindow.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleView.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlText.h"
#include "foundations/VyrColumn.h"
#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "ui/ListCtrl.h"
#include "ui/MDIChildWnd.h"
#include "ui/MDIFrameWnd.h"
#include "ui/Wnd.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"

namespace {

constexpr UINT IDS_LINK_TARGET_MISSING = 33177;  // "...%s..."

// A linked name: a form object, optionally "." and a column of it (the
// last "." outside quoted text).
void SplitLinkedName(const CString& strName, CString& strObject, CString& strColumn) {
  CString masked = strName;
  MaskQuotedText(masked, TRUE);
  const int nDot = masked.ReverseFind('.');
  strObject = nDot < 0 ? strName : strName.Left(nDot);
  strColumn = nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

// The position of a column among a list's column names, each quoted where
// needed; -1 when none equals it.
int FindListColumn(const CStringArray& names, const CString& strColumn, char chQuote) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString strName = names[i];
    CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
    if (strName == strColumn || names[i] == strColumn) return int(i);
  }
  return -1;
}

// Whether two paths name one file: file names of this system tell case
// apart, so only the spelling of the folders (relative, "..") may differ.
BOOL SameFormFile(const CString& strA, const CString& strB) {
  if (strA.IsEmpty() || strB.IsEmpty()) return FALSE;
  namespace fs = std::filesystem;
  std::error_code errorA, errorB;
  const fs::path a = fs::weakly_canonical(fs::path(strA.str()), errorA);
  const fs::path b = fs::weakly_canonical(fs::path(strB.str()), errorB);
  if (errorA || errorB) return strA.str() == strB.str();
  return a == b;
}

// Undoes a document and the frame made for it.
void DropDocument(CFrameWnd* pFrame, CDocument* pDoc) {
  if (pFrame && pFrame->m_hWnd) pFrame->DestroyWindow();
  else delete pDoc;
}

}  // namespace

void COrlundView::SetLinkedParent(COrlundView* pParent, short nCount) {
  if (pParent) m_parentViews.SetAt(pParent, WORD(nCount));
}

BOOL COrlundView::OnLinkedParentChanged(IRunView* pParent) {
  if (!m_bRefreshOnParentChange) return TRUE;
  auto* pParentView = dynamic_cast<COrlundView*>(pParent);
  WORD nCount = 0;
  CPanelAttributes* pPanel = GetPanelAttributes();
  if (!pParentView || !m_parentViews.Lookup(pParentView, nCount) || nCount != m_nReceivedLinks || !pPanel ||
      pPanel->GetTableCount() == 0)
    return FALSE;
  Search(-1, FALSE);
  RefreshDependentLists(1);
  m_nReceivedLinks = 0;
  return TRUE;
}

BOOL COrlundView::GetLinkedValues(const CStringArray& names, CStringArray& values) {
  values.RemoveAll();
  BOOL bFound = FALSE;
  const char chQuote = GetIdentifierQuote();
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    values.Add(CString());
    CString strObject, strColumn;
    SplitLinkedName(names[i], strObject, strColumn);
    CCorvelOb* pOb = FindObjectByName(strObject);
    if (!pOb) continue;
    CWnd* pWnd = ControlWindowOf(pOb);
    switch (ControlKindOf(pOb)) {
      case VyrControlKind::edit:
      case VyrControlKind::multiLineEdit:
      case VyrControlKind::comboBox:
        values[i] = ControlWindowText(pOb);
        bFound = TRUE;
        break;
      case VyrControlKind::listBox: {
        const int nSel = ListSelection(pWnd, FALSE);
        if (nSel >= 0) values[i] = ListItemText(pWnd, FALSE, nSel);
        bFound = TRUE;
        break;
      }
      case VyrControlKind::grid: {
        // The grid's own columns, each quoted where needed.
        IFormGridWindow* pGrid = FormGridOf(pOb);
        if (!pGrid) break;
        CStringArray columnNames;
        for (int c = 0; c < pGrid->GetColumnCount(); ++c) {
          CString strName;
          pGrid->GetColumnName(c, strName);
          columnNames.Add(strName);
        }
        const int nColumn = FindListColumn(columnNames, strColumn, chQuote);
        const long nRow = GridCurrentRow(*pGrid);
        if (nColumn < 0 || nRow < 0) break;
        values[i] = GridCellText(*pGrid, nRow, nColumn);
        bFound = TRUE;
        break;
      }
      case VyrControlKind::listView: {
        auto* pList = dynamic_cast<CListCtrl*>(pWnd);
        auto* pRecord = dynamic_cast<CListExtCtrlAttributes*>(TextBoxRecordOf(GetObjectCtrl(pOb)));
        if (!pList || !pRecord) break;
        const int nColumn = FindListColumn(pRecord->m_columnNames, strColumn, chQuote);
        const int nRow = pList->GetNextItem(-1, LVNI_SELECTED);
        if (nColumn < 0 || nRow < 0) break;
        values[i] = pList->GetItemText(nRow, nColumn);
        bFound = TRUE;
        break;
      }
      default:
        break;
    }
  }
  return bFound;
}

BOOL COrlundView::ApplyLinkedValues(const CStringArray& names, const CStringArray& values) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString strObject, strColumn;
    SplitLinkedName(names[i], strObject, strColumn);
    CCorvelOb* pOb = FindObjectByName(strObject);
    if (!pOb) {
      CString strText;
      strText.Format(EngineString(IDS_LINK_TARGET_MISSING).GetString(), strObject.GetString());
      AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    const CString strValue = i < values.GetSize() ? values[i] : CString();
    SelectLinkedValue(pOb, &strColumn, &strValue);
  }
  return TRUE;
}

void COrlundView::LinkChildForm(const CStringArray& names, COrlundView* pChild, const CStringArray& childNames) {
  if (!pChild) return;
  CPtrArray remembered;
  short nLinks = 0;
  for (INT_PTR i = 0; i < names.GetSize() && i < childNames.GetSize(); ++i) {
    CString strObject, strColumn, strChildObject, strChildColumn;
    SplitLinkedName(names[i], strObject, strColumn);
    CCorvelOb* pOb = FindObjectByName(strObject);
    if (!pOb) continue;
    SplitLinkedName(childNames[i], strChildObject, strChildColumn);
    CCorvelOb* pChildOb = pChild->FindObjectByName(strChildObject);
    CVyrColumn* pColumn = GetColumnByCtrlId(int(GetObjectControlId(pOb)));
    if (!pChildOb || !pColumn) continue;
    if (CFormCtrl* pChildCtrl = GetObjectCtrl(pChildOb)) pChildCtrl->m_pForm = pChild->GetRuleView();
    const VyrControlKind kind = ControlKindOf(pChildOb);
    if (kind == VyrControlKind::listView || kind == VyrControlKind::grid) remembered.Add(pChildOb);
    pColumn->AddLinkedControl(pChildOb, pChild, strColumn, strChildColumn);
    ++nLinks;
  }
  pChild->SetLinkedParent(this, nLinks);
  pChild->ReloadListControlsExcept(remembered);
}

BOOL COrlundView::GetCtrlListValues(const CString& strName, CStringArray& values) {
  CCorvelOb* pOb = FindObjectByName(strName);
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  if (!pCtrl) return FALSE;
  values.RemoveAll();
  if (!pCtrl->m_valueColumns.empty()) values.Copy(pCtrl->m_valueColumns[0].GetTexts());
  return TRUE;
}

void COrlundView::RunOpenFormAction(CActionBtnAttributes& action) {
  CString strPath = action.GetFormPath();
  if (strPath.IsEmpty()) return;
  COrlundApp* pApp = OrlundApp();
  COrlundDocTemplate* pTemplate = pApp ? pApp->GetFormTemplate() : nullptr;
  if (!pTemplate) return;
  const BOOL bServer = action.IsServerForm();
  if (!bServer && action.IsFromFormDirectory()) {
    const CString strDirectory = pApp->GetProfileString("Options", "DefaultFormPath", "");
    if (!strDirectory.IsEmpty()) {
      // The file keeps its own name, in the default form folder; file
      // names of this system tell case apart.
      namespace fs = std::filesystem;
      CString strFolder = strDirectory;
      strFolder.Replace('\\', '/');
      CString strFile = strPath;
      strFile.Replace('\\', '/');
      strPath = CString((fs::path(strFolder.str()) / fs::path(strFile.str()).filename()).string());
    }
  }

  // A server form's path: the server before the first ": ", the owner up
  // to the last dot outside quotes, the name after it, as the action's
  // dialog wrote them (upper case unless quoted).
  CString strServer, strOwner, strName;
  if (bServer) {
    CString masked = strPath;
    MaskQuotedText(masked, TRUE);
    const int nColon = masked.Find(": ");
    const int nDot = masked.ReverseFind('.');
    if (nColon < 0 || nDot < nColon) return;
    strServer = strPath.Left(nColon);
    strOwner = strPath.Mid(nColon + 2, nDot - nColon - 2);
    strName = strPath.Mid(nDot + 1);
  }
  // The form named, whichever way its document keeps the names it was
  // saved under (as typed, or as the catalog holds them).
  auto isNamedForm = [&](COrlundDoc* pDoc) {
    if (!pDoc) return FALSE;
    if (!bServer) return SameFormFile(pDoc->GetPathName(), strPath);
    if (pDoc->IsServerFormNamed(strServer, strOwner, strName)) return TRUE;
    CPanelAttributes& panel = pDoc->GetPanelRecord();
    return panel.GetServer() + ": " + panel.GetOwner() + "." + panel.GetName() == strPath ? TRUE : FALSE;
  };

  // A form open already comes forward; the form's own action opens no
  // second copy of it.
  COrlundView* pTarget = nullptr;
  COrlundDoc* pOwnDoc = GetOrlundDoc();
  if (isNamedForm(pOwnDoc)) return;
  for (POSITION pos = pTemplate->GetFirstDocPosition(); pos && !pTarget;) {
    auto* pDoc = dynamic_cast<COrlundDoc*>(pTemplate->GetNextDoc(pos));
    if (!pDoc || pDoc == pOwnDoc) continue;
    if (isNamedForm(pDoc)) pTarget = pDoc->GetFormView();
  }

  const CStringArray& names = action.m_params;
  const CStringArray& childNames = action.GetChildControls();
  const int nLinks = action.GetLinkCount();
  CStringArray values;
  const BOOL bValues = GetLinkedValues(names, values);

  if (pTarget) {
    CFrameWnd* pFrame = pTarget->GetParentFrame();
    auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pFrame && pMain) {
      pMain->MDIRestore(pFrame);
      pMain->MDIActivate(pFrame);
    }
  } else if (bServer) {
    BOOL bNamesAsTyped = TRUE;
    auto* pDoc = dynamic_cast<COrlundDoc*>(
        pTemplate->OpenServerForm(strServer, strOwner, strName, TRUE, FALSE, &bNamesAsTyped, nLinks != 0, FALSE));
    if (!pDoc || !(pTarget = pDoc->GetFormView())) return;
  } else {
    auto* pDoc = dynamic_cast<COrlundDoc*>(pTemplate->CreateNewDocument());
    if (!pDoc) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      return;
    }
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
      AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
      delete pDoc;
      return;
    }
    pDoc->SetConnectAfterLoad(FALSE);
    if (!pDoc->OnOpenDocument(strPath)) {
      DropDocument(pFrame, pDoc);
      return;
    }
    pTarget = pDoc->GetFormView();
    if (pTarget) {
      pTarget->ConvertGridStyleLists();
      pTarget->SetOpenedByFormAction(nLinks != 0);
    }
    pDoc->SetConnectAfterLoad(TRUE);
    if (!pTarget || !pDoc->ConnectAndBind()) {
      DropDocument(pFrame, pDoc);
      return;
    }
    pDoc->SetPathName(strPath, TRUE);
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
  }

  // A new frame beside this one.
  if (action.IsPopup() && pTarget) {
    CFrameWnd* pOwnFrame = GetParentFrame();
    CFrameWnd* pFrame = pTarget->GetParentFrame();
    if (pOwnFrame && pFrame && pFrame != pOwnFrame && !pFrame->IsZoomed()) {
      CRect rcOwn, rcFrame;
      pOwnFrame->GetWindowRect(&rcOwn);
      pFrame->GetWindowRect(&rcFrame);
      CWnd* pParent = pFrame->GetParent();
      CPoint at(rcOwn.left + 10, rcOwn.top);
      if (pParent) pParent->ScreenToClient(&at);
      pFrame->MoveWindow(at.x, at.y, rcFrame.Width(), rcFrame.Height());
    }
  }
  if (!pTarget) return;

  if (nLinks != 0) {
    // The values handed over replace the row the form shows: what it holds
    // unwritten is settled first, and a form that keeps it takes nothing.
    if (!pTarget->SettleShownRow(TRUE)) return;
    pTarget->ClearControls(0);
  }
  pTarget->SetRefreshOnParentChange(action.IsRefreshOnParentChange());
  if (!pTarget->ApplyLinkedValues(childNames, values)) return;
  if (action.IsLinkControls() && !IsChildView(pTarget)) {
    LinkChildView(pTarget);
    LinkChildForm(names, pTarget, childNames);
  }
  if (bValues) pTarget->OnLinkedParentChanged(this);
  if (action.GetCloseCurrent())
    if (CFrameWnd* pOwnFrame = GetParentFrame()) pOwnFrame->PostMessage(WM_COMMAND, ID_FILE_CLOSE);
}
