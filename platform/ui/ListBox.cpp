// The "LISTBOX" window class and CListBox.
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include "ui/CtrlSupport.h"
#include "ui/ListBox.h"
#include "ui/OwnerDraw.h"

// Implements the list box in two halves. CListBoxProc owns the behaviour: it builds a QListWidget
// from the window style and answers the LB_ messages on it, while CListBox only sends those
// messages and routes owner-draw requests to its virtual methods. Selection changes come back
// through a Qt signal, and the m_setting flag, raised by Guard, separates those the program makes
// from the user's, so that only the latter notify the parent. The search and key helpers at the
// top are not tied to the list box class.
IMPLEMENT_DYNAMIC(CListBox, CWnd)

int AfxFindItem(const QStringList& items, int nStart, const char* text, bool exact) {
  QString needle = AfxQString(text);
  int n = int(items.size());
  if (n == 0) return -1;
  // An out-of-range start becomes -1, so the search begins at item 0.
  int start = nStart < 0 || nStart >= n ? -1 : nStart;
  for (int k = 1; k <= n; ++k) {
    // Starts after the given item and wraps round, trying that item last. With 3 items and nStart
    // 1 the order is 2, 0, 1.
    int i = (start + k) % n;
    const QString& it = items[i];
    bool hit = exact ? it.compare(needle, Qt::CaseInsensitive) == 0 : it.startsWith(needle, Qt::CaseInsensitive);
    if (hit) return i;
  }
  return -1;
}

// Makes the first movement key select something when the list has no selection yet; in other cases
// the widget's own handling, passed as base, runs alone. The keypad modifier is ignored, so keypad
// arrows count as plain ones.
void AfxListKeyPress(QAbstractItemView* view, QKeyEvent* e, bool sideways, const std::function<void()>& base) {
  const int key = e->key();
  const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || (sideways && (key == Qt::Key_Left || key == Qt::Key_Right));
  const bool move = arrow || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
  QItemSelectionModel* sel = view->selectionModel();
  QAbstractItemModel* model = view->model();
  // Shift and Ctrl keep their own meaning (extending, moving the focus alone).
  if (!move || (e->modifiers() & ~Qt::KeypadModifier) || !sel || !model || sel->hasSelection() ||
      view->selectionMode() == QAbstractItemView::NoSelection || model->rowCount(view->rootIndex()) == 0)
    return base();
  const auto select = [&](const QModelIndex& index) {
    if (!index.isValid() || !(index.flags() & Qt::ItemIsSelectable) || !(index.flags() & Qt::ItemIsEnabled)) return false;
    sel->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
    return true;
  };
  if (arrow) {
    const QModelIndex current = view->currentIndex();
    // An arrow selects the current item, or the first one if there is none, without moving.
    // Calling base as well would step past it. An item that is disabled or not selectable leaves
    // the key to base.
    if (select(current.isValid() ? current : model->index(0, 0, view->rootIndex()))) {
      e->accept();
      return;
    }
    return base();
  }
  // Home, End and the page keys must move first; the item they land on is then selected if base
  // has not selected one itself.
  base();
  if (!sel->hasSelection()) select(view->currentIndex());
}

