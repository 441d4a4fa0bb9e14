// CFormCtrl: the control descriptor of a data control: its control id and
// type, its attribute record, and the questions that need the form's
// tables: the bound column, its SQL type, and whether the control's value
// fits that type. The user program keeps the control's value-list state
// here too. The attributes sheet that the designer opens for a descriptor
// is the property pages' business; they read and write the record.
#pragma once

#include <vector>

#include "afx/Coll.h"
#include "com/OleAuto.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/RowValueList.h"

class CPanelAttributes;
class CVyrDoc;
class IAColumn;
class IFormObjects;

class CFormCtrl : public CObject {
  DECLARE_DYNAMIC(CFormCtrl)
public:
  enum ControlType {
    kPlain = 0, kTextBox = 1, kComboBox = 2, kCheckBox = 3, kButton = 4, kLabel = 5, kListExt = 6, kGrid = 7,
    kLOBImage = 8,
  };

  ~CFormCtrl() override;
  CFormCtrl(const CFormCtrl&) = delete;
  CFormCtrl& operator=(const CFormCtrl&) = delete;

  // Control id and type; loading keeps the class's own type.
  void Serialize(CArchive& ar) override;

  // The component's column object of the bound column (a new wrapper the
  // caller deletes), or null.
  virtual IAColumn* GetColumnDispatch(const CPanelAttributes* pPanel) const;
  // Its SQL type code, 0 when there is no column.
  virtual SHORT GetColumnType(const CPanelAttributes* pPanel) const;
  // The control's current value text on the form.
  virtual BOOL GetValueText(const IFormObjects& form, CString& strText) const;
  // Tests the control's value against its column's type; out receives the
  // value (untouched for LOB columns). A refused value is reported on the
  // form when bShow is TRUE; so is a binding that names a column its table
  // does not have. Invalid hexadecimal display text is always said in a
  // message box, and the focus goes to the control.
  virtual BOOL CheckValue(IFormObjects& form, const CPanelAttributes* pPanel, VARIANT* pOut, BOOL bShow);
  // Tests a given text against a given type; the refusal's message goes to
  // strMessage when bShow is FALSE. List and grid controls' messages name
  // the bound column.
  virtual BOOL ValidateValue(IFormObjects& form, int nContext, SHORT nSqlType, const CString& strValue,
                             CString& strMessage, VARIANT* pOut, BOOL bShow);
  // The same test of a value of one of a row's columns: the refusal names
  // strFieldName (the control when empty), not the control's bound column.
  BOOL ValidateColumnValue(IFormObjects& form, SHORT nSqlType, const CString& strValue, const CString& strFieldName,
                           CString& strMessage, VARIANT* pOut, BOOL bShow);
  virtual LONG GetControlID() const { return m_nControlId; }
  virtual void SetControlID(LONG nId) { m_nControlId = nId; }
  // The name of the control's object on the form ("" when none).
  virtual CString GetControlName(const IFormObjects* pForm) const;
  virtual void SetControlName(IFormObjects* pForm, const CString& strName);
  // The designer's names of the same operations, and the object's caption.
  CString GetObjectName(const IFormObjects* pForm) const { return GetControlName(pForm); }
  void SetObjectName(IFormObjects* pForm, const CString& strName) { SetControlName(pForm, strName); }
  CString GetObjectText(const IFormObjects* pForm) const;
  void SetObjectText(IFormObjects* pForm, const CString& strText);
  // The designer's value check: the value, or FALSE after the refusal was shown.
  BOOL GetCheckedValue(IFormObjects& form, const CPanelAttributes* pPanel, VARIANT* pOut) {
    return CheckValue(form, pPanel, pOut, TRUE);
  }
  // Opens the sheet in which the developer edits the record (the designer
  // installs it, formmodel/CtrlAttributesEditor.h): TRUE after OK, FALSE
  // after Cancel or when the program has no sheets. The base shows the
  // name page alone and takes nothing back.
  virtual BOOL EditAttributes(CVyrDoc& doc);
  virtual CCtrlAttributes* GetAttributes() = 0;
  const CCtrlAttributes* GetAttributes() const { return const_cast<CFormCtrl*>(this)->GetAttributes(); }

  LONG GetControlType() const { return m_nControlType; }

  // The user program's state of the control on its form; never stored.
  CObject* m_pOwned1 = nullptr;  // owned
  CObject* m_pOwned2 = nullptr;  // owned
  IFormObjects* m_pForm = nullptr;  // not owned
  std::vector<CRowValueList> m_valueColumns;
  CStringArray m_refreshList;
  CStringArray m_listTableNames;

protected:
  explicit CFormCtrl(LONG nControlType) : m_nControlType(nControlType) {}
  // The text path of the value check: hex display text decodes to a BSTR of
  // its bytes.
  BOOL CheckValueText(IFormObjects& form, const CString& strText, VARIANT* pOut);
  // TRUE when the binding names a table the panel has but a column the
  // table's column collection refuses.
  BOOL IsBindingBroken(const CPanelAttributes* pPanel) const;

  LONG m_nControlId = 0;
  LONG m_nControlType;
};
