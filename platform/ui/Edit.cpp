// The "EDIT" window class and CEdit.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <functional>

#include "ui/CtrlSupport.h"
#include "ui/DC.h"
#include "ui/Edit.h"
#include "win32/Win32.h"

// Runs edit boxes on Qt widgets: CEditProc makes a QLineEdit or a QPlainTextEdit by style and
// answers the EM_ and WM_ messages from it, and CEdit is a front that sends those messages. New
// text meets FitNewText through TypeChar (WM_CHAR), CheckLine (changes of a single-line box) and
// FitPasted (multi-line paste and drop). Text set by the program comes through TextChanged with
// m_setting on, which lets it past the rules. A change then reaches Changed, which tells the
// parent. Qt counts UTF-16 units and the messages count UTF-8 bytes, so positions are converted on
// the way in and out.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {
const int kDefaultLimit = 30000;

// What an edit box makes of new text, whichever way it comes (typed,
// pasted, dropped): a single-line box keeps the first line, the case
// styles fold it, ES_NUMBER takes digits only, and a limit keeps what fits
// in room characters (room < 0: no limit). Refused (ES_NUMBER) gives
// bRefused; text cut to fit gives bCut.
QString FitNewText(DWORD style, bool multiLine, QString t, int room, bool& bRefused, bool& bCut) {
  // The order of the steps matters: the line is cut first, so "12\r\nab" pasted into a single-line
  // ES_NUMBER box passes as "12", and the limit comes last, so it measures the text as it will go
  // in.
  bRefused = bCut = false;
  if (!multiLine)
    for (qsizetype i = 0; i < t.size(); ++i)
      if (t[i] == QLatin1Char('\r') || t[i] == QLatin1Char('\n')) {
        t.truncate(i);
        break;
      }
  // One character outside 0 to 9 refuses the whole text: "12a" puts in nothing, not "12".
  if (style & ES_NUMBER)
    for (QChar c : t)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        bRefused = true;
        return QString();
      }
  if (style & ES_UPPERCASE) {
    // Letter by letter, as the grid's other ways in upper-case a column's
    // text: every letter, the text's length kept.
    QByteArray bytes = t.toUtf8();
    CharUpperBuffA(bytes.data(), DWORD(bytes.size()));
    t = QString::fromUtf8(bytes);
  }
  else if (style & ES_LOWERCASE) t = t.toLower();
  if (room >= 0 && t.size() > room) {
    // A cut must not split a surrogate pair. With room 1 and a character of two units, k drops
    // from 1 to 0, and the result is empty with bCut set.
    qsizetype k = room;
    if (k > 0 && t[k - 1].isHighSurrogate()) --k;
    t.truncate(k);
    bCut = true;
  }
  return t;
}

// A single-line box's gate: Qt asks it of every change of the text.
class CNewTextValidator : public QValidator {
public:
  using Check = std::function<QValidator::State(QString&, int&)>;
  // The parent owns the validator, so it goes with its line edit.
  CNewTextValidator(Check check, QObject* parent) : QValidator(parent), m_check(std::move(check)) {}
  State validate(QString& input, int& pos) const override { return m_check(input, pos); }

private:
  Check m_check;
};

// A multi-line box's gate: pasted and dropped text arrive here.
class CPlainTextWidget : public AfxScrollWidget<QPlainTextEdit> {
public:
  // Gives the text to insert in place of the pasted text. While it is unset, pasting works as in
  // the base class.
  std::function<QString(const QString&)> fit;

protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (!fit || !source || !source->hasText()) {
      AfxScrollWidget<QPlainTextEdit>::insertFromMimeData(source);
      return;
    }
    const QString t = fit(source->text());
    // A refused paste comes back empty. Skipping the insert then keeps the selected text, which
    // inserting an empty string would remove.
    if (!t.isEmpty()) insertPlainText(t);
  }
};

