// The design view's layout commands: groups, alignment, distribution, equal
// sizes, centring in the form, spacing by the grid step, drawing order and
// the tab order mode.
#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "afx/String.h"
#include "ui/DC.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

namespace {
CRect LayoutNormal(CRect r) {
  r.NormalizeRect();
  return r;
}

BOOL IsOrderCmd(UINT nID) {
  return nID == ID_CORVEL_BRING_TO_FRONT || nID == ID_CORVEL_SEND_TO_BACK || nID == ID_CORVEL_BRING_FORWARD ||
         nID == ID_CORVEL_SEND_BACKWARD;
}

// Commands that line up or size every unit after the first one like it.
BOOL IsAlignOrSizeCmd(UINT nID) {
  switch (nID) {
    case ID_CORVEL_ALIGN_LEFT:
    case ID_CORVEL_ALIGN_RIGHT:
    case ID_CORVEL_ALIGN_TOP:
    case ID_CORVEL_ALIGN_BOTTOM:
    case ID_CORVEL_ALIGN_CENTRE_X:
    case ID_CORVEL_ALIGN_CENTRE_Y:
    case ID_CORVEL_SAME_WIDTH:
    case ID_CORVEL_SAME_HEIGHT:
    case ID_CORVEL_SAME_SIZE:
      return TRUE;
    default:
      return FALSE;
  }
}
}  // namespace

BOOL CCorvelView::IsLayoutCmd(UINT nID) {
  return (nID >= ID_CORVEL_LAYOUT_FIRST && nID <= ID_CORVEL_LAYOUT_LAST) || nID == ID_CORVEL_GROUP ||
         nID == ID_CORVEL_UNGROUP || nID == ID_CORVEL_REGROUP;
}

// ---- groups ----

void CCorvelView::GetGroupMembers(const CCorvelOb* pOb, std::vector<CCorvelOb*>& members) {
  members.clear();
  if (!pOb) return;
  const UINT g = pOb->GetGroupID();
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (GetOb(i) == pOb || (g != 0 && GetOb(i)->GetGroupID() == g)) members.push_back(GetOb(i));
}

void CCorvelView::SelectGroupOf(CCorvelOb* pOb, BOOL bAdd) {
  if (!pOb || !IsEditMode() || m_bTabOrder || ObToIdx(pOb) < 0) return;
  if (!bAdd) m_sel.clear();
  m_sel.Add(pOb);
  std::vector<CCorvelOb*> members;
  GetGroupMembers(pOb, members);
  for (CCorvelOb* p : members) m_sel.Add(p);
  SelectEvent();
}

void CCorvelView::SelectGroupsOf(const std::vector<CCorvelOb*>& obs) {
  std::unordered_set<UINT> groups;
  for (CCorvelOb* p : obs) {
    m_sel.Add(p);
    if (p->GetGroupID()) groups.insert(p->GetGroupID());
  }
  if (!groups.empty())
    for (INT_PTR i = 0; i < GetObCount(); ++i)
      if (groups.count(GetOb(i)->GetGroupID())) m_sel.Add(GetOb(i));
  SelectEvent();
}

void CCorvelView::GiveNewGroupNumbers(const std::vector<CCorvelOb*>& obs) {
  UINT g = 0;
  for (INT_PTR i = 0; i < GetObCount(); ++i) g = std::max(g, GetOb(i)->GetGroupID());
  std::unordered_map<UINT, UINT> renumbered;
  for (CCorvelOb* p : obs)
    if (const UINT old = p->GetGroupID()) {
      const auto [it, bNew] = renumbered.try_emplace(old, g + 1);
      if (bNew) ++g;
      p->SetGroupID(it->second);
    }
}

