// COleDropTarget and COleDataObject over Qt's drag and drop events.
#include "ui/OleDropTarget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstring>

#include "ui/Clipboard.h"
#include "ui/DropFiles.h"
#include "ui/WndState.h"

namespace {
std::vector<CString> LocalFiles(const QMimeData* data) {
  std::vector<CString> files;
  if (data && data->hasUrls())
    for (const QUrl& u : data->urls())
      if (u.isLocalFile()) files.push_back(AfxCString(u.toLocalFile()));
  return files;
}

DWORD KeyState(const QDropEvent* e) {
  DWORD keys = 0;
  if (e->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (e->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (e->buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (e->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (e->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// The effect a target allows, as Qt's action; false for none.
bool Accept(QDropEvent* e, DROPEFFECT effect) {
  if (effect & DROPEFFECT_MOVE) e->setDropAction(Qt::MoveAction);
  else if (effect & DROPEFFECT_COPY) e->setDropAction(Qt::CopyAction);
  else if (effect & DROPEFFECT_LINK) e->setDropAction(Qt::LinkAction);
  else {
    e->ignore();
    return false;
  }
  e->accept();
  return true;
}
}  // namespace

COleDataObject::~COleDataObject() {
  for (HANDLE h : m_drops) DragFinish(static_cast<HDROP>(h));
}

BOOL COleDataObject::IsDataAvailable(UINT cfFormat, void*) const {
  if (!m_pData) return FALSE;
  if (cfFormat == CF_HDROP) return !LocalFiles(m_pData).empty();
  if (cfFormat == CF_TEXT) return m_pData->hasText();
  return FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(UINT cfFormat, void*) {
  if (!IsDataAvailable(cfFormat)) return nullptr;
  if (cfFormat == CF_HDROP) {
    HDROP h = AfxCreateDrop(LocalFiles(m_pData), POINT{0, 0});
    m_drops.push_back(h);
    return h;
  }
  QByteArray text = m_pData->text().toUtf8();
  HGLOBAL block = GlobalAlloc(GHND, size_t(text.size()) + 1);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), text.constData(), size_t(text.size()));
  GlobalUnlock(block);
  return block;
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  CWndState* s = pWnd ? AfxStateOf(pWnd->m_hWnd) : nullptr;
  if (!s || !s->client || (s->dropTarget && s->dropTarget != this)) return FALSE;
  s->dropTarget = this;
  s->client->setAcceptDrops(true);
  m_hWnd = s->hwnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  CWndState* s = AfxStateOf(m_hWnd);
  if (s && s->dropTarget == this) {
    s->dropTarget = nullptr;
    if (s->client) s->client->setAcceptDrops(s->acceptFiles);
  }
  m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }

bool AfxHandleOleDrop(CWndState& s, QEvent* e) {
  COleDropTarget* target = s.dropTarget;
  CWnd* wnd = s.Object();
  if (e->type() == QEvent::DragLeave) {
    target->OnDragLeave(wnd);
    return true;
  }
  auto* de = static_cast<QDropEvent*>(e);
  COleDataObject data;
  data.Attach(de->mimeData());
  QPoint p = de->position().toPoint() - s.ClientOffset();
  CPoint pt(p.x(), p.y());
  DWORD keys = KeyState(de);
  switch (e->type()) {
    case QEvent::DragEnter:
      Accept(de, target->OnDragEnter(wnd, &data, keys, pt));
      // Qt sends no move for the entry point itself.
      return true;
    case QEvent::DragMove: {
      DROPEFFECT scroll = target->OnDragScroll(wnd, keys, pt);
      Accept(de, (scroll & DROPEFFECT_SCROLL) ? scroll & ~DROPEFFECT_SCROLL : target->OnDragOver(wnd, &data, keys, pt));
      return true;
    }
    default: {
      // The drop goes through when the target still allows it there.
      DROPEFFECT effect = target->OnDragOver(wnd, &data, keys, pt);
      if (!Accept(de, effect)) {
        target->OnDragLeave(wnd);
        return true;
      }
      if (!target->OnDrop(wnd, &data, effect, pt)) de->ignore();
      return true;
    }
  }
}