class CEditProc : public CCtrlClassProc {
public:
  // ES_MULTILINE is read here to choose the widget, so changing that bit later does not change the
  // kind of box. The callbacks capture the HWND and look the state up when they run, since the
  // window may be gone by then.
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    HWND h = s.hwnd;
    if (s.style & ES_MULTILINE) {
      auto* e = Make<CPlainTextWidget>(s, parent);
      m_multi = e;
      e->fit = [this, h](const QString& t) { return FitPasted(h, t); };
      e->setTabChangesFocus(true);
      // Without horizontal scrolling the lines wrap at the widget's width.
      e->setLineWrapMode((s.style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      e->setFrameShape((s.style & WS_BORDER) || (s.exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
      e->setVerticalScrollBarPolicy((s.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      e->setHorizontalScrollBarPolicy((s.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, h]() { Changed(h); });
    } else {
      auto* e = Make<AfxWidget<QLineEdit>>(s, parent);
      m_line = e;
      e->setFrame((s.style & WS_BORDER) || (s.exStyle & WS_EX_CLIENTEDGE));
      QObject::connect(e, &QLineEdit::textChanged, e, [this, h]() { Changed(h); });
      QObject::connect(e, &QLineEdit::textEdited, e, [this, h](const QString& t) { Edited(h, t); });
      // Qt runs the validator before it emits textChanged, so CheckLine still finds the previous
      // text in m_lineText, which Changed then updates.
      e->setValidator(new CNewTextValidator([this, h](QString& t, int& pos) { return CheckLine(h, t, pos); }, e));
    }
    s.client->setFocusPolicy(Qt::StrongFocus);
  }

  // Brings the widget in line with s.style. DefProc changes the style bits first and then calls
  // this, so the style stays the one record of read-only and password mode.
  void StyleChanged(CWndState& s) override {
    bool ro = s.style & ES_READONLY;
    if (m_line) {
      m_line->setReadOnly(ro);
      m_line->setEchoMode((s.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
      m_line->setAlignment((s.style & ES_RIGHT) ? Qt::AlignRight : (s.style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
      // The limit and the typing rules apply to new text (FitNewText),
      // never to WM_SETTEXT.
    }
    if (m_multi) m_multi->setReadOnly(ro);
  }

  void TextChanged(CWndState& s) override {
    QString t = AfxQString(s.text);
    // While this is on, CheckLine accepts the text unchanged and Changed does not mark the box
    // modified. The parent still gets EN_UPDATE and EN_CHANGE.
    m_setting = true;
    // As in Win32, a text set by the program shows from its start (the
    // caret before its first character), not scrolled to its end.
    if (m_line) {
      m_line->setText(t);
      m_line->setCursorPosition(0);
    }
    if (m_multi) m_multi->setPlainText(QString(t).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_setting = false;
    SetModified(false);
    // Undo must not bring back the text from before the program's own. QLineEdit::setText already
    // drops its history, so only the multi-line box needs this.
    if (m_multi) m_multi->document()->clearUndoRedoStacks();
  }

  CString Text(CWndState&) override {
    if (m_line) return AfxCString(m_line->text());
    // Lines end with CR LF, as Win32 multi-line edits give them.
    return AfxCString(Plain().replace(QLatin1String("\n"), QLatin1String("\r\n")));
  }

  UINT DlgCode(CWndState& s) override {
    UINT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    // Asking for all keys lets Enter reach the box and start a new line instead of pressing the
    // dialog's default button.
    if ((s.style & ES_MULTILINE) && (s.style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
    return code;
  }

  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    QString text = m_line ? m_line->text() : Plain();
    switch (msg) {
      case EM_GETSEL: {
        int a, b;
        Selection(a, b);
        // Bytes differ from Qt positions once the text leaves ASCII: in "éa" the caret after "é"
        // is Qt position 1 but byte 2.
        DWORD start = DWORD(AfxByteOffset(text, a)), end = DWORD(AfxByteOffset(text, b));
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        // The packed result has 16 bits for each end, so larger offsets show as 65535. The
        // pointers receive the full values.
        r = MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
        return TRUE;
      }
      case EM_SETSEL: {
        int start = int(wParam), end = int(lParam);
        if (start == -1) {  // remove the selection, keep the caret
          int a, b;
          Selection(a, b);
          Select(b, b);
        } else {
          // A negative end means the end of the text, so 0 and -1 select everything.
          int a = AfxCharPos(text, start), b = end < 0 ? int(text.size()) : AfxCharPos(text, end);
          Select(a, b);
        }
        r = 0;
        return TRUE;
      }
      case EM_REPLACESEL: {
        QString t = AfxQString(reinterpret_cast<LPCSTR>(lParam));
        // m_setting is off here, so Qt passes this insert through CheckLine, and the limit and
        // case styles apply to it.
        if (m_line) m_line->insert(t);
        if (m_multi) m_multi->insertPlainText(QString(t).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        r = 0;
        return TRUE;
      }
      case EM_GETMODIFY: r = m_modified; return TRUE;
      case EM_SETMODIFY: SetModified(wParam != 0); r = 0; return TRUE;
      case EM_LIMITTEXT:
        // Zero asks for the default of 30000. Text already in the box is not shortened; the limit
        // counts when new text comes in.
        m_limit = wParam ? int(wParam) : kDefaultLimit;
        StyleChanged(s);
        r = 0;
        return TRUE;
      case EM_GETLIMITTEXT: r = m_limit > 0 ? m_limit : kDefaultLimit; return TRUE;
      case EM_CANUNDO:
        r = m_line ? m_line->isUndoAvailable() : m_multi->document()->isUndoAvailable();
        return TRUE;
      case EM_UNDO:
      case WM_UNDO:
        if (m_line) m_line->undo();
        else m_multi->undo();
        r = TRUE;
        return TRUE;
      case EM_EMPTYUNDOBUFFER:
        if (m_multi) m_multi->document()->clearUndoRedoStacks();
        // Setting the same text again is what empties a QLineEdit's undo history. It also moves
        // the caret and drops the selection, so both are read before and put back after. m_setting
        // keeps the text from being checked as new.
        if (m_line) { QString t = m_line->text(); int a, b; Selection(a, b); m_setting = true; m_line->setText(t); m_setting = false; Select(a, b); }
        r = 0;
        return TRUE;
      case EM_SETREADONLY:
        if (wParam) s.style |= ES_READONLY;
        else s.style &= ~DWORD(ES_READONLY);
        StyleChanged(s);
        r = TRUE;
        return TRUE;
      case EM_SETPASSWORDCHAR:
        // Only whether a character was given is kept, as the style bit. EM_GETPASSWORDCHAR
        // therefore answers '*' for whichever one was set.
        if (wParam) s.style |= ES_PASSWORD;
        else s.style &= ~DWORD(ES_PASSWORD);
        StyleChanged(s);
        r = 0;
        return TRUE;
      case EM_GETPASSWORDCHAR: r = (s.style & ES_PASSWORD) ? '*' : 0; return TRUE;
      case EM_GETLINECOUNT: r = m_multi ? m_multi->document()->blockCount() : 1; return TRUE;
      case EM_LINEINDEX: {
        if (!m_multi) { r = int(wParam) <= 0 ? 0 : -1; return TRUE; }
        int line = int(wParam) < 0 ? m_multi->textCursor().blockNumber() : int(wParam);
        QTextBlock b = m_multi->document()->findBlockByNumber(line);
        r = b.isValid() ? ByteOfBlock(line) : -1;
        return TRUE;
      }
      case EM_LINELENGTH: {
        if (!m_multi) { r = text.toUtf8().size(); return TRUE; }
        // wParam is a byte position inside the wanted line, not a line number; a negative one
        // means the caret's line. The length is in bytes without the line end.
        int byte = int(wParam);
        int line = byte < 0 ? m_multi->textCursor().blockNumber() : LineOfByte(byte);
        r = m_multi->document()->findBlockByNumber(line).text().toUtf8().size();
        return TRUE;
      }
      case EM_LINEFROMCHAR: {
        if (!m_multi) { r = 0; return TRUE; }
        r = int(wParam) < 0 ? m_multi->textCursor().blockNumber() : LineOfByte(int(wParam));
        return TRUE;
      }
      case EM_GETLINE: {
        QString line = m_multi ? m_multi->document()->findBlockByNumber(int(wParam)).text() : text;
        auto* buf = reinterpret_cast<char*>(lParam);
        if (!buf) { r = 0; return TRUE; }
        // The caller puts the buffer's size in its first WORD. It must be read before the copy,
        // which overwrites it. A line number that does not exist gives an empty line and so 0.
        int max = *reinterpret_cast<WORD*>(buf);
        QByteArray u = line.toUtf8();
        int n = std::min(int(u.size()), max);
        std::memcpy(buf, u.constData(), size_t(n));  // no terminator, as Win32 gives it
        r = n;
        return TRUE;
      }
      case EM_GETFIRSTVISIBLELINE:
        r = m_multi ? m_multi->cursorForPosition(QPoint(0, 0)).blockNumber() : 0;
        return TRUE;
      case EM_LINESCROLL:
        if (m_multi) {
          // The vertical bar of a QPlainTextEdit counts lines, so lParam is added as it is.
          m_multi->verticalScrollBar()->setValue(m_multi->verticalScrollBar()->value() + int(lParam));
          m_multi->horizontalScrollBar()->setValue(m_multi->horizontalScrollBar()->value() + int(wParam));
        }
        r = TRUE;
        return TRUE;
      case EM_SCROLLCARET:
        if (m_multi) m_multi->ensureCursorVisible();
        r = TRUE;
        return TRUE;
      case EM_GETRECT: {
        QRect cr = s.client->contentsRect();
        *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, cr.width(), cr.height()};
        r = 0;
        return TRUE;
      }
      case EM_SETMARGINS:
        if (m_line) m_line->setTextMargins(LOWORD(lParam), 0, HIWORD(lParam), 0);
        r = 0;
        return TRUE;
      case EM_POSFROMCHAR: {
        int pos = AfxCharPos(text, int(wParam));
        QPoint p;
        if (m_line) {
          QFontMetrics fm(m_line->font());
          p = QPoint(fm.horizontalAdvance(text.left(pos)) + 2, 2);
        } else {
          QTextCursor c(m_multi->document());
          c.setPosition(pos);
          p = m_multi->cursorRect(c).topLeft();
        }
        r = MAKELONG(WORD(p.x()), WORD(p.y()));
        return TRUE;
      }
      case EM_CHARFROMPOS: {
        QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        int pos = m_line ? m_line->cursorPositionAt(p) : m_multi->cursorForPosition(p).position();
        r = MAKELONG(WORD(AfxByteOffset(text, pos)), 0);
        return TRUE;
      }
      case WM_CUT: if (m_line) m_line->cut(); else m_multi->cut(); r = 0; return TRUE;
      case WM_COPY: if (m_line) m_line->copy(); else m_multi->copy(); r = 0; return TRUE;
      case WM_PASTE: if (m_line) m_line->paste(); else m_multi->paste(); r = 0; return TRUE;
      case WM_CLEAR: if (m_line) m_line->del(); else m_multi->textCursor().removeSelectedText(); r = 0; return TRUE;
      case WM_SETFOCUS:
        // The widget handles the focus event first, so the parent hears EN_SETFOCUS when the
        // widget has already acted on it. WM_KILLFOCUS keeps the same order.
        AfxDeliverCurrentEvent(s, msg);
        AfxNotifyParentCommand(s, EN_SETFOCUS);
        r = 0;
        return TRUE;
      case WM_KILLFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        AfxNotifyParentCommand(s, EN_KILLFOCUS);
        r = 0;
        return TRUE;
      case WM_PAINT:
        // The colours must be in the palette before the widget paints; FALSE then lets the
        // painting go on.
        ApplyParentColours(s);
        return FALSE;
      case WM_CHAR:
        if (!TypeChar(s, UINT(wParam))) {
          // TypeChar has inserted or dropped the character itself. Marking the event as delivered
          // keeps the widget from taking the same key again.
          for (auto& ev : s.events) if (ev.message == msg) ev.delivered = true;
          r = 0;
          return TRUE;
        }
        return FALSE;
      default:
        return FALSE;
    }
  }

private:
  // CreateWidgets sets exactly one of these two. Code that tests m_line and uses m_multi in the
  // else branch relies on it.
  QLineEdit* m_line = nullptr;
  QPlainTextEdit* m_multi = nullptr;
  // Counted in UTF-16 units. At 0, before any EM_LIMITTEXT, Room and CheckLine apply no limit.
  int m_limit = 0;
  // The single-line text as last accepted: a change is told from it.
  QString m_lineText;
  bool m_modified = false;
  // On while the program's own text goes in, so that it is neither checked nor counted as a user's
  // change.
  bool m_setting = false;

  QString Plain() const { return m_multi ? AfxDocumentText(*m_multi->document()) : QString(); }
  // The flag is kept here and in the widget, and both are set together so that they agree.
  void SetModified(bool m) {
    m_modified = m;
    if (m_line) m_line->setModified(m);
    if (m_multi) m_multi->document()->setModified(m);
  }
  // Gives Qt positions with a <= b. With nothing selected both are the caret.
  void Selection(int& a, int& b) const {
    if (m_line) {
      if (m_line->hasSelectedText()) {
        a = m_line->selectionStart();
        b = a + int(m_line->selectedText().size());
      } else {
        a = b = m_line->cursorPosition();
      }
    } else {
      QTextCursor c = m_multi->textCursor();
      a = c.selectionStart();
      b = c.selectionEnd();
    }
  }
  void Select(int a, int b) {
    if (m_line) {
      m_line->setSelection(a, b - a);
      // An empty selection does not place the caret in a QLineEdit, so it is moved separately.
      if (a == b) m_line->setCursorPosition(a);
    } else {
      QTextCursor c(m_multi->document());
      c.setPosition(a);
      c.setPosition(b, QTextCursor::KeepAnchor);
      m_multi->setTextCursor(c);
    }
  }
  // Byte offset of a line's start in the CR LF text.
  int ByteOfBlock(int line) const {
    int bytes = 0;
    QTextBlock b = m_multi->document()->begin();
    for (int i = 0; i < line && b.isValid(); ++i, b = b.next()) bytes += int(b.text().toUtf8().size()) + 2;
    return bytes;
  }
  int LineOfByte(int byte) const {
    int bytes = 0, line = 0;
    for (QTextBlock b = m_multi->document()->begin(); b.isValid(); b = b.next(), ++line) {
      int len = int(b.text().toUtf8().size()) + 2;
      if (byte < bytes + len || !b.next().isValid()) return line;
      bytes += len;
    }
    return 0;
  }
  // Characters that may still go in past the current text and selection.
  int Room() const {
    if (m_limit <= 0) return -1;
    int a, b;
    Selection(a, b);
    const int n = int(m_line ? m_line->text().size() : Plain().size());
    // Selected text will be replaced, so it does not count: limit 10, 8 characters and 3 of them
    // selected leave 10 - (8 - 3) = 5. Text longer than the limit gives 0, not a negative number,
    // which would mean no limit.
    return std::max(0, m_limit - (n - (b - a)));
  }
  // A typed character through the rules of new text: TRUE lets the widget
  // take it as it is; one the rules change is inserted here (so that undo
  // keeps it) and one they refuse is dropped.
  bool TypeChar(CWndState& s, UINT ch) {
    // Control characters such as Backspace, Tab and Enter are left to the widget; the rules are
    // for text.
    if (ch < 0x20) return true;
    const QString typed = ch > 0xFFFF ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&ch), 1) : QString(QChar(char16_t(ch)));
    bool bRefused = false, bCut = false;
    const QString t = FitNewText(s.style, m_multi != nullptr, typed, Room(), bRefused, bCut);
    if (bRefused) {
      ::MessageBeep(0);
      return false;
    }
    if (bCut) {
      AfxNotifyParentCommand(s, EN_MAXTEXT);
      return false;
    }
    if (t == typed) return true;
    if (m_line) m_line->insert(t);
    else m_multi->insertPlainText(t);
    return false;
  }
  // The single-line box's text after a change: what the change put in
  // (between what it kept of the text before, at either end) passes the
  // rules of new text. The program's own text does not.
  QValidator::State CheckLine(HWND h, QString& text, int& pos) {
    CWndState* s = AfxStateOf(h);
    if (m_setting || !s) return QValidator::Acceptable;
    const QString& before = m_lineText;
    // The end match may not run into the start match: from "aa" to "aaa" the start takes 2,
    // nothing is left for the end, and one "a" counts as added.
    const qsizetype n = std::min(before.size(), text.size());
    qsizetype a = 0;
    while (a < n && before[a] == text[a]) ++a;
    // Two characters can share one half of a surrogate pair. Stepping back, here and at the other
    // end, puts the whole character into the added text.
    if (a > 0 && text[a - 1].isHighSurrogate()) --a;
    qsizetype b = 0;
    while (b < n - a && before[before.size() - 1 - b] == text[text.size() - 1 - b]) ++b;
    if (b > 0 && text[text.size() - b].isLowSurrogate()) --b;
    const QString added = text.mid(a, text.size() - a - b);
    // A pure deletion adds nothing and passes, even when the text is still over the limit.
    if (added.isEmpty()) return QValidator::Acceptable;
    const int room = m_limit > 0 ? std::max(0, m_limit - int(text.size() - added.size())) : -1;
    bool bRefused = false, bCut = false;
    const QString fitted = FitNewText(s->style, false, added, room, bRefused, bCut);
    if (bRefused) {
      ::MessageBeep(0);
      // Invalid makes QLineEdit undo the change, so the old text stays.
      return QValidator::Invalid;
    }
    if (bCut) NotifyLater(h, EN_MAXTEXT);
    if (fitted != added) {
      text = text.left(a) + fitted + text.right(b);
      pos = int(a + fitted.size());
    }
    return QValidator::Acceptable;
  }
  // Pasted or dropped text of a multi-line box through the rules.
  QString FitPasted(HWND h, const QString& t) {
    CWndState* s = AfxStateOf(h);
    if (!s) return t;
    bool bRefused = false, bCut = false;
    // Line ends count as the document holds them, one character each.
    const QString fitted = FitNewText(s->style, true, QString(t).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                                      Room(), bRefused, bCut);
    if (bRefused) ::MessageBeep(0);
    if (bCut) NotifyLater(h, EN_MAXTEXT);
    return fitted;
  }
  // Said once the widget has finished the change it is in.
  static void NotifyLater(HWND h, UINT code) {
    CWndState* s = AfxStateOf(h);
    if (!s || !s->client) return;
    // The change is still under way inside the widget, and a parent that sets the text on
    // EN_MAXTEXT would reenter it. The timer is tied to the client widget and dies with it, and
    // the state is looked up again when it fires.
    QTimer::singleShot(0, s->client, [h, code]() {
      if (CWndState* now = AfxStateOf(h)) AfxNotifyParentCommand(*now, code);
    });
  }
  void Edited(HWND, const QString&) {}
  void Changed(HWND h) {
    // This comes before the parent is told, since a handler may change the text again and that
    // change must be compared with the current text.
    if (m_line) m_lineText = m_line->text();
    CWndState* s = AfxStateOf(h);
    if (!s) return;
    if (!m_setting) m_modified = true;
    // Win32 sends both, update first, also for SetWindowText.
    AfxNotifyParentCommand(*s, EN_UPDATE);
    // The handler of EN_UPDATE may destroy the window, so the state is looked up again before
    // EN_CHANGE.
    if (AfxStateOf(h)) AfxNotifyParentCommand(*s, EN_CHANGE);
  }
  // The parent chooses the colours through WM_CTLCOLOREDIT (or STATIC when
  // read-only or disabled), as Win32 asks before each paint.
  void ApplyParentColours(CWndState& s) {
    bool staticLook = (s.style & ES_READONLY) || (s.style & WS_DISABLED);
    COLORREF text, back;
    if (!AfxAskParentColours(s, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, staticLook ? COLOR_BTNFACE : COLOR_WINDOW,
                             text, back))
      return;
    QPalette pal = s.client->palette();
    pal.setColor(QPalette::Text, AfxQColor(text));
    pal.setColor(QPalette::Base, AfxQColor(back));
    // Setting a palette causes another paint, and this runs on every paint, so an unchanged
    // palette must not be set again.
    if (pal != s.client->palette()) s.client->setPalette(pal);
  }
};

std::unique_ptr<CWndClassProc> MakeEditProc() { return std::make_unique<CEditProc>(); }
}  // namespace

// The class must be registered before CEdit::Create can make a window of it.
void AfxRegisterEditClass() { AfxRegisterStandardClass("Edit", &MakeEditProc); }

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CEdit::GetSel(int& a, int& b) const {
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  a = int(s);
  b = int(e);
}
int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
  // The size travels in the buffer's first WORD, so the buffer needs at least 2 bytes. The text
  // comes back without a terminator, and the result is its length in bytes.
  if (!lpszBuffer || nMaxLength < 2) return 0;
  *reinterpret_cast<WORD*>(lpszBuffer) = WORD(nMaxLength);
  return int(SendMessage(EM_GETLINE, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
