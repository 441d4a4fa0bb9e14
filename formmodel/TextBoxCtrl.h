// CTextBoxCtrl: the descriptor of a text box (single- and multi-line edits).
#pragma once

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
  CTextBoxCtrl() : CFormCtrl(kTextBox) {}
  ~CTextBoxCtrl() override;

  // Lets the box's edit window take one file dropped from the desktop: its
  // path becomes the window's text and the bound column's value. Once, and
  // only for an edit window.
  void SetDropWindow(CWnd* pEdit);

  // Control id and type, then the record.
  void Serialize(CArchive& ar) override;
  CCtrlAttributes* GetAttributes() override { return &m_TextBoxAttributes; }
  BOOL EditAttributes(CVyrDoc& doc) override;
  CTextBoxAttributes& GetRecord() { return m_TextBoxAttributes; }

protected:
  explicit CTextBoxCtrl(LONG nControlType) : CFormCtrl(nControlType) {}

  CTextBoxAttributes m_TextBoxAttributes;

private:
  COleDropTarget* m_pDropTarget = nullptr;  // owned
};
