// The text-box record and its archive layout (one group, version 90).
#include "formmodel/TextBoxAttributes.h"

#include <cstdlib>

#include "afx/Archive.h"
#include "foundations/KoltErrors.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "gannock/VersionInfo.h"
#include "win32/Win32.h"

IMPLEMENT_SERIAL(CTextBoxAttributes, CCtrlAttributes, VERSIONABLE_SCHEMA | 0)

namespace {

CString LocaleText(LCID nLocale, LCTYPE nType) {
  char buf[32] = {};
  if (GetLocaleInfoA(nLocale, nType, buf, int(sizeof buf)) <= 0) return CString();
  return CString(buf);
}

// The user's number and currency settings a new record starts with, asked
// once per locale: a form of many controls makes many records.
struct CLocaleDefaults {
  LCID nLocale = LCID(-1);
  LONG nNegativeFormat = 0;
  CString strCurrencySymbol;
  LONG nCurrencyPosition = 0;
};

const CLocaleDefaults& LocaleDefaults() {
  static CLocaleDefaults defaults;
  const LCID nLocale = GetUserDefaultLCID();
  if (defaults.nLocale != nLocale) {
    defaults.nLocale = nLocale;
    defaults.nNegativeFormat = atoi(LocaleText(nLocale, LOCALE_INEGNUMBER));
    defaults.strCurrencySymbol = LocaleText(nLocale, LOCALE_SCURRENCY);
    if (defaults.strCurrencySymbol.IsEmpty()) defaults.strCurrencySymbol = '$';
    defaults.nCurrencyPosition = atoi(LocaleText(nLocale, LOCALE_ICURRENCY));
  }
  return defaults;
}

}  // namespace

void CTextBoxAttributes::ApplyUserProgramDefaults() {
  m_nNegativeFormat = -1;
  m_nDecimals = 0;
  m_bThousandsSeparator = TRUE;
  m_strCurrencySymbol.Empty();
  m_nCurrencyPosition = -1;
}

CTextBoxAttributes::CTextBoxAttributes() {
  const CLocaleDefaults& defaults = LocaleDefaults();
  m_nNegativeFormat = defaults.nNegativeFormat;
  m_strCurrencySymbol = defaults.strCurrencySymbol;
  m_nCurrencyPosition = defaults.nCurrencyPosition;
  m_strValueSource = FormModelHost().GetCaption(32806);
}

CTextBoxAttributes::~CTextBoxAttributes() {
  ResetListState();
}

void CTextBoxAttributes::ResetListState() {
  for (CObject* p : m_listReferences) delete p;
  m_listReferences.RemoveAll();
  delete m_pListStatement;
  m_pListStatement = nullptr;
  m_bListStatementPrepared = FALSE;
  m_bListDescribed = FALSE;
}

CTextBoxAttributes& CTextBoxAttributes::operator=(const CTextBoxAttributes& other) {
  if (this == &other) return *this;
  m_strDefaultValue = other.m_strDefaultValue;
  m_nSpareValue = other.m_nSpareValue;
  m_bIgnoreOnUpdateSet = other.m_bIgnoreOnUpdateSet;
  m_bIgnoreOnUpdateWhere = other.m_bIgnoreOnUpdateWhere;
  m_bIgnoreOnSelect = other.m_bIgnoreOnSelect;
  m_bIgnoreOnInsert = other.m_bIgnoreOnInsert;
  m_bIgnoreOnDelete = other.m_bIgnoreOnDelete;
  m_nNegativeFormat = other.m_nNegativeFormat;
  m_nDecimals = other.m_nDecimals;
  m_bThousandsSeparator = other.m_bThousandsSeparator;
  m_bPercentage = other.m_bPercentage;
  m_bScientific = other.m_bScientific;
  m_bCurrency = other.m_bCurrency;
  m_bHexFormat = other.m_bHexFormat;
  m_bLowerCaseHex = other.m_bLowerCaseHex;
  m_bRestrictLength = other.m_bRestrictLength;
  m_strCurrencySymbol = other.m_strCurrencySymbol;
  m_nCurrencyPosition = other.m_nCurrencyPosition;
  m_nReplaceCount = other.m_nReplaceCount;
  for (int i = 0; i < 4; ++i) m_replace[i].SetTexts(other.m_replace[i]);
  m_binding = other.m_binding;
  m_nRefreshFrequency = other.m_nRefreshFrequency;
  m_nOptionalValue = other.m_nOptionalValue;
  m_bOptionalValuePresent = other.m_bOptionalValuePresent;
  m_nBoundColumn = other.m_nBoundColumn;
  m_strValueSource = other.m_strValueSource;
  m_valueSourceTexts.Copy(other.m_valueSourceTexts);
  m_resultColumnNames.Copy(other.m_resultColumnNames);
  m_resultColumnTypes.Copy(other.m_resultColumnTypes);
  return *this;
}

CSqlSource* CTextBoxAttributes::GetReplaceValue(int nIndex) const {
  return nIndex >= 0 && nIndex < 4 ? &m_replace[nIndex] : nullptr;
}

int CTextBoxAttributes::GetDefaultItemIndex() const {
  if (m_strDefaultValue.IsEmpty() || m_strDefaultValue[0] != '\t') return -1;
  return atoi(m_strDefaultValue.Mid(1)) - 1;
}

