// A run view that implements the form view's operations by writing each
// call, with its arguments, into a log. Its bound columns answer to a fake
// column host; it is that host too, so other views can link to it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../foundations/VyrColumnFakeHost.h"
#include "runtime/RunView.h"
#include "velmora/CorvelView.h"

class CRecordingView : public CCorvelRunView, public IRunView, public CFakeColumnHost {
public:
  std::vector<std::string> log;
  int m_nMode = 0;
  long m_nCurrentRow = 0;
  std::map<int, CVyrColumn*> m_columns;  // by control id
  std::set<IRunView*> m_openViews;

  void Note(const std::string& s) { log.push_back(s); }
  static std::string Str(const CString& s) { return std::string(s.GetString()); }

  int GetViewMode() const override { return m_nMode; }
  CVyrColumn* GetColumnByCtrlId(int n) override {
    auto it = m_columns.find(n);
    return it == m_columns.end() ? nullptr : it->second;
  }
  IVyrColumnHost* GetColumnHost() override { return this; }
  CCorvelOb* FindObjectByName(const CString&) override { return nullptr; }
  BOOL GetControlValue(CCorvelOb*, const CString&, CString&) override { return FALSE; }
  void ScrollCtrlIntoView(CCorvelCtrl* p) override { Note("ScrollCtrlIntoView " + Str(p->GetCode())); }
  void FocusControl(int n) override { Note("FocusControl " + std::to_string(n)); }
  long GetCurrentRow() const override { return m_nCurrentRow; }
  BOOL IsFormulaError() const override { return formulaError; }
  void SetFormulaError(BOOL b) override { formulaError = b; }
  BOOL EvaluateFormula(CVyrColumn* pColumn) override { return CFakeColumnHost::EvaluateFormula(pColumn); }
  void RecalcDependentFormulas(CCorvelOb& ob) override { Note("RecalcDependentFormulas " + Str(ob.GetCode())); }
  void RefreshControls(const CStringArray& names) override {
    std::string s = "RefreshControls";
    for (INT_PTR i = 0; i < names.GetSize(); ++i) s += " " + Str(names[i]);
    Note(s);
  }
  void ResetRefreshedControls() override { Note("ResetRefreshedControls"); }
  void RefreshDependentLists(int n) override { Note("RefreshDependentLists " + std::to_string(n)); }
  BOOL IsOpenView(IRunView* p) const override { return m_openViews.count(p) != 0; }
  CArray<IRunView*, IRunView*>& GetLinkedChildren() override { return m_children; }
  BOOL IsClearing() const override { return FALSE; }
  void ClearControls(int n) override { Note("ClearControls " + std::to_string(n)); }
  void SelectLinkedValue(CObject*, const CString& src, const CString& target, const CString& value) override {
    Note("SelectLinkedValue " + Str(src) + " " + Str(target) + " " + Str(value));
  }
  BOOL OnLinkedParentChanged(IRunView*) override {
    Note("OnLinkedParentChanged");
    return FALSE;
  }
  void Search(long nRow, int n) override { Note("Search " + std::to_string(nRow) + " " + std::to_string(n)); }
  void FetchRow(BOOL b, int n) override { Note("FetchRow " + std::to_string(b) + " " + std::to_string(n)); }
  void UpdateRow() override { Note("UpdateRow"); }  // both the view's and the columns' Update
  void InsertRow() override { Note("InsertRow"); }
  void DeleteRow() override { Note("DeleteRow"); }
  void CloseForm() override { Note("CloseForm"); }
  void ClearCheckBoxes() override { Note("ClearCheckBoxes"); }
  void RevertValues() override { Note("RevertValues"); }
  void Commit() override { Note("Commit"); }
  void LaunchControl(const CString& s) override { Note("LaunchControl " + Str(s)); }
  void ExecuteCommand(const CString& s) override { Note("ExecuteCommand " + Str(s)); }
  void RunOpenFormAction(CActionBtnAttributes&) override { Note("RunOpenFormAction"); }
  BOOL ExecuteSql(CObArray& results, const CString& sql, const CString& msg, BOOL bShow, int n) override {
    Note("ExecuteSql " + Str(sql) + "|" + Str(msg) + "|" + std::to_string(bShow) + "|" + std::to_string(n));
    results.Add(new CStringList);  // left for the caller to delete
    return !m_bSqlFails;
  }
  // The SQL action did not run (as after a value that fits no column).
  BOOL m_bSqlFails = FALSE;
  void PrepareObjectList(BOOL b) override { Note("PrepareObjectList " + std::to_string(b)); }
  void OnObjectTypeChanged() override { Note("OnObjectTypeChanged"); }
  void ListServerObjects(BOOL b) override { Note("ListServerObjects " + std::to_string(b)); }
  void OnObjectListAction(int n) override { Note("OnObjectListAction " + std::to_string(n)); }

private:
  CArray<IRunView*, IRunView*> m_children;
};
