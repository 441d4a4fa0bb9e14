// Menus as item lists turned into QMenu when shown, menu bars of top-level
// windows; accelerator tables.
#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/Menu.h"
#include "ui/MenuBar.h"
#include "ui/FrameIds.h"
#include "ui/ModalResponder.h"
#include "ui/WndState.h"
#include "win32/Resources.h"

// Keeps menus and accelerator tables as plain data behind Win32-style handles, and makes Qt menus
// from that data only when something is to be shown. Handles are looked up in process-wide maps,
// so the menu calls, the CMenu methods and the Qt builders work on the same item lists. A menu
// about to open first lets its window update the list through WM_INITMENUPOPUP; Build then copies
// the list into a QMenu, and the chosen action goes back to the window as WM_COMMAND. CMenu adds
// ownership on top of the handles, and CCmdUI changes item states through CMenu.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
// An item carries either a command id or a sub-menu handle, depending on MF_POPUP; the other
// member keeps its default when the item is first made.
struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  CString text;
  HMENU sub = nullptr;
};
struct MenuData {
  bool popup = false;
  std::vector<MenuItem> items;
  UINT defaultItem = UINT(-1);
  // The CMenu that attached this menu and destroys it with itself. Compare wrapper, which is made
  // by FromHandle for a menu nobody has attached and belongs to this record.
  CMenu* owner = nullptr;
  CMenu* wrapper = nullptr;
};
std::unordered_map<HMENU, MenuData*>& Menus() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HMENU, MenuData*>;
  return *map;
}
// Looks the handle up instead of casting it back to a pointer, so null or an unregistered handle
// gives null here and is not dereferenced. The functions below rely on this for their failure
// results.
MenuData* DataOf(HMENU h) {
  auto it = Menus().find(h);
  return it == Menus().end() ? nullptr : it->second;
}
// The handle is the address of the record itself, which makes it unique among live menus. The
// record stays allocated until DestroyMenu.
HMENU NewMenu(bool popup) {
  auto* d = new MenuData;
  d->popup = popup;
  auto h = reinterpret_cast<HMENU>(d);
  Menus()[h] = d;
  return h;
}
// The item at a position or with a command id (searching sub-menus).
MenuItem* Find(HMENU h, UINT nItem, UINT flags, HMENU* in = nullptr) {
  MenuData* d = DataOf(h);
  if (!d) return nullptr;
  // A position counts only within h itself; sub-menus are not entered. The result points into the
  // item vector, so it is good only until an item is added to or removed from that menu.
  if (flags & MF_BYPOSITION) {
    if (nItem >= d->items.size()) return nullptr;
    if (in) *in = h;
    return &d->items[nItem];
  }
  for (MenuItem& it : d->items) {
    // Sub-menu items are passed over because they carry no command id. The search goes depth first
    // in item order, so with duplicate ids the earliest one met wins, even when it sits inside a
    // sub-menu.
    if (!(it.flags & MF_POPUP) && it.id == nItem) {
      if (in) *in = h;
      return &it;
    }
    if (it.sub)
      if (MenuItem* found = Find(it.sub, nItem, flags, in)) return found;
  }
  return nullptr;
}
// Turns a static item table into live menus, one new menu for each nested table. The sub-menu is
// filled before it is appended, and from then on the parent's item holds its handle, so destroying
// the parent destroys it too.
void Fill(HMENU h, const AFX_MENU_ITEM* items, int n) {
  for (int i = 0; i < n; ++i) {
    const AFX_MENU_ITEM& it = items[i];
    if (it.nFlags & MF_POPUP) {
      HMENU sub = NewMenu(true);
      Fill(sub, it.children, it.nChildren);
      AppendMenuA(h, it.nFlags, reinterpret_cast<UINT_PTR>(sub), it.lpszText);
    } else {
      AppendMenuA(h, it.nFlags, it.nID, it.lpszText);
    }
  }
}
// What becomes of a sub-menu's QMenu once made (its position given); null:
// it is filled at once.
using PopupHook = std::function<void(QMenu*, HMENU, UINT)>;

