// CViewEngineHost: the form view as its validation rules and control
// descriptors see it (IRuleView). The view owns one and hands it out; every
// answer comes from the view's objects, descriptors and columns and from
// the application's options. (The view itself is its bound columns' host.)
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "formmodel/RuleView.h"

class CBusyIndicator;
class CCorvelOb;
class COrlundView;

class CViewEngineHost : public IRuleView {
public:
  explicit CViewEngineHost(COrlundView& view);
  ~CViewEngineHost() override;
  CViewEngineHost(const CViewEngineHost&) = delete;
  CViewEngineHost& operator=(const CViewEngineHost&) = delete;

  // The text a descriptor's value check reads for the control instead of
  // its window (list boxes, check boxes and list views have no text of
  // their own to hold a typed value); cleared with nCtrlId 0.
  void SetValueOverride(int nCtrlId, const CString& strText) {
    m_nOverrideId = nCtrlId;
    m_strOverride = strText;
  }

  // A text the next rule check judges for the control instead of its
  // value (a check box's state computed by a value rule); the check uses it
  // up and clears it.
  void SetPendingSearchText(int nCtrlId, const CString& strText) { m_searchTexts[nCtrlId] = strText; }

  // IFormObjects / IRuleView
  BOOL HasObjectNamed(const CString& strName) const override;
  BOOL GetObjectName(int nControlId, CString& strName) const override;
  BOOL SetObjectName(int, const CString&) override { return FALSE; }
  BOOL GetValueText(int nControlId, CString& strText) const override;
  void ReportRefusedValue(int nControlId, const CString& strMessage) override;
  void SetFocusTo(int nControlId) override;
  BOOL GetBoundColumnName(int nControlId, CString& strName) const override;
  BOOL CheckTypedValue(int nControlId, CValueCheck::Kind kind, const CString& strText, const CString& strFieldName,
                       VARIANT& out, CString& strMessage) override;
  CFormCtrl* GetObjectCtrl(int nControlId) override;
  BOOL IsDataBoundObject(int nControlId) const override;
  BOOL GetSearchText(int nControlId, CString& strText) const override;
  void SetSearchText(int nControlId, const CString& strText) override;
  BOOL ResolveControlReferences(CString& strSql, BOOL bCall, CObArray& refs) override;
  void BindControlReferences(IAStatement& statement, const CObArray& refs, BOOL bCall) override;
  BOOL GetReferencedValue(const CString& strText, CString& strValue) override;
  void BeginBusy(IAConnection& connection) override;
  void EndBusy(IAConnection& connection) override;
  CString GetEnterNullAs() const override;
  int GetNameQuote() override;

private:
  COrlundView& m_view;
  int m_nOverrideId = 0;
  CString m_strOverride;
  std::map<int, CString> m_searchTexts;
  std::vector<std::unique_ptr<CBusyIndicator>> m_busy;
};
