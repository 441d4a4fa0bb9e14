// IRuleView: the form view as validation rules see it. Besides the form's
// objects (names and value texts, IFormObjects) a rule asks for a
// control's descriptor, whether it shows data, the pending search text of
// its column, focus, the control references inside SQL texts and the busy
// period of a look-up. The user program's form view implements it; the
// defaults describe a form without references or search texts.
#pragma once

#include "afx/Coll.h"
#include "afx/WinApp.h"
#include "formmodel/FormObjects.h"

class CFormCtrl;
class IAConnection;
class IAStatement;

class IRuleView : public IFormObjects {
public:
  // The descriptor of the data object with the control id, or null.
  virtual CFormCtrl* GetObjectCtrl(int nControlId) = 0;
  // TRUE when the object is of a kind that shows a value (edit, list and
  // combo boxes, list and grid controls, check boxes).
  virtual BOOL IsDataBoundObject(int nControlId) const = 0;
  // The text a search typed for the control's column and not yet used;
  // FALSE when there is none.
  virtual BOOL GetSearchText(int nControlId, CString& strText) const { return FALSE; }
  virtual void SetSearchText(int nControlId, const CString& strText) {}

  // Replaces references to form controls in an SQL text by markers (bCall:
  // for a CALL statement, whose literals become parameters too). TRUE when
  // references were found; refs then holds objects the caller deletes.
  virtual BOOL ResolveControlReferences(CString& strSql, BOOL bCall, CObArray& refs) { return FALSE; }
  // Binds the current values of the references to the statement's markers.
  virtual void BindControlReferences(IAStatement& statement, const CObArray& refs, BOOL bCall) {}
  // When the text refers to form controls: TRUE and the current value of
  // the first control it names.
  virtual BOOL GetReferencedValue(const CString& strText, CString& strValue) { return FALSE; }

  // A busy period on the connection around a look-up.
  virtual void BeginBusy(IAConnection& connection) {}
  virtual void EndBusy(IAConnection& connection) {}

  // The delimiter SQL text of the form's server puts around a name that
  // needs it; 0 for a server that takes names as stored (type 15); -1 when
  // the form's own server object says.
  virtual int GetNameQuote() { return -1; }

  // The text that stands for NULL in a control ("Options"/"EnterNullAs").
  virtual CString GetEnterNullAs() const {
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString("Options", "EnterNullAs", "-") : CString("-");
  }
};
