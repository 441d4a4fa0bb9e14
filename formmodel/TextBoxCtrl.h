// CTextBoxCtrl: the descriptor of a text box (single- and multi-line edits).
#pragma once

#include <optional>

#include "formmodel/FormCtrl.h"
#include "formmodel/TextBoxAttributes.h"

class COleDropTarget;
class CVyrColumn;
class CWnd;

// The view a text box lies on, as a file dropped on the box asks it.
class ITextBoxDropView {
public:
  virtual ~ITextBoxDropView() = default;
  // The bound column of the control id, or null.
  virtual CVyrColumn* GetColumnByCtrlId(int nCtrlId) = 0;
};

class CTextBoxCtrl : public CFormCtrl {
  DECLARE_SERIAL(CTextBoxCtrl)
public:
  CTextBoxCtrl() : CFormCtrl(kTextBox) { m_TextBoxAttributes.emplace(); }
  ~CTextBoxCtrl() override;

  // Lets the box's edit window take one file dropped from the desktop: its
  // path becomes the window's text and the bound column's value. Once, and
  // only for an edit window.
  void SetDropWindow(CWnd* pEdit);

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &GetRecord(); }
  BOOL EditAttributes(CVyrDoc& doc) override;
  // The text-box record. A kind built on the text box keeps a record of its
  // own and never stores or loads this one, so there it is made only when
  // something asks for it (a form of many controls makes thousands).
  CTextBoxAttributes& GetRecord() { return m_TextBoxAttributes ? *m_TextBoxAttributes : m_TextBoxAttributes.emplace(); }

protected:
  explicit CTextBoxCtrl(LONG nControlType) : CFormCtrl(nControlType) {}

  std::optional<CTextBoxAttributes> m_TextBoxAttributes;

private:
  COleDropTarget* m_pDropTarget = nullptr;  // owned
};
