// How a LOB column's values get the extension of their temporary file:
// CLobAssociationDlg chooses either one fixed extension from the file types
// the desktop knows, or a mapped column (another column of the row) whose
// value is turned into an extension through a value-to-extension table,
// which CExtensionMappingDlg edits. The application keeps one association
// dialog for the whole run; the file types are read once per process into
// CRegisteredFileTypes, which the designer's association page reads too.
// Each program has its own templates and strings for the dialogs and
// passes their ids in.
#pragma once

#include "afx/Array.h"
#include "runtime/EditListCtrl.h"
#include "ui/Dialog.h"

class IRunView;

// The file types the desktop knows, as "EXT --- description" entries with
// their icon locations ("file,index"; empty when the type has none), read
// from HKEY_CLASSES_ROOT on first use and kept for the process's lifetime.
class CRegisteredFileTypes {
public:
  // The process's one list, shared by every dialog and page that offers
  // file types.
  static CRegisteredFileTypes& Shared();

  // Scans the registry when the list is empty.
  void Fill() {
    if (m_types.IsEmpty()) Rescan();
  }
  // Drops what was read and reads the registry again.
  void Rescan();
  BOOL IsEmpty() const { return m_types.IsEmpty(); }
  const CStringArray& GetTypes() const { return m_types; }
  const CStringArray& GetIcons() const { return m_icons; }
  // The extension of an entry: the text before " --- " (the whole text
  // when it has none).
  static CString ExtensionOf(const CString& strEntry);

private:
  CStringArray m_types;
  CStringArray m_icons;
};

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
  // Reads the desktop's file types again into the shared list.
  void BuildExtensionList() { CRegisteredFileTypes::Shared().Rescan(); }
  const CStringArray& GetFileTypes() const { return CRegisteredFileTypes::Shared().GetTypes(); }
  const CStringArray& GetFileTypeIcons() const { return CRegisteredFileTypes::Shared().GetIcons(); }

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
