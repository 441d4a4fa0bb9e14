// The button-action record and its archive layout (groups 20 and 60).
#include "formmodel/ActionBtnAttributes.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "afx/Archive.h"
#include "foundations/SqlText.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormModelHost.h"
#include "gannock/VersionInfo.h"

// Holds a button action with the host's captions in memory and English keywords in the archive.
// Store and Load handle the fields in the same order, and a multiple action recurses through both
// for the steps it owns. IsAction decides which fields are present, so the action text has to be
// known before the fields that depend on it. The LOB binding is derived from the second list, so a
// change to that list must be followed by SetLobBinding, as in Load, ReadPages and
// SetColumnBinding.
IMPLEMENT_SERIAL(CActionBtnAttributes, CCtrlAttributes, VERSIONABLE_SCHEMA | 0)

namespace {

enum : UINT {
  IDS_ACTION_EXECUTE = CActionBtnAttributes::kExecuteCaption,
  IDS_ACTION_OPEN = CActionBtnAttributes::kOpenCaption,
  IDS_ACTION_SQL = CActionBtnAttributes::kSqlCaption,
  IDS_ACTION_LOB = 33249,
  IDS_ACTION_MULTIPLE = CActionBtnAttributes::kMultipleCaption,
  IDS_ACTION_COMMIT = 32845,
};

// The control name of an open-form link: the text up to its last dot
// outside quotes and parentheses, or all of it.
CString LinkControlName(const CString& strParam) {
  CString strMasked = strParam;
  // The mask only serves to find the dot; the name is cut from the unmasked text at the same
  // index. For "a.b".c, quotes included, the dot at index 5 counts and the one inside the quotes
  // does not, which gives "a.b" with its quotes.
  MaskQuotedText(strMasked, FALSE);
  int nDot = strMasked.ReverseFind('.');
  return nDot >= 0 ? strParam.Left(nDot) : strParam;
}

CString WithoutLeadingBlanks(const CString& s) {
  CString t = s;
  t.TrimLeft(' ');
  return t;
}

}  // namespace

CActionBtnAttributes::~CActionBtnAttributes() { DeleteSubActions(); }

void CActionBtnAttributes::DeleteSubActions() {
  // The list owns its records, so each must come from new and be in one record's list only.
  for (CObject* p : m_subActions) delete p;
  m_subActions.RemoveAll();
}

CActionBtnAttributes& CActionBtnAttributes::operator=(const CActionBtnAttributes& other) {
  if (this == &other) return *this;
  // Copy the other's sub-actions first: the other may be one of ours.
  CObArray copies;
  // The copy constructor calls this operator, so the steps of a step are cloned too, down to the
  // last level.
  for (CObject* p : other.m_subActions)
    copies.Add(new CActionBtnAttributes(*static_cast<const CActionBtnAttributes*>(p)));
  DeleteSubActions();
  for (CObject* p : copies) m_subActions.Add(p);
  m_strAction = other.m_strAction;
  m_params.Copy(other.m_params);
  m_secondList.Copy(other.m_secondList);
  m_strFormPath = other.m_strFormPath;
  m_bServerForm = other.m_bServerForm;
  m_bCloseCurrent = other.m_bCloseCurrent;
  m_bFindLinkedRows = other.m_bFindLinkedRows;
  m_bLinkControls = other.m_bLinkControls;
  m_bPopup = other.m_bPopup;
  m_bFromFormDirectory = other.m_bFromFormDirectory;
  m_lobBinding = other.m_lobBinding;
  return *this;
}

void CActionBtnAttributes::ApplyUserProgramDefaults() {
  m_bLinkControls = FALSE;
  m_bPopup = FALSE;
  m_bFindLinkedRows = FALSE;
}

