// Internal to the window layer: what the layer keeps per window (CWndState),
// the window-class behaviour interface (CWndClassProc) and the Qt widget
// templates that turn Qt events into window messages. Public headers never
// include this file, so Qt stays out of the system's code.
#pragma once

#include <functional>

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QRegion>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/Wnd.h"

class QScrollBar;
class QMouseEvent;
class QEventLoop;
class QTextDocument;
class CDialog;
class CWndClassProc;
class COleDropTarget;

// One Qt event being turned into a message; the default processing of that
// message hands the event to the widget's own Qt handling.
struct CCurrentEvent {
  UINT message;
  QEvent* event;
  bool viewport;
  bool delivered;
  bool pendingChar;  // WM_KEYDOWN's default waits for WM_CHAR's
};

struct CWndState {
  HWND hwnd = nullptr;
  QPointer<QWidget> frame;   // the widget placed in the parent
  QPointer<QWidget> client;  // the widget that paints and gets input
  CWnd* pWnd = nullptr;      // attached C++ object
  CWnd* pWrapper = nullptr;  // FromHandle's object when none is attached (owned)
  CString className;
  std::unique_ptr<CWndClassProc> proc;
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // popups and top-level windows
  // The windows whose parent or owner this is, in the order they were made
  // (handles grow): finding them costs what there are, not every window.
  std::set<HWND> children, owned;
  CString text;
  LONG_PTR userData = 0;
  std::vector<std::pair<CString, HANDLE>> props;  // SetProp's, few per window
  LONG_PTR dlgResult = 0;
  HFONT font = nullptr;
  bool ownsFont = false;  // dialogs make their template's font
  HMENU menu = nullptr;
  HICON icons[2] = {nullptr, nullptr};
  std::map<UINT_PTR, int> timers;     // id -> Qt timer id
  std::map<int, UINT_PTR> timerIds;   // Qt timer id -> id
  std::map<UINT_PTR, void (*)(HWND, UINT, UINT_PTR, DWORD)> timerProcs;  // timers with a callback
  std::map<UINT_PTR, UINT> timerElapse;  // id -> period in ms, while the timer runs
  std::vector<CCurrentEvent> events;  // events being dispatched, innermost last
  MSG currentMsg{};
  int dispatchDepth = 0;
  bool destroying = false;
  bool redraw = true;
  bool acceptFiles = false;
  COleDropTarget* dropTarget = nullptr;  // COleDropTarget::Register
  bool toolTips = false;  // EnableToolTips: tips over the child controls
  // Scroll bars of custom windows (SB_HORZ, SB_VERT).
  QScrollBar* bars[2] = {nullptr, nullptr};
  SCROLLINFO sbi[2] = {{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}, {sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}};
  // From the window class.
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBrush = nullptr;
  HCURSOR cursor = nullptr;  // set by SetCursor while over this window
  // Custom windows draw into a surface image that the widget shows; the
  // invalid region is what the next WM_PAINT must redraw (the update region).
  QImage surface;
  QPoint surfaceAt;  // the client point of the surface's first pixel
  QRegion invalid;
  bool inPaint = false;
  QRegion paintRegion;  // the update region BeginPaint hands out
  SIZE dlgBase{0, 0};   // dialogs: dialog base units of the dialog font
  // TrackMouseEvent: what is asked (TME_LEAVE, TME_HOVER), the hover delay,
  // the Qt timer counting it and where the mouse rests (client coordinates).
  DWORD trackFlags = 0;
  UINT hoverTime = 0;
  int hoverTimer = 0;
  QPoint hoverAt;
  // MDI children: where a maximized or minimized child goes back to.
  QRect restoreRect;
  // A window of many children hosts them in groups (AfxGroupChildWindows):
  // the groups made so far, lowest first.
  bool groupsChildren = false;
  std::vector<QPointer<QWidget>> childGroups;

  CWnd* Object() const { return pWnd ? pWnd : pWrapper; }
  // Client origin inside the client widget (list views have a frame).
  QPoint ClientOffset() const;
  QRect ClientRect() const;
};

