// The mix of controls the form benchmarks draw, control i of a form:
// labels, edits, combo boxes with explicit lists, check boxes, buttons and
// list controls with columns, in turn.
#pragma once

#include <string>

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/ListExtCtrl.h"

inline CCorvelOb* MakeMixedControl(int i) {
  const CString n(std::to_string(i).c_str());
  switch (i % 6) {
    case 0: {
      auto* ob = new vyr::CVwTextOb;
      ob->SetText("欄位 " + n);
      return ob;
    }
    case 1:
      return new vyr::CVwEdit;
    case 2: {
      auto* ob = new vyr::CVwCombo;
      auto& record = dynamic_cast<CComboBoxCtrl*>(GetObjectCtrl(ob))->GetRecord();
      record.m_strValueSource = "明確清單";
      for (const char* v : {"台北", "台中", "台南", "高雄", "花蓮"}) record.m_valueSourceTexts.Add(v);
      return ob;
    }
    case 3: {
      auto* ob = new vyr::CVwCheck;
      ob->SetText("核取 " + n);
      return ob;
    }
    case 4: {
      auto* ob = new vyr::CVwBtn;
      ob->SetText("按鈕 " + n);
      return ob;
    }
    default: {
      auto* ob = new vyr::CVwListExtCtrlOb;
      auto& record = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(ob))->GetRecord();
      for (const char* c : {"ID", "NAME", "CITY"}) record.AddColumn(c, c);
      return ob;
    }
  }
}