void CActionBtnAttributes::FillPages(CActionBtnActionFields& actionPage, CActionBtnAdvancedFields& advancedPage) const {
  actionPage.m_strAction = m_strAction;
  advancedPage.m_strFormPath = m_strFormPath;
  advancedPage.m_bServerForm = m_bServerForm;
  advancedPage.m_bCloseCurrent = m_bCloseCurrent;
  // Two options have other names on the page: link controls is refresh on link change there, and
  // popup is overlapped. ReadPages must keep the same pairing.
  advancedPage.m_bRefreshOnLinkChange = m_bLinkControls;
  advancedPage.m_bOverlapped = m_bPopup;
  advancedPage.m_bFindLinkedRows = m_bFindLinkedRows;
  advancedPage.m_bUseDefaultFormPath = m_bFromFormDirectory;
  advancedPage.m_params.Copy(m_params);
  advancedPage.m_linked.Copy(m_secondList);
  advancedPage.m_subActions.RemoveAll();
  // Only pointers are handed over; deleting this record's steps while the page is in use would
  // leave it with dangling ones.
  for (CObject* p : m_subActions) advancedPage.m_subActions.Add(p);
}

void CActionBtnAttributes::ReadPages(const CActionBtnActionFields& actionPage,
                                     const CActionBtnAdvancedFields& advancedPage) {
  m_strAction = actionPage.m_strAction;
  m_strFormPath = advancedPage.m_strFormPath;
  m_bServerForm = advancedPage.m_bServerForm;
  m_bCloseCurrent = advancedPage.m_bCloseCurrent;
  m_bLinkControls = advancedPage.m_bRefreshOnLinkChange;
  m_bPopup = advancedPage.m_bOverlapped;
  m_bFindLinkedRows = advancedPage.m_bFindLinkedRows;
  m_bFromFormDirectory = advancedPage.m_bUseDefaultFormPath;
  m_params.Copy(advancedPage.m_params);
  m_secondList.Copy(advancedPage.m_linked);
  // Not deleted here: a dropped record belongs to the page's bookkeeping.
  m_subActions.RemoveAll();
  for (void* p : advancedPage.m_subActions) m_subActions.Add(static_cast<CActionBtnAttributes*>(p));
  // The page may have changed the second list, and the binding is not among the page's fields, so
  // it is derived again.
  SetLobBinding();
}

BOOL CActionBtnAttributes::IsAction(UINT nCaptionId) const {
  // An empty action matches nothing, even if the host has no text for the caption.
  return !m_strAction.IsEmpty() && m_strAction == FormModelHost().GetCaption(nCaptionId);
}

int CActionBtnAttributes::GetLinkCount() const {
  return int(std::min(m_params.GetSize(), m_secondList.GetSize()));
}

void CActionBtnAttributes::ResetToDefaults() {
  // Load starts from here, so whatever an archive does not hold keeps these defaults instead of
  // values from an earlier load.
  DeleteSubActions();
  m_strAction.Empty();
  m_params.RemoveAll();
  m_secondList.RemoveAll();
  m_strFormPath.Empty();
  m_bServerForm = FALSE;
  m_bCloseCurrent = FALSE;
  m_bFindLinkedRows = TRUE;
  m_bLinkControls = TRUE;
  m_bPopup = TRUE;
  m_bFromFormDirectory = FALSE;
  m_lobBinding = CColumnBinding();
}

void CActionBtnAttributes::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    Store(ar);
  else
    Load(ar, 0);
}

