// Control descriptors: identity, bound column and value checks.
#include "formmodel/FormCtrl.h"

#include "afx/Archive.h"
#include "afx/MsgBox.h"
#include "com/OleVariant.h"
#include "foundations/KoltErrors.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjects.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/ValueCheck.h"
#include "win32/Win32.h"

// Gives control descriptors their archive form, the way to their bound column and the checks a
// value must pass. The attribute record names a table and a column, the panel supplies the table,
// and the column's SQL type decides which check applies. CheckValue takes the text from the form,
// while ValidateValue and ValidateColumnValue are handed a text and a type. Typed kinds are judged
// by the form, and other text is accepted as it is, except that CheckValue decodes it for a
// hexadecimal display. Names and texts belong to the form and are reached by control id.
IMPLEMENT_DYNAMIC(CFormCtrl, CObject)

namespace {
constexpr UINT IDS_INVALID_HEX = 33064;
constexpr UINT IDS_NOT_BOUND = 32874;

// A null pOut means the caller wants only the verdict. Otherwise pOut must be an initialized
// variant, since VariantClear reads its type to free the old content. Detach then hands the new
// string over, so the destructor of v does not free it.
void SetText(VARIANT* pOut, const CString& s) {
  if (!pOut) return;
  COleVariant v(s);
  VariantClear(pOut);
  *pOut = v.Detach();
}
}  // namespace

CFormCtrl::~CFormCtrl() {
  delete m_pOwned1;
  delete m_pOwned2;
}

void CFormCtrl::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Eight bytes, id before type. Derived classes write their record straight after them, so a
    // change here shifts everything that follows.
    ar << DWORD(m_nControlId) << DWORD(m_nControlType);
    return;
  }
  // The type is the class's own: a stored type that disagrees is not taken
  // over, so code that goes by the type never meets a record of another kind.
  DWORD dwId = 0, dwType = 0;
  // The type is read although it is dropped; otherwise its four bytes would be taken for the start
  // of the record.
  ar >> dwId >> dwType;
  m_nControlId = LONG(dwId);
}

// The caller owns the returned column and must delete it. Null covers an unbound control and a
// missing panel, table or collection, as well as an index the collection refuses; IsBindingBroken
// singles out the last.
IAColumn* CFormCtrl::GetColumnDispatch(const CPanelAttributes* pPanel) const {
  const CCtrlAttributes* pAttributes = GetAttributes();
  const CColumnBinding* pBinding = pAttributes ? pAttributes->GetColumnBinding() : nullptr;
  if (!pPanel || !pBinding || !pBinding->IsBound()) return nullptr;
  const CTable* pTable = pPanel->GetTableAt(pBinding->nTableIndex);
  if (!pTable || !pTable->GetColumns()) return nullptr;
  try {
    return pTable->GetColumns()->GetItemChecked(pBinding->nColumnIndex);
  } catch (IAError* e) {
    // The exception is caught as a pointer, so it has to be deleted here.
    delete e;
    return nullptr;
  }
}

// Returns 0 both for an unbound control and for a broken binding, which is why CheckValue asks
// IsBindingBroken first.
SHORT CFormCtrl::GetColumnType(const CPanelAttributes* pPanel) const {
  IAColumn* pColumn = GetColumnDispatch(pPanel);
  if (!pColumn) return 0;
  SHORT nType = pColumn->GetSqlType();
  delete pColumn;
  return nType;
}

BOOL CFormCtrl::GetValueText(const IFormObjects& form, CString& strText) const {
  return form.GetValueText(m_nControlId, strText);
}

// A null pForm falls back on the descriptor's own form. With neither form, or an id the form does
// not know, the name is empty.
CString CFormCtrl::GetControlName(const IFormObjects* pForm) const {
  CString strName;
  if (!pForm) pForm = m_pForm;
  if (!pForm || !pForm->GetObjectName(m_nControlId, strName)) return CString();
  return strName;
}

void CFormCtrl::SetControlName(IFormObjects* pForm, const CString& strName) {
  if (!pForm) pForm = m_pForm;
  if (pForm) pForm->SetObjectName(m_nControlId, strName);
}

CString CFormCtrl::GetObjectText(const IFormObjects* pForm) const {
  CString strText;
  if (!pForm) pForm = m_pForm;
  if (!pForm || !pForm->GetObjectText(m_nControlId, strText)) return CString();
  return strText;
}

void CFormCtrl::SetObjectText(IFormObjects* pForm, const CString& strText) {
  if (!pForm) pForm = m_pForm;
  if (pForm) pForm->SetObjectText(m_nControlId, strText);
}

