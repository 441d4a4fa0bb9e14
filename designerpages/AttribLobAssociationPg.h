// CAttribLobAssociationPg: how a launched LOB value gets the extension of
// its temporary file: one fixed extension picked from the desktop's file
// types (shown with their icons), or a mapping control of the form whose
// value picks the extension through a table of value-to-extension pairs,
// edited in the extension mapping dialog the user program uses too.
#pragma once

#include <vector>

#include "afx/Array.h"
#include "commonui/LobAssociationDlg.h"
#include "runtime/EditListCtrl.h"
#include "ui/PropertyPage.h"

class CVyrDoc;

namespace vyr {

class CAttribColumnPg;

// The designer's templates and strings of the extension mapping dialog.
const CLobAssociationIds& DesignerLobMappingIds();

class CAttribLobAssociationPg : public CPropertyPage {
public:
  CAttribLobAssociationPg();
  ~CAttribLobAssociationPg() override;

  // The candidate mapping controls, each with its columns (pColumns holds
  // one CStringArray* per name, copied), and the form they were gathered
  // from (no mapping without it). Empties the mapping table.
  void SetCandidates(const CStringArray& names, const CPtrArray& columns, CVyrDoc* pSource);
  // The stored choice: the table (taken only with a source), and strText
  // as the mapping column of strControl (bMapping) or as the extension.
  void SetAssociation(const CStringArray& values, const CStringArray& extensions, const CString& strControl,
                      const CString& strText, BOOL bMapping);

  BOOL IsMappingMode() const { return m_bMapping; }
  BOOL IsMappingDefined() const { return m_bMappingDefined; }
  const CString& GetExtension() const { return m_strExtension; }
  const CString& GetMappingControl() const { return m_strControl; }
  const CString& GetMappingColumn() const { return m_strColumn; }
  void GetMappingTable(CStringArray& values, CStringArray& extensions) const;

  // The pre-fill of an empty table: the names of the form's value
  // controls, and their values row by row (one per name per row).
  CStringArray m_prefillNames;
  CStringArray m_prefillValues;

  // The page of the same sheet that chooses the LOB column; without a
  // chosen column (table index -1) nothing here can be chosen.
  CAttribColumnPg* m_pColumnPage = nullptr;

  CIconComboBox m_cboExtension;
  CComboBox m_cboControl;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void OnCancel() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
  void EnableForMode();
  void OnChooseMode();
  void OnControlChanged();
  void OnColumn();
  void OnMapping();
  // The candidate selected in the mapping combo, or -1.
  int SelectedCandidate() const;
  // The extension (up to " --- ") and the mapping control as shown.
  void TakeChoice();
  // A choice made is a change: the sheet enables Apply.
  void Changed();

  BOOL m_bMapping = FALSE;
  BOOL m_bMappingDefined = FALSE;
  CString m_strExtension;
  CString m_strControl;
  CString m_strColumn;
  CStringArray m_values;
  CStringArray m_extensions;
  CStringArray m_candidates;
  std::vector<std::vector<CString>> m_candidateColumns;
  CVyrDoc* m_pSource = nullptr;
  // What the page shows as it is shown is no change of the developer's.
  BOOL m_bFilling = FALSE;
};

}  // namespace vyr