void CActionBtnAttributes::Store(CArchive& ar) const {
  CVersionInfo v20(ar, const_cast<CActionBtnAttributes*>(this), 20, 0);
  CVersionInfo v60(ar, const_cast<CActionBtnAttributes*>(this), 60, 0);
  const IFormModelHost& host = FormModelHost();
  const BOOL bOpen = IsAction(IDS_ACTION_OPEN);
  const BOOL bMultiple = IsAction(IDS_ACTION_MULTIPLE);

  CStringArray params;
  CStringArray secondList;
  secondList.Copy(m_secondList);
  // These parameters are not control names, so they are written unfiltered.
  if (IsAction(IDS_ACTION_EXECUTE) || IsAction(IDS_ACTION_SQL)) {
    params.Copy(m_params);
  } else if (bMultiple) {
    for (const CString& s : m_params) {
      CString strEnglish;
      // The lookup needs the bare caption, while the archive gets it with exactly one leading
      // blank. A text the host does not know is written as it stands, and Load treats it the same
      // way.
      if (host.LookupEnglish(WithoutLeadingBlanks(s), strEnglish))
        params.Add(" " + strEnglish);
      else
        params.Add(s);
    }
  } else {
    // Names of controls no longer on the form are left out; an open-form
    // link loses its whole pair.
    std::vector<bool> keep(size_t(m_params.GetSize()), true);
    // Settle all flags before anything is dropped, because both lists below are filtered by the
    // original index. With parameters A, B, C, where B is gone from the form, and a second list x,
    // y, z, w, the archive gets A, C and x, z, w; w has no partner and stays.
    for (INT_PTR i = m_params.GetSize(); i-- > 0;) {
      CString strName = bOpen ? LinkControlName(m_params[i]) : m_params[i];
      keep[size_t(i)] = CFormArchive::FormHasName(ar, strName) != FALSE;
    }
    for (INT_PTR i = 0; i < m_params.GetSize(); ++i)
      if (keep[size_t(i)]) params.Add(m_params[i]);
    if (bOpen) {
      secondList.RemoveAll();
      for (INT_PTR i = 0; i < m_secondList.GetSize(); ++i)
        if (i >= m_params.GetSize() || keep[size_t(i)]) secondList.Add(m_secondList[i]);
    }
  }

  // Load looks for the marks at these exact places: the first before the parameters, the second
  // between the action and the form path.
  v20.Mark();
  ar << LONG(params.GetSize());
  for (const CString& s : params) ar << s;
  ar << host.KeywordToEnglish(m_strAction);
  v60.Mark();
  ar << m_strFormPath << LONG(m_bServerForm);
  if (bOpen) {
    LONG nOpen = (m_bCloseCurrent ? 1 : 0) + 2 * (m_bFromFormDirectory ? 1 : 0);
    // The middle bit is inverted: it is set when linked rows are not searched for. The defaults
    // (all three on) give 1 + 0 + 4 = 5, which Load turns back into three times TRUE.
    LONG nLink = (m_bLinkControls ? 1 : 0) + 2 * (m_bFindLinkedRows ? 0 : 1) + 4 * (m_bPopup ? 1 : 0);
    ar << nOpen << nLink;
  }
  ar << LONG(secondList.GetSize());
  for (const CString& s : secondList) ar << s;
  if (bMultiple) {
    ar << LONG(m_subActions.GetSize());
    // Each step is written by Store directly and so carries its own two marks.
    for (const CObject* p : m_subActions) static_cast<const CActionBtnAttributes*>(p)->Store(ar);
  }
}

void CActionBtnAttributes::Load(CArchive& ar, int nDepth) {
  // The outermost record has depth 0, so depth 32 is still read and 33 is refused before any of
  // its data is read. This bounds the recursion.
  if (nDepth > kMaxNesting) CFormArchive::ThrowBadData(ar);
  CVersionInfo v20(ar, this, 20, 0);
  CVersionInfo v60(ar, this, 60, 0);
  const IFormModelHost& host = FormModelHost();
  ResetToDefaults();

  if (CFormArchive::IsMark(ar, v20)) {
    if (v20.GetVer() >= 20)
      CFormArchive::LoadCountedTexts(ar, m_params);
    else
      v20.GotoMark();
  }
  CFormArchive::LoadKeyword(ar, m_strAction);
  // This can only be asked once the keyword has been loaded, as the action is empty until then.
  const BOOL bMultiple = IsAction(IDS_ACTION_MULTIPLE);
  if (bMultiple) {
    for (INT_PTR i = m_params.GetSize(); i-- > 0;) {
      CString strLocal;
      if (host.LookupLocal(WithoutLeadingBlanks(m_params[i]), strLocal)) m_params.SetAt(i, " " + strLocal);
    }
  }
  // From here on the action is recognized by the host's commit caption.
  if (m_strAction == "OK") m_strAction = host.GetCaption(IDS_ACTION_COMMIT);

  if (CFormArchive::IsMark(ar, v60)) {
    if (v60.GetVer() >= 60) {
      LONG nServerForm = 0;
      ar >> m_strFormPath >> nServerForm;
      m_bServerForm = nServerForm;
      // Store writes the two option numbers for an open action only; reading them for another
      // action would swallow the count of the second list.
      if (IsAction(IDS_ACTION_OPEN)) {
        LONG nOpen = 0, nLink = 0;
        ar >> nOpen >> nLink;
        m_bCloseCurrent = nOpen & 1;
        // Directory is worth 2 and close current 1, so 2 and 3 set it and 1 does not.
        m_bFromFormDirectory = nOpen > 1;
        m_bLinkControls = nLink & 1;
        m_bFindLinkedRows = (nLink & 2) ? FALSE : TRUE;
        m_bPopup = (nLink & 4) ? TRUE : FALSE;
      }
      CFormArchive::LoadCountedTexts(ar, m_secondList);
    } else {
      v60.GotoMark();
    }
  }
  if (bMultiple) {
    // A sub-action takes at least its action text.
    LONG n = CFormArchive::ReadCount(ar, 1);
    for (LONG i = 0; i < n; ++i) {
      CActionBtnAttributes* pSub = new CActionBtnAttributes;
      // Add the step before loading it: if its Load throws, the list already owns it and the
      // destructor frees it.
      m_subActions.Add(pSub);
      pSub->Load(ar, nDepth + 1);
    }
  }
  SetLobBinding();
}

