// How a LOB column's values get the extension of their temporary file:
// CLobAssociationDlg chooses either one fixed extension from the file types
// the desktop knows, or a mapped column (another column of the row) whose
// value is turned into an extension through a value-to-extension table,
// which CExtensionMappingDlg edits. The application keeps one association
// dialog for the whole run, so the file types are read only once. Each
// program has its own templates and strings for the two dialogs and passes
// their ids in.
#pragma once

#include "afx/Array.h"
#include "runtime/EditListCtrl.h"
#include "ui/Dialog.h"

class IRunView;

// What the dialog asks of the grid it serves: the display texts of the
// column under a heading in every displayed row (the grid control answers).
class ILobGridColumns {
public:
  virtual void GetColumnTextsByHeading(const CString& strHeading, CStringArray& texts) = 0;

protected:
  ~ILobGridColumns() = default;
};

// The program's resource ids of the two dialogs: templates, controls and
// the strings they load.
struct CLobAssociationIds {
  UINT nAssociationDialog;
  UINT nByExtension;  // the radio button before nByMapping
  UINT nByMapping;
  UINT nExtension;
  UINT nMappedColumn;
  UINT nMapping;
  UINT nMappingDialog;
  UINT nMappingList;
  UINT nMappingAdd;
  UINT nMappingModify;
  UINT nMappingDelete;
  UINT nValueHeading;      // the list's first column
  UINT nExtensionHeading;  // its second
  UINT nNewValue;          // what a new row of an empty list holds
};

class CLobAssociationDlg : public CDialog {
public:
  explicit CLobAssociationDlg(const CLobAssociationIds& ids, CWnd* pParent = nullptr);

  // The columns offered for mapping: their display texts and what is stored
  // for each, for a grid or a form view; the mapping is emptied. Without a
  // grid or view the dialog has no Mapping button.
  void SetGridColumns(const CStringArray& display, const CStringArray& stored, ILobGridColumns* pGrid) {
    SetColumns(display, stored, pGrid, nullptr);
  }
  void SetFormColumns(const CStringArray& display, const CStringArray& stored, IRunView* pView) {
    SetColumns(display, stored, nullptr, pView);
  }
  // The current association: a mapping (either array may be absent), and
  // strText as the mapped column (bMapped) or the extension.
  void SetAssociation(const CStringArray* pValues, const CStringArray* pExtensions, const CString& strText,
                      BOOL bMapped);
  BOOL IsExtensionChosen() const { return m_bExtensionChosen; }
  void GetExtension(CString& strExtension) const { strExtension = m_strExtension; }
  void GetMappedColumn(CString& strColumn) const { strColumn = m_strMappedColumn; }
  void GetValueMapping(CStringArray& values, CStringArray& extensions) const;
  // The file types as "EXT --- description" with their icon locations
  // ("file,index"), read from HKEY_CLASSES_ROOT; kept once read.
  void BuildExtensionList();
  const CStringArray& GetFileTypes() const { return m_fileTypes; }
  const CStringArray& GetFileTypeIcons() const { return m_fileTypeIcons; }

protected:
  void SetColumns(const CStringArray& display, const CStringArray& stored, ILobGridColumns* pGrid, IRunView* pView);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void EnableControls();
  void OnChooseKind();
  void OnMappedColumnChanged();
  void OnMapping();

  CLobAssociationIds m_ids;
  CButton m_btnMapping;
  BOOL m_bExtensionChosen = TRUE;
  CComboBox m_cboMappedColumn;
  CIconComboBox m_cboExtension;
  CString m_strExtension;
  CString m_strMappedColumn;
  CStringArray m_fileTypes;
  CStringArray m_fileTypeIcons;
  CStringArray m_displayColumns;
  CStringArray m_storedColumns;
  ILobGridColumns* m_pGrid = nullptr;
  IRunView* m_pView = nullptr;
  CStringArray m_mappingValues;
  CStringArray m_mappingExtensions;
};

class CExtensionMappingDlg : public CDialog {
public:
  explicit CExtensionMappingDlg(const CLobAssociationIds& ids, CWnd* pParent = nullptr);

  void SetMapping(const CStringArray& values, const CStringArray& extensions);
  void GetMapping(CStringArray& values, CStringArray& extensions) const;
  // Of equal values only the last stays (both arrays, when of one length).
  static void RemoveDuplicates(CStringArray& values, CStringArray& extensions);

  CEditListCtrl m_list;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnAdd();
  void OnModify();
  void OnDelete();

  CLobAssociationIds m_ids;
  CStringArray m_values;
  CStringArray m_extensions;
};
