// Typed values of host variables, made from the value texts of bound
// columns (NULL, hexadecimal bytes, files of large objects and every SQL
// type the engine handles), and large-object values fetched into files.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "afx/Coll.h"
#include "engine/EngineText.h"
#include "userapp/LobAssociationAsk.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "foundations/BusyIndicator.h"
#include "foundations/HexText.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "kolt/KoltDispatchIds.h"
#include "runtime/VwLOBImage.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelOb.h"

namespace {

COleVariant Mode() { return COleVariant(LONG(KoltDispatch::kSetterMode)); }

// The setters' error objects are not looked at: a value the component
// cannot take shows when the statement runs.
void Drop(LPDISPATCH lpResult) {
  if (lpResult) lpResult->Release();
}

// A whole number within [lo, hi], blanks around it allowed: the text of a
// value that goes into an integer host variable, never a prefix of it.
bool WholeNumber(const CString& text, long long lo, long long hi, long long& out) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(t.GetString(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || n < lo || n > hi) return false;
  out = n;
  return true;
}

// A finite number, written as SQL writes one.
bool FloatNumber(const CString& text, double& out) {
  CString t = text;
  t.Trim();
  if (t.IsEmpty() || t.SpanIncluding("0123456789.+-Ee") != t || t.SpanExcluding("0123456789") == t) return false;
  char* end = nullptr;
  const double d = std::strtod(t.GetString(), &end);
  if (!end || *end != '\0' || !std::isfinite(d)) return false;
  out = d;
  return true;
}

}  // namespace

