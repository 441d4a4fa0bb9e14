// Message-table search and command routing for CCmdTarget. Free of Qt and
// of windows, since the application object is a command target too; the
// window layer adds the wait cursor (ui/WaitCursor.cpp) and CCmdUI's work
// on menus and controls (ui/CmdUI.cpp, ui/Menu.cpp).
#include "afx/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage == AFX_REGISTERED_MSG) {
        if (e->pRegistered && *e->pRegistered == message && message != 0) return e;
      } else if (e->nMessage == message && e->nCode == 0 && e->nID == 0 && e->nLastID == 0 &&
                 message != WM_COMMAND && message != WM_NOTIFY) {
        return e;
      }
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT nMsg = WM_COMMAND;
  WORD wCode = (WORD)nCode;
  if (nCode != (int)CN_UPDATE_COMMAND_UI && HIWORD((UINT)nCode) != 0) {
    nMsg = HIWORD((UINT)nCode);  // WM_NOTIFY or a reflected message
    wCode = LOWORD((UINT)nCode);
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage != nMsg || (WORD)e->nCode != wCode) continue;
      if (nMsg != AFX_REFLECT_COMMAND && nMsg != AFX_REFLECT_NOTIFY && (nID < e->nID || nID > e->nLastID)) continue;
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pfn = e->pfn;
        return TRUE;
      }
      AFX_MSGCALL call{nMsg, 0, 0, nID, nCode, pExtra, 0};
      if (e->pfn(this, call)) return TRUE;
      // An _EX handler declined: keep looking further down the chain.
    }
  }
  return FALSE;
}
