// COleDropTarget: a window that takes what is dragged onto it. Register
// makes the window accept drops; while something is dragged over it the
// target's OnDragEnter, OnDragOver (after OnDragScroll), OnDragLeave and
// OnDrop are called with the dragged data (COleDataObject) and answer with
// the effect they allow. Files come as CF_HDROP: GetGlobalData gives a drop
// handle that DragQueryFile reads.
#pragma once

#include <vector>

#include "ui/Wnd.h"

class QMimeData;

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

class COleDataObject {
public:
  COleDataObject() = default;
  ~COleDataObject();
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  // The data of a drag; the data object does not own it.
  void Attach(const QMimeData* pData) { m_pData = pData; }
  // CF_HDROP (local files) and CF_TEXT.
  BOOL IsDataAvailable(UINT cfFormat, void* lpFormatEtc = nullptr) const;
  // CF_HDROP: a drop handle that stays valid while the data object lives.
  // CF_TEXT: a global block of UTF-8 text that the caller frees. Null when
  // the data does not offer the format.
  HGLOBAL GetGlobalData(UINT cfFormat, void* lpFormatEtc = nullptr);

private:
  const QMimeData* m_pData = nullptr;
  std::vector<HANDLE> m_drops;  // handed-out drop handles, finished at the end
};

class COleDropTarget : public CObject {
public:
  COleDropTarget() = default;
  ~COleDropTarget() override;

  // FALSE for a window that is missing or already has a target.
  BOOL Register(CWnd* pWnd);
  virtual void Revoke();

  virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  virtual void OnDragLeave(CWnd* pWnd);
  // Asked before every OnDragOver; an answer with DROPEFFECT_SCROLL stands
  // for the drag over that point.
  virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

  HWND m_hWnd = nullptr;  // the registered window
};
