// Joining a stored form's rows, bounded by the most one form may take.
#include "formmodel/StoredFormRows.h"

#include <algorithm>

#include "afx/Exception.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormStore.h"

CStoredFormRows::CStoredFormRows(CByteArray& data) : m_data(data) { m_data.RemoveAll(); }

BOOL CStoredFormRows::ReadKind(const COleVariant& value, LONG& nKind) {
  COleVariant kind(value);
  if (kind.vt == VT_EMPTY || kind.vt == VT_NULL || kind.vt == VT_DISPATCH) return FALSE;
  try {
    kind.ChangeType(VT_I4);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  nKind = kind.lVal;
  return TRUE;
}

BOOL CStoredFormRows::Add(const COleVariant& value, LONG nKind) {
  if (m_bDamaged) return FALSE;
  m_bDamaged = TRUE;
  // Only the last row may be short, and all rows are of one kind.
  if (m_nRows == 0) m_nKind = nKind;
  else if (m_nLastRow != size_t(CFormStore::kRowLength) || nKind != m_nKind) return FALSE;
  if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray) return FALSE;
  SAFEARRAY* psa = value.parray;
  if (SafeArrayGetDim(psa) != 1) return FALSE;
  LONG nLower = 0, nUpper = -1;
  if (FAILED(SafeArrayGetLBound(psa, 1, &nLower)) || FAILED(SafeArrayGetUBound(psa, 1, &nUpper))) return FALSE;
  if (nUpper < nLower - 1 || LONGLONG(nUpper) - nLower + 1 > CFormStore::kRowLength) return FALSE;
  const size_t nLength = size_t(LONGLONG(nUpper) - nLower + 1);
  const size_t nOld = size_t(m_data.GetSize());
  if (nLength > CFormArchive::kMaxFormBytes - nOld) {
    m_bTooLarge = TRUE;
    return FALSE;
  }
  if (nLength > 0) {
    // Room doubles up to the bound, never past it.
    if (nOld + nLength > m_nReserved) {
      m_nReserved = std::min(CFormArchive::kMaxFormBytes, std::max(nOld + nLength, 2 * m_nReserved));
      m_data.Reserve(INT_PTR(m_nReserved));
    }
    void* pElements = nullptr;
    if (FAILED(SafeArrayAccessData(psa, &pElements))) return FALSE;
    m_data.SetSize(INT_PTR(nOld + nLength));
    const BYTE* pBytes = static_cast<const BYTE*>(pElements);
    std::copy(pBytes, pBytes + nLength, m_data.GetData() + nOld);
    SafeArrayUnaccessData(psa);
  }
  m_nLastRow = nLength;
  ++m_nRows;
  m_bDamaged = FALSE;
  return TRUE;
}