// Only a collection that refuses the column index counts as broken. An unbound control, or a table
// without columns, answers FALSE.
BOOL CFormCtrl::IsBindingBroken(const CPanelAttributes* pPanel) const {
  const CCtrlAttributes* pAttributes = GetAttributes();
  const CColumnBinding* pBinding = pAttributes ? pAttributes->GetColumnBinding() : nullptr;
  if (!pPanel || !pBinding || !pBinding->IsBound()) return FALSE;
  const CTable* pTable = pPanel->GetTableAt(pBinding->nTableIndex);
  if (!pTable || !pTable->GetColumns()) return FALSE;
  try {
    // The column is fetched only to see whether that throws, and is deleted at once because the
    // caller owns it.
    delete pTable->GetColumns()->GetItemChecked(pBinding->nColumnIndex);
    return FALSE;
  } catch (IAError* e) {
    delete e;
    return TRUE;
  }
}

BOOL CFormCtrl::CheckValueText(IFormObjects& form, const CString& strText, VARIANT* pOut) {
  const CCtrlAttributes* pAttributes = GetAttributes();
  if (!pAttributes || !pAttributes->IsHexDisplay()) {
    SetText(pOut, strText);
    return TRUE;
  }
  CByteArray bytes;
  if (CValueCheck::DecodeHex(strText, bytes)) {
    if (pOut) {
      VariantClear(pOut);
      pOut->vt = VT_BSTR;
      // The string holds raw bytes, not characters: the text C1C2 becomes a BSTR with a byte
      // length of 2. Readers must go by the byte length, as zero bytes may occur in it.
      pOut->bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bytes.GetData()), UINT(bytes.GetSize()));
    }
    return TRUE;
  }
  CString strMessage = FormModelHost().GetCaption(IDS_INVALID_HEX);
  strMessage.Replace("%1", GetControlName(&form));
  AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
  // Focus moves after the message box has closed, because the box holds the focus while it is
  // open.
  form.SetFocusTo(m_nControlId);
  return FALSE;
}

BOOL CFormCtrl::CheckValue(IFormObjects& form, const CPanelAttributes* pPanel, VARIANT* pOut, BOOL bShow) {
  // A binding its table cannot answer is a fault of the form, not a value
  // without type: accepting it as text would hide it.
  if (IsBindingBroken(pPanel)) {
    if (bShow) form.ReportRefusedValue(m_nControlId, FormModelHost().GetCaption(IDS_NOT_BOUND));
    return FALSE;
  }
  const CValueCheck::Kind kind = CValueCheck::KindOf(GetColumnType(pPanel));
  // LOB columns are accepted before the text is read and before pOut is cleared, so pOut keeps
  // what it held.
  if (kind == CValueCheck::kLob) return TRUE;
  if (pOut) VariantClear(pOut);
  CString strText;
  // Fails without a message when the form has no text for this control; pOut is already empty by
  // then.
  if (!GetValueText(form, strText)) return FALSE;
  if (!CValueCheck::IsTypedKind(kind)) return CheckValueText(form, strText, pOut);
  COleVariant value;
  CString strMessage;
  if (!form.CheckTypedValue(m_nControlId, kind, strText, CString(), value, strMessage)) {
    if (bShow) form.ReportRefusedValue(m_nControlId, strMessage);
    return FALSE;
  }
  // A plain assignment is enough, as pOut was cleared above. The check filled a local value, so a
  // refusal leaves pOut empty.
  if (pOut) *pOut = value.Detach();
  return TRUE;
}

BOOL CFormCtrl::ValidateValue(IFormObjects& form, int, SHORT nSqlType, const CString& strValue,
                              CString& strMessage, VARIANT* pOut, BOOL bShow) {
  CString strFieldName;
  // Only these two types look up a column name; the others pass an empty one to the check.
  if (m_nControlType == kListExt || m_nControlType == kGrid) form.GetBoundColumnName(m_nControlId, strFieldName);
  return ValidateColumnValue(form, nSqlType, strValue, strFieldName, strMessage, pOut, bShow);
}

BOOL CFormCtrl::ValidateColumnValue(IFormObjects& form, SHORT nSqlType, const CString& strValue,
                                    const CString& strFieldName, CString& strMessage, VARIANT* pOut, BOOL bShow) {
  const CValueCheck::Kind kind = CValueCheck::KindOfGivenText(nSqlType);
  if (!CValueCheck::IsTypedKind(kind)) {
    SetText(pOut, strValue);
    return TRUE;
  }
  COleVariant value;
  CString strReason;
  if (!form.CheckTypedValue(m_nControlId, kind, strValue, strFieldName, value, strReason)) {
    // The reason goes either to the form's report or into strMessage, not both. On success
    // strMessage is left as it was, so callers should go by the result. A refusal leaves pOut
    // untouched, unlike in CheckValue.
    if (bShow)
      form.ReportRefusedValue(m_nControlId, strReason);
    else
      strMessage = strReason;
    return FALSE;
  }
  if (pOut) {
    VariantClear(pOut);
    *pOut = value.Detach();
  }
  return TRUE;
}