std::vector<std::pair<CCorvelOb*, UINT>> CCorvelView::FindLastUngrouped(size_t nUpTo) {
  std::vector<std::pair<CCorvelOb*, UINT>> found;
  if (m_lastUngrouped.empty()) return found;
  std::string key;  // one buffer for the whole walk
  for (INT_PTR i = 0; i < GetObCount() && found.size() < nUpTo; ++i) {
    CCorvelOb* p = GetOb(i);
    if (p->GetGroupID() != 0) continue;
    key = CorvelCodeKey(p->GetCode()).GetString();
    const auto it = m_lastUngrouped.find(key);
    if (it != m_lastUngrouped.end()) found.emplace_back(p, it->second);
  }
  return found;
}

void CCorvelView::DeselectGroupOf(CCorvelOb* pOb) {
  std::vector<CCorvelOb*> members;
  GetGroupMembers(pOb, members);
  for (CCorvelOb* p : members) m_sel.Remove(p);
  SelectEvent();
}

std::vector<CCorvelView::LayoutUnit> CCorvelView::GetLayoutUnits(BOOL bObjects) {
  std::vector<LayoutUnit> units;
  units.reserve(m_sel.size());
  std::unordered_map<UINT, size_t> groups;  // each group's unit
  for (CCorvelOb* pOb : m_sel) {
    const UINT g = pOb->GetGroupID();
    const CRect rc = LayoutNormal(pOb->GetShownRect());
    if (g) {
      const auto [it, bNew] = groups.try_emplace(g, units.size());
      if (!bNew) {
        LayoutUnit& u = units[it->second];
        if (bObjects) u.obs.push_back(pOb);
        u.rc.UnionRect(u.rc, rc);
        continue;
      }
    }
    units.push_back(LayoutUnit{{}, rc});
    if (bObjects) units.back().obs.push_back(pOb);
  }
  return units;
}

// ---- planning ----

BOOL CCorvelView::PlanLayout(UINT nID, const std::vector<LayoutUnit>& units, std::vector<CRect>& to) {
  if (!PlanLayoutFree(nID, units, to)) return FALSE;
  // Nothing goes past the form's top or left edge, where it could no
  // longer be reached: such a unit stops at the edge.
  for (CRect& r : to) r.OffsetRect(std::max<LONG>(0, -r.left), std::max<LONG>(0, -r.top));
  return TRUE;
}

