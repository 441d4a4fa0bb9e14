// CViewEngineHost: the form view as its validation rules and control
// descriptors see it (IRuleView), with CViewColumnHost, the view as its
// bound columns see it (IVyrColumnHost). The view owns one of each and
// hands them out; every answer comes from the view's objects, descriptors
// and columns and from the application's options.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "formmodel/RuleView.h"
#include "foundations/VyrColumnHost.h"

class CBusyIndicator;
class CCorvelOb;
class COrlundView;

class CViewColumnHost : public IVyrColumnHost {
public:
  explicit CViewColumnHost(COrlundView& view) : m_view(view) {}

  const CString& GetEnterNullAs() const override;
  const CString& GetDisplayNullText() const override;
  BOOL GetNumberFormat(int nCtrlId, CColumnNumberFormat& out) override;
  BOOL GetControlName(int nCtrlId, CString& out) override;
  VyrControlKind GetControlKind(int nCtrlId) override;
  void SetControlText(int nCtrlId, const CString& text) override;
  CVyrColumn* FindColumnByControlName(const CString& name) override;
  BOOL GetControlTextByName(const CString& name, CString& out) override;
  BOOL CheckFormulaReferences(const CString& controlName, CStringArray& names) override;
  BOOL EvaluateFormula(CVyrColumn* pColumn) override;
  void SetFormulaError(BOOL bError) override;
  BOOL LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString& file, CString& extension,
                   BOOL* pMappingMode, CStringArray* pMappingValues, CStringArray* pMappingExtensions) override;
  void AddTempFile(const CString& path) override;
  void UpdateRow() override;
  BOOL PromptForLobFile(const CString& initialName, CString& chosen) override;
  BOOL IsShiftKeyDown() override;
  HWND GetMainWindow() override;

private:
  COrlundView& m_view;
};

class CViewEngineHost : public IRuleView {
public:
  explicit CViewEngineHost(COrlundView& view);
  ~CViewEngineHost() override;
  CViewEngineHost(const CViewEngineHost&) = delete;
  CViewEngineHost& operator=(const CViewEngineHost&) = delete;

  CViewColumnHost& GetColumnHost() { return m_columns; }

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
  void BeginBusy(IAConnection& connection) override;
  void EndBusy(IAConnection& connection) override;
  CString GetEnterNullAs() const override;

private:
  COrlundView& m_view;
  CViewColumnHost m_columns;
  int m_nOverrideId = 0;
  CString m_strOverride;
  std::map<int, CString> m_searchTexts;
  std::vector<std::unique_ptr<CBusyIndicator>> m_busy;
};
