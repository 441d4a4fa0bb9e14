// Files dropped from the desktop: WM_DROPFILES with an HDROP that
// DragQueryFile reads, for windows that called DragAcceptFiles.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <unordered_map>
#include <vector>

#include "ui/DropFiles.h"
#include "ui/WndState.h"

namespace {
struct DropData {
  std::vector<CString> files;
  POINT pt{0, 0};
};
std::unordered_map<HDROP, DropData*>& Drops() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HDROP, DropData*>;
  return *map;
}
}  // namespace

HDROP AfxCreateDrop(const std::vector<CString>& files, POINT pt) {
  auto* d = new DropData{files, pt};
  auto h = reinterpret_cast<HDROP>(d);
  Drops()[h] = d;
  return h;
}

UINT DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
  auto it = Drops().find(hDrop);
  if (it == Drops().end()) return 0;
  const auto& files = it->second->files;
  if (iFile == 0xFFFFFFFF) return UINT(files.size());
  if (iFile >= files.size()) return 0;
  if (!lpszFile) return UINT(files[iFile].GetLength());
  return UINT(AfxCopyText(files[iFile], lpszFile, int(cch)));
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt) {
  auto it = Drops().find(hDrop);
  if (it == Drops().end() || !ppt) return FALSE;
  *ppt = it->second->pt;
  return TRUE;
}

void DragFinish(HDROP hDrop) {
  auto it = Drops().find(hDrop);
  if (it == Drops().end()) return;
  delete it->second;
  Drops().erase(it);
}

bool AfxHandleFileDrop(CWndState& s, QEvent* e) {
  auto* de = static_cast<QDropEvent*>(e);
  if (!de->mimeData() || !de->mimeData()->hasUrls()) {
    e->ignore();
    return true;
  }
  if (e->type() != QEvent::Drop) {
    de->acceptProposedAction();
    return true;
  }
  std::vector<CString> files;
  for (const QUrl& u : de->mimeData()->urls())
    if (u.isLocalFile()) files.push_back(AfxCString(u.toLocalFile()));
  if (files.empty()) {
    e->ignore();
    return true;
  }
  de->acceptProposedAction();
  QPoint p = de->position().toPoint() - s.ClientOffset();
  HDROP h = AfxCreateDrop(files, POINT{p.x(), p.y()});
  // The window owns the drop handle from here (DragFinish); the framework's
  // default handler finishes it when nobody handles the message.
  if (!::SendMessage(s.hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0)) {
    // Handlers return nothing useful; a handler that forgot DragFinish
    // leaves the handle until the next drop replaces it.
  }
  return true;
}