BOOL CCorvelView::PlanLayoutFree(UINT nID, const std::vector<LayoutUnit>& units, std::vector<CRect>& to) {
  to.clear();
  for (const LayoutUnit& u : units) to.push_back(u.rc);
  const size_t n = units.size();
  if (n == 0) return FALSE;
  const CRect ref = units.front().rc;
  auto place = [&](CRect& r, int left, int top) { r.OffsetRect(left - r.left, top - r.top); };
  if (IsAlignOrSizeCmd(nID)) {
    if (n < 2) return FALSE;
    for (size_t i = 1; i < n; ++i) {
      CRect& r = to[i];
      switch (nID) {
        case ID_CORVEL_ALIGN_LEFT: place(r, ref.left, r.top); break;
        case ID_CORVEL_ALIGN_RIGHT: place(r, ref.right - r.Width(), r.top); break;
        case ID_CORVEL_ALIGN_TOP: place(r, r.left, ref.top); break;
        case ID_CORVEL_ALIGN_BOTTOM: place(r, r.left, ref.bottom - r.Height()); break;
        case ID_CORVEL_ALIGN_CENTRE_X: place(r, ref.left + (ref.Width() - r.Width()) / 2, r.top); break;
        case ID_CORVEL_ALIGN_CENTRE_Y: place(r, r.left, ref.top + (ref.Height() - r.Height()) / 2); break;
        case ID_CORVEL_SAME_WIDTH: r.right = r.left + ref.Width(); break;
        case ID_CORVEL_SAME_HEIGHT: r.bottom = r.top + ref.Height(); break;
        default: r.right = r.left + ref.Width(), r.bottom = r.top + ref.Height(); break;
      }
    }
    return TRUE;
  }
  switch (nID) {
    case ID_CORVEL_DISTRIBUTE_ACROSS:
    case ID_CORVEL_DISTRIBUTE_DOWN:
    case ID_CORVEL_SPACE_H_MORE:
    case ID_CORVEL_SPACE_H_LESS:
    case ID_CORVEL_SPACE_H_NONE:
    case ID_CORVEL_SPACE_V_MORE:
    case ID_CORVEL_SPACE_V_LESS:
    case ID_CORVEL_SPACE_V_NONE: {
      const BOOL bDistribute = nID == ID_CORVEL_DISTRIBUTE_ACROSS || nID == ID_CORVEL_DISTRIBUTE_DOWN;
      if (n < (bDistribute ? 3u : 2u)) return FALSE;
      const BOOL bHorz = nID == ID_CORVEL_DISTRIBUTE_ACROSS || nID == ID_CORVEL_SPACE_H_MORE ||
                         nID == ID_CORVEL_SPACE_H_LESS || nID == ID_CORVEL_SPACE_H_NONE;
      auto lo = [&](const CRect& r) { return bHorz ? r.left : r.top; };
      auto hi = [&](const CRect& r) { return bHorz ? r.right : r.bottom; };
      auto len = [&](const CRect& r) { return bHorz ? r.Width() : r.Height(); };
      auto shift = [&](CRect& r, int d) { r.OffsetRect(bHorz ? d : 0, bHorz ? 0 : d); };
      // Units in their order along the axis; the first one stays.
      std::vector<size_t> order(n);
      std::iota(order.begin(), order.end(), size_t(0));
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(units[a].rc) < lo(units[b].rc); });
      if (bDistribute) {
        // The first and the last stay; the room between them is shared
        // out in equal gaps (the rounding falls on the last gap).
        int total = 0;
        for (size_t k : order) total += len(units[k].rc);
        const int from = lo(units[order.front()].rc);
        const int room = hi(units[order.back()].rc) - from - total;
        int cum = 0;
        for (size_t i = 0; i < n; ++i) {
          CRect& r = to[order[i]];
          if (i > 0 && i + 1 < n) shift(r, from + cum + MulDiv(room, int(i), int(n - 1)) - lo(r));
          cum += len(r);
        }
        return TRUE;
      }
      const int step = bHorz ? std::max(1, int(m_sizeGrid.cx)) : std::max(1, int(m_sizeGrid.cy));
      BOOL bChange = FALSE;
      int end = hi(units[order.front()].rc);
      for (size_t i = 1; i < n; ++i) {
        const CRect& was = units[order[i]].rc;
        const int gap = lo(was) - hi(units[order[i - 1]].rc);
        int want = gap;
        if (nID == ID_CORVEL_SPACE_H_MORE || nID == ID_CORVEL_SPACE_V_MORE) want = gap + step;
        else if (nID == ID_CORVEL_SPACE_H_LESS || nID == ID_CORVEL_SPACE_V_LESS) want = gap > 0 ? std::max(0, gap - step) : gap;
        else want = 0;
        CRect& r = to[order[i]];
        shift(r, end + want - lo(r));
        end = hi(r);
        bChange = bChange || r != was;
      }
      return bChange;
    }
    case ID_CORVEL_CENTRE_HORZ:
    case ID_CORVEL_CENTRE_VERT: {
      // The selection as a block, centred in the form's extent.
      CCorvelViewOb* pViewOb = GetViewOb();
      if (!pViewOb) return FALSE;
      CRect bounds = units.front().rc;
      for (const LayoutUnit& u : units) bounds.UnionRect(bounds, u.rc);
      const CSize d = nID == ID_CORVEL_CENTRE_HORZ ? CSize((pViewOb->m_nWidth - bounds.Width()) / 2 - bounds.left, 0)
                                                   : CSize(0, (pViewOb->m_nHeight - bounds.Height()) / 2 - bounds.top);
      for (CRect& r : to) r.OffsetRect(d);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL CCorvelView::PlanOrder(UINT nID, std::vector<CCorvelOb*>& order) {
  order.clear();
  for (INT_PTR i = 0; i < GetObCount(); ++i) order.push_back(GetOb(i));
  if (m_sel.empty()) return FALSE;
  const std::vector<CCorvelOb*> was = order;
  auto sel = [&](CCorvelOb* p) { return IsSelected(p); };
  switch (nID) {
    case ID_CORVEL_BRING_TO_FRONT: std::stable_partition(order.begin(), order.end(), [&](CCorvelOb* p) { return !sel(p); }); break;
    case ID_CORVEL_SEND_TO_BACK: std::stable_partition(order.begin(), order.end(), sel); break;
    case ID_CORVEL_BRING_FORWARD:
      // Each selected object passes the unselected one just above it; a
      // run of selected objects moves up together.
      for (size_t i = order.size(); i-- > 1;)
        if (sel(order[i - 1]) && !sel(order[i])) std::swap(order[i - 1], order[i]);
      break;
    case ID_CORVEL_SEND_BACKWARD:
      for (size_t i = 0; i + 1 < order.size(); ++i)
        if (sel(order[i + 1]) && !sel(order[i])) std::swap(order[i], order[i + 1]);
      break;
    default: return FALSE;
  }
  return order != was;
}

void CCorvelView::SetArrayOrder(const std::vector<CCorvelOb*>& order) {
  CObArray& obs = GetObArray();
  if (size_t(obs.GetSize()) != order.size()) return;
  for (size_t i = 0; i < order.size(); ++i) obs[INT_PTR(i)] = order[i];
  StackCtrlWnds();
  if (GetDocument()) GetDocument()->SetModifiedFlag();
  if (m_hWnd) Invalidate();
}

// ---- commands ----

BOOL CCorvelView::CanDoLayout(UINT nID) {
  if (!IsEditMode() || IsTracking()) return FALSE;
  if (nID == ID_CORVEL_TAB_ORDER) {
    if (m_bTabOrder) return TRUE;
    int nCtrls = 0;
    for (INT_PTR i = 0; i < GetObCount() && nCtrls < 2; ++i) nCtrls += DYNAMIC_DOWNCAST(CCorvelCtrl, GetOb(i)) != nullptr;
    return nCtrls >= 2;
  }
  if (m_bTabOrder) return FALSE;
  switch (nID) {
    case ID_CORVEL_GROUP: {
      // Two or more units, or objects of a group and others.
      if (m_sel.size() < 2) return FALSE;
      const UINT g = m_sel.front()->GetGroupID();
      return g == 0 || std::any_of(m_sel.begin(), m_sel.end(), [&](CCorvelOb* p) { return p->GetGroupID() != g; });
    }
    case ID_CORVEL_UNGROUP:
      return std::any_of(m_sel.begin(), m_sel.end(), [](CCorvelOb* p) { return p->GetGroupID() != 0; });
    case ID_CORVEL_REGROUP:
      return FindLastUngrouped(2).size() >= 2;
    default:
      break;
  }
  if (IsOrderCmd(nID)) return OrderWouldChange(nID);
  // The layout bar asks at every idle time: where the command applies to
  // enough units wherever they are, only the units are counted, and most
  // selections answer from their first objects.
  if (IsAlignOrSizeCmd(nID) || nID == ID_CORVEL_SPACE_H_MORE || nID == ID_CORVEL_SPACE_V_MORE)
    return CountLayoutUnits(2) >= 2;
  switch (nID) {
    case ID_CORVEL_DISTRIBUTE_ACROSS:
    case ID_CORVEL_DISTRIBUTE_DOWN:
      return CountLayoutUnits(3) >= 3;
    case ID_CORVEL_CENTRE_HORZ:
    case ID_CORVEL_CENTRE_VERT:
      return !m_sel.empty() && GetViewOb();
    default:
      break;
  }
  std::vector<CRect> to;
  return PlanLayout(nID, GetLayoutUnits(FALSE), to);
}

int CCorvelView::CountLayoutUnits(int nUpTo) const {
  std::vector<UINT> groups;  // the groups counted, fewer than nUpTo
  int n = 0;
  for (auto it = m_sel.begin(); it != m_sel.end() && n < nUpTo; ++it) {
    if (const UINT g = (*it)->GetGroupID()) {
      if (std::find(groups.begin(), groups.end(), g) != groups.end()) continue;
      groups.push_back(g);
    }
    ++n;
  }
  return n;
}

BOOL CCorvelView::OrderWouldChange(UINT nID) {
  // Bringing forward or to the front moves something exactly where a
  // selected object lies just behind an unselected one; sending backward
  // or to the back, where an unselected one lies just behind a selected
  // one. With every object selected (the selection holds objects of the
  // array, each once) nothing can pass another.
  const INT_PTR n = GetObCount();
  if (m_sel.empty() || INT_PTR(m_sel.size()) >= n) return FALSE;
  const BOOL bUp = nID == ID_CORVEL_BRING_TO_FRONT || nID == ID_CORVEL_BRING_FORWARD;
  BOOL bBehind = IsSelected(GetOb(0));
  for (INT_PTR i = 1; i < n; ++i) {
    const BOOL bThis = IsSelected(GetOb(i));
    if (bUp ? bBehind && !bThis : !bBehind && bThis) return TRUE;
    bBehind = bThis;
  }
  return FALSE;
}

BOOL CCorvelView::DoLayout(UINT nID) {
  if (!CanDoLayout(nID)) return FALSE;
  if (nID == ID_CORVEL_TAB_ORDER) {
    if (m_bTabOrder) EndTabOrder(TRUE);
    else BeginTabOrder();
    return TRUE;
  }
  if (nID == ID_CORVEL_REGROUP) {
    // The objects of the groups undone last come back selected, each
    // group as it was (under a number no object has now).
    std::vector<CCorvelOb*> obs;
    const std::vector<std::pair<CCorvelOb*, UINT>> found = FindLastUngrouped();
    for (const auto& [p, g] : found) obs.push_back(p);
    m_sel.Assign(obs);
    SelectEvent();
    OnObjectsChanging(CORVEL_EDIT_LAYOUT);
    for (const auto& [p, g] : found) p->SetGroupID(g);
    GiveNewGroupNumbers(obs);
  } else {
    OnObjectsChanging(CORVEL_EDIT_LAYOUT);
  }
  if (nID == ID_CORVEL_REGROUP) {
    // Done above.
  } else if (nID == ID_CORVEL_GROUP) {
    // A number no object has; members of groups in the selection join the
    // new group whole.
    UINT g = 0;
    for (INT_PTR i = 0; i < GetObCount(); ++i) g = std::max(g, GetOb(i)->GetGroupID());
    for (CCorvelOb* p : m_sel) p->SetGroupID(g + 1);
  } else if (nID == ID_CORVEL_UNGROUP) {
    m_lastUngrouped.clear();
    for (CCorvelOb* p : m_sel)
      if (p->GetGroupID() != 0) {
        m_lastUngrouped.emplace(CorvelCodeKey(p->GetCode()).GetString(), p->GetGroupID());
        p->SetGroupID(0);
      }
  } else if (IsOrderCmd(nID)) {
    std::vector<CCorvelOb*> order;
    PlanOrder(nID, order);
    SetArrayOrder(order);
  } else {
    const std::vector<LayoutUnit> units = GetLayoutUnits();
    std::vector<CRect> to;
    PlanLayout(nID, units, to);
    for (size_t k = 0; k < units.size(); ++k) {
      const CRect from = units[k].rc, rc = to[k];
      if (from == rc) continue;
      // Members keep their places inside the unit's rectangle (a lone
      // object is its own unit: it takes rc, a line keeps its direction).
      auto mapX = [&](int x) { return from.Width() ? rc.left + MulDiv(x - from.left, rc.Width(), from.Width()) : x - from.left + rc.left; };
      auto mapY = [&](int y) { return from.Height() ? rc.top + MulDiv(y - from.top, rc.Height(), from.Height()) : y - from.top + rc.top; };
      for (CCorvelOb* p : units[k].obs) {
        // The whole view is invalidated below. What shows is laid out: a
        // combo box's face lines up, its own height stays.
        const CRect r = p->GetShownRect();
        p->SetShownRect(CRect(mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom)));
        FireObjectMoved(p);
      }
    }
  }
  if (GetDocument()) GetDocument()->SetModifiedFlag();
  if (m_hWnd) Invalidate();
  OnObjectsChanged(CORVEL_EDIT_LAYOUT);
  return TRUE;
}

