// CAttribBtnAdvLaunchLOBPg: the details of a launch-LOB action: the LOB
// column, the file extension or the mapping control and its value to
// extension pairs; its Change button edits them in a sheet of the column
// page and the LOB association page and writes the result into the
// advanced page.
#pragma once

#include "afx/Array.h"
#include "ui/ListCtrl.h"
#include "ui/PropertyPage.h"

class CVyrDoc;

namespace vyr {

class CAttribAdvBtnPg;

class CAttribBtnAdvLaunchLOBPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribBtnAdvLaunchLOBPg)
public:
  CAttribBtnAdvLaunchLOBPg();
  ~CAttribBtnAdvLaunchLOBPg() override;

  // The page whose fields this child shows and writes.
  CAttribAdvBtnPg* m_pAdvPage = nullptr;

  CString m_strColumn;
  CString m_strExtension;
  CString m_strMapping;
  CListCtrl m_list;

  // Shows the advanced page's launch settings.
  void ShowAction();

  // The form's controls whose value can pick the extension: their names,
  // their columns (one new CStringArray per name, the caller deletes
  // them), and of those bound to the primary table's columns the names and
  // their values row by row, read from that table. An SQL error is shown
  // and leaves the values out.
  static void GatherCandidates(CVyrDoc& doc, CStringArray& names, CPtrArray& columns, CStringArray& prefillNames,
                               CStringArray& prefillValues);

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Runs the sheet of the column page and the association page; on OK the
  // advanced page's settings are rebuilt from them.
  void OnChange();

private:
  CVyrDoc* Doc() const;
};

}  // namespace vyr
