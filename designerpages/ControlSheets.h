// The control attributes sheet of every descriptor class: its caption, its
// pages in their order, what moves from the record into the pages before
// the sheet runs and back after OK. The pages work on copies: Cancel reads
// nothing back. Installed as the form model's attributes editor, so that a
// descriptor's EditAttributes opens its sheet.
#pragma once

#include <memory>
#include <vector>

#include "designerpages/CtrlAttributesSheet.h"
#include "formmodel/CtrlAttributesEditor.h"

class CFormCtrl;
class CPropertyPage;
class CVyrDoc;

namespace vyr {

class CAttribColumnPg;
class CAttribComboSrcPg;
class CAttribDefaultListPg;
class CAttribGeneralPg;
class CAttribGnrlLobPg;
class CAttribNamePg;

// One control's sheet with its pages, filled and read by its kind.
class CControlSheet {
public:
  virtual ~CControlSheet();
  CControlSheet(const CControlSheet&) = delete;
  CControlSheet& operator=(const CControlSheet&) = delete;

  CCtrlAttributesSheet& Sheet() { return m_sheet; }
  // Record -> pages.
  virtual void Fill() {}
  // Pages -> record, after OK.
  virtual void Read() {}
  // What OK and the sheet's Apply do with the pages: Read.
  virtual void Apply() { Read(); }
  // Fill, the modal sheet, Apply after OK: TRUE after OK, or after Cancel
  // when something was applied.
  virtual BOOL Run();
  BOOL Applied() const { return m_bApplied; }

  // The first page of class T, or null.
  template <class T>
  T* Page() const {
    for (const auto& p : m_pages)
      if (auto* pT = dynamic_cast<T*>(p.get())) return pT;
    return nullptr;
  }

protected:
  CControlSheet(CFormCtrl& ctrl, CVyrDoc& doc, UINT nIDCaption);
  CControlSheet(CFormCtrl& ctrl, CVyrDoc& doc, const CString& strCaption);
  // Adds a new page of class T at the end of the sheet.
  template <class T>
  T* Add() {
    auto p = std::make_unique<T>();
    T* pT = p.get();
    m_sheet.AddPage(pT);
    m_pages.push_back(std::move(p));
    return pT;
  }

  // Gives the pages that name the control the names of the form's other
  // objects, which they refuse.
  void OfferNameChecks();

  CFormCtrl& m_ctrl;
  CVyrDoc& m_doc;

private:
  void ApplyNow();

  BOOL m_bApplied = FALSE;
  // Declared before the sheet: the pages outlive the sheet's window.
  std::vector<std::unique_ptr<CPropertyPage>> m_pages;
  CCtrlAttributesSheet m_sheet;
};

// The sheet for a descriptor, by its class (the most derived one known).
std::unique_ptr<CControlSheet> MakeControlSheet(CFormCtrl& ctrl, CVyrDoc& doc);

// The editor the designer installs: every descriptor's sheet.
class CControlSheets : public IAttributesEditor {
public:
  BOOL EditTextBox(CTextBoxCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditComboBox(CComboBoxCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditListBox(CListBoxCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditListExt(CListExtCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditGrid(CGridCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditCheckBox(CCheckBoxCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditLOBImage(CLOBImageCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditActionBtn(CActionBtnCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditLabel(CLabelCtrl& ctrl, CVyrDoc& doc) override;
  BOOL EditPlain(CFormCtrl& ctrl, CVyrDoc& doc) override;
};

// Installs the designer's sheets as the form model's attributes editor
// (and removes them again).
void InstallControlSheets();
void RemoveControlSheets();

}  // namespace vyr
