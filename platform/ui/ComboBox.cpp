// The "COMBOBOX" window class and CComboBox.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include <functional>
#include <string>
#include <unordered_map>

#include "ui/ComboBox.h"
#include "ui/CtrlSupport.h"
#include "ui/GdiData.h"
#include "ui/ListBox.h"
#include "ui/OwnerDraw.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {
bool OwnerDrawn(DWORD style) { return style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
bool HasStrings(DWORD style) { return !OwnerDrawn(style) || (style & CBS_HASSTRINGS); }

// A QComboBox that reports its list opening and closing; an owner-drawn
// one without an edit field has its face drawn by the parent.
//
// An item picked from the list (a click, Enter) becomes the current item
// only after the list has hidden, in the same call. The closing notice
// waits for that pick, so whoever handles it reads the picked item; with
// no pick (Escape, a click elsewhere) it follows once control returns to
// the event loop.
class CAfxComboBox : public QComboBox {
public:
  std::function<void(bool)> onPopup;
  bool dropped = false;
  bool closeUpPending = false;
  bool picking = false;
  HWND hwnd = nullptr;
  void showPopup() override {
    FlushCloseUp();
    if (onPopup) onPopup(true);
    dropped = true;
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (dropped) {
      dropped = false;
      closeUpPending = true;
      QTimer::singleShot(0, this, [this] { FlushCloseUp(); });
    }
  }
  void FlushCloseUp() {
    if (!closeUpPending || picking) return;
    closeUpPending = false;
    if (onPopup) onPopup(false);
  }

protected:
  void paintEvent(QPaintEvent* e) override {
    CWndState* s = AfxStateOf(hwnd);
    if (!s || !OwnerDrawn(s->style) || !s->parent || isEditable()) {
      QComboBox::paintEvent(e);
      return;
    }
    // The frame and the arrow from the style, the selection field through
    // WM_DRAWITEM with ODS_COMBOBOXEDIT.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    int cur = currentIndex();
    HDC dc = AfxCreatePainterDC(&p, QPoint(0, 0), hwnd);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = s->id;
    dis.itemID = cur >= 0 ? UINT(cur) : UINT(-1);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_COMBOBOXEDIT | (hasFocus() && !dropped ? ODS_SELECTED | ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = RECT{field.left(), field.top(), field.left() + field.width(), field.top() + field.height()};
    dis.itemData = cur >= 0 ? ULONG_PTR(itemData(cur).toULongLong()) : 0;
    ::SendMessage(s->parent, WM_DRAWITEM, s->id, reinterpret_cast<LPARAM>(&dis));
    AfxDeleteDC(dc);
  }
};

class CComboBoxProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    auto* c = Make<AfxWidget<CAfxComboBox>>(s, parent);
    m_combo = c;
    c->hwnd = s.hwnd;
    c->setFocusPolicy(Qt::StrongFocus);
    UINT kind = s.style & 0x3;
    c->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(30);
    if (OwnerDrawn(s.style)) {
      auto* d = new CAfxOwnerDrawDelegate(s.hwnd, ODT_COMBOBOX, c);
      d->m_variable = (s.style & CBS_OWNERDRAWVARIABLE) != 0;
      c->setItemDelegate(d);
    }
    HWND h = s.hwnd;
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this, h](int) {
      if (m_setting) return;
      m_modified = true;
      QPointer<CAfxComboBox> combo = m_combo;
      // The selection change comes before the list's closing notice, even if
      // a handler runs a modal loop meanwhile.
      combo->picking = true;
      if (CWndState* st = AfxStateOf(h)) {
        AfxNotifyParentCommand(*st, CBN_SELCHANGE);
        if ((st = AfxStateOf(h)) && combo && combo->dropped) AfxNotifyParentCommand(*st, CBN_SELENDOK);
      }
      if (combo) {
        combo->picking = false;
        combo->FlushCloseUp();
      }
    });
    c->onPopup = [h](bool open) {
      if (CWndState* st = AfxStateOf(h)) AfxNotifyParentCommand(*st, open ? CBN_DROPDOWN : CBN_CLOSEUP);
    };
    if (QLineEdit* e = c->lineEdit()) {
      QObject::connect(e, &QLineEdit::textEdited, e, [this, h](const QString&) {
        m_modified = true;
        if (CWndState* st = AfxStateOf(h)) {
          AfxNotifyParentCommand(*st, CBN_EDITUPDATE);
          if ((st = AfxStateOf(h))) AfxNotifyParentCommand(*st, CBN_EDITCHANGE);
        }
      });
    }
  }

  QSize FrameSize(CWndState& s, QSize requested) override {
    // The template height is the height with the list dropped; the window
    // takes its face's height for its font, which a form's designer shows
    // too (AfxComboBoxHeight).
    m_dropHeight = requested.height();
    int h = requested.height();
    if (m_combo) {
      LOGFONT lf;
      WindowLogFont(s, lf);
      h = AfxComboBoxHeight(s.style, lf);
    }
    if (m_combo && OwnerDrawn(s.style) && s.parent) {
      // The parent measures the selection field once (item -1).
      if (m_faceHeight <= 0) {
        MEASUREITEMSTRUCT mis{ODT_COMBOBOX, s.id, UINT(-1), UINT(requested.width()), UINT(QFontMetrics(m_combo->font()).height() + 2), 0};
        ::SendMessage(s.parent, WM_MEASUREITEM, s.id, reinterpret_cast<LPARAM>(&mis));
        m_faceHeight = int(mis.itemHeight);
      }
      h = std::max(h, m_faceHeight + 6);
    }
    return QSize(requested.width(), std::min(h, requested.height() > 0 ? std::max(h, 1) : h));
  }

  void FontChanged(CWndState& s) override {
    CCtrlClassProc::FontChanged(s);
    // The face follows a new font at once, as it does when the window is
    // made; the height with the list dropped stays.
    if (s.frame && m_combo) s.frame->resize(FrameSize(s, QSize(s.frame->width(), m_dropHeight)));
  }

  void TextChanged(CWndState& s) override {
    QString t = AfxQString(s.text);
    m_modified = false;
    if (m_combo->isEditable()) {
      m_combo->setEditText(t);
    } else {
      int i = AfxFindItem(Texts(), -1, s.text, true);
      Guard g(this);
      m_combo->setCurrentIndex(i);
    }
  }

  CString Text(CWndState&) override { return AfxCString(m_combo->currentText()); }

  UINT DlgCode(CWndState&) override { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL; }

  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    QComboBox* c = m_combo;
    int count = c->count();
    int idx = int(wParam);
    auto valid = [&](int i) { return i >= 0 && i < count; };
    switch (msg) {
      case CB_ADDSTRING:
      case CB_INSERTSTRING: {
        QString t = HasStrings(s.style) ? AfxQString(reinterpret_cast<LPCSTR>(lParam)) : QString();
        int at = count;
        if (msg == CB_INSERTSTRING) at = idx < 0 || idx > count ? count : idx;
        else if (s.style & CBS_SORT) {
          at = 0;
          while (at < count && c->itemText(at).compare(t, Qt::CaseInsensitive) <= 0) ++at;
        }
        Guard g(this);
        QString keep = c->isEditable() ? c->currentText() : QString();
        int cur = c->currentIndex();
        c->insertItem(at, t, QVariant(qulonglong(HasStrings(s.style) ? 0 : lParam)));
        // Adding items never changes the selection of a Win32 combo box.
        c->setCurrentIndex(cur >= at && cur >= 0 ? cur + 1 : cur);
        if (c->isEditable()) c->setEditText(keep);
        r = at;
        return TRUE;
      }
      case CB_DELETESTRING: {
        if (!valid(idx)) { r = CB_ERR; return TRUE; }
        Guard g(this);
        NotifyDelete(s, idx);
        c->removeItem(idx);
        r = c->count();
        return TRUE;
      }
      case CB_RESETCONTENT: {
        Guard g(this);
        m_modified = false;
        for (int i = count - 1; i >= 0; --i) NotifyDelete(s, i);
        c->clear();
        if (c->isEditable()) c->setEditText(QString());
        r = CB_OKAY;
        return TRUE;
      }
      case CB_GETCOUNT: r = count; return TRUE;
      case CB_GETCURSEL: r = c->currentIndex(); return TRUE;
      case CB_SETCURSEL: {
        Guard g(this);
        m_modified = false;
        c->setCurrentIndex(valid(idx) ? idx : -1);
        if (!valid(idx) && c->isEditable()) c->setEditText(QString());
        r = valid(idx) ? idx : CB_ERR;
        return TRUE;
      }
      case CB_GETLBTEXT: {
        if (!valid(idx)) { r = CB_ERR; return TRUE; }
        QByteArray u = c->itemText(idx).toUtf8();
        if (lParam) {
          std::memcpy(reinterpret_cast<char*>(lParam), u.constData(), size_t(u.size()));
          reinterpret_cast<char*>(lParam)[u.size()] = '\0';
        }
        r = u.size();
        return TRUE;
      }
      case CB_GETLBTEXTLEN: r = valid(idx) ? c->itemText(idx).toUtf8().size() : CB_ERR; return TRUE;
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
      case CB_SELECTSTRING: {
        int found = AfxFindItem(Texts(), idx, reinterpret_cast<LPCSTR>(lParam), msg == CB_FINDSTRINGEXACT);
        if (msg == CB_SELECTSTRING && found >= 0) {
          Guard g(this);
          c->setCurrentIndex(found);
        }
        r = found;
        return TRUE;
      }
      case CB_SETITEMDATA:
        if (!valid(idx)) { r = CB_ERR; return TRUE; }
        c->setItemData(idx, QVariant(qulonglong(lParam)));
        r = 0;
        return TRUE;
      case CB_GETITEMDATA: r = valid(idx) ? LRESULT(c->itemData(idx).toULongLong()) : CB_ERR; return TRUE;
      case CB_LIMITTEXT:
        if (c->lineEdit()) c->lineEdit()->setMaxLength(idx > 0 ? idx : 32767);
        r = TRUE;
        return TRUE;
      case CB_GETEDITSEL: {
        QLineEdit* e = c->lineEdit();
        int a = e && e->hasSelectedText() ? e->selectionStart() : e ? e->cursorPosition() : 0;
        int b = e && e->hasSelectedText() ? a + int(e->selectedText().size()) : a;
        QString t = c->currentText();
        DWORD start = DWORD(AfxByteOffset(t, a)), end = DWORD(AfxByteOffset(t, b));
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        r = MAKELONG(start, end);
        return TRUE;
      }
      case CB_SETEDITSEL: {
        QLineEdit* e = c->lineEdit();
        if (!e) { r = CB_ERR; return TRUE; }
        QString t = e->text();
        int a = short(LOWORD(lParam)) < 0 ? -1 : AfxCharPos(t, LOWORD(lParam));
        int b = short(HIWORD(lParam)) < 0 ? int(t.size()) : AfxCharPos(t, HIWORD(lParam));
        if (a < 0) e->deselect();
        else e->setSelection(a, b - a);
        r = TRUE;
        return TRUE;
      }
      case CB_SHOWDROPDOWN:
        if (wParam) c->showPopup();
        else c->hidePopup();
        r = TRUE;
        return TRUE;
      case CB_GETDROPPEDSTATE: r = m_combo->dropped; return TRUE;
      case CB_SETDROPPEDWIDTH: c->view()->setMinimumWidth(idx); r = idx; return TRUE;
      case CB_GETDROPPEDWIDTH: r = std::max(c->view()->minimumWidth(), c->width()); return TRUE;
      case CB_GETDROPPEDCONTROLRECT: {
        CRect rc;
        ::GetWindowRect(s.hwnd, &rc);
        rc.bottom = rc.top + std::max(m_dropHeight, int(rc.Height()));
        *reinterpret_cast<RECT*>(lParam) = rc;
        r = TRUE;
        return TRUE;
      }
      case CB_SETITEMHEIGHT:
        if (idx == -1) {
          m_faceHeight = int(lParam);
          r = 0;
          return TRUE;
        }
        if (auto* d = dynamic_cast<CAfxOwnerDrawDelegate*>(c->itemDelegate())) d->m_height = int(lParam);
        r = 0;
        return TRUE;
      case CB_GETITEMHEIGHT: {
        if (idx == -1 && m_faceHeight > 0) { r = m_faceHeight; return TRUE; }
        auto* d = dynamic_cast<CAfxOwnerDrawDelegate*>(c->itemDelegate());
        r = d && d->m_height > 0 ? d->m_height : QFontMetrics(c->font()).height() + 2;
        return TRUE;
      }
      case CB_SETEXTENDEDUI: m_extendedUI = wParam != 0; r = CB_OKAY; return TRUE;
      // Beyond Win32: the modification flag of an edit, for what the user
      // typed or picked since the program last set the text or selection.
      case EM_GETMODIFY: r = m_modified; return TRUE;
      case EM_SETMODIFY: m_modified = wParam != 0; r = 0; return TRUE;
      case CB_GETEXTENDEDUI: r = m_extendedUI; return TRUE;
      case CB_GETTOPINDEX: r = 0; return TRUE;
      case CB_SETTOPINDEX: case CB_INITSTORAGE: r = 0; return TRUE;
      case WM_SETFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        AfxNotifyParentCommand(s, CBN_SETFOCUS);
        r = 0;
        return TRUE;
      case WM_KILLFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        AfxNotifyParentCommand(s, CBN_KILLFOCUS);
        r = 0;
        return TRUE;
      case WM_CUT: if (c->lineEdit()) c->lineEdit()->cut(); r = 0; return TRUE;
      case WM_COPY: if (c->lineEdit()) c->lineEdit()->copy(); r = 0; return TRUE;
      case WM_PASTE: if (c->lineEdit()) c->lineEdit()->paste(); r = 0; return TRUE;
      case WM_CLEAR: if (c->lineEdit()) c->lineEdit()->del(); r = 0; return TRUE;
      default:
        return FALSE;
    }
  }