// Behaviour of a window class: the widget it makes and its default answers.
class CWndClassProc {
public:
  virtual ~CWndClassProc() = default;
  // Makes s.frame and s.client as children of parent (null for top level).
  virtual void CreateWidgets(CWndState& s, QWidget* parent) = 0;
  // The class's default processing; FALSE falls through to the generic one.
  virtual BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
  virtual void StyleChanged(CWndState&) {}
  virtual void TextChanged(CWndState&) {}
  virtual void FontChanged(CWndState&) {}
  virtual CString Text(CWndState& s) { return s.text; }
  virtual QPoint ClientOffset(const CWndState&) const { return QPoint(0, 0); }
  virtual QRect ClientRect(const CWndState& s) const;
  virtual UINT DlgCode(CWndState&) { return 0; }
  // The size the widget takes for a requested window size (combo boxes keep
  // one line and remember the rest as their drop-down height).
  virtual QSize FrameSize(CWndState&, QSize requested) { return requested; }
  virtual bool IsCustom() const { return false; }
  // The window's menu was set or changed (SetMenu, DrawMenuBar): a top-level
  // window shows it as its menu bar. Returns the bar's height.
  virtual int MenuChanged(CWndState&) { return 0; }
  // The items of one of the menu's drop-downs changed, not the bar's own.
  virtual void DropDownChanged(CWndState& s) { MenuChanged(s); }
  // The window is going: widgets of the class forget the state.
  virtual void Detach(CWndState&) {}
};

// The widget side: every widget of the layer derives from CAfxWidget.
class CAfxWidget {
public:
  virtual ~CAfxWidget() = default;
  CWndState* m_state = nullptr;
  virtual bool BaseEvent(QEvent* e, bool viewport) = 0;
  virtual QWidget* Self() = 0;
};

bool AfxWidgetEvent(CAfxWidget* w, QEvent* e, bool viewport);
void AfxWidgetGone(CAfxWidget* w);

template <class Base>
class AfxWidget : public Base, public CAfxWidget {
public:
  using Base::Base;
  ~AfxWidget() override { AfxWidgetGone(this); }
  bool BaseEvent(QEvent* e, bool) override { return Base::event(e); }
  QWidget* Self() override { return this; }

protected:
  bool event(QEvent* e) override { return AfxWidgetEvent(this, e, false); }
};

template <class Base>
class AfxScrollWidget : public Base, public CAfxWidget {
public:
  using Base::Base;
  ~AfxScrollWidget() override { AfxWidgetGone(this); }
  bool BaseEvent(QEvent* e, bool viewport) override { return viewport ? Base::viewportEvent(e) : Base::event(e); }
  QWidget* Self() override { return this; }

protected:
  bool event(QEvent* e) override { return AfxWidgetEvent(this, e, false); }
  bool viewportEvent(QEvent* e) override { return AfxWidgetEvent(this, e, true); }
};

// Registry and helpers shared by the layer's files.
CWndState* AfxStateOf(HWND hWnd);
// The widget a new child frame of the window goes in: its client, or the
// topmost of its groups when it groups its children.
QWidget* AfxChildHost(CWndState& parent);
// The widget under a global point, a group of child windows counting as
// the window it lies in.
QWidget* AfxWidgetAt(const QPoint& global);
CWndState* AfxStateOfWidget(const QWidget* w);  // nearest window at or above w
HWND AfxHwndOfWidget(const QWidget* w);
// Window classes by name; custom classes come from RegisterClass.
std::unique_ptr<CWndClassProc> AfxMakeClassProc(const CString& className, CWndState& s);
void AfxRegisterStandardClass(const char* name, std::unique_ptr<CWndClassProc> (*factory)(), HBRUSH brush = nullptr);
// The behaviour of plain custom windows, for classes that build on it.
std::unique_ptr<CWndClassProc> AfxMakeCustomClassProc();
// The generic default processing every class falls back to.
LRESULT AfxGenericDefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam);
// Hands the Qt event behind the message being defaulted to the widget; FALSE
// when the message came without one.
BOOL AfxDeliverCurrentEvent(CWndState& s, UINT msg);
// Sends a notification to the parent: WM_COMMAND with the code, or WM_NOTIFY.
LRESULT AfxNotifyParentCommand(CWndState& s, UINT code);
LRESULT AfxNotifyParent(CWndState& s, NMHDR* hdr, UINT code);
// Qt <-> Win32 conversions.
QColor AfxQColor(COLORREF c);
COLORREF AfxColorRef(const QColor& c);
UINT AfxVirtualKey(int qtKey);
int AfxQtKey(UINT vk);
UINT AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
// Where the mouse was at the latest mouse input (the cursor before any).
QPoint AfxInputPos();
// A modal window's run: the owner's top-level window is disabled, the
// window made, then a nested loop runs until the window ends it (or the
// test's modal responder answers for the dialog that scripted answers act
// on), and the window is destroyed. Returns the result, -1 when the window
// could not be made.
struct AFX_MODAL_RUN {
  BOOL* pbModal;
  int* pnResult;
  QEventLoop** ppLoop;
  std::function<BOOL(CWnd* pParent)> create;
  // After creation: the dialog a scripted answer acts on and its template id.
  std::function<CDialog*()> answeredDialog;
  std::function<UINT()> templateId;
  std::function<void(int)> end;
};
INT_PTR AfxRunModal(CWnd& wnd, CWnd* pParentWnd, const AFX_MODAL_RUN& run);

