// CRulesWizard: the wizard that builds one validation rule, or changes
// one, for the rules dialog: how the rule combines with the selected one,
// the control it checks, its type, its values, the actions it applies to,
// its message and a summary. Each page names the page it goes to next by
// template id, routed by the rule type's value kind.
#pragma once

#include "formmodel/RuleValueList.h"
#include "ui/PropertySheet.h"

class CRuleOb;
class CVyrDoc;
class CWnd;

namespace vyr {

class CWizPgConnector;
class CWizPgControls;
class CWizPgRules;
class CWizPgValueOptions;
class CWizPgValueList;
class CWizPgBetweenValue;
class CWizPgSingleValue;
class CWizPgSelectStatement;
class CWizPgAction;
class CWizPgErrMessage;
class CWizPgSummary;

class CRulesWizard : public CPropertySheet {
  DECLARE_DYNAMIC(CRulesWizard)
public:
  // Modes of AddPages.
  enum { kModeNewNextToRule = 1, kModeNew = 2, kModeChange = 3 };

  CRulesWizard(CVyrDoc* pDoc, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CRulesWizard() override;

  void AddPages(int nMode);

  // The control chosen for a new rule before its rule object exists, and
  // the name of its designer object in the active view ("" without one).
  virtual void SetControlId(int nId) { m_nControlId = nId; }
  virtual int GetControlId() const { return m_nControlId; }
  virtual void GetControlName(CString& strName) const;

  // The page's template id; pages answer these from OnWizardNext/Back.
  UINT GetPageId(const CPropertyPage* pPage) const;
  void SetActivePageById(UINT nTemplateId);

  // Shows Back, Next and Finish together, enabled as given; Next is the
  // default button when enabled, Finish when bFinishDefault.
  void SetButtons(BOOL bBack, BOOL bNext, BOOL bFinish, BOOL bFinishDefault = FALSE);

  // TRUE when the value may be used for a column of that SQL type; a good
  // date, time or timestamp is rewritten in canonical form.
  static BOOL ValidateDateTimeValue(int nSqlType, CString& strValue);
  // An operand of a value or two-bounds rule: a bracket reference to a
  // control of the form (its value stands in at run time), else a value of
  // the sheet's column type as ValidateDateTimeValue takes it.
  BOOL ValidateOperand(CString& strValue) const;

  BOOL OnInitDialog() override;

  CVyrDoc* m_pDoc;
  // The rule being built: never deleted by the sheet; the caller takes it
  // after Finish or deletes it.
  CRuleOb* m_pRule = nullptr;
  int m_nConnector = 0;  // 0 AND, 1 OR
  int m_nControlId = 0;
  int m_nRuleType = 0;
  unsigned short m_nColumnSqlType = 0;

  CWizPgConnector* m_pConnector;
  CWizPgControls* m_pControls;
  CWizPgRules* m_pRules = nullptr;
  CWizPgValueOptions* m_pValueOptions = nullptr;
  CWizPgValueList* m_pValueList = nullptr;
  CWizPgBetweenValue* m_pBetweenValue = nullptr;
  CWizPgSingleValue* m_pSingleValue = nullptr;
  CWizPgSelectStatement* m_pSelectStatement = nullptr;
  CWizPgAction* m_pAction;
  CWizPgErrMessage* m_pErrMessage;
  CWizPgSummary* m_pSummary;

  // The wizard a page belongs to (its parent sheet), or null.
  static CRulesWizard* FromPage(CWnd* pPage);
  // The value kind of a rule type (0 none, 1 one value, 2 two bounds, 3
  // list or SELECT, 4 list, SELECT or the column's values); 0 outside the
  // type table.
  static int GetValueKind(int nType);
  // TRUE when the rule's message is its default message now (compared
  // exactly, so that it holds for a rule read back from a form too).
  static BOOL HasDefaultMessage(const CRuleOb& rule);
  // The candidate values of a list or text rule, null for other rules.
  static CRuleValueList* GetValueList(CRuleOb* pRule);
  // The page the actions page goes back to for the rule being built: by
  // value kind and, for list and text rules, by their value source.
  UINT GetPageBeforeActions() const;

  // Gives the values another source: what they hold is set aside for
  // their source and what was set aside for nSource comes back, so that a
  // written list survives a look at the SELECT page and back.
  void SwitchValueSource(CRuleValueList& values, LONG nSource);
  // The value list or SELECT page stored values of its own: what another
  // source had set aside is gone.
  void DropValuesAside();

private:
  CRuleValueList m_aside[3];  // by source
};

}  // namespace vyr