BOOL COrlundView::SetParameterValue(LPDISPATCH lpHostVariable, CVyrColumn* pColumn, CString& strValue, BOOL bNull,
                                    BOOL bBinary) {
  if (!lpHostVariable || !pColumn) return FALSE;
  IAHostVariable variable(lpHostVariable, FALSE);
  const char chQuote = GetLiteralQuote();
  // The value is a literal, whose numbers are SQL's whatever the user's
  // regional style: the column made it from what the user typed.
  const char chDecimal = '.';
  // The literal of a bit-data column's fetched bytes is bound as those bytes.
  const int nLength = strValue.GetLength();
  if (!bNull && !bBinary && pColumn->IsBinary() && nLength >= 3 && strValue.Left(2) == "X'" &&
      strValue[nLength - 1] == '\'') {
    CString strDigits = strValue.Mid(2, nLength - 3);
    return SetParameterValue(lpHostVariable, pColumn, strDigits, FALSE, TRUE);
  }
  CString v;
  CVyrColumn::UnquoteLiteral(v, strValue, chQuote);
  const short nType = pColumn->GetSqlType();
  if (bNull) {
    variable.SetSqlType(SHORT(nType | 1));
    variable.SetProperty6(0);
    variable.SetProperty5(0);
    variable.SetLength(0);
    VARIANT empty;
    VariantInit(&empty);
    variable.SetValue(empty);
    return TRUE;
  }
  if (bBinary) {
    const int nDigits = v.GetLength() & ~1;
    BYTE* pBytes = HexToBytes(nDigits, v.GetString());
    if (!pBytes) return FALSE;
    CByteArray bytes;
    bytes.SetSize(nDigits / 2);
    for (int i = 0; i < nDigits / 2; ++i) bytes[i] = pBytes[i];
    std::free(pBytes);
    COleVariant value(bytes);
    if (value.vt != (VT_ARRAY | VT_UI1)) return FALSE;
    variable.SetSqlType(SqlBaseType(nType) == SQLTYPE_ROWID ? SHORT(SQLTYPE_ROWID) : SHORT(SQLTYPE_VARCHAR));
    variable.SetLength(LONG(nDigits / 2));
    variable.SetValue(value);
    return TRUE;
  }
  long long nWhole = 0;
  if (nType == SQLTYPE_UNDETERMINED) {
    // A value of a type not known is a number only when it is one whole.
    if ((strValue.IsEmpty() || strValue[0] != chQuote) && WholeNumber(v, INT32_MIN, INT32_MAX, nWhole))
      Drop(variable.SetInteger(COleVariant(LONG(nWhole)), Mode()));
    else
      Drop(variable.SetVarchar(COleVariant(v), Mode()));
    return TRUE;
  }
  if (pColumn->GetLongDataLobType() != -1) {
    // v names the file that holds the value; a file that cannot be read
    // sends an empty value.
    strValue = v;
    std::ifstream in(v.str(), std::ios::binary);
    std::string content;
    if (in) content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    variable.SetLength(LONG(content.size()));
    variable.SetSqlType(SQLTYPE_LONG_VARCHAR);
    variable.SetValue(COleVariant(CString(std::move(content))));
    return TRUE;
  }
  switch (SqlBaseType(nType)) {
    case SQLTYPE_DATE: Drop(variable.SetDate(COleVariant(v), Mode())); return TRUE;
    case SQLTYPE_TIME: Drop(variable.SetTime(COleVariant(v), Mode())); return TRUE;
    case SQLTYPE_TIMESTAMP: Drop(variable.SetTimestamp(COleVariant(v), Mode())); return TRUE;
    case SQLTYPE_BLOB:
    case SQLTYPE_CLOB:
    case SQLTYPE_DBCLOB:
      variable.SetLength(LONG(v.GetLength()));
      variable.SetSqlType(SHORT(SqlBaseType(nType) + 400));
      variable.SetValue(COleVariant(v));
      return TRUE;
    case SQLTYPE_VARCHAR: Drop(variable.SetVarchar(COleVariant(v), Mode())); return TRUE;
    case SQLTYPE_CHAR: Drop(variable.SetChar(COleVariant(v), Mode())); return TRUE;
    case SQLTYPE_LONG_VARCHAR:
      variable.SetLength(LONG(v.GetLength()));
      variable.SetSqlType(SQLTYPE_LONG_VARCHAR);
      variable.SetValue(COleVariant(v));
      return TRUE;
    case SQLTYPE_VARGRAPHIC:
    case SQLTYPE_GRAPHIC:
    case SQLTYPE_LONG_VARGRAPHIC:
      variable.SetSqlType(nType);
      variable.SetLength(LONG(v.GetLength()));
      variable.SetValue(COleVariant(v));
      return TRUE;
    case SQLTYPE_FLOAT: {
      double d = 0;
      if (!FloatNumber(v, d)) return FALSE;
      Drop(variable.SetFloat(COleVariant(d), Mode()));
      return TRUE;
    }
    case SQLTYPE_DECIMAL: {
      CString strNumber = v;
      strNumber.Trim();
      // A DECIMAL takes no exponent: written out. The literal is SQL's, so
      // its '.' is the separator, never the user's grouping.
      if (strNumber.FindOneOf("Ee") >= 0 && !ExpandSqlNumberExponent(strNumber)) return FALSE;
      if (strNumber != strNumber.SpanIncluding("0123456789.,+-") || strNumber.SpanExcluding("0123456789") == strNumber)
        return FALSE;
      int nPrecision = 0, nScale = 0;
      DecimalPrecisionScale(strNumber, chDecimal, nPrecision, nScale);
      Drop(variable.SetDecimal(COleVariant(strNumber), COleVariant(LONG(nPrecision)), COleVariant(LONG(nScale)),
                               Mode()));
      return TRUE;
    }
    case SQLTYPE_BIGINT: {
      // All 64 bits: a BIGINT cut to 32 would store another number.
      VARIANT value;
      VariantInit(&value);
      value.vt = VT_I8;
      if (!WholeNumber(v, INT64_MIN, INT64_MAX, nWhole)) return FALSE;
      value.llVal = nWhole;
      Drop(variable.SetInteger(value, Mode()));
      return TRUE;
    }
    case SQLTYPE_INTEGER:
      if (!WholeNumber(v, INT32_MIN, INT32_MAX, nWhole)) return FALSE;
      Drop(variable.SetInteger(COleVariant(LONG(nWhole)), Mode()));
      return TRUE;
    case SQLTYPE_SMALLINT:
      if (!WholeNumber(v, INT16_MIN, INT16_MAX, nWhole)) return FALSE;
      Drop(variable.SetSmallint(COleVariant(LONG(nWhole)), Mode()));
      return TRUE;
    case SQLTYPE_NUMERIC: {
      int nPrecision = 0, nScale = 0;
      DecimalPrecisionScale(v, chDecimal, nPrecision, nScale);
      Drop(variable.SetNumeric(COleVariant(v), COleVariant(LONG(nPrecision)), COleVariant(LONG(nScale)), Mode()));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

namespace {
LobAssociationAsker g_lobAssociationAsker = nullptr;
}  // namespace

void SetLobAssociationAsker(LobAssociationAsker asker) { g_lobAssociationAsker = asker; }
LobAssociationAsker GetLobAssociationAsker() { return g_lobAssociationAsker; }

BOOL COrlundView::LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString* pFile, CString* pAssociation,
                              int* pAssociationKind, IAConnection* pConnection, CStringArray* pMappingValues,
                              CStringArray* pMappingExtensions, CCorvelOb* pListOb) {
  if (!pConnection) pConnection = m_pConnection;
  if (!pConnection) return FALSE;
  const BOOL bAsk = nMode == 0 || nMode == 2 || nMode == 3;
  CLobAssociationRequest request;
  if (bAsk) {
    // The user says how the value is opened: an extension, or a column of
    // the row that names one. Large objects name none.
    auto offer = [&](const CString& strCaption, const CString& strName, short nType) {
      const int nBase = SqlBaseType(nType);
      if (strName.IsEmpty() || nBase == SQLTYPE_BLOB || nBase == SQLTYPE_CLOB || nBase == SQLTYPE_DBCLOB) return;
      for (INT_PTR i = 0; i < request.stored.GetSize(); ++i)
        if (request.stored[i] == strName) return;
      request.display.Add(strCaption);
      request.stored.Add(strName);
    };
    auto* pList = pListOb ? dynamic_cast<CListExtCtrlAttributes*>(TextBoxRecordOf(GetObjectCtrl(pListOb))) : nullptr;
    if (GetViewMode() == 1) {
      request.bTableGrid = TRUE;
    } else if (pList) {
      for (INT_PTR i = 0; i < pList->m_columnNames.GetSize(); ++i)
        offer(pList->m_columnNames[i], pList->m_columnNames[i],
              i < pList->m_resultColumnTypes.GetSize() ? short(pList->m_resultColumnTypes[i]) : short(SQLTYPE_VARCHAR));
      if (pAssociation) pAssociation->Empty();
    } else {
      for (INT_PTR i = 0; i < m_boundColumns.GetSize(); ++i) {
        auto* pColumn = static_cast<CVyrColumn*>(m_boundColumns[i]);
        CCorvelOb* pOb = GetObjectByCtrlId(pColumn->GetObjectId());
        const VyrControlKind kind = ControlKindOf(pOb);
        if (!pOb || (kind != VyrControlKind::edit && kind != VyrControlKind::multiLineEdit &&
                     kind != VyrControlKind::comboBox && kind != VyrControlKind::listBox))
          continue;
        CString strCaption = pOb->GetCode();
        strCaption.MakeUpper();
        offer(strCaption, pColumn->GetColumnName(), pColumn->GetSqlType());
      }
    }
    request.pValues = pMappingValues;
    request.pExtensions = pMappingExtensions;
    request.strText = pAssociation ? *pAssociation : CString();
    request.bMapped = pAssociationKind && *pAssociationKind == 1;
    LobAssociationAsker asker = GetLobAssociationAsker();
    if (!asker || !asker(*this, request)) return FALSE;
  }
  if (nMode == 0 || nMode == 1) {
    short nLocator = 0;
    switch (nSqlType) {
      case 404: case 405: nLocator = SQLTYPE_BLOB_LOCATOR; break;
      case 408: case 409: nLocator = SQLTYPE_CLOB_LOCATOR; break;
      case 412: case 413: nLocator = SQLTYPE_DBCLOB_LOCATOR; break;
      case 960: case 961: case 964: case 965: case 968: case 969: nLocator = short(nSqlType & ~1); break;
      default: return FALSE;
    }
    if (!pValue || pValue->vt == VT_EMPTY) return FALSE;
    CBusyIndicator busy(pConnection, EngineString(IDS_ENG_FETCHING_ROW));
    COleVariant result;
    CKoltResult converted(pConnection->ConvertValue(nLocator, *pValue, &result));
    busy.End();
    if (converted.IsError()) {
      converted.Show();
      return FALSE;
    }
    CString strFile;
    VariantToText(strFile, result);
    // A file that another program may change is written back over the
    // value it was read as: the view keeps that value for the write to
    // compare. A viewer keeps its own copy, before its file is first
    // written.
    if (!dynamic_cast<orlund::CVwLOBImageOb*>(pListOb)) RecordLobAsRead(strFile);
    if (pFile) *pFile = strFile;
    if (nMode == 1) return TRUE;
  }
  if (request.bExtensionChosen) {
    if (pAssociation) *pAssociation = request.strExtension;
    if (pAssociationKind) *pAssociationKind = 0;
  } else {
    if (pAssociation) *pAssociation = request.strColumn;
    if (pAssociationKind) *pAssociationKind = 1;
    if (pMappingValues && pMappingExtensions) {
      pMappingValues->Copy(request.values);
      pMappingExtensions->Copy(request.extensions);
    }
  }
  return TRUE;
}