// Whether w is the first receiver of a mouse event: an ignored event
// travels on to the parents, and each input message counts once.
bool AfxIsFirstMouseReceiver(QWidget* w, const QMouseEvent* e);
// The window's font as a Qt font (the class default when none was set).
QFont AfxWindowQFont(const CWndState& s);
QString AfxQString(const char* utf8);
QString AfxQString(const CString& s);
CString AfxCString(const QString& s);
// A text document's text as typed, each paragraph ended by '\n': unlike
// toPlainText, a no-break space stays what it is.
QString AfxDocumentText(const QTextDocument& doc);
// Copies text into a caller's buffer as GetWindowText does: returns the
// bytes copied, never cutting a UTF-8 sequence.
int AfxCopyText(const CString& text, LPSTR buffer, int nMax);
// Qt's tip requests go to the windows' tips (ToolTips.cpp) from then on.
void AfxInstallToolTips();
// A tip asked of hWndNotify with TTN_NEEDTEXT for tool idFrom of hWndFrom;
// without an answer, the part after '\n' of string nIDString.
CString AfxToolTipText(HWND hWndNotify, HWND hWndFrom, UINT_PTR idFrom, UINT uFlags, UINT nIDString);
// A tip's text as Qt's tip shows it: text that Qt would take for markup
// (a form's or a row's text can look so) is escaped to show as written.
QString AfxPlainTipText(const QString& text);

class QPaintEvent;
// Painting during a Qt paint event: the erase DC, and the target CPaintDC
// (BeginPaint) opens while WM_PAINT is dispatched.
CDC* AfxBeginEventPaint(CWndState& s, QWidget* target, QPaintEvent* e);
void AfxEndEventPaint(CWndState& s, CDC* dc);
void AfxSetPaintEvent(CWndState& s, QWidget* target, QPaintEvent* e);
void AfxShowSurface(CWndState& s, QWidget* target, QPaintEvent* e);
// DCs over a lent painter (owner drawing) or a caller's image.
class QPainter;
HDC AfxCreatePainterDC(QPainter* painter, QPoint origin, HWND hwnd);
HDC AfxCreateImageDC(QImage* image);
void AfxDeleteDC(HDC h);
// Renders a widget (and optionally its children) at logical (0, 0) of a DC.
void AfxRenderWidget(HDC hdc, QWidget* widget, bool children);
// Draws an image with its alpha at logical (x, y) of a DC.
void AfxDrawImage(HDC hdc, int x, int y, const QImage& image);
// The window whose mouse message is being handled: SetCursor shows there.
QWidget* AfxMouseWidget();
// Dispatches key input that PeekMessage took from a polling loop's queue as
// the Qt input it was; false when the message is not that one.
bool AfxDispatchHeldInput(const MSG* lpMsg);
// A top-level window of this program by class and title (either may be null).
HWND AfxFindLocalWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
// Windows of the other program (CrossProcess.cpp).
void AfxPublishWindowClass(const CString& className);
HWND AfxFindRemoteWindow(const CString& className, LPCSTR lpWindowName);
bool AfxIsProxyWindow(HWND h);
LRESULT AfxSendToProxy(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL AfxProxySetForeground(HWND h);
// The folder, private to the user, that holds the programs' hand-over sockets
// of the desktop the program runs on (its display and session; empty when it
// cannot be made private); ORLUND_HANDOVER_DIR names another folder in place
// of the user's.
QString AfxHandOverFolder();
// A file dialog of Qt's lists its files' dates in the programs' language.
class QFileDialog;
void AfxShowProgramDates(QFileDialog& dialog);
// A date and time as those dialogs write it (a short date and a time
// without seconds, in the programs' language).
class QDateTime;
QString AfxProgramDateText(const QDateTime& when);
// Icons behind HICON handles.
class QPixmap;
HICON AfxCreateIcon(const QPixmap& pixmap);
QPixmap AfxIconPixmap(HICON h);
// Files dragged from the desktop onto a window that accepts them.
bool AfxHandleFileDrop(CWndState& s, QEvent* e);
// Drag events for a window with a COleDropTarget (OleDropTarget.cpp).
bool AfxHandleOleDrop(CWndState& s, QEvent* e);
// Makes sure the standard control classes are known.
void AfxEnsureStandardClasses();
