// The data-type rule's run-time class and its text check entry.
#include "formmodel/RuleDataTypeOb.h"

IMPLEMENT_SERIAL(CRuleDataTypeOb, CRuleOb, VERSIONABLE_SCHEMA | 0)

BOOL CRuleDataTypeOb::CheckText(int nEvent, IRuleView* pView, IAConnection* pConnection, CObArray* pFailures,
                                CString& strText, VARIANT* pValue) {
  if (pValue) VariantClear(pValue);
  if (!(m_nEventMask & nEvent)) return TRUE;
  IRuleChecker* pChecker = RuleChecker();
  if (!pChecker) return TRUE;
  CRuleCheck check;
  check.nEvent = nEvent;
  check.pView = pView;
  check.pConnection = pConnection;
  check.pValue = pValue;
  if (pChecker->CheckText(*this, check, strText)) return TRUE;
  if (pFailures) pFailures->Add(this);
  return FALSE;
}