// Adds the items of h to qm and notes in ids which command each plain action stands for. Nested
// sub-menus are filled into the same map, so a caller can find a choice made at any depth. The
// hook is called only for direct sub-menus of h, since the recursive call does not pass it on.
void Build(QMenu* qm, HMENU h, std::map<QAction*, UINT>& ids, const PopupHook& onPopup = nullptr) {
  MenuData* d = DataOf(h);
  if (!d) return;
  for (size_t pos = 0; pos < d->items.size(); ++pos) {
    const MenuItem& it = d->items[pos];
    if (it.flags & MF_SEPARATOR) {
      qm->addSeparator();
      continue;
    }
    QString text = AfxQString(it.text);
    if (it.flags & MF_POPUP) {
      QMenu* sub = qm->addMenu(text);
      Build(sub, it.sub, ids);
      if (onPopup) onPopup(sub, it.sub, UINT(pos));
      continue;
    }
    // The text before the tab is the label and the rest is the key: "Open\tCtrl+O" becomes the
    // label "Open" with the shortcut Ctrl+O. Without a tab the whole text is the label and no
    // shortcut is set.
    QString label = text.section(QLatin1Char('\t'), 0, 0);
    QAction* a = qm->addAction(label);
    if (text.contains(QLatin1Char('\t'))) a->setShortcut(QKeySequence(text.section(QLatin1Char('\t'), 1)));
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    ids[a] = it.id;
  }
}
}  // namespace

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }
BOOL DestroyMenu(HMENU h) {
  MenuData* d = DataOf(h);
  if (!d) return FALSE;
  // Sub-menus go first, while the parent's item list still exists to name them. A sub-menu that
  // must survive has to be taken out with RemoveMenu beforehand.
  for (MenuItem& it : d->items)
    if (it.sub) DestroyMenu(it.sub);
  Menus().erase(h);
  if (d->wrapper) {
    // The handle is cleared before the delete so that the wrapper's destructor finds nothing to
    // destroy and does not come back here.
    d->wrapper->m_hMenu = nullptr;
    delete d->wrapper;
  }
  // The owning CMenu outlives the menu; clearing its handle keeps it from using or destroying a
  // menu that is gone.
  if (d->owner) d->owner->m_hMenu = nullptr;
  delete d;
  return TRUE;
}
BOOL AppendMenuA(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
  MenuData* d = DataOf(h);
  if (!d) return FALSE;
  MenuItem it;
  it.flags = flags;
  // For a sub-menu the id argument is the handle of the menu to hang in, and this menu destroys it
  // from now on.
  if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(id);
  else it.id = UINT(id);
  // For bitmap and owner-drawn items the text argument is not a string in Win32, so it must not be
  // read as one; such items keep an empty text.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) it.text = text;
  d->items.push_back(it);
  return TRUE;
}
UINT EnableMenuItem(HMENU h, UINT id, UINT enable) {
  MenuItem* it = Find(h, id, enable & MF_BYPOSITION);
  if (!it) return UINT(-1);
  // Only the two disabling bits are replaced; the check mark and the item's kind stay. MF_ENABLED
  // is zero, so passing it clears both bits. The former bits are returned, and UINT(-1) means no
  // such item.
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~UINT(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}
DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
  MenuItem* it = Find(h, id, check & MF_BYPOSITION);
  if (!it) return DWORD(-1);
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~UINT(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}
int GetMenuItemCount(HMENU h) { MenuData* d = DataOf(h); return d ? int(d->items.size()) : -1; }
HMENU GetSubMenu(HMENU h, int pos) {
  MenuData* d = DataOf(h);
  if (!d || pos < 0 || pos >= int(d->items.size())) return nullptr;
  return d->items[size_t(pos)].sub;
}

namespace {
HWND g_menuOwner = nullptr;  // the owner of the popup menu being tracked
}  // namespace

BOOL GetGUIThreadInfo(DWORD, GUITHREADINFO* pgui) {
  // The caller must set cbSize first, as in Win32; any other size is refused and the structure is
  // left untouched.
  if (!pgui || pgui->cbSize != sizeof(GUITHREADINFO)) return FALSE;
  *pgui = GUITHREADINFO{sizeof(GUITHREADINFO), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RECT{}};
  if (g_menuOwner) pgui->flags = GUI_INMENUMODE | GUI_POPUPMENUMODE;
  pgui->hwndMenuOwner = g_menuOwner;
  return TRUE;
}

BOOL TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND hWnd, const RECT*) {
  MenuData* d = DataOf(h);
  if (!d) return FALSE;
  // Sent, not posted, because the handlers must have finished changing the items before Build
  // copies them below.
  if (hWnd) ::SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), 0);
  UINT chosen = 0;
  // Marks the menu as being tracked for as long as this object lives. The destructor puts the
  // former owner back, so a menu opened while another is tracked leaves the outer one marked when
  // it closes.
  struct Tracking {
    // Without an owner window a value other than null still has to be stored, as GetGUIThreadInfo
    // takes null to mean that no menu is open.
    explicit Tracking(HWND hOwner) : m_old(g_menuOwner) { g_menuOwner = hOwner ? hOwner : HWND(-1); }
    ~Tracking() { g_menuOwner = m_old; }
    HWND m_old;
  } tracking(hWnd);
  if (CModalResponder::Active()) {
    chosen = CModalResponder::AnswerMenu(h);
  } else {
    QMenu qm;
    std::map<QAction*, UINT> ids;
    Build(&qm, h, ids);
    QAction* a = qm.exec(QPoint(x, y));
    // Dismissing the menu gives a null action and leaves chosen at 0, which therefore means
    // "nothing chosen". The id is copied out here because the actions die with qm at the end of
    // this block.
    if (a && ids.count(a)) chosen = ids[a];
  }
  if (flags & TPM_RETURNCMD) return BOOL(chosen);
  // Posted, so the command runs from the message loop after tracking has ended. With TPM_RETURNCMD
  // the line above has already returned the id, and no message goes out.
  if (chosen && hWnd && !(flags & TPM_NONOTIFY)) ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen != 0;
}