BOOL CCorvelView::OnLayoutCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (!IsLayoutCmd(nID)) return FALSE;
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  if (nCode == int(CN_UPDATE_COMMAND_UI)) {
    if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra)) {
      pCmdUI->Enable(CanDoLayout(nID));
      if (nID == ID_CORVEL_TAB_ORDER) pCmdUI->SetCheck(m_bTabOrder);
    }
    return TRUE;
  }
  if (nCode != CN_COMMAND) return FALSE;
  DoLayout(nID);
  return TRUE;
}

// ---- tab order ----

void CCorvelView::BeginTabOrder() {
  if (!IsEditMode() || m_bTabOrder) return;
  if (IsTracking()) FinishTrack(CPoint(), FALSE);
  m_nTool = -1;
  m_tabPicks.clear();
  m_bTabOrder = TRUE;
  if (!m_sel.empty()) Deselect();
  if (m_hWnd) Invalidate();
}

BOOL CCorvelView::PickTabOrder(CCorvelOb* pOb) {
  if (!m_bTabOrder || !DYNAMIC_DOWNCAST(CCorvelCtrl, pOb) || ObToIdx(pOb) < 0) return FALSE;
  if (std::find(m_tabPicks.begin(), m_tabPicks.end(), pOb) != m_tabPicks.end()) return FALSE;
  m_tabPicks.push_back(pOb);
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CCorvelView::EndTabOrder(BOOL bApply) {
  if (!m_bTabOrder) return;
  m_bTabOrder = FALSE;
  std::vector<CCorvelOb*> picks;
  picks.swap(m_tabPicks);
  if (m_hWnd) Invalidate();
  if (!bApply || picks.size() < 2 || !IsEditMode()) return;
  // The picked controls share out the places they held, in pick order;
  // every other object keeps its place.
  std::vector<CCorvelOb*> order;
  std::vector<size_t> places;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    order.push_back(GetOb(i));
    if (std::find(picks.begin(), picks.end(), GetOb(i)) != picks.end()) places.push_back(size_t(i));
  }
  for (size_t k = 0; k < places.size(); ++k) order[places[k]] = picks[k];
  std::vector<CCorvelOb*> was;
  for (INT_PTR i = 0; i < GetObCount(); ++i) was.push_back(GetOb(i));
  if (order == was) return;
  OnObjectsChanging(CORVEL_EDIT_LAYOUT);
  SetArrayOrder(order);
  OnObjectsChanged(CORVEL_EDIT_LAYOUT);
}

void CCorvelView::DrawTabOrder(CDC* pDC) {
  if (!m_bTabOrder) return;
  // Each control shows its place: picked ones their new number on red,
  // the others their present place among the controls on grey.
  int nPlace = 0;
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    auto* pCtrl = DYNAMIC_DOWNCAST(CCorvelCtrl, GetOb(i));
    if (!pCtrl) continue;
    ++nPlace;
    auto it = std::find(m_tabPicks.begin(), m_tabPicks.end(), GetOb(i));
    const BOOL bPicked = it != m_tabPicks.end();
    CString text;
    text.Format("%d", bPicked ? int(it - m_tabPicks.begin()) + 1 : nPlace);
    CRect rc = pCtrl->DocToZoom(LayoutNormal(pCtrl->GetRect()));
    CRect box(rc.left, rc.top, rc.left + 10 + 7 * text.GetLength(), rc.top + 16);
    pDC->FillSolidRect(&box, bPicked ? RGB(192, 0, 0) : RGB(128, 128, 128));
    const COLORREF crOld = pDC->SetTextColor(RGB(255, 255, 255));
    const int nOldBk = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(nOldBk);
    pDC->SetTextColor(crOld);
  }
}