void CTextBoxAttributes::Serialize(CArchive& ar) {
  CVersionInfo v90(ar, this, 90, 0);
  IFormModelHost& host = FormModelHost();
  if (ar.IsStoring()) {
    v90.Mark();
    ar << host.KeywordToEnglish(m_strValueSource);
    m_valueSourceTexts.Serialize(ar);
    ar << m_nRefreshFrequency;
    CFormArchive::StoreExistingNames(ar, m_refreshControls);
    ar << m_nBoundColumn;
    m_resultColumnNames.Serialize(ar);
    ar << m_bOptionalValuePresent;
    if (m_bOptionalValuePresent) ar << m_nOptionalValue;
    ar << m_strDefaultValue;
    ar << m_nSpareValue << LONG(m_bIgnoreOnUpdateSet) << LONG(m_bIgnoreOnUpdateWhere);
    LONG nIgnore = (m_bIgnoreOnSelect ? 1 : 0) | (m_bIgnoreOnInsert ? 2 : 0) | (m_bIgnoreOnDelete ? 4 : 0);
    ar << nIgnore;
    ar << m_nReplaceCount << m_binding.nTableIndex << SHORT(m_binding.nColumnIndex);
    ar << m_nDecimals << LONG(m_bThousandsSeparator) << LONG(m_bScientific) << LONG(m_bPercentage)
       << LONG(m_bCurrency);
    ar << m_strCurrencySymbol;
    if (CFormArchive::FormatVersion(ar) > 1) {
      LONG nHexOptions = (m_bLowerCaseHex & 0xFF) + 2 * m_bRestrictLength;
      ar << LONG(m_bHexFormat) << nHexOptions;
    }
    ar << m_nNegativeFormat << m_nCurrencyPosition;
    for (const CSqlSource& source : m_replace) source.Store(ar);
    return;
  }

  if (CFormArchive::IsMark(ar, v90)) {
    if (v90.GetVer() >= 90) {
      CFormArchive::LoadKeyword(ar, m_strValueSource);
      m_valueSourceTexts.Serialize(ar);
      ar >> m_nRefreshFrequency;
      m_refreshControls.Serialize(ar);
      ar >> m_nBoundColumn;
      m_resultColumnNames.Serialize(ar);
      ar >> m_bOptionalValuePresent;
      if (m_bOptionalValuePresent) ar >> m_nOptionalValue;
    } else {
      v90.GotoMark();
    }
  }
  LONG nUpdateSet = 0, nUpdateWhere = 0, nIgnore = 0, nReplaceCount = 0;
  SHORT nColumn = -1;
  ar >> m_strDefaultValue;
  ar >> m_nSpareValue >> nUpdateSet >> nUpdateWhere >> nIgnore;
  m_bIgnoreOnUpdateSet = nUpdateSet;
  m_bIgnoreOnUpdateWhere = nUpdateWhere;
  if (nIgnore & 1) m_bIgnoreOnSelect = TRUE;
  if (nIgnore & 2) m_bIgnoreOnInsert = TRUE;
  if (nIgnore & 4) m_bIgnoreOnDelete = TRUE;
  ar >> nReplaceCount >> m_binding.nTableIndex >> nColumn;
  if (nReplaceCount < 0 || nReplaceCount > 4) CFormArchive::ThrowBadData(ar);
  m_nReplaceCount = nReplaceCount;
  m_binding.nColumnIndex = nColumn;
  LONG nSeparator = 0, nScientific = 0, nPercentage = 0, nCurrency = 0;
  ar >> m_nDecimals >> nSeparator >> nScientific >> nPercentage >> nCurrency;
  m_bThousandsSeparator = nSeparator;
  m_bScientific = nScientific;
  m_bPercentage = nPercentage;
  m_bCurrency = nCurrency;
  ar >> m_strCurrencySymbol;
  if (CFormArchive::FormatVersion(ar) > 1) {
    LONG nHex = 0, nHexOptions = 0;
    ar >> nHex >> nHexOptions;
    m_bHexFormat = nHex;
    m_bLowerCaseHex = nHexOptions & 1;
    m_bRestrictLength = nHexOptions >> 1;
  }
  ar >> m_nNegativeFormat >> m_nCurrencyPosition;
  for (CSqlSource& source : m_replace) source.Load(ar);
}

const CStringArray& CTextBoxAttributes::GetResultColumns(const CPanelAttributes* pPanel) {
  if (!m_resultColumnNames.IsEmpty() || !pPanel) return m_resultColumnNames;
  IFormModelHost& host = FormModelHost();
  if (m_strValueSource == host.GetCaption(32937)) {
    if (!m_valueSourceTexts.IsEmpty()) {
      CStringArray names;
      CUIntArray types;
      if (host.DescribeSelect(pPanel->m_strServerName, m_valueSourceTexts[0], names, types)) {
        m_resultColumnNames.Copy(names);
        m_resultColumnTypes.Copy(types);
      }
    }
    return m_resultColumnNames;
  }
  const CTable* pTable = pPanel->GetTableAt(m_binding.nTableIndex);
  if (!m_binding.IsBound() || !pTable || !pTable->GetColumns()) return m_resultColumnNames;
  try {
    IAColumn* pColumn = pTable->GetColumns()->GetItemChecked(m_binding.nColumnIndex);
    if (pColumn) {
      m_resultColumnNames.Add(pColumn->GetName());
      m_resultColumnTypes.Add(UINT(USHORT(pColumn->GetSqlType())));
      delete pColumn;
    }
  } catch (IAError* e) {
    delete e;
  }
  return m_resultColumnNames;
}