// Menu resources are kept with the other resources: the data is the item
// array itself.
BOOL AfxRegisterMenuResource(LPCSTR lpszName, const AFX_MENU_ITEM* items, int nItems) {
  // An empty menu is allowed, with or without a table; a positive count without a table is
  // refused.
  if (nItems < 0 || (nItems > 0 && !items)) return FALSE;
  RegisterResourceData("MENU", lpszName, items, size_t(nItems) * sizeof(AFX_MENU_ITEM));
  return TRUE;
}
BOOL AfxRegisterMenuResource(UINT nID, const AFX_MENU_ITEM* items, int nItems) {
  return AfxRegisterMenuResource(MAKEINTRESOURCE(nID), items, nItems);
}
HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
  std::string_view data;
  if (!FindResourceData("MENU", name, data)) return nullptr;
  HMENU h = NewMenu(false);
  // The number of items is recovered from the byte size: three items were registered as 3 *
  // sizeof(AFX_MENU_ITEM) bytes and come back as 3. Each load makes a separate menu, so changes to
  // one do not show in another.
  Fill(h, reinterpret_cast<const AFX_MENU_ITEM*>(data.data()), int(data.size() / sizeof(AFX_MENU_ITEM)));
  return h;
}

namespace {
// Any id other than minimize and restore gets the close icon.
QIcon SystemButtonIcon(UINT id, QStyle* style) {
  return style->standardIcon(id == SC_MINIMIZE  ? QStyle::SP_TitleBarMinButton
                             : id == SC_RESTORE ? QStyle::SP_TitleBarNormalButton
                                                : QStyle::SP_TitleBarCloseButton);
}
// The icon of the active MDI child of a frame: its own, else the frame's,
// else the style's.
QIcon ActiveChildIcon(HWND hWndFrame, QStyle* style) {
  // Looks among the frame's direct children for the MDI client, which is the window that knows the
  // active child. Of each window's two icons the first one set is used.
  for (HWND h = ::GetWindow(hWndFrame, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    CWndState* cs = AfxStateOf(h);
    if (!cs || cs->className.CompareNoCase("MDICLIENT") != 0) continue;
    if (CWndState* child = AfxStateOf(reinterpret_cast<HWND>(::SendMessage(h, WM_MDIGETACTIVE, 0, 0))))
      for (HICON icon : {child->icons[0], child->icons[1]})
        if (icon) return QIcon(AfxIconPixmap(icon));
  }
  if (CWndState* fs = AfxStateOf(hWndFrame))
    for (HICON icon : {fs->icons[0], fs->icons[1]})
      if (icon) return QIcon(AfxIconPixmap(icon));
  return style->standardIcon(QStyle::SP_TitleBarMenuButton);
}

// A menu bar's item is a command to its window; pointing at it shows the
// item's prompt (WM_MENUSELECT).
void PostFromBar(QAction* a, UINT id, HWND hWnd) {
  QObject::connect(a, &QAction::triggered, a, [hWnd, id]() { ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
  QObject::connect(a, &QAction::hovered, a, [hWnd, id]() { ::SendMessage(hWnd, WM_MENUSELECT, MAKEWPARAM(id, 0), 0); });
}

// A drop-down's sub-menu gets WM_INITMENUPOPUP each time it opens, as the
// drop-down does, and is built again from what its window's handlers
// made of it (a recent list fills its sub-menu then).
void FillSubMenuOnShow(QMenu* menu, HMENU sub, UINT pos, HWND hWnd) {
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, sub, pos, hWnd]() {
    // clear() removes the actions but does not delete child menus, so without this each opening
    // would leave another set of them behind. They go with deleteLater, once control is back in
    // the event loop.
    for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
    menu->clear();
    ::SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(pos, FALSE));
    std::map<QAction*, UINT> ids;
    // The hook prepares the next level in the same way, so each deeper sub-menu is rebuilt when it
    // opens in its turn. What Build has put into it until then is cleared at that moment.
    Build(menu, sub, ids,
          [hWnd](QMenu* inner, HMENU h, UINT nPos) { FillSubMenuOnShow(inner, h, nPos, hWnd); });
    // The map also holds the actions of deeper levels that were filled in advance, so these are
    // connected as well.
    for (auto& [a, id] : ids) PostFromBar(a, id, hWnd);
  });
}
}  // namespace

