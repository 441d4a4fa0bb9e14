// The developer program's form document: its archive and file operations.
#include "formmodel/VyrDoc.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormStoreScope.h"
#include "foundations/XmlDocument.h"
#include "formmodel/VwObs.h"

IMPLEMENT_DYNCREATE(CVyrDoc, CCorvelDoc)

namespace {
constexpr const char* kFseRefused =
    "您嘗試開啟的表單是「全螢幕編輯」表單，且無法利用 Quenzel Developer 應用程式進行修改。請使用 Quenzel User "
    "應用程式來開啟此表單。";
constexpr const char* kNoDeveloperData =
    "如果這個 XML 檔是以舊版的產品儲存，則無法載入開發程式環境。\n開啟相關的 VYR 檔案，然後重新儲存專案以更新 XML 檔案。";
CString ExtensionOf(const CString& strPath) {
  int nSlash = strPath.ReverseFind('/');
  int nDot = strPath.ReverseFind('.');
  return nDot > nSlash ? strPath.Mid(nDot) : CString();
}
CString FileTitleOf(const CString& strPath) {
  CString strName = strPath.Mid(strPath.ReverseFind('/') + 1);
  int nDot = strName.ReverseFind('.');
  return nDot >= 0 ? strName.Left(nDot) : strName;
}
}  // namespace

void ReplaceString(CString& strText, LPCTSTR lpszFind, LPCTSTR lpszReplace) {
  CString strFind(lpszFind), strReplace(lpszReplace);
  if (strFind.IsEmpty()) return;
  int nPos = 0;
  while ((nPos = strText.Find(strFind, nPos)) >= 0) {
    strText = strText.Left(nPos) + strReplace + strText.Mid(nPos + strFind.GetLength());
    nPos += strReplace.GetLength();
  }
}

void EscapeSlashes(CString& strText, BOOL bDecode) {
  if (bDecode) {
    ReplaceString(strText, "&slash;", "\\");
    ReplaceString(strText, "&bslash;", "/");
  } else {
    ReplaceString(strText, "\\", "&slash;");
    ReplaceString(strText, "/", "&bslash;");
  }
}

CVyrDoc::CVyrDoc() : m_pPanel(std::make_unique<CPanelAttributes>()), m_pRules(std::make_unique<CRuleGroup>()) {
  m_controlMap.InitHashTable(17);
}

CVyrDoc::~CVyrDoc() { DeleteControlMap(); }

void CVyrDoc::DeleteControlMap() {
  POSITION pos = m_controlMap.GetStartPosition();
  while (pos) {
    CString strKey;
    CObject* pOb = nullptr;
    m_controlMap.GetNextAssoc(pos, strKey, pOb);
    delete pOb;
  }
  m_controlMap.RemoveAll();
}

void CVyrDoc::DeleteContents() {
  CCorvelDoc::DeleteContents();
  DeleteControlMap();
  m_pPanel = std::make_unique<CPanelAttributes>();
  m_pRules = std::make_unique<CRuleGroup>();
  m_nNextControlId = 0;
}

void CVyrDoc::Serialize(CArchive& ar) {
  IFormModelHost& host = FormModelHost();
  if (ar.IsStoring()) {
    host.SetFormatVersion(kFormatVersion);
    CFormStoreScope scope(ar, this);
    m_pPanel->Serialize(ar);
    m_pRules->Serialize(ar);
    ar << DWORD(kFormMark) << m_nNextControlId << kFormatVersion;
    CCorvelDoc::Serialize(ar);
    return;
  }
  auto pPanel = std::make_unique<CPanelAttributes>();
  auto pRules = std::make_unique<CRuleGroup>();
  pPanel->Serialize(ar);
  pRules->Serialize(ar);
  DWORD nMark = 0;
  LONG nNextId = 0;
  ar >> nMark;
  if (nMark == kFormMark) {
    LONG nVersion = 0;
    ar >> nNextId >> nVersion;
    host.SetFormatVersion(nVersion);
  } else {
    host.SetFormatVersion(1);
    nNextId = LONG(nMark);
  }
  // The library part replaces the objects only when it was read whole.
  CCorvelDoc::Serialize(ar);
  m_pPanel = std::move(pPanel);
  m_pRules = std::move(pRules);
  m_nNextControlId = nNextId;
  m_pRules->SetOwner(this);
}

CByteArray& CVyrDoc::StoreArchive(CByteArray& out) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    Serialize(ar);
    ar.Close();
  }
  out.SetSize(INT_PTR(file.GetLength()));
  file.SeekToBegin();
  if (out.GetSize() > 0) file.Read(out.GetData(), UINT(out.GetSize()));
  return out;
}

