// References every run-time class record of the form model.
#include "formmodel/FormModelRegistry.h"

#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/LabelCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"

// Puts the form model's class records into the run-time class list, where they are looked up by
// class name. It walks one fixed table and registers the records whose names are not yet known.
void FormModelRegisterClasses() {
  // A persistent class that is added to the form model needs its own entry here; attribute records
  // and control descriptors are separate classes and are listed separately.
  CRuntimeClass* const classes[] = {
      RUNTIME_CLASS(CPanelAttributes),      RUNTIME_CLASS(CTable),
      RUNTIME_CLASS(CJoinCondition),        RUNTIME_CLASS(CSortCondition),
      RUNTIME_CLASS(CTextBoxAttributes),    RUNTIME_CLASS(CComboBoxAttributes),
      RUNTIME_CLASS(CListBoxAttributes),    RUNTIME_CLASS(CCheckBoxAttributes),
      RUNTIME_CLASS(CLabelAttributes),      RUNTIME_CLASS(CListExtCtrlAttributes),
      RUNTIME_CLASS(CGridCtrlAttributes),   RUNTIME_CLASS(CLOBImageAttributes),
      RUNTIME_CLASS(CActionBtnAttributes),  RUNTIME_CLASS(CTextBoxCtrl),
      RUNTIME_CLASS(CComboBoxCtrl),         RUNTIME_CLASS(CListBoxCtrl),
      RUNTIME_CLASS(CListExtCtrl),          RUNTIME_CLASS(CGridCtrl),
      RUNTIME_CLASS(CCheckBoxCtrl),         RUNTIME_CLASS(CLOBImageCtrl),
      RUNTIME_CLASS(CActionBtnCtrl),        RUNTIME_CLASS(CLabelCtrl),
  };
  // Testing the name first makes a repeated call harmless, and a record already found under that
  // name stays the one in force.
  for (CRuntimeClass* pClass : classes)
    if (!CRuntimeClass::FromName(pClass->m_lpszClassName)) CRuntimeClass::Register(pClass);
}