QMenuBar* AfxCreateMenuBar(HMENU hMenu, HWND hWnd, QWidget* parent) {
  MenuData* d = DataOf(hMenu);
  if (!d) return nullptr;
  auto* bar = new QMenuBar(parent);
  bar->setNativeMenuBar(false);
  // An item pointed at is WM_MENUSELECT (the frame shows its prompt); a
  // closed drop-down is WM_MENUSELECT with 0xFFFF and no menu.
  auto post = [hWnd](QAction* a, UINT id) {
    QObject::connect(a, &QAction::triggered, a, [hWnd, id]() { ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
    QObject::connect(a, &QAction::hovered, a, [hWnd, id]() { ::SendMessage(hWnd, WM_MENUSELECT, MAKEWPARAM(id, 0), 0); });
  };
  QWidget* buttons = nullptr;
  // The top level is read once, here. Later changes to its texts, states or items need a new bar;
  // only the contents of the drop-downs are rebuilt on opening.
  for (size_t pos = 0; pos < d->items.size(); ++pos) {
    const MenuItem& it = d->items[pos];
    if (it.flags & MF_SEPARATOR) continue;
    QString text = AfxQString(it.text).section(QLatin1Char('\t'), 0, 0);
    // A bitmap item without a sub-menu becomes a button, and one with a sub-menu becomes the icon
    // menu further down. The holder for the buttons is made at the first such item, so an ordinary
    // bar has no corner widget.
    if ((it.flags & MF_BITMAP) && !(it.flags & MF_POPUP)) {
      // A maximized MDI child's buttons, at the bar's right.
      if (!buttons) {
        buttons = new QWidget(bar);
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 2, 0);
        row->setSpacing(0);
        bar->setCornerWidget(buttons, Qt::TopRightCorner);
      }
      auto* b = new QToolButton(buttons);
      b->setAutoRaise(true);
      // Small enough that the bar keeps its height.
      b->setFixedSize(18, 16);
      b->setIconSize(QSize(12, 12));
      b->setFocusPolicy(Qt::NoFocus);
      b->setIcon(SystemButtonIcon(it.id, buttons->style()));
      // The name carries the id in hexadecimal: SC_CLOSE, 0xF060, gives "syscommand-f060".
      b->setObjectName(QString::fromLatin1("syscommand-%1").arg(it.id, 0, 16));
      b->setToolTip(QString::fromUtf8(it.id == SC_MINIMIZE ? "最小化" : it.id == SC_RESTORE ? "還原" : "關閉"));
      b->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      // Copied out because the item is a reference into the menu's list, which can change or go
      // before the button is clicked.
      UINT id = it.id;
      // The click arrives as WM_COMMAND with the SC_ id, not as WM_SYSCOMMAND, so the window has
      // to handle these ids among its commands.
      QObject::connect(b, &QToolButton::clicked, b, [hWnd, id]() { ::PostMessage(hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
      static_cast<QHBoxLayout*>(buttons->layout())->addWidget(b);
      continue;
    }
    if (!(it.flags & MF_POPUP)) {
      QAction* a = bar->addAction(text);
      a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      post(a, it.id);
      continue;
    }
    // A maximized MDI child's system menu shows as its icon.
    QMenu* menu = (it.flags & MF_BITMAP) ? bar->addMenu(ActiveChildIcon(hWnd, bar->style()), QString()) : bar->addMenu(text);
    if (it.flags & MF_BITMAP) menu->setObjectName(QStringLiteral("system-menu"));
    menu->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    QObject::connect(menu, &QMenu::aboutToHide, menu, [hWnd]() { ::SendMessage(hWnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0); });
    // The handle is captured, not the item. Build looks it up again at each opening, so the
    // drop-down shows the menu's items as they are then.
    HMENU sub = it.sub;
    BOOL sysMenu = (it.flags & MF_BITMAP) != 0;
    // The same steps as in FillSubMenuOnShow, and the order matters: old contents out, then
    // WM_INITMENUPOPUP so that handlers can change the items, then Build. The high word of lParam
    // tells the window whether this is the system menu.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, sub, hWnd, pos, post, sysMenu]() {
      for (QMenu* old : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
      menu->clear();
      ::SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(pos, sysMenu));
      std::map<QAction*, UINT> ids;
      Build(menu, sub, ids, [hWnd](QMenu* inner, HMENU h, UINT nPos) { FillSubMenuOnShow(inner, h, nPos, hWnd); });
      for (auto& [a, id] : ids) post(a, id);
    });
  }
  return bar;
}

// ---- CMenu ----
CMenu::~CMenu() {
  if (m_hMenu) {
    MenuData* d = DataOf(m_hMenu);
    // Only the owner destroys the menu; a wrapper from FromHandle does not. The link is cut first
    // so that DestroyMenu does not write to this object while it is being destroyed.
    if (d && d->owner == this) {
      d->owner = nullptr;
      ::DestroyMenu(m_hMenu);
    }
  }
}
// Gives the attached CMenu when there is one, else a wrapper made at the first request and
// returned again later. The wrapper belongs to the menu's record and is deleted in DestroyMenu, so
// callers must not delete it or keep it past the menu's end.
CMenu* CMenu::FromHandle(HMENU h) {
  MenuData* d = DataOf(h);
  if (!d) return nullptr;
  if (d->owner) return d->owner;
  if (!d->wrapper) {
    d->wrapper = new CMenu;
    d->wrapper->m_hMenu = h;
  }
  return d->wrapper;
}
// Takes ownership. It fails when the handle is unknown or null, and when this object already holds
// a menu, which must be detached or destroyed first. A failed creation or load therefore also
// comes out as FALSE.
BOOL CMenu::Attach(HMENU h) {
  MenuData* d = DataOf(h);
  if (!d || m_hMenu) return FALSE;
  d->owner = this;
  m_hMenu = h;
  return TRUE;
}
// Hands the menu to the caller, who must then destroy it or attach it elsewhere.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (MenuData* d = DataOf(h); d && d->owner == this) d->owner = nullptr;
  m_hMenu = nullptr;
  return h;
}
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(UINT nID) { return Attach(::LoadMenuA(nullptr, MAKEINTRESOURCE(nID))); }
BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) { return Attach(::LoadMenuA(nullptr, lpszResourceName)); }
BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT f, UINT_PTR id, LPCSTR t) { return ::AppendMenuA(m_hMenu, f, id, t); }
BOOL CMenu::InsertMenu(UINT pos, UINT f, UINT_PTR id, LPCSTR t) {
  MenuData* d = DataOf(m_hMenu);
  if (!d) return FALSE;
  size_t at = d->items.size();
  // A position past the end is clamped: 10 in a menu of three items inserts at 3, that is, at the
  // end. By command only this level is searched, unlike Find, and an unknown id also appends.
  if (f & MF_BYPOSITION) at = std::min<size_t>(pos, d->items.size());
  else
    for (size_t i = 0; i < d->items.size(); ++i)
      if (d->items[i].id == pos) { at = i; break; }
  MenuItem it;
  // MF_BYPOSITION says how to read pos and is no property of the item, so it is not stored.
  it.flags = f & ~UINT(MF_BYPOSITION);
  if (f & MF_POPUP) it.sub = reinterpret_cast<HMENU>(id);
  else it.id = UINT(id);
  if (t && !(f & MF_SEPARATOR)) it.text = t;
  d->items.insert(d->items.begin() + long(at), it);
  return TRUE;
}
BOOL CMenu::ModifyMenu(UINT pos, UINT f, UINT_PTR id, LPCSTR t) {
  MenuItem* it = Find(m_hMenu, pos, f & MF_BYPOSITION);
  if (!it) return FALSE;
  // All flags are replaced, not merged. A caller that wants to keep a check mark or a disabled
  // state has to pass it again, as CCmdUI::SetText does.
  it->flags = f & ~UINT(MF_BYPOSITION);
  if (f & MF_POPUP) it->sub = reinterpret_cast<HMENU>(id);
  else it->id = UINT(id);
  it->text = t && !(f & MF_SEPARATOR) ? CString(t) : CString();
  return TRUE;
}
// Takes the item out but leaves its sub-menu alive; whoever removed it is then responsible for
// that handle.
BOOL CMenu::RemoveMenu(UINT pos, UINT f) {
  HMENU in = nullptr;
  // By command the item may sit in a nested menu, so Find also reports which menu holds it, and
  // the erase has to be done in that one's list.
  MenuItem* it = Find(m_hMenu, pos, f & MF_BYPOSITION, &in);
  MenuData* d = DataOf(in);
  if (!it || !d) return FALSE;
  d->items.erase(d->items.begin() + (it - d->items.data()));
  return TRUE;
}
BOOL CMenu::DeleteMenu(UINT pos, UINT f) {
  MenuItem* it = Find(m_hMenu, pos, f & MF_BYPOSITION);
  if (!it) return FALSE;
  // Copied before RemoveMenu, whose erase makes the item pointer invalid. Find does not match
  // sub-menu items by id, so such an item has to be deleted by position.
  HMENU sub = it->sub;
  RemoveMenu(pos, f);
  if (sub) ::DestroyMenu(sub);
  return TRUE;
}
UINT CMenu::EnableMenuItem(UINT id, UINT e) { return ::EnableMenuItem(m_hMenu, id, e); }
UINT CMenu::CheckMenuItem(UINT id, UINT c) { return UINT(::CheckMenuItem(m_hMenu, id, c)); }
BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT f) {
  // Checks one item of the range and clears the others. Ids that do not exist are passed over, and
  // an item outside the range leaves the whole range unchecked.
  for (UINT i = first; i <= last; ++i) ::CheckMenuItem(m_hMenu, i, (f & MF_BYPOSITION) | (i == item ? MF_CHECKED : MF_UNCHECKED));
  return TRUE;
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL) {
  MenuData* d = DataOf(m_hMenu);
  if (!d) return FALSE;
  d->defaultItem = uItem;
  return TRUE;
}
UINT CMenu::GetMenuState(UINT id, UINT f) const {
  MenuItem* it = Find(m_hMenu, id, f & MF_BYPOSITION);
  if (!it) return UINT(-1);
  if (it->flags & MF_POPUP) return (UINT(GetMenuItemCount()) << 8) | (it->flags & 0xFF);
  return it->flags;
}
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int pos) const {
  MenuData* d = DataOf(m_hMenu);
  if (!d || pos < 0 || pos >= int(d->items.size())) return UINT(-1);
  const MenuItem& it = d->items[size_t(pos)];
  // A sub-menu has no command id and gives UINT(-1), the same as a position out of range; a
  // separator gives 0.
  return (it.flags & MF_POPUP) ? UINT(-1) : (it.flags & MF_SEPARATOR) ? 0 : it.id;
}
int CMenu::GetMenuString(UINT id, LPSTR s, int n, UINT f) const {
  MenuItem* it = Find(m_hMenu, id, f & MF_BYPOSITION);
  if (!it) return 0;
  return AfxCopyText(it->text, s, n);
}
int CMenu::GetMenuString(UINT id, CString& r, UINT f) const {
  MenuItem* it = Find(m_hMenu, id, f & MF_BYPOSITION);
  // A missing item empties the string and gives 0, so the result alone does not tell it from an
  // item without text.
  r = it ? it->text : CString();
  return r.GetLength();
}
CMenu* CMenu::GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
BOOL CMenu::TrackPopupMenu(UINT f, int x, int y, CWnd* pWnd, LPCRECT r) {
  return ::TrackPopupMenu(m_hMenu, f, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, r);
}

