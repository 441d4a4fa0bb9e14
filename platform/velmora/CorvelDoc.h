// CCorvelDoc: the form library's document. It owns the form's frame object,
// view object and form objects (drawing order, first = bottom; the same
// order is the archive order and the tab order). Its Serialize is the
// library's document data, which follows the program's own part of a form
// file:
//   mark (CVersionInfo, version 1)
//   frame object, view object     (each with its class, so the reading
//                                  program's registered class is made)
//   count, then each form object  (with its class)
// Loading replaces the contents only when the whole data was read; damaged
// data throws CArchiveException and leaves the document as it was. The
// document's array is the array its run views show, so a view (even one
// without a window) sees what was loaded and stores what was added to it.
#pragma once

#include "afx/Array.h"
#include "ui/Document.h"
#include "velmora/CorvelFormObs.h"

class CCorvelDoc : public CDocument {
  DECLARE_DYNCREATE(CCorvelDoc)
public:
  CCorvelDoc() = default;
  ~CCorvelDoc() override;

  CCorvelFrameOb* GetFrameOb() const { return m_pFrameOb; }
  CCorvelViewOb* GetViewOb() const { return m_pViewOb; }
  // Each takes ownership (the previous object is deleted).
  void SetFrameOb(CCorvelFrameOb* pOb);
  void SetViewOb(CCorvelViewOb* pOb);

  // The form objects in drawing order; the document owns them.
  CObArray& GetObArray() { return m_obArray; }
  INT_PTR GetObCount() const { return m_obArray.GetSize(); }
  CCorvelOb* GetOb(INT_PTR i) const { return static_cast<CCorvelOb*>(m_obArray[i]); }
  // Adds on top (bTop) or at the bottom; takes ownership.
  void AddOb(CCorvelOb* pOb, BOOL bTop = TRUE);
  // Index of pOb, -1 when absent.
  INT_PTR ObToIdx(const CCorvelOb* pOb) const;
  // The object with code lpszCode (exact), or null.
  CCorvelOb* GetObByCode(LPCTSTR lpszCode) const;
  // Deletes every object and the frame and view objects; the views drop
  // what they kept of the objects.
  void DeleteContents() override;
  // A text being edited in place in a view of the document goes to its
  // object (saving and closing do this first, so nothing typed is lost).
  void EndTextEdits();
  BOOL CanCloseFrame(CFrameWnd* pFrame) override;
  BOOL SaveModified() override;
  // Marks the document changed and the frames' titles follow.
  void SetModifiedFlag(BOOL bModified = TRUE) override;
  // The framework's path, title and recent-file list; the frames' titles
  // follow.
  void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  // Save and Save As go through DoSave (the program's, when it has one),
  // which writes a temp file beside the target and renames it over it, so
  // a failed save leaves the last good copy.
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  void Serialize(CArchive& ar) override;

protected:
  CCorvelFrameOb* m_pFrameOb = nullptr;
  CCorvelViewOb* m_pViewOb = nullptr;
  CObArray m_obArray;
  DECLARE_MESSAGE_MAP()
};
