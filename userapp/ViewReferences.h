// CViewReference: a control reference made by the form view. It is the
// CReferBackCtrl the SQL texts' references become, reading its control
// through an IReferBackControl of its own over the view's run-time object
// (or, for a literal argument turned into a parameter, a fixed text and
// type). The arrays of references own these objects.
#pragma once

#include "foundations/ReferBackControl.h"
#include "foundations/ReferBackCtrl.h"

class CCorvelOb;
class COrlundView;

class CViewReference : public CReferBackCtrl {
public:
  // pOb null: a fixed value (SetFixedValue).
  CViewReference(COrlundView& view, CCorvelOb* pOb);
  ~CViewReference() override;

  CCorvelOb* GetObject() const;
  // The value and SQL type a literal argument stands for.
  void SetFixedValue(const CString& strText, short nSqlType);

private:
  class CControl : public IReferBackControl {
  public:
    CControl(COrlundView& view, CCorvelOb* pOb) : m_view(view), m_pOb(pOb) {}
    Kind GetKind() const override;
    CString GetWindowText() const override;
    BOOL IsModified() const override;
    BOOL IsChecked() const override;
    void GetReferBackValues(CString& checked, CString& unchecked) const override;
    CString GetListSourceCaption() const override;
    void GetListColumnTypes(CWordArray& types) const override;
    int GetListColumnCount() const override;
    void GetListColumnValues(int column, CStringArray& values) const override;
    int GetSelectedIndex() const override;
    CString GetItemText(int index) const override;
    void GetEntries(CStringArray& entries) const override;
    void GetGridColumnTypes(CWordArray& types) const override;
    CString GetGridCellText(int row, int column) const override;
    int GetGridSelectedRow() const override;
    void GetGridCurrentCell(int& column, int& row, CString& text) const override;

    COrlundView& m_view;
    CCorvelOb* m_pOb;
    CString m_strFixed;
  };
  CControl m_control;
};
