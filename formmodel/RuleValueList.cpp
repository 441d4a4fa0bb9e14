// Candidate values of list and text rules: archive form and texts.
#include "formmodel/RuleValueList.h"

#include "afx/Archive.h"
#include "formmodel/FormArchive.h"
#include "formmodel/RuleOb.h"
#include "gannock/VersionInfo.h"

namespace {
constexpr UINT IDS_RULE_COLUMN_VALUES = 32798;
constexpr UINT IDS_RULE_SELECT_VALUES = 32799;
constexpr UINT IDS_RULE_OR = 32848;
constexpr UINT IDS_RULE_EXISTING_VALUES_OF = 32941;
constexpr UINT IDS_RULE_SELECT_OPERAND = 32942;
constexpr UINT IDS_RULE_ONE_OF = 32954;
// The stem without its closing blank: these texts put their own after %1.
CString Trimmed(CString strStem) {
  strStem.TrimRight();
  return strStem;
}
}  // namespace

// Storing and loading share one order: source, values, mark 40, flags. The mark is made in the
// owner's name, because this list is a plain member and no CObject itself.
void CRuleValueList::Serialize(CArchive& ar, CObject* pOwner) {
  CVersionInfo v40(ar, pOwner, 40, 0);
  if (ar.IsStoring()) {
    ar << m_nSource;
    m_values.Serialize(ar);
    v40.Mark();
    m_flags.Serialize(ar);
    return;
  }
  ar >> m_nSource;
  m_values.Serialize(ar);
  m_flags.RemoveAll();
  // Sizes the flags to the values just read, so three values without stored flags get three 0
  // flags. This has to follow the loading of m_values.
  m_flags.SetSize(m_values.GetSize());
  if (CFormArchive::IsMark(ar, v40)) {
    if (v40.GetVer() < 40)
      v40.GotoMark();
    else
      m_flags.Serialize(ar);
  }
}

CString CRuleValueList::FormatText(const CString& strStem, const CString& strColumn) const {
  switch (m_nSource) {
  case kValues: {
    CString strText = strStem;
    const INT_PTR n = m_values.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
      // The last value is joined by the "or" text and earlier ones by a comma: A, B, C reads "A, B
      // or C", and A, B reads "A or B". A single value gets no joiner.
      if (i > 0) strText += i == n - 1 ? " " + CRuleOb::LoadText(IDS_RULE_OR) + " " : CString(", ");
      strText += m_values[i];
    }
    return strText + CRuleOb::kFullStop;
  }
  case kSelect: {
    CString strText = CRuleOb::FormatText(IDS_RULE_SELECT_VALUES, Trimmed(strStem));
    // The SELECT is held in the first value; the size test keeps an empty list from being indexed.
    return strText + "\"" + (m_values.GetSize() ? m_values[0] : CString()) + "\"" + CRuleOb::kFullStop;
  }
  case kColumnValues:
    return CRuleOb::FormatText(IDS_RULE_COLUMN_VALUES, Trimmed(strStem), strColumn) + CRuleOb::kFullStop;
  default:
    return Trimmed(strStem);
  }
}

CString CRuleValueList::FormatOperand(const CString& strColumn) const {
  switch (m_nSource) {
  case kValues: {
    // One value stands alone in the sentence. Otherwise the heading comes first and each value
    // follows on its own line; an empty list leaves just the heading.
    if (m_values.GetSize() == 1) return m_values[0];
    CString strText = CRuleOb::LoadText(IDS_RULE_ONE_OF);
    for (const CString& s : m_values) strText += "\r\n" + s;
    return strText;
  }
  case kSelect:
    return CRuleOb::FormatText(IDS_RULE_SELECT_OPERAND, m_values.GetSize() ? m_values[0].GetString() : "");
  case kColumnValues:
    return CRuleOb::FormatText(IDS_RULE_EXISTING_VALUES_OF, strColumn);
  default:
    return "?";
  }
}