BOOL CVyrDoc::LoadArchive(const BYTE* pData, size_t nLength) {
  CMemFile file(1024);
  if (nLength) file.Write(pData, UINT(nLength));
  file.SeekToBegin();
  DeleteContents();
  SetModifiedFlag(TRUE);
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    if (nLength) Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    DeleteContents();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CVyrDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  CString strPath(lpszPathName);
  CFile file;
  CFileException fe;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyNone, &fe)) {
    AfxMessageBox(fe.GetErrorMessage().Left(255), MB_OK);
    return FALSE;
  }
  CString strExt = ExtensionOf(strPath);
  if (strExt.CompareNoCase(".fse") == 0) {
    AfxMessageBox(kFseRefused, MB_OK);
    return FALSE;
  }
  ULONGLONG nSize = file.GetLength();
  file.Close();
  if (nSize == 0) {
    // An empty file opens as a new form named after the file.
    if (!CDocument::OnNewDocument()) return FALSE;
    if (!GetFrameOb()) SetFrameOb(new vyr::CVyrFrameOb);
    GetFrameOb()->m_strCaption = FileTitleOf(strPath);
    return TRUE;
  }
  if (IsOldFormatFile(lpszPathName)) return OpenOldFormDocument(lpszPathName);
  if (strExt.CompareNoCase(".vyr") == 0) return CDocument::OnOpenDocument(lpszPathName);
  if (!LoadXmlFormFile(lpszPathName)) {
    AfxMessageBox(kNoDeveloperData, MB_OK);
    return FALSE;
  }
  return TRUE;
}

void CVyrDoc::MakeControlIdsUnique() {
  LONG nNext = 0;
  for (INT_PTR i = 0; i < GetObCount(); ++i) nNext = std::max(nNext, GetObjectCtrlId(GetOb(i)));
  m_nNextControlId = nNext + 1;
  std::set<LONG> used;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CFormCtrl* pCtrl = GetObjectCtrl(GetOb(i));
    if (!pCtrl) continue;
    while (!used.insert(pCtrl->GetControlID()).second) pCtrl->SetControlID(m_nNextControlId++);
  }
}

BOOL CVyrDoc::CheckUniqueNames() {
  std::map<CString, int> seen;
  CString strNames;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    const CString& strName = GetOb(i)->GetCode();
    if (++seen[strName] == 2) strNames += " \"" + strName + "\"";
  }
  if (strNames.IsEmpty()) return TRUE;
  AfxMessageBox(strNames.Mid(1), MB_OK | MB_ICONSTOP);
  return FALSE;
}

BOOL CVyrDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  MakeControlIdsUnique();
  if (!CheckUniqueNames()) return FALSE;
  CString strPath(lpszPathName);
  CWinApp* pApp = AfxGetApp();
  BOOL bSaveXml = pApp ? pApp->GetProfileInt("Options", "SaveXml", 1) != 0 : TRUE;
  BOOL bArchive = ExtensionOf(strPath).CompareNoCase(".vyr") == 0;
  BOOL bResult = TRUE;
  if (bSaveXml) {
    int nDot = strPath.ReverseFind('.');
    CString strXmlPath = (nDot > strPath.ReverseFind('/') ? strPath.Left(nDot) : strPath) + ".qoj";
    CXmlDocument xml;
    BuildFormXml(nullptr, FileTitleOf(strPath), nullptr, 1, &xml);
    xml.SetIndent(1, 0, 2);
    xml.SetWriteFlags(256);
    WriteDeveloperData(&xml);
    BOOL bWritten = WriteXmlFile(&xml, strXmlPath);
    // A .vyr save reports its archive; an XML-only save reports the XML file.
    if (!bArchive) bResult = bWritten;
  } else if (!bArchive) {
    bResult = FALSE;
  }
  if (bArchive) bResult = CDocument::OnSaveDocument(lpszPathName);
  if (bResult) {
    SetModifiedFlag(FALSE);
    SetServerForm(FALSE);
  }
  return bResult;
}

BOOL CVyrDoc::HasObjectNamed(const CString& strName) const { return GetObByCode(strName) != nullptr; }

CCorvelOb* CVyrDoc::FindObjectByCtrlId(int nControlId) const {
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CFormCtrl* pCtrl = GetObjectCtrl(GetOb(i));
    if (pCtrl && pCtrl->GetControlID() == nControlId) return GetOb(i);
  }
  return nullptr;
}

BOOL CVyrDoc::GetObjectName(int nControlId, CString& strName) const {
  CCorvelOb* pOb = FindObjectByCtrlId(nControlId);
  if (!pOb) return FALSE;
  strName = pOb->GetCode();
  return TRUE;
}

BOOL CVyrDoc::SetObjectName(int nControlId, const CString& strName) {
  CCorvelOb* pOb = FindObjectByCtrlId(nControlId);
  if (!pOb) return FALSE;
  pOb->SetCode(strName, -1);
  return TRUE;
}

BOOL CVyrDoc::GetValueText(int nControlId, CString& strText) const {
  CCorvelOb* pOb = FindObjectByCtrlId(nControlId);
  if (!pOb) return FALSE;
  strText = pOb->GetText();
  return TRUE;
}
