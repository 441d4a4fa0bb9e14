// CCorvelVBPSDlg: the form library's property dialog over a design view.
// It lists the properties of the selected object, the properties every
// selected object has (a value the objects do not share shows empty, as
// indeterminate, until one is chosen), or, with nothing selected, those of
// the form itself (the view object's, then the frame object's). Each row
// holds one item per object, made by the object's GetPropByID for each id
// of its GetPropList; the row's editor (edit box, value combo box, or the
// "(&.)..." button with the edit box) changes every item of the row, and
// Apply writes the changed items into their objects as one undo step of
// the view. Closing without Apply changes nothing.
//
// The dialog is modeless and belongs to its view, a palette that draws its
// own caption (the template's, "內容表" in the form library's) with a
// close box, and moves when its caption is dragged, on any desktop.
// Unpinned, it serves the
// selection it was opened on: Apply closes it, and a change of selection
// closes it without applying. Pinned, it stays after Apply and follows the
// selection. Values not applied are dropped whenever the items are made
// again. The items point into their objects, so the view tells the dialog
// before an object goes (and after undo brings the form's objects back).
#pragma once

#include <memory>
#include <vector>

#include "ui/Dialog.h"
#include "ui/DlgTemplate.h"
#include "velmora/PropOb.h"

class CCorvelBaseOb;
class CCorvelOb;
class CCorvelView;

class CCorvelVBPSDlg : public CDialog {
  DECLARE_DYNAMIC(CCorvelVBPSDlg)
public:
  // Style bits: the objects list and the pin button show.
  enum : int { styleObjects = 1, stylePin = 2 };

  CCorvelVBPSDlg(UINT nIDTemplate, CCorvelView* pView);
  ~CCorvelVBPSDlg() override;

  void SetStyle(int nStyle) { m_nStyle = nStyle; }
  int GetStyle() const { return m_nStyle; }
  // The caption (string id) of the property page the list shows.
  void SetFirstPage(UINT nCaptionID) { m_nFirstPage = nCaptionID; }
  UINT GetFirstPage() const { return m_nFirstPage; }

  // Makes the window if needed, shows it and fills it from the view.
  BOOL Open();
  // Hides the window and drops the items (nothing is applied).
  void Close();
  BOOL IsOpen() const { return m_bOpen; }

  BOOL IsPinned() const { return m_bPinned; }
  void SetPinned(BOOL bPinned);
  // "個別": a multiple selection shows its primary object alone.
  BOOL IsSingle() const { return m_bSingle; }
  void SetSingle(BOOL bSingle);

  // Makes every item again from the objects; values not applied go.
  void UpdatePropEvent();
  // Writes every changed item into its objects, as one undo step of the
  // view, and marks the document modified; the items are made again. A
  // value the item refuses stops it with a message before anything is
  // written (FALSE). Nothing changed: TRUE, nothing written.
  virtual BOOL DoApply();
  // FALSE, with a message and the row current, when a row holds text its
  // item refuses.
  BOOL CheckValues();

  // The palette's own caption strip and its close box (client coordinates).
  CRect GetCaptionRect() const;
  CRect GetCloseBoxRect() const;

  // ---- rows and items ----
  INT_PTR GetItemCount() const { return INT_PTR(m_rows.size()); }
  // The first item of a row (every item when the row has one object).
  CPropOb* GetItem(INT_PTR nRow) const;
  INT_PTR GetItemObCount(INT_PTR nRow) const;
  CPropOb* GetItem(INT_PTR nRow, INT_PTR nOb) const;
  // TRUE when the row's objects do not share the value.
  BOOL IsItemMixed(INT_PTR nRow) const;
  // The row of property nNameID (-1), and its first item (null).
  INT_PTR FindRow(UINT nNameID) const;
  CPropOb* FindItem(UINT nNameID) const;
  // The row an item belongs to, or -1.
  INT_PTR RowOf(const CPropOb* pItem) const;
  // The current row (its editor shows) and its first item.
  INT_PTR GetCurRow() const { return m_nCurRow; }
  void SetCurRow(INT_PTR nRow);
  CPropOb* GetCurItem() const { return GetItem(m_nCurRow); }
  // Every item of the row takes the text, as if typed into its editor
  // (text the item refuses waits for Apply, which reports it).
  void SetItemValue(INT_PTR nRow, LPCTSTR lpszText);
  // The list and the editor show the item's value again.
  void RedrawItem(const CPropOb* pItem);
  // The text the list shows for a row: name, a tab, value.
  CString GetRowText(INT_PTR nRow) const;
  // The objects the rows are made from, and whether they are the form's.
  const std::vector<CCorvelBaseOb*>& GetSubjects() const { return m_subjects; }
  BOOL IsFormShown() const { return m_bForm; }
  CCorvelView* GetView() const { return m_pView; }

  // ---- what the view reports ----
  void OnViewSelChanged();
  // pOb leaves the view's array (before it is deleted).
  void OnViewObRemoved(const CCorvelOb* pOb);
  // The form's objects changed under the dialog (undo, redo).
  void OnViewFormChanged();

  // Opens and closes one edit of the view around applying (nested pairs
  // count as one): the undo step covers the shown objects and, for the
  // form, the view and frame objects.
  void BeginEdit();
  void EndEdit();

protected:
  BOOL OnInitDialog() override;
  // Enter applies; Escape and the close box close without applying.
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnSelChangeList();
  afx_msg void OnEditChange();
  afx_msg void OnValueComboSelChange();
  afx_msg void OnValueComboEditChange();
  afx_msg void OnEditorButton();
  afx_msg void OnApplyButton();
  afx_msg void OnPinButton();
  afx_msg void OnSingleButton();
  afx_msg void OnObjectsSelChange();
  DECLARE_MESSAGE_MAP()

private:
  struct Row {
    UINT nNameID = 0;
    std::vector<std::unique_ptr<CPropOb>> items;  // one per subject
    std::vector<CCorvelBaseOb*> obs;              // the subject of each item
    BOOL bMixed = FALSE;
    BOOL bEdited = FALSE;  // typed or chosen in the dialog
    CString strEdit;       // what was typed, valid or not
  };
  void Collect();
  void LoadRows();
  void FillObjects();
  void FillList();
  void ShowEditor();
  void RefreshRowText(INT_PTR nRow);
  void TakeEditorText(LPCTSTR lpszText);
  CWnd* Ctrl(int nID) const { return GetDlgItem(nID); }
  // Room for the caption: the template's controls move down under it.
  void MakeRoomForCaption();

  CCorvelView* m_pView;
  int m_nStyle = styleObjects | stylePin;
  UINT m_nFirstPage = 0;
  BOOL m_bOpen = FALSE;
  BOOL m_bPinned = FALSE;
  BOOL m_bSingle = FALSE;
  BOOL m_bForm = FALSE;
  BOOL m_bFilling = FALSE;    // the dialog sets its controls itself
  BOOL m_bSelecting = FALSE;  // the dialog changes the view's selection
  int m_nEditDepth = 0;
  std::vector<CCorvelBaseOb*> m_subjects;
  std::vector<Row> m_rows;
  INT_PTR m_nCurRow = -1;
  // The objects list: entry i stands for m_listed[i] (null: the form or
  // the selection as a whole).
  std::vector<CCorvelOb*> m_listed;
  // The template the palette is made from: the resource's, without the
  // desktop's caption.
  AFX_DLGTEMPLATE m_palette{};
  // Where the caption was grabbed (client coordinates) while it is dragged.
  CPoint m_ptGrab{-1, -1};
};