private:
  struct Guard {
    explicit Guard(CComboBoxProc* p) : m_p(p), m_old(p->m_setting) { p->m_setting = true; }
    ~Guard() { m_p->m_setting = m_old; }
    CComboBoxProc* m_p;
    bool m_old;
  };
  CAfxComboBox* m_combo = nullptr;
  bool m_setting = false;
  bool m_modified = false;  // changed by the user (EM_GETMODIFY)
  bool m_extendedUI = false;
  int m_dropHeight = 0;
  int m_faceHeight = 0;  // owner-drawn selection field

  // The window's font, the message font while it has none of its own.
  static void WindowLogFont(const CWndState& s, LOGFONT& lf) {
    const CGdiData* f = AfxGdiData(s.font);
    if (f && f->type == OBJ_FONT) lf = f->font;
    else AfxGetMessageFont(&lf);
  }

  QStringList Texts() const {
    QStringList out;
    for (int i = 0; i < m_combo->count(); ++i) out << m_combo->itemText(i);
    return out;
  }
  void NotifyDelete(CWndState& s, int i) {
    if (!OwnerDrawn(s.style) || !s.parent) return;
    DELETEITEMSTRUCT d{ODT_COMBOBOX, s.id, UINT(i), s.hwnd, ULONG_PTR(m_combo->itemData(i).toULongLong())};
    ::SendMessage(s.parent, WM_DELETEITEM, s.id, reinterpret_cast<LPARAM>(&d));
  }
};
std::unique_ptr<CWndClassProc> MakeComboProc() { return std::make_unique<CComboBoxProc>(); }
}  // namespace

