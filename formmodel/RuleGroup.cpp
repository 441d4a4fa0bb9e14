// Groups of the rule tree: the all/any check, deep copies and the archive
// form (connector, then the items with their classes, to any depth).
#include "formmodel/RuleGroup.h"

#include "afx/Archive.h"
#include "afx/Exception.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/RuleOb.h"

IMPLEMENT_SERIAL(CRuleGroup, CRuleItem, VERSIONABLE_SCHEMA | 0)

namespace {
constexpr UINT IDS_RULE_ALL_CONDITIONS = 32775;
constexpr UINT IDS_RULE_ANY_CONDITION = 32847;

thread_local int t_nLoadDepth = 0;

class CDepthScope {
public:
  explicit CDepthScope(CArchive& ar) {
    if (++t_nLoadDepth > CRuleGroup::kMaxDepth) {
      --t_nLoadDepth;
      CFormArchive::ThrowBadData(ar);
    }
  }
  ~CDepthScope() { --t_nLoadDepth; }
  CDepthScope(const CDepthScope&) = delete;
  CDepthScope& operator=(const CDepthScope&) = delete;
};
}  // namespace

CRuleGroup::~CRuleGroup() { DeleteItems(); }

void CRuleGroup::DeleteItems() {
  for (CObject* p : m_items) delete p;
  m_items.RemoveAll();
}

CRuleGroup& CRuleGroup::operator=(const CRuleGroup& other) {
  if (this == &other) return *this;
  DeleteItems();
  m_nConnector = other.m_nConnector;
  for (const CObject* p : other.m_items) {
    if (const CRuleGroup* pGroup = DYNAMIC_DOWNCAST(CRuleGroup, p)) {
      auto* pCopy = new CRuleGroup;
      *pCopy = *pGroup;
      m_items.Add(pCopy);
    } else if (const CRuleOb* pRule = DYNAMIC_DOWNCAST(CRuleOb, p)) {
      m_items.Add(CloneRule(*pRule));
    }
  }
  return *this;
}

void CRuleGroup::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nConnector;
    m_items.Serialize(ar);
    return;
  }
  CDepthScope depth(ar);
  DeleteItems();
  ar >> m_nConnector;
  CFormArchive::LoadObjectList(ar, m_items, RUNTIME_CLASS(CRuleItem));
}

void CRuleGroup::SetOwner(IRuleOwner* pOwner) {
  for (CObject* p : m_items)
    if (p) static_cast<CRuleItem*>(p)->SetOwner(pOwner);
}

void CRuleGroup::GetText(CString& strText) const {
  if (m_nConnector == kAll)
    strText = FormModelHost().GetCaption(IDS_RULE_ALL_CONDITIONS);
  else if (m_nConnector == kAny)
    strText = FormModelHost().GetCaption(IDS_RULE_ANY_CONDITION);
  else
    strText.Empty();
}

BOOL CRuleGroup::AppliesTo(int nControlId) const {
  for (const CObject* p : m_items)
    if (p && static_cast<const CRuleItem*>(p)->AppliesTo(nControlId)) return TRUE;
  return FALSE;
}

// Items are checked without the value out: they may judge different
// controls, so no one typed value stands for the group, and the caller's
// value stays cleared whatever the order of the items.
BOOL CRuleGroup::OnCheck(const CRuleCheck& check, CObArray& failures) {
  if (IsEmpty()) return TRUE;
  if (m_nConnector == kAll) {
    for (CObject* p : m_items) {
      if (!p) continue;
      if (!static_cast<CRuleItem*>(p)->Check(check.nEvent, check.pView, check.pConnection, &failures)) return FALSE;
    }
    return TRUE;
  }
  // Any other connector asks for any condition: the failures count only
  // when no item holds.
  CObArray collected;
  for (CObject* p : m_items) {
    if (!p) continue;
    CObArray own;
    if (static_cast<CRuleItem*>(p)->Check(check.nEvent, check.pView, check.pConnection, &own)) return TRUE;
    collected.Append(own);
  }
  failures.Append(collected);
  return FALSE;
}