// The LOB settings carry the column's table and column index as decimal
// texts in elements 2 and 3 of the second list.
void CActionBtnAttributes::SetLobBinding() {
  m_lobBinding = CColumnBinding();
  // Elements 2 and 3 are read below, so at least four are needed; otherwise the binding stays at
  // its default.
  if (!IsAction(IDS_ACTION_LOB) || m_secondList.GetSize() <= 3) return;
  m_lobBinding.nTableIndex = LONG(strtol(m_secondList[2], nullptr, 10));
  // The column index is cut to 16 bits, so "65535" becomes -1. A text without digits gives 0.
  m_lobBinding.nColumnIndex = LONG(SHORT(strtol(m_secondList[3], nullptr, 10)));
}

void CActionBtnAttributes::SetColumnBinding(const CColumnBinding& binding) {
  if (!IsAction(IDS_ACTION_LOB) || m_secondList.GetSize() <= 3) return;
  m_secondList[2].Format("%ld", static_cast<long>(binding.nTableIndex));
  m_secondList[3].Format("%d", int(SHORT(binding.nColumnIndex)));
  // Reading the binding back from the new texts keeps the two in step.
  SetLobBinding();
}

// Place 0 is the record itself, and each step then takes as many places as its whole subtree. With
// step A (no steps) and step B (two steps), place 3 becomes 2 after the record, then 1 after A,
// which is B's first step. A negative number or one past the end gives null.
const CActionBtnAttributes* CActionBtnAttributes::GetBindingPlaceRecord(int n) const {
  if (n == 0) return this;
  --n;
  for (int i = 0; i < GetSubActionCount() && n >= 0; ++i) {
    const CActionBtnAttributes* pSub = GetSubAction(i);
    const int nPlaces = pSub->GetBindingPlaceCount();
    if (n < nPlaces) return pSub->GetBindingPlaceRecord(n);
    n -= nPlaces;
  }
  return nullptr;
}

int CActionBtnAttributes::GetBindingPlaceCount() const {
  // Every record counts as a place, whether or not its action is a LOB launch, so the numbering
  // does not depend on the actions.
  int n = 1;
  for (int i = 0; i < GetSubActionCount(); ++i) n += GetSubAction(i)->GetBindingPlaceCount();
  return n;
}

CColumnBinding CActionBtnAttributes::GetBindingPlace(int n) const {
  const CActionBtnAttributes* pRecord = GetBindingPlaceRecord(n);
  return pRecord ? pRecord->m_lobBinding : CColumnBinding();
}

void CActionBtnAttributes::SetBindingPlace(int n, const CColumnBinding& binding) {
  // A place out of range is ignored, and so is a record without LOB settings.
  if (CActionBtnAttributes* pRecord = GetBindingPlaceRecord(n)) pRecord->SetColumnBinding(binding);
}

BOOL CActionBtnAttributes::GetLobMappings(CStringArray& values, CStringArray& extensions) const {
  values.RemoveAll();
  extensions.RemoveAll();
  const INT_PTR n = m_secondList.GetSize();
  // The first four elements are settings, not pairs. Exactly four is valid and gives empty lists,
  // eight gives two pairs, and seven or fewer than four gives FALSE.
  if (n < 4 || (n - 4) % 2 != 0) return n == 4;
  for (INT_PTR i = 4; i + 1 < n; i += 2) {
    values.Add(m_secondList[i]);
    extensions.Add(m_secondList[i + 1]);
  }
  return TRUE;
}