void AfxRegisterComboBoxClass() { AfxRegisterStandardClass("ComboBox", &MakeComboProc); }

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  int n = GetLBTextLen(nIndex);
  if (n < 0) { rString.Empty(); return; }
  std::string buf(size_t(n) + 1, '\0');
  GetLBText(nIndex, buf.data());
  rString = CString(buf.c_str());
}
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE;
    case WM_COMPAREITEM: *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); return TRUE;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); return TRUE;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
}

int AfxComboBoxHeight(DWORD dwStyle, const LOGFONT& lf) {
  // The face a window of the class takes (FrameSize): its widget's height
  // for the font and for whether it has an edit field. A widget made to
  // measure costs far more than painting a face, and a form asks for each
  // of its combo boxes on each paint and move: the answers are kept per
  // font and kind (a form uses a handful).
  const UINT kind = dwStyle & 0x3;
  const bool bEditable = kind == CBS_DROPDOWN || kind == CBS_SIMPLE;
  std::string key = AfxFontKey(lf);
  key.push_back(bEditable ? 'e' : 'l');
  static std::unordered_map<std::string, int> heights;
  if (auto it = heights.find(key); it != heights.end()) return it->second;
  QComboBox probe;
  probe.setEditable(bEditable);
  probe.setFont(AfxQFont(lf));
  const int nHeight = probe.sizeHint().height();
  if (heights.size() >= 256) heights.clear();
  heights.emplace(std::move(key), nHeight);
  return nHeight;
}
