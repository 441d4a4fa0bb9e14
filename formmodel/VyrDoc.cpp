// The developer program's form document: its archive and file operations.
#include "formmodel/VyrDoc.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "afx/AfxRes.h"
#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "formmodel/ControlIdCounter.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormFilePair.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormStoreScope.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/NameReferences.h"
#include "formmodel/VyrDocTexts.h"
#include "foundations/KoltWrappers.h"
#include "foundations/XmlDocument.h"
#include "ui/FrameIds.h"
#include "ui/Wnd.h"
#include "velmora/CorvelCode.h"
#include "velmora/CorvelFormObs.h"
#include "velmora/Velmora.h"
#include "win32/FileReplaceSet.h"

IMPLEMENT_DYNCREATE(CVyrDoc, CCorvelDoc)

BEGIN_MESSAGE_MAP(CVyrDoc, CCorvelDoc)
  ON_COMMAND(CVyrDoc::kIdFileSaveOnServer, OnFileSaveOnServer)
  ON_UPDATE_COMMAND_UI(CVyrDoc::kIdFileSaveOnServer, OnUpdateFileSaveOnServer)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(CVyrDoc::kIdFormGenerateHtml, OnFormGenerateHtml)
END_MESSAGE_MAP()

namespace {
constexpr const char* kFseRefused =
    "您嘗試開啟的表單是「全螢幕編輯」表單，且無法利用 Quenzel Developer 應用程式進行修改。請使用 Quenzel User "
    "應用程式來開啟此表單。";
constexpr const char* kNoServer = "沒有任何伺服器連接這個表單。請從「伺服器定義檔」中選取伺服器。 ";
// The word of the framework's default titles for new forms.
constexpr UINT kIdsFormWord = 33492;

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
// The folder of a path with its final slash; empty without one.
CString FolderOf(const CString& strPath) { return strPath.Left(strPath.ReverseFind('/') + 1); }

// Server, owner and name of a server form path: after its first TAB, three
// fields each ended by a TAB (what follows the third is the storage kind).
// FALSE when the path is none, which makes it a file name.
BOOL SplitServerFormPath(const CString& strPath, CString& strServer, CString& strOwner, CString& strName) {
  int nPos = strPath.Find('\t');
  if (nPos < 0) return FALSE;
  CString* fields[] = {&strServer, &strOwner, &strName};
  for (CString* pField : fields) {
    int nEnd = strPath.Find('\t', nPos + 1);
    if (nEnd < 0) return FALSE;
    *pField = strPath.Mid(nPos + 1, nEnd - nPos - 1);
    nPos = nEnd;
  }
  return TRUE;
}
// A new form's frame object: the running program's own class under the
// stored name, the library's frame object where none is registered.
CCorvelFrameOb* NewFrameOb() {
  CObject* pOb = CRuntimeClass::CreateObject("CVyrFrameOb");
  if (auto* pFrameOb = dynamic_cast<CCorvelFrameOb*>(pOb)) return pFrameOb;
  delete pOb;
  return new CCorvelFrameOb;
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
  // The version read or written is the archive's own: the records of this
  // form follow it, and no other archive does.
  if (ar.IsStoring()) {
    ar.SetFormatVersion(kFormatVersion);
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
    // Anything below 1 is no later layout than the oldest.
    ar.SetFormatVersion(nVersion > 1 ? int(nVersion) : 1);
  } else {
    ar.SetFormatVersion(1);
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
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  }
  out.SetSize(INT_PTR(file.GetLength()));
  file.SeekToBegin();
  if (out.GetSize() > 0) file.Read(out.GetData(), UINT(out.GetSize()));
  return out;
}

BOOL CVyrDoc::LoadArchive(const BYTE* pData, size_t nLength, LPCTSTR lpszReportPath, BOOL bStored) {
  // Read where the bytes lie: the archive only reads them.
  CMemFile file(nLength ? const_cast<BYTE*>(pData) : nullptr, UINT(nLength));
  DeleteContents();
  SetModifiedFlag(TRUE);
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    ar.m_pDocument = this;
    if (nLength) Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    DeleteContents();
    if (lpszReportPath) ReportLoadFailure(lpszReportPath, e, bStored);
    e->Delete();
    return FALSE;
  } catch (const std::bad_alloc&) {
    // A form too large to hold fails its load as any other failure does.
    DeleteContents();
    CMemoryException e;
    if (lpszReportPath) ReportLoadFailure(lpszReportPath, &e, bStored);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CVyrDoc::SelectServer() {
  IFormModelHost& host = FormModelHost();
  CWinApp* pApp = AfxGetApp();
  CString strDefault = pApp ? pApp->GetProfileString("Options", "DefaultServer", "") : CString();
  IAServer* pServer = strDefault.IsEmpty() ? nullptr : host.FindServer(strDefault);
  if (pServer) {
    if (pApp) pApp->WriteProfileString("Options", "DefaultServer", pServer->GetName());
    m_pPanel->SetServerObject(pServer);
    return TRUE;
  }
  if (!host.SelectServer(CString(), pServer)) return FALSE;
  if (pServer) m_pPanel->SetServerObject(pServer);
  return TRUE;
}

BOOL CVyrDoc::OnNewDocument() {
  // The framework's step empties the document, panel included: the server
  // is bound after it.
  if (!CCorvelDoc::OnNewDocument()) return FALSE;
  return SelectServer();
}

BOOL CVyrDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  CString strDecoded(lpszPathName);
  EscapeSlashes(strDecoded, TRUE);
  ReplaceString(strDecoded, "&quot;", "\"");
  CString strServer, strOwner, strName;
  if (SplitServerFormPath(strDecoded, strServer, strOwner, strName)) {
    FormModelHost().GetServerConnection(strServer, TRUE);
    return LoadFromServer(strServer, strOwner, strName, TRUE);
  }

  CString strPath(lpszPathName);
  FinishFormFileSave(strPath);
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
    // An empty file starts a new form named after the file.
    if (!OnNewDocument()) return FALSE;
    if (!GetFrameOb()) SetFrameOb(NewFrameOb());
    GetFrameOb()->m_strCaption = FileTitleOf(strPath);
    CCorvelDoc::SetTitle(GetFrameOb()->m_strCaption);
    return TRUE;
  }

