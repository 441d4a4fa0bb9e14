// NM_CUSTOMDRAW of the list views: the stages, the item's DC and the looks
// the parent asked for.
#include <QPainter>
#include <QStyleOptionViewItem>

#include "ui/DC.h"
#include "ui/GdiData.h"
#include "ui/ListCustomDraw.h"

namespace {
// QRect::right() is the last pixel inside, while a RECT's right and bottom lie one past it, so
// both are built from width and height: QRect(10, 0, 20, 5) becomes {10, 0, 30, 5}.
RECT ToRect(const QRect& rc) { return RECT{rc.left(), rc.top(), rc.left() + rc.width(), rc.top() + rc.height()}; }

// The font selected into a DC (swapped out and back, as GDI allows).
HGDIOBJ CurrentFont(HDC dc) {
  HGDIOBJ stock = ::GetStockObject(SYSTEM_FONT);
  HGDIOBJ cur = ::SelectObject(dc, stock);
  if (!cur) return stock;  // a DC without a font draws with the stock one
  ::SelectObject(dc, cur);
  return cur;
}
}  // namespace

void CAfxListCellLook::ApplyTo(QStyleOptionViewItem* option) const {
  if (text != CLR_DEFAULT) {
    option->palette.setColor(QPalette::Text, AfxQColor(text));
    // Set for both roles so that a selected cell keeps the parent's text colour too.
    option->palette.setColor(QPalette::HighlightedText, AfxQColor(text));
  }
  if (bk != CLR_DEFAULT && bk != CLR_NONE) option->backgroundBrush = QBrush(AfxQColor(bk));
  if (hasFont) {
    option->font = font;
    option->fontMetrics = QFontMetrics(font);
  }
}

NMLVCUSTOMDRAW CAfxListCustomDraw::Record(DWORD stage, int sub, const QRect& rc) const {
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = stage;
  cd.nmcd.hdc = m_dc;
  cd.nmcd.rc = ToRect(rc);
  cd.nmcd.dwItemSpec = DWORD_PTR(m_item);
  cd.nmcd.uItemState = m_state;
  cd.nmcd.lItemlParam = m_param;
  // ItemPrePaint puts CLR_DEFAULT into m_text and m_bk before asking, so an item's record offers
  // the list's colours; a sub-item's record starts from what the item's answer left.
  cd.clrText = m_text == CLR_DEFAULT ? m_listText : m_text;
  cd.clrTextBk = m_bk == CLR_DEFAULT ? m_listBk : m_bk;
  cd.iSubItem = sub;
  return cd;
}