// ---- Accelerators ----
namespace {
std::unordered_map<HACCEL, std::vector<ACCEL>*>& Accels() {
  // Never destroyed: handles stay valid until the process ends.
  static auto* map = new std::unordered_map<HACCEL, std::vector<ACCEL>*>;
  return *map;
}
}  // namespace

HACCEL CreateAcceleratorTableA(LPACCEL p, int n) {
  // An empty table is refused, so a valid handle has at least one entry. The entries are copied,
  // and the caller's array may go afterwards.
  if (!p || n <= 0) return nullptr;
  auto* v = new std::vector<ACCEL>(p, p + n);
  auto h = reinterpret_cast<HACCEL>(v);
  Accels()[h] = v;
  return h;
}
BOOL DestroyAcceleratorTable(HACCEL h) {
  auto it = Accels().find(h);
  if (it == Accels().end()) return FALSE;
  delete it->second;
  Accels().erase(it);
  return TRUE;
}
BOOL AfxRegisterAcceleratorResource(LPCSTR lpszName, const ACCEL* entries, int n) {
  if (n < 0 || (n > 0 && !entries)) return FALSE;
  RegisterResourceData("ACCELERATORS", lpszName, entries, size_t(n) * sizeof(ACCEL));
  return TRUE;
}
BOOL AfxRegisterAcceleratorResource(UINT nID, const ACCEL* entries, int n) {
  return AfxRegisterAcceleratorResource(MAKEINTRESOURCE(nID), entries, n);
}
HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
  std::string_view data;
  if (!FindResourceData("ACCELERATORS", name, data)) return nullptr;
  // ACCEL is plain bytes; copied out, since the registered data need not be aligned for it.
  std::vector<ACCEL> entries(data.size() / sizeof(ACCEL));
  if (!entries.empty()) std::memcpy(entries.data(), data.data(), entries.size() * sizeof(ACCEL));
  // A resource registered with no entries gives a null handle here, the same as a name that is not
  // found.
  return CreateAcceleratorTableA(entries.data(), int(entries.size()));
}
int TranslateAcceleratorA(HWND hWnd, HACCEL h, LPMSG m) {
  auto it = Accels().find(h);
  if (it == Accels().end() || !m) return 0;
  if (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN && m->message != WM_CHAR) return 0;
  // GetKeyState sets the high bit while a key is down, which makes the result negative.
  bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0, alt = ::GetKeyState(VK_MENU) < 0;
  // The first matching entry wins. Its command is sent, so it has already run when 1 is returned,
  // and nothing of the table is touched afterwards, even if the handler destroys it.
  for (const ACCEL& a : *it->second) {
    bool virt = a.fVirt & FVIRTKEY;
    if (virt) {
      if (m->message == WM_CHAR) continue;
      if (a.key != m->wParam) continue;
      // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S, as
      // shift is down but not asked for.
      if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl || bool(a.fVirt & FALT) != alt) continue;
    } else {
      // Entries without FVIRTKEY compare the typed character and ignore the modifier flags. Such a
      // character is seen only in WM_CHAR, and virtual keys only in the key-down messages, so one
      // kind is not taken for the other.
      if (m->message != WM_CHAR || a.key != m->wParam) continue;
    }
    ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

// ---- Command update state for menu items and controls ----
void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    // m_nIndex is a position in m_pMenu, hence MF_BYPOSITION. With no menu, the update goes to the
    // control in m_pOther instead.
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    m_pOther->EnableWindow(bOn);
  }
  m_bEnableChanged = TRUE;
}
void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  else if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, WPARAM(nCheck));
}
// Shown as an ordinary check mark; the other items of the group are not cleared here.
void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }
void CCmdUI::SetText(LPCSTR lpszText) {
  if (m_pMenu) {
    // ModifyMenu replaces flags and id along with the text, so the disabled and checked bits are
    // read first and passed back together with m_nID. Otherwise a new text would enable and
    // uncheck the item.
    UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), m_nID, lpszText);
  } else if (m_pOther) {
    m_pOther->SetWindowText(lpszText);
  }
}