  CFormProgress progress(10, TRUE);
  const BOOL bOldFormat = IsOldFormatFile(lpszPathName);
  if (bOldFormat && !OpenOldFormDocument(lpszPathName)) return FALSE;
  progress.Step();
  BOOL bLoaded = bOldFormat;
  if (!bOldFormat && strExt.CompareNoCase(".vyr") == 0) {
    if (nSize > CFormArchive::kMaxFormBytes) {
      AfxMessageBox(FormLimitText(lpszPathName, FALSE, FormBytesLimitText()), MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    bLoaded = CDocument::OnOpenDocument(lpszPathName);
  } else if (!bOldFormat) {
    bLoaded = LoadXmlFormFile(lpszPathName, kNoDesignerDataText);
  }
  if (!bLoaded) return FALSE;
  progress.Step();
  if (!m_pPanel->GetServerObject()) {
    const CString& strStored = m_pPanel->GetServer();
    IAServer* pServer = nullptr;
    if (!FormModelHost().SelectServer(strStored.IsEmpty() ? CString(kNoServer) : UnknownServerText(strStored), pServer))
      return FALSE;
    if (pServer) m_pPanel->SetServerObject(pServer);
  }
  return TRUE;
}

void CVyrDoc::MakeControlIdsUnique() {
  std::vector<LONG> ids;
  ids.reserve(size_t(GetObCount()));
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (CFormCtrl* pCtrl = GetObjectCtrl(GetOb(i))) ids.push_back(pCtrl->GetControlID());
  CControlIdCounter counter;
  counter.Follow(ids);
  // The counter gives no id the form holds: one new id for each repeat.
  std::set<LONG> used;
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (CFormCtrl* pCtrl = GetObjectCtrl(GetOb(i)); pCtrl && !used.insert(pCtrl->GetControlID()).second)
      pCtrl->SetControlID(counter.Take());
  m_nNextControlId = counter.GetNext();
}

CString CVyrDoc::RepeatedControlNames() {
  // By the name as the user program finds a control; the list gives the
  // first spelling and, where the repeat spells it otherwise, that too.
  std::map<CString, CString> first;
  std::set<CString> listed;
  CString strNames;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    const CString& strName = GetOb(i)->GetCode();
    // An object without a name is found by none.
    if (strName.IsEmpty()) continue;
    const auto [it, bNew] = first.emplace(CorvelCodeKey(strName), strName);
    if (bNew || !listed.insert(it->first).second) continue;
    strNames += " \"" + it->second + "\"";
    if (strName != it->second) strNames += " \"" + strName + "\"";
  }
  return strNames.IsEmpty() ? strNames : strNames.Mid(1);
}

BOOL CVyrDoc::CheckUniqueNames() {
  const CString strNames = RepeatedControlNames();
  if (strNames.IsEmpty()) return TRUE;
  CString strText;
  strText.FormatMessage(kRepeatedNamesText, strNames.GetString());
  AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
  return FALSE;
}

void CVyrDoc::ReportRepeatedNames() {
  const CString strNames = RepeatedControlNames();
  if (strNames.IsEmpty()) return;
  CString strText;
  strText.FormatMessage(kRepeatedNamesOnOpenText, strNames.GetString());
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

namespace {
// References to controls no longer on the form are named, and the form is
// stored without them only when the user says so.
BOOL ConfirmLostReferences(const CVyrDoc& doc) {
  const CString strLost = CNameReferences::DescribeLost(doc);
  if (strLost.IsEmpty()) return TRUE;
  CString strText;
  strText.FormatMessage(kLostReferencesText, strLost.GetString());
  return AfxMessageBox(strText, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}
}  // namespace

BOOL CVyrDoc::CheckBeforeStore() {
  MakeControlIdsUnique();
  if (!CheckUniqueNames()) return FALSE;
  const CString strConditions = DescribeBrokenConditions(), strBindings = DescribeBrokenBindings();
  if (strConditions.IsEmpty() && strBindings.IsEmpty()) return ConfirmLostReferences(*this);
  CString strText, strPart;
  if (!strConditions.IsEmpty()) strText.FormatMessage(kBrokenConditionsText, strConditions.GetString());
  if (!strBindings.IsEmpty()) {
    strPart.FormatMessage(kBrokenBindingsText, strBindings.GetString());
    strText += (strText.IsEmpty() ? "" : "\n\n") + strPart;
  }
  AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
  return FALSE;
}


BOOL CVyrDoc::OnSaveDocument(LPCTSTR lpszPathName) {
  if (!CheckBeforeStore()) return FALSE;
  CString strPath(lpszPathName);
  CWinApp* pApp = AfxGetApp();
  const BOOL bArchive = ExtensionOf(strPath).CompareNoCase(".vyr") == 0;
  const BOOL bSaveXml = !bArchive || !pApp || pApp->GetProfileInt("Options", "SaveXml", 1) != 0;
  CWaitCursor wait;
  CFormProgress progress(UINT(10 + (bSaveXml ? GetObCount() : 0)), FALSE);
  FormModelHost().SetStatusText(kVyrDocSaving);
  // Beside an archive its .qoj; any other name is the XML file itself, as
  // it is opened again. The description is built first: building it fills
  // what the records cache (the list columns of a control), which the
  // archive then carries too, in both files alike.
  const std::vector<std::string> pair = FormFilePair(strPath);
  const CString strXmlPath(pair[1].c_str());
  CByteArray xmlBytes;
  if (bSaveXml) {
    CXmlDocument xml;
    if (!BuildFormXml(nullptr, FileTitleOf(strPath), nullptr, 1, &xml)) return FALSE;
    xml.SetIndent(1, 0, 2);
    xml.SetWriteFlags(256);
    progress.Step();
    WriteDeveloperData(&xml);
    progress.Step();
    if (!xml.Write(xmlBytes)) {
      // Text that could not be made has no system error.
      CFileException fe(CFileException::genericException, 0, strXmlPath);
      ReportSaveLoadException(strXmlPath, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
      return FALSE;
    }
  }
  // Both files are written before either replaces its own.
  std::vector<std::string> paths;
  if (bArchive) paths.push_back(pair[0]);
  if (bSaveXml) paths.push_back(pair[1]);
  FinishFormFileSave(strPath);
  CFileReplaceSet files;
  if (!BeginSave(files, paths, lpszPathName)) return FALSE;
  if (bArchive && !WriteArchiveInto(files, 0, lpszPathName)) return FALSE;
  if (bSaveXml && !files.Write(paths.size() - 1, xmlBytes.GetData(), size_t(xmlBytes.GetSize()))) {
    const int nError = errno;
    files.Abort();
    CFileException fe(CFileException::ErrnoToException(nError), nError, strXmlPath);
    ReportSaveLoadException(strXmlPath, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  progress.Step();
  if (!CommitSave(files, lpszPathName)) return FALSE;
  SetModifiedFlag(FALSE);
  SetServerForm(FALSE);
  return TRUE;
}

namespace {
// The template's title for an untitled form: the form word and its number.
// A file named with the word in it ("員工表單.vyr") is no such title: its
// form keeps its caption.
BOOL IsDefaultFormTitle(const CString& strTitle, const CString& strWord) {
  if (strWord.IsEmpty() || strTitle.GetLength() <= strWord.GetLength() || strTitle.Left(strWord.GetLength()) != strWord)
    return FALSE;
  for (int i = strWord.GetLength(); i < strTitle.GetLength(); ++i)
    if (strTitle[i] < '0' || strTitle[i] > '9') return FALSE;
  return TRUE;
}
}  // namespace

void CVyrDoc::SetTitle(LPCTSTR lpszTitle) {
  if (!GetFrameOb()) {
    CCorvelDoc::SetTitle(lpszTitle);
    return;
  }
  CString& strCaption = GetFrameOb()->m_strCaption;
  const CString strTitle(lpszTitle);
  const CString strBefore = strCaption;
  // A form with a file is named by its caption, whatever the file is
  // called ("表單3.vyr" too).
  if (GetPathName().IsEmpty() && IsDefaultFormTitle(strTitle, FormModelHost().GetCaption(kIdsFormWord)))
    strCaption = strTitle;
  // A frame object without a caption (a form not yet named) leaves the
  // title passed: an empty title would make an empty file name.
  CCorvelDoc::SetTitle(strBefore.IsEmpty() ? strTitle : strBefore);
}

void CVyrDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  CString strPath(lpszPathName);
  int nStart = strPath.Find('\t');
  if (nStart < 0) nStart = strPath.Find('\r');
  if (nStart < 0) {
    CCorvelDoc::SetPathName(lpszPathName, bAddToMRU);
    return;
  }
  if (!bAddToMRU) return;
  CString strEntry = strPath.Mid(nStart);
  ReplaceString(strEntry, "&quot;", "\"");
  if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(strEntry);
}

BOOL CVyrDoc::SaveModified() {
  EndTextEdits();
  if (!IsModified()) return TRUE;
  CString strName = GetPathName();
  if (strName.IsEmpty() || IsServerForm()) strName = GetTitle();
  if (strName.IsEmpty()) strName.LoadString(AFX_IDS_UNTITLED);
  CString strPrompt;
  AfxFormatString1(strPrompt, AFX_IDP_ASK_TO_SAVE, strName);
  switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      break;
    default:
      return TRUE;
  }
  if (IsServerForm()) {
    OnFileSaveOnServer();
    return !IsModified();
  }
  if (!DoFileSave()) return FALSE;
  SetServerForm(FALSE);
  return TRUE;
}

void CVyrDoc::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (!bSaving) ReportLoadFailure(lpszPathName, e, FALSE);
  else CCorvelDoc::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

void CVyrDoc::ReportLoadFailure(LPCTSTR lpszName, CException* e, BOOL bStored) {
  // The records read every count against the bytes there: bytes that are
  // no form end as an archive's failure or a read past the end.
  auto* pFileError = dynamic_cast<CFileException*>(e);
  auto* pArchiveError = dynamic_cast<CArchiveException*>(e);
  // A form past a bound of its archive names the bound it passed.
  const CString strLimit = pArchiveError ? CArchiveException::LimitText(pArchiveError->m_cause) : CString();
  if (!strLimit.IsEmpty()) {
    AfxMessageBox(FormLimitText(lpszName, bStored, strLimit), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (pArchiveError || (pFileError && pFileError->m_cause == CFileException::endOfFile)) {
    AfxMessageBox(DamagedFormText(lpszName, bStored), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CCorvelDoc::ReportSaveLoadException(lpszName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
}

CFile* CVyrDoc::GetFile(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (nOpenFlags & (CFile::modeWrite | CFile::modeReadWrite)) return CCorvelDoc::GetFile(lpszFileName, nOpenFlags, pError);
  CFile file;
  if (!file.Open(lpszFileName, nOpenFlags, pError)) return nullptr;
  // Read straight into memory grown once to the file's size: a form of
  // many controls is large, and the archive then reads it where it lies.
  ULONGLONG nLength = 0;
  try {
    nLength = file.GetLength();
  } catch (CException* e) {
    e->Delete();
  }
  auto pMemory = std::make_unique<CMemFile>(4096);
  try {
    pMemory->AppendFrom(file, nLength);
  } catch (CException* e) {
    if (pError) {
      auto* pFileError = dynamic_cast<CFileException*>(e);
      pError->m_cause = pFileError ? pFileError->m_cause : CFileException::genericException;
      pError->m_lOsError = pFileError ? pFileError->m_lOsError : 0;
      pError->m_strFileName = lpszFileName;
    }
    e->Delete();
    return nullptr;
  }
  pMemory->SeekToBegin();
  pMemory->SetFilePath(lpszFileName);
  return pMemory.release();
}

void CVyrDoc::OnCloseDocument() {
  // The designer's edits end before the form goes; the user program's
  // fields keep their own way of leaving (their formulas and checks).
  POINT pt;
  if (PlxIsDesignMode() && ::GetCaretPos(&pt)) ::SetFocus(nullptr);
  CCorvelDoc::OnCloseDocument();
}

void CVyrDoc::RunInWorkingDirectory(void (CCorvelDoc::*pfnSave)()) {
  CWinApp* pApp = AfxGetApp();
  CString strFolder = pApp ? pApp->GetProfileString("Options", "WorkingDirectory", "") : CString();
  // A folder that is gone leaves the file dialog where it was.
  if (!strFolder.IsEmpty()) static_cast<void>(::chdir(strFolder) == 0);
  (this->*pfnSave)();
  if (pApp) pApp->WriteProfileString("Options", "WorkingDirectory", FolderOf(GetPathName()));
}

void CVyrDoc::OnFileSave() { RunInWorkingDirectory(&CCorvelDoc::OnFileSave); }

void CVyrDoc::OnFileSaveAs() { RunInWorkingDirectory(&CCorvelDoc::OnFileSaveAs); }

void CVyrDoc::OnUpdateFileSaveOnServer(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pPanel->GetServerObject() != nullptr); }

void CVyrDoc::OnFormGenerateHtml() {
  if (m_pPanel->GetOwner().IsEmpty() || m_pPanel->GetName().IsEmpty()) OnFileSaveOnServer();
  FormModelHost().PublishForm(*this);
}

// As the user program finds the control a link or trigger names: in any
// letter case.
BOOL CVyrDoc::HasObjectNamed(const CString& strName) const {
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (IsSameCorvelCode(GetOb(i)->GetCode(), strName)) return TRUE;
  return FALSE;
}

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
  const CString strOld = pOb->GetCode();
  pOb->SetCode(strName, -1);
  // What named the control names it still; while another control keeps the
  // old name, the references may be that one's.
  if (!strOld.IsEmpty() && !IsSameCorvelCode(strOld, strName) && !HasObjectNamed(strOld))
    CNameReferences::Rename(*this, strOld, strName);
  return TRUE;
}

namespace {

// The document as its rules see it.
class CVyrDocRuleView : public IRuleView {
public:
  explicit CVyrDocRuleView(CVyrDoc& doc) : m_doc(doc) {}
  BOOL HasObjectNamed(const CString& strName) const override { return m_doc.HasObjectNamed(strName); }
  BOOL GetObjectName(int nControlId, CString& strName) const override { return m_doc.GetObjectName(nControlId, strName); }
  BOOL SetObjectName(int nControlId, const CString& strName) override { return m_doc.SetObjectName(nControlId, strName); }
  BOOL GetObjectText(int nControlId, CString& strText) const override { return m_doc.GetObjectText(nControlId, strText); }
  BOOL SetObjectText(int nControlId, const CString& strText) override { return m_doc.SetObjectText(nControlId, strText); }
  BOOL GetValueText(int nControlId, CString& strText) const override { return m_doc.GetValueText(nControlId, strText); }
  void ReportRefusedValue(int nControlId, const CString& strMessage) override {
    m_doc.ReportRefusedValue(nControlId, strMessage);
  }
  CFormCtrl* GetObjectCtrl(int nControlId) override { return ::GetObjectCtrl(m_doc.FindObjectByCtrlId(nControlId)); }
  // The kinds that show a value: text, combo and list boxes, check boxes,
  // list and grid controls.
  BOOL IsDataBoundObject(int nControlId) const override {
    const CFormCtrl* pCtrl = ::GetObjectCtrl(m_doc.FindObjectByCtrlId(nControlId));
    if (!pCtrl) return FALSE;
    switch (pCtrl->GetControlType()) {
      case CFormCtrl::kTextBox:
      case CFormCtrl::kComboBox:
      case CFormCtrl::kCheckBox:
      case CFormCtrl::kListExt:
      case CFormCtrl::kGrid:
        return TRUE;
      default:
        return FALSE;
    }
  }

private:
  CVyrDoc& m_doc;
};

}  // namespace

IRuleView* CVyrDoc::GetRuleView() {
  if (!m_pRuleView) m_pRuleView = std::make_unique<CVyrDocRuleView>(*this);
  return m_pRuleView.get();
}

BOOL CVyrDoc::GetObjectText(int nControlId, CString& strText) const {
  CCorvelOb* pOb = FindObjectByCtrlId(nControlId);
  if (!pOb) return FALSE;
  strText = pOb->GetText();
  return TRUE;
}

BOOL CVyrDoc::SetObjectText(int nControlId, const CString& strText) {
  CCorvelOb* pOb = FindObjectByCtrlId(nControlId);
  if (!pOb) return FALSE;
  pOb->SetText(strText);
  return TRUE;
}

BOOL CVyrDoc::GetValueText(int nControlId, CString& strText) const {
  CCorvelOb* pOb = FindObjectByCtrlId(nControlId);
  if (!pOb) return FALSE;
  strText = pOb->GetText();
  return TRUE;
}
