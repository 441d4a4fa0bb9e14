// A form for rule tests: a view with controls by id (name, value text,
// descriptor, pending search text), a form that owns a panel and the view,
// descriptors whose column type is fixed, the engine installed, and
// message boxes that fail the test unless expected.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "formmodel/FormModelServices.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleOwner.h"
#include "formmodel/RuleRegistry.h"
#include "formmodel/RuleView.h"
#include "formmodel/TextBoxCtrl.h"
#include "runtime/RuleEngine.h"
#include "tests/win32/TestSupport.h"

namespace ruletest {

// A text box whose column type is given (0: no column, then the panel's).
class CTypedTextBoxCtrl : public CTextBoxCtrl {
public:
  explicit CTypedTextBoxCtrl(SHORT nType = 0, LONG nControlType = kTextBox) : CTextBoxCtrl(nControlType), m_nType(nType) {}
  SHORT GetColumnType(const CPanelAttributes* pPanel) const override {
    return m_nType ? m_nType : CTextBoxCtrl::GetColumnType(pPanel);
  }
  SHORT m_nType;
};

struct Control {
  std::string name;
  std::string value;
  std::string search;
  std::string column;  // the form's bound column
  bool dataBound = true;
  std::unique_ptr<CFormCtrl> ctrl;
};

class CFakeRuleView : public IRuleView {
public:
  Control& Add(int nId, const std::string& name, CFormCtrl* pCtrl = nullptr, const std::string& value = "") {
    Control& c = m_controls[nId];
    c.name = name;
    c.value = value;
    c.ctrl.reset(pCtrl);
    if (pCtrl) pCtrl->SetControlID(nId);
    return c;
  }
  void SetValue(int nId, const std::string& value) { m_controls.at(nId).value = value; }

  BOOL HasObjectNamed(const CString& strName) const override {
    for (const auto& [id, c] : m_controls)
      if (c.name == strName.str()) return TRUE;
    return FALSE;
  }
  BOOL GetObjectName(int nId, CString& strName) const override {
    auto it = m_controls.find(nId);
    if (it == m_controls.end()) return FALSE;
    strName = it->second.name;
    return TRUE;
  }
  BOOL SetObjectName(int nId, const CString& strName) override { return FALSE; }
  BOOL GetValueText(int nId, CString& strText) const override {
    auto it = m_controls.find(nId);
    if (it == m_controls.end()) return FALSE;
    strText = it->second.value;
    return TRUE;
  }
  void ReportRefusedValue(int nId, const CString& strMessage) override { ADD_FAILURE() << "refusal shown"; }
  BOOL CheckTypedValue(int nId, CValueCheck::Kind kind, const CString& strText, const CString& strFieldName,
                       VARIANT& out, CString& strMessage) override {
    return CRuleEngine::CheckTypedValue(*this, nId, kind, strText, strFieldName, out, strMessage);
  }
  BOOL GetBoundColumnName(int nId, CString& strName) const override {
    auto it = m_controls.find(nId);
    if (it == m_controls.end() || it->second.column.empty()) return FALSE;
    strName = it->second.column;
    return TRUE;
  }
  CFormCtrl* GetObjectCtrl(int nId) override {
    auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second.ctrl.get();
  }
  BOOL IsDataBoundObject(int nId) const override {
    auto it = m_controls.find(nId);
    return it != m_controls.end() && it->second.dataBound;
  }
  void SetFocusTo(int nId) override { m_nFocus = nId; }
  BOOL GetSearchText(int nId, CString& strText) const override {
    auto it = m_controls.find(nId);
    if (it == m_controls.end() || it->second.search.empty()) return FALSE;
    strText = it->second.search;
    return TRUE;
  }
  void SetSearchText(int nId, const CString& strText) override { m_controls.at(nId).search = strText.str(); }
  // "[Name]": the value of the control of that name, as the form reads it.
  BOOL GetReferencedValue(const CString& strText, CString& strValue) override {
    const std::string& s = strText.str();
    if (s.size() < 3 || s.front() != '[' || s.back() != ']') return FALSE;
    for (const auto& [id, c] : m_controls)
      if (c.name == s.substr(1, s.size() - 2)) {
        strValue = c.value;
        return TRUE;
      }
    return FALSE;
  }
  void BeginBusy(IAConnection&) override { ++m_nBusy; }
  void EndBusy(IAConnection&) override { --m_nBusy; }
  CString GetEnterNullAs() const override { return m_strEnterNullAs; }

  std::map<int, Control> m_controls;
  int m_nFocus = 0;
  int m_nBusy = 0;
  CString m_strEnterNullAs = "-";
};

class CFakeForm : public IRuleOwner {
public:
  CPanelAttributes* GetPanel() override { return &m_panel; }
  IRuleView* GetRuleView() override { return &m_view; }
  CPanelAttributes m_panel;
  CFakeRuleView m_view;
};

// Engine installed, string table of the user program, message boxes
// checked.
class RuleTest : public MessageBoxTest {
protected:
  void SetUp() override {
    MessageBoxTest::SetUp();
    RulesRegisterClasses();
    FormModelSetHost(&m_host);
    CRuleEngine::Install();
  }
  void TearDown() override {
    RuleSetChecker(nullptr);
    FormModelSetHost(nullptr);
    MessageBoxTest::TearDown();
  }
  // Checks one rule for an insert; the failures must be the rule or none.
  template <class Rule>
  bool Holds(Rule& rule, VARIANT* pValue = nullptr, int nEvent = CRuleOb::kInsert) {
    CObArray failures;
    BOOL b = rule.Check(nEvent, &m_form.m_view, nullptr, &failures, pValue);
    EXPECT_EQ(failures.GetSize(), b ? 0 : 1);
    return b != FALSE;
  }
  CFormModelServices m_host;
  CFakeForm m_form;
};

}  // namespace ruletest