namespace {
// A list box's keys select as a list view's do.
class CAfxListBoxWidget : public QListWidget {
protected:
  void keyPressEvent(QKeyEvent* e) override {
    AfxListKeyPress(this, e, false, [this, e]() { QListWidget::keyPressEvent(e); });
  }
};

class CListBoxProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    auto* l = Make<AfxScrollWidget<CAfxListBoxWidget>>(s, parent);
    m_list = l;
    l->setFocusPolicy(Qt::StrongFocus);
    l->setUniformItemSizes(true);
    l->setFrameShape((s.style & WS_BORDER) || (s.exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
    // The styles are tested in order of precedence: LBS_NOSEL wins over LBS_EXTENDEDSEL, which
    // wins over LBS_MULTIPLESEL.
    l->setSelectionMode((s.style & LBS_NOSEL)          ? QAbstractItemView::NoSelection
                        : (s.style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                        : (s.style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                      : QAbstractItemView::SingleSelection);
    l->setVerticalScrollBarPolicy((s.style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    if (s.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
      l->setItemDelegate(new CAfxOwnerDrawDelegate(s.hwnd, ODT_LISTBOX, l));
    HWND h = s.hwnd;
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this, h]() {
      // The state is looked up from the handle on each signal rather than captured, and a null
      // result means no notification is sent.
      CWndState* st = AfxStateOf(h);
      if (!m_setting) m_modified = true;
      if (st && !m_setting && (st->style & LBS_NOTIFY)) AfxNotifyParentCommand(*st, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h]() {
      CWndState* st = AfxStateOf(h);
      if (st && (st->style & LBS_NOTIFY)) AfxNotifyParentCommand(*st, LBN_DBLCLK);
    });
  }

  UINT DlgCode(CWndState&) override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

  // Returns TRUE when the message was answered, with the result in r, and FALSE for messages it
  // does not handle.
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    QListWidget* l = m_list;
    // Taken before the message acts, so it is stale once an item has been added or removed.
    // LB_DELETESTRING therefore asks the widget again for its result.
    int count = l->count();
    // Only an item index for some messages: LB_SETSEL passes its on/off flag here and
    // LB_GETSELITEMS the size of the output array.
    int idx = int(wParam);
    auto valid = [&](int i) { return i >= 0 && i < count; };
    QSignalBlocker* none = nullptr;
    (void)none;
    // A selection the program sets is no change of the user's.
    if (msg == LB_SETCURSEL || msg == LB_SETSEL || msg == LB_SELITEMRANGE || msg == LB_SELITEMRANGEEX ||
        msg == LB_SELECTSTRING || msg == LB_RESETCONTENT)
      m_modified = false;
    switch (msg) {
      // Beyond Win32: the modification flag of an edit, for a selection the
      // user made since the program last set one.
      case EM_GETMODIFY: r = m_modified; return TRUE;
      case EM_SETMODIFY: m_modified = wParam != 0; r = 0; return TRUE;
      case LB_ADDSTRING:
      case LB_INSERTSTRING: {
        // An owner-drawn list without LBS_HASSTRINGS passes a value of its own instead of a text
        // pointer, so lParam must not be read as a string. The item gets empty text and the value
        // is kept as its item data below.
        QString t = (s.style & LBS_HASSTRINGS) || !(s.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))
                        ? AfxQString(reinterpret_cast<LPCSTR>(lParam)) : QString();
        int at = count;
        // Index -1, or one beyond the end, appends. LB_INSERTSTRING ignores LBS_SORT; only
        // LB_ADDSTRING looks for the sorted place.
        if (msg == LB_INSERTSTRING) at = idx < 0 || idx > count ? count : idx;
        else if (s.style & LBS_SORT) at = SortedPosition(t);
        auto* item = new QListWidgetItem(t);
        if (!(s.style & LBS_HASSTRINGS) && (s.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)))
          item->setData(Qt::UserRole, qulonglong(lParam));
        else
          item->setData(Qt::UserRole, qulonglong(0));
        Guard g(this);
        l->insertItem(at, item);
        r = at;
        return TRUE;
      }
      case LB_DELETESTRING:
        if (!valid(idx)) { r = LB_ERR; return TRUE; }
        {
          Guard g(this);
          // Must come before takeItem, since the notification reads the item's data by its index.
          NotifyDelete(s, idx);
          delete l->takeItem(idx);
        }
        r = l->count();
        return TRUE;
      case LB_RESETCONTENT: {
        Guard g(this);
        // The items stay in the list until clear, so each index is still valid while the parent
        // handles its notification.
        for (int i = count - 1; i >= 0; --i) NotifyDelete(s, i);
        l->clear();
        r = 0;
        return TRUE;
      }
      case LB_GETCOUNT: r = count; return TRUE;
      case LB_GETTEXT: {
        if (!valid(idx)) { r = LB_ERR; return TRUE; }
        QByteArray u = l->item(idx)->text().toUtf8();
        // The caller's buffer must hold the UTF-8 bytes plus the terminator. With a null pointer
        // only the length is returned.
        if (lParam) {
          std::memcpy(reinterpret_cast<char*>(lParam), u.constData(), size_t(u.size()));
          reinterpret_cast<char*>(lParam)[u.size()] = '\0';
        }
        r = u.size();
        return TRUE;
      }
      case LB_GETTEXTLEN: r = valid(idx) ? l->item(idx)->text().toUtf8().size() : LB_ERR; return TRUE;
      case LB_SETCURSEL: {
        if (l->selectionMode() != QAbstractItemView::SingleSelection) { r = LB_ERR; return TRUE; }
        Guard g(this);
        // Clearing comes first, so an invalid index such as -1 removes the selection and still
        // returns LB_ERR.
        l->clearSelection();
        if (valid(idx)) {
          l->setCurrentRow(idx);
          l->item(idx)->setSelected(true);
          l->scrollToItem(l->item(idx));
          r = idx;
        } else {
          r = LB_ERR;
        }
        return TRUE;
      }
      case LB_GETCURSEL:
        if (l->selectionMode() == QAbstractItemView::SingleSelection) {
          auto sel = l->selectedItems();
          r = sel.isEmpty() ? LB_ERR : l->row(sel.first());
        } else {
          // With multiple selection this is the row holding the focus, which need not be selected.
          r = l->currentRow();
        }
        return TRUE;
      case LB_SETSEL: {
        if (l->selectionMode() == QAbstractItemView::SingleSelection) { r = LB_ERR; return TRUE; }
        Guard g(this);
        // The index is in lParam here, and -1 applies the flag to all items.
        int which = int(lParam);
        for (int i = 0; i < count; ++i)
          if (which == -1 || i == which) l->item(i)->setSelected(wParam != 0);
        r = which == -1 || valid(which) ? 0 : LB_ERR;
        return TRUE;
      }
      case LB_GETSEL: r = valid(idx) ? (l->item(idx)->isSelected() ? 1 : 0) : LB_ERR; return TRUE;
      case LB_GETSELCOUNT:
        r = l->selectionMode() == QAbstractItemView::SingleSelection ? LB_ERR : l->selectedItems().size();
        return TRUE;
      case LB_GETSELITEMS: {
        if (l->selectionMode() == QAbstractItemView::SingleSelection) { r = LB_ERR; return TRUE; }
        int n = 0;
        auto* out = reinterpret_cast<int*>(lParam);
        // Stops at the capacity given in wParam, so at most that many indices are written, in
        // ascending order.
        for (int i = 0; i < count && n < idx; ++i)
          if (l->item(i)->isSelected()) out[n++] = i;
        r = n;
        return TRUE;
      }
      case LB_SELITEMRANGE:
      case LB_SELITEMRANGEEX: {
        // LB_SELITEMRANGE packs both ends into the 16-bit halves of lParam and takes the flag from
        // wParam. The EX form has one end in each parameter and encodes the flag in their order: 2
        // to 5 selects items 2 to 5, while 5 to 2 deselects the same items.
        int first = msg == LB_SELITEMRANGE ? LOWORD(lParam) : int(wParam);
        int last = msg == LB_SELITEMRANGE ? HIWORD(lParam) : int(lParam);
        bool select = msg == LB_SELITEMRANGE ? wParam != 0 : first <= last;
        if (first > last) std::swap(first, last);
        Guard g(this);
        for (int i = std::max(first, 0); i <= last && i < count; ++i) l->item(i)->setSelected(select);
        r = 0;
        return TRUE;
      }
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
      case LB_SELECTSTRING: {
        int found = AfxFindItem(Texts(), idx, reinterpret_cast<LPCSTR>(lParam), msg == LB_FINDSTRINGEXACT);
        // Selecting goes through LB_SETCURSEL, which writes its own result to r; the found index
        // replaces it afterwards.
        if (msg == LB_SELECTSTRING && found >= 0) DefProc(s, LB_SETCURSEL, WPARAM(found), 0, r);
        r = found;
        return TRUE;
      }
      case LB_SETITEMDATA:
        if (!valid(idx)) { r = LB_ERR; return TRUE; }
        l->item(idx)->setData(Qt::UserRole, qulonglong(lParam));
        r = 0;
        return TRUE;
      case LB_GETITEMDATA: r = valid(idx) ? LRESULT(l->item(idx)->data(Qt::UserRole).toULongLong()) : LB_ERR; return TRUE;
      case LB_SETTOPINDEX:
        if (!valid(idx)) { r = LB_ERR; return TRUE; }
        l->scrollToItem(l->item(idx), QAbstractItemView::PositionAtTop);
        r = 0;
        return TRUE;
      case LB_GETTOPINDEX: {
        QListWidgetItem* it = l->itemAt(QPoint(2, 2));
        r = it ? l->row(it) : 0;
        return TRUE;
      }
      case LB_GETITEMRECT: {
        if (!valid(idx)) { r = LB_ERR; return TRUE; }
        // The item's rectangle is relative to the viewport, so the viewport's position is added to
        // get list box coordinates. RECT's right and bottom are exclusive: left 1 and width 100
        // give right 101.
        QRect ir = l->visualItemRect(l->item(idx)).translated(l->viewport()->pos());
        *reinterpret_cast<RECT*>(lParam) = RECT{ir.left(), ir.top(), ir.left() + ir.width(), ir.top() + ir.height()};
        r = 0;
        return TRUE;
      }
      case LB_ITEMFROMPOINT: {
        QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        QListWidgetItem* it = l->itemAt(p - l->viewport()->pos());
        // The low word is the item and the high word is 1 when no item is hit. Below the last of 5
        // items the result is (4, 1); an empty list gives (0, 1).
        r = it ? MAKELONG(l->row(it), 0) : MAKELONG(std::max(count - 1, 0), 1);
        return TRUE;
      }
      case LB_GETITEMHEIGHT: r = count ? l->visualItemRect(l->item(0)).height() : QFontMetrics(l->font()).height(); return TRUE;
      case LB_SETITEMHEIGHT:
        // Only the owner-draw delegate has a height to set; for other lists the message changes
        // nothing.
        if (auto* d = dynamic_cast<CAfxOwnerDrawDelegate*>(l->itemDelegate())) d->m_height = int(lParam);
        r = 0;
        return TRUE;
      // NoUpdate moves the focus row and leaves the selection as it is.
      case LB_SETCARETINDEX: if (valid(idx)) { Guard g(this); l->setCurrentRow(idx, QItemSelectionModel::NoUpdate); } r = 0; return TRUE;
      case LB_GETCARETINDEX: r = l->currentRow(); return TRUE;
      case LB_SETANCHORINDEX: r = 0; return TRUE;
      case LB_GETANCHORINDEX: r = l->currentRow(); return TRUE;
      case LB_SETHORIZONTALEXTENT: case LB_SETTABSTOPS: case LB_SETCOLUMNWIDTH: case LB_INITSTORAGE: r = TRUE; return TRUE;
      case LB_GETHORIZONTALEXTENT: r = 0; return TRUE;
      case WM_SETFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        if (s.style & LBS_NOTIFY) AfxNotifyParentCommand(s, LBN_SETFOCUS);
        r = 0;
        return TRUE;
      case WM_KILLFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        if (s.style & LBS_NOTIFY) AfxNotifyParentCommand(s, LBN_KILLFOCUS);
        r = 0;
        return TRUE;
      default:
        return FALSE;
    }
  }

private:
  // Raises m_setting for a scope and restores the previous value, not false, so a nested guard
  // does not end the outer one early, for example when a parent handling WM_DELETEITEM sends a
  // selection message back.
  struct Guard {
    explicit Guard(CListBoxProc* p) : m_p(p), m_old(p->m_setting) { p->m_setting = true; }
    ~Guard() { m_p->m_setting = m_old; }
    CListBoxProc* m_p;
    bool m_old;
  };
  QListWidget* m_list = nullptr;
  bool m_setting = false;
  bool m_modified = false;  // a selection of the user's (EM_GETMODIFY)

  QStringList Texts() const {
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) out << m_list->item(i)->text();
    return out;
  }
  // Passes over entries that compare less or equal without regard to case, so a new duplicate goes
  // after the existing ones: "b" into a, B, c gives 2. The result relies on the list already being
  // in order.
  int SortedPosition(const QString& t) const {
    int i = 0;
    while (i < m_list->count() && m_list->item(i)->text().compare(t, Qt::CaseInsensitive) <= 0) ++i;
    return i;
  }
  // Sends WM_DELETEITEM with the item's data, for owner-drawn lists that have a parent; other
  // lists send nothing.
  void NotifyDelete(CWndState& s, int i) {
    if (!(s.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || !s.parent) return;
    DELETEITEMSTRUCT d{ODT_LISTBOX, s.id, UINT(i), s.hwnd, ULONG_PTR(m_list->item(i)->data(Qt::UserRole).toULongLong())};
    ::SendMessage(s.parent, WM_DELETEITEM, s.id, reinterpret_cast<LPARAM>(&d));
  }
};
std::unique_ptr<CWndClassProc> MakeListBoxProc() { return std::make_unique<CListBoxProc>(); }
}  // namespace

void AfxRegisterListBoxClass() { AfxRegisterStandardClass("ListBox", &MakeListBoxProc); }

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CListBox::GetText(int nIndex, CString& rString) const {
  int n = GetTextLen(nIndex);
  // A negative length is LB_ERR for a bad index; the string is emptied rather than left with its
  // old content.
  if (n < 0) { rString.Empty(); return; }
  std::string buf(size_t(n) + 1, '\0');
  GetText(nIndex, buf.data());
  rString = CString(buf.c_str());
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  DWORD r = DWORD(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
  bOutside = HIWORD(r);
  return LOWORD(r);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
// Sends the owner-draw messages to the virtual methods and reports them as handled. Only
// WM_COMPAREITEM writes through pResult, so it must not be null for that message.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;
    case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return TRUE;
    case WM_COMPAREITEM: *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); return TRUE;
    case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); return TRUE;
    default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
}