void CAfxListCustomDraw::PrePaint(HWND h, QWidget* viewport, QPoint origin, COLORREF text, COLORREF bk) {
  m_paint = CDRF_DODEFAULT;
  ItemPostPaint(nullptr);
  m_listText = text;
  m_listBk = bk;
  CWndState* st = AfxStateOf(h);
  if (!st) return;
  m_client = st->ClientRect();
  QPainter painter(viewport);
  m_dc = AfxCreatePainterDC(&painter, origin, h);
  NMLVCUSTOMDRAW cd = Record(CDDS_PREPAINT, 0, m_client);
  cd.nmcd.dwItemSpec = 0;
  LRESULT r = AfxNotifyParent(*st, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  AfxDeleteDC(m_dc);
  m_dc = nullptr;
  // The parent may destroy the window while it is being asked; its answer is then dropped and
  // m_paint stays CDRF_DODEFAULT, so no item is asked about.
  if (AfxStateOf(h)) m_paint = DWORD(r);
}

bool CAfxListCustomDraw::ItemPrePaint(HWND h, QPainter* painter, QPoint origin, int item, const QRect& rc, UINT state, LPARAM param) {
  ItemPostPaint(nullptr);
  CWndState* st = AfxStateOf(h);
  if (!st || !(m_paint & CDRF_NOTIFYITEMDRAW)) return false;
  m_item = item;
  m_rect = rc;
  m_param = param;
  m_state = ((state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
  m_text = m_bk = CLR_DEFAULT;
  m_dc = AfxCreatePainterDC(painter, origin, h);
  // Taken before the parent is asked: SelectedFont later tells a change by comparing the handle
  // with this one.
  m_dcFont = CurrentFont(m_dc);
  NMLVCUSTOMDRAW cd = Record(CDDS_ITEMPREPAINT, 0, rc);
  m_result = DWORD(AfxNotifyParent(*st, &cd.nmcd.hdr, NM_CUSTOMDRAW));
  // The window went during the notice: true makes the caller skip the item.
  if (!AfxStateOf(h)) {
    ItemPostPaint(nullptr);
    return true;
  }
  m_text = cd.clrText;
  m_bk = cd.clrTextBk;
  m_hasFont = (m_result & CDRF_NEWFONT) && SelectedFont(&m_font);
  if (!(m_result & CDRF_SKIPDEFAULT)) return false;
  ItemPostPaint(nullptr);
  return true;
}

bool CAfxListCustomDraw::SelectedFont(QFont* font) const {
  HGDIOBJ now = m_dc ? CurrentFont(m_dc) : nullptr;
  CGdiData* f = now && now != m_dcFont ? AfxGdiData(now) : nullptr;
  if (!f || f->type != OBJ_FONT) return false;
  // Converted once and kept with the GDI font, so later cells using the same handle skip the
  // conversion.
  if (!f->hasQFont) {
    f->qfont = AfxQFont(f->font);
    f->hasQFont = true;
  }
  *font = f->qfont;
  return true;
}

CAfxListCellLook CAfxListCustomDraw::Look(HWND h, int item, int sub, const QRect& rc) {
  CAfxListCellLook look;
  if (item != m_item || m_item < 0) return look;
  COLORREF text = m_text, bk = m_bk;
  look.hasFont = m_hasFont;
  look.font = m_font;
  if ((m_result & CDRF_NOTIFYSUBITEMDRAW) && sub >= 0) {
    CWndState* st = AfxStateOf(h);
    if (!st) return look;
    // A font selected for an earlier sub-item may still be in the DC, so the change is measured
    // from here, not from m_dcFont.
    HGDIOBJ before = CurrentFont(m_dc);
    NMLVCUSTOMDRAW cd = Record(CDDS_ITEMPREPAINT | CDDS_SUBITEM, sub, rc);
    LRESULT r = AfxNotifyParent(*st, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    // The notice can destroy the window or, through a nested paint, move on to another item; the
    // answer then belongs to nothing being drawn.
    if (!AfxStateOf(h) || item != m_item) return CAfxListCellLook{};
    text = cd.clrText;
    bk = cd.clrTextBk;
    m_subPost = (r & CDRF_NOTIFYPOSTPAINT) ? sub : -1;
    m_subRect = rc;
    // A sub-item's own font, or the list's again when the parent put it back.
    if ((r & CDRF_NEWFONT) && CurrentFont(m_dc) != before) {
      look.hasFont = SelectedFont(&look.font);
      if (!look.hasFont) look.font = QFont();
    }
  }
  // A colour the parent left alone stays CLR_DEFAULT in the look: with black list text and black
  // returned, a selected cell still gets the highlight's text colour.
  if (text != m_listText) look.text = text;
  if (bk != m_listBk) look.bk = bk;
  return look;
}

void CAfxListCustomDraw::CellPostPaint(HWND h, int item, int sub) {
  if (item != m_item || m_item < 0 || sub != m_subPost) return;
  m_subPost = -1;
  if (CWndState* st = AfxStateOf(h)) {
    NMLVCUSTOMDRAW cd = Record(CDDS_ITEMPOSTPAINT | CDDS_SUBITEM, sub, m_subRect);
    AfxNotifyParent(*st, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  }
}

// Both the end of an item and the general reset: a null window skips the notice and only frees the
// DC and clears the state. The notice goes first, because the parent draws through that DC and
// Record reads these fields.
void CAfxListCustomDraw::ItemPostPaint(HWND h) {
  if (h && m_item >= 0 && (m_result & CDRF_NOTIFYPOSTPAINT)) {
    if (CWndState* st = AfxStateOf(h)) {
      NMLVCUSTOMDRAW cd = Record(CDDS_ITEMPOSTPAINT, 0, m_rect);
      AfxNotifyParent(*st, &cd.nmcd.hdr, NM_CUSTOMDRAW);
    }
  }
  if (m_dc) AfxDeleteDC(m_dc);
  m_dc = nullptr;
  m_dcFont = nullptr;
  m_item = -1;
  m_result = CDRF_DODEFAULT;
  m_hasFont = false;
  m_state = 0;
  m_param = 0;
  m_subPost = -1;
}

void CAfxListCustomDraw::PostPaint(HWND h, QWidget* viewport, QPoint origin) {
  ItemPostPaint(h);
  CWndState* st = AfxStateOf(h);
  // Read before m_paint is reset, which makes WantsItems false until the next PrePaint.
  bool asked = m_paint & CDRF_NOTIFYPOSTPAINT;
  m_paint = CDRF_DODEFAULT;
  if (!st || !asked) return;
  QPainter painter(viewport);
  m_dc = AfxCreatePainterDC(&painter, origin, h);
  NMLVCUSTOMDRAW cd = Record(CDDS_POSTPAINT, 0, m_client);
  cd.nmcd.dwItemSpec = 0;
  AfxNotifyParent(*st, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  AfxDeleteDC(m_dc);
  m_dc = nullptr;
}
