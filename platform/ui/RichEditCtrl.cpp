// The rich edit window classes ("RichEdit20A", "RICHEDIT") over QTextEdit,
// and CRichEditCtrl.
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include <cmath>
#include <cstring>

#include "ui/Clipboard.h"
#include "ui/CtrlSupport.h"
#include "ui/RichEditCtrl.h"
#include "ui/Rtf.h"

// Answers the rich edit messages by translating them to operations on a QTextEdit. Each window
// gets its own handler object, which creates the widget, keeps the event mask and the modified
// flag, and sends changes on to the parent as notifications. Text crosses this border as UTF-8
// with CR LF line ends, while the document inside uses single line breaks; indents and font
// heights cross in twips. CRichEditCtrl keeps no copy of the content: its methods here work by
// sending messages to the window.
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace {
constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 pixels

// Handler behind one rich edit window. CreateWidgets must have run before the other methods, since
// they use m_edit without checking it.
class CRichEditProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    m_edit = Make<AfxScrollWidget<QTextEdit>>(s, parent);
    m_edit->setAcceptRichText(false);  // pasting brings text; formats come from the program
    // Without ES_WANTRETURN, Tab moves on to the next control instead of entering a tab character.
    m_edit->setTabChangesFocus(!(s.style & ES_WANTRETURN));
    m_edit->setFrameShape((s.style & WS_BORDER) || (s.exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel : QFrame::NoFrame);
    m_edit->setVerticalScrollBarPolicy((s.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy((s.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Lines wrap at the widget's width unless the style asks for sideways scrolling, in which case
    // a long line stays whole.
    m_edit->setLineWrapMode((s.style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
    m_edit->setFocusPolicy(Qt::StrongFocus);
    // The handlers below capture the handle and look the state up at each signal, so they do
    // nothing once the window's state is gone.
    HWND h = s.hwnd;
    QObject::connect(m_edit, &QTextEdit::textChanged, m_edit, [this, h]() {
      CWndState* st = AfxStateOf(h);
      // Text loaded by the program is not an edit: it neither marks the control modified nor sends
      // EN_CHANGE.
      if (!st || m_setting) return;
      m_modified = true;
      if (m_eventMask & ENM_CHANGE) AfxNotifyParentCommand(*st, EN_CHANGE);
    });
    // The parent hears of caret and selection moves only after it has set ENM_SELCHANGE in the
    // event mask, which starts at 0.
    QObject::connect(m_edit, &QTextEdit::cursorPositionChanged, m_edit, [this, h]() {
      CWndState* st = AfxStateOf(h);
      if (!st || !(m_eventMask & ENM_SELCHANGE)) return;
      SELCHANGE sc{};
      QTextCursor c = m_edit->textCursor();
      sc.chrg = CHARRANGE{c.selectionStart(), c.selectionEnd()};
      sc.seltyp = c.hasSelection() ? 1 : 0;
      AfxNotifyParent(*st, &sc.nmhdr, EN_SELCHANGE);
    });
  }
  void StyleChanged(CWndState& s) override { m_edit->setReadOnly(s.style & ES_READONLY); }
  // Puts the window text into the widget. The order matters: m_setting is up while the document
  // changes, so that its signal is ignored, and the modified flag is cleared at the end because
  // fresh text counts as unmodified.
  void TextChanged(CWndState& s) override {
    m_setting = true;
    m_edit->setPlainText(AfxQString(s.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_setting = false;
    m_modified = false;
  }
  // The reverse of TextChanged: line breaks become CR LF again for the program.
  CString Text(CWndState&) override {
    return AfxCString(AfxDocumentText(*m_edit->document()).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
  }
  UINT DlgCode(CWndState& s) override {
    return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS | ((s.style & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
  }

  // Returns TRUE when the message was answered, with the result in r, and FALSE to leave it to the
  // caller.
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    // A copy of the widget's cursor: edits made through it change the document, but moving or
    // extending it does not alter the selection on screen until it is set back.
    QTextCursor c = m_edit->textCursor();
    switch (msg) {
      case EM_EXGETSEL: {
        auto* cr = reinterpret_cast<CHARRANGE*>(lParam);
        if (cr) *cr = CHARRANGE{c.selectionStart(), c.selectionEnd()};
        r = 0;
        return TRUE;
      }
      case EM_EXSETSEL: {
        auto* cr = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!cr) { r = 0; return TRUE; }
        Select(cr->cpMin, cr->cpMax);
        // Read back from the widget, so the answer is the end after clamping and not the number
        // asked for.
        r = m_edit->textCursor().selectionEnd();
        return TRUE;
      }
      case EM_GETSEL: {
        DWORD a = DWORD(c.selectionStart()), b = DWORD(c.selectionEnd());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = a;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = b;
        // The packed result has room for 16 bits each; longer texts need the two pointers to get
        // full positions.
        r = MAKELONG(a, b);
        return TRUE;
      }
      case EM_SETSEL: Select(LONG(wParam), LONG(lParam)); r = 0; return TRUE;
      case EM_GETSELTEXT: {
        // Qt separates paragraphs in selected text with U+2029, which the program expects as CR
        // LF.
        QByteArray u = c.selectedText().replace(QChar(0x2029), QLatin1String("\r\n")).toUtf8();
        // The size plus one takes the terminating zero along. No length is passed in, so the
        // caller must bring a buffer that is large enough, as GetSelText does. The returned count
        // leaves the zero out.
        if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), u.constData(), size_t(u.size()) + 1);
        r = u.size();
        return TRUE;
      }
      case EM_REPLACESEL:
        c.insertText(AfxQString(reinterpret_cast<LPCSTR>(lParam)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        r = 0;
        return TRUE;
      case EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<CHARFORMAT*>(lParam);
        if (!cf) { r = 0; return TRUE; }
        // SCF_DEFAULT asks about the document's default font instead of the text at the caret.
        QTextCharFormat f = wParam == SCF_DEFAULT ? QTextCharFormat() : c.charFormat();
        QFont font = wParam == SCF_DEFAULT ? m_edit->document()->defaultFont() : f.font();
        if (wParam == SCF_DEFAULT) f.setFont(font);
        DWORD mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
        cf->bCharSet = DEFAULT_CHARSET;  // UTF-8 text: every script in one set
        // Over a selection an effect counts only when every character has it.
        if (wParam != SCF_DEFAULT && c.hasSelection()) mask &= Uniform(c);
        cf->dwMask = mask;
        cf->dwEffects = (f.fontWeight() >= QFont::DemiBold ? CFE_BOLD : 0) | (f.fontItalic() ? CFE_ITALIC : 0) |
                        (f.fontUnderline() ? CFE_UNDERLINE : 0) | (f.fontStrikeOut() ? CFE_STRIKEOUT : 0) |
                        (f.hasProperty(QTextFormat::ForegroundBrush) ? 0 : CFE_AUTOCOLOR);
        // The size comes from the text's own format, else from the font in points, else from its
        // pixel height: 16 pixels are 16 * 72 / 96 = 12 points.
        double pt = f.fontPointSize() > 0 ? f.fontPointSize() : font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96;
        // Heights are in twips, 20 to a point, so 12 points give 240; the added 0.5 rounds to the
        // nearest.
        cf->yHeight = LONG(pt * 20 + 0.5);
        cf->crTextColor = f.hasProperty(QTextFormat::ForegroundBrush) ? AfxColorRef(f.foreground().color())
                                                                      : AfxColorRef(m_edit->palette().color(QPalette::Text));
        QStringList fam = f.fontFamilies().toStringList();
        QByteArray face = (fam.isEmpty() ? font.family() : fam.first()).toUtf8();
        std::memset(cf->szFaceName, 0, sizeof cf->szFaceName);
        // The buffer was zeroed and one byte is left over, so a name that is too long is cut but
        // still terminated.
        std::strncpy(cf->szFaceName, face.constData(), LF_FACESIZE - 1);
        r = LRESULT(mask);
        return TRUE;
      }
      case EM_SETCHARFORMAT: {
        auto* cf = reinterpret_cast<const CHARFORMAT*>(lParam);
        if (!cf) { r = FALSE; return TRUE; }
        // Only properties named in dwMask are set on this empty format, so the merges below leave
        // the other properties of the text as they are.
        QTextCharFormat f;
        if (cf->dwMask & CFM_BOLD) f.setFontWeight((cf->dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
        if (cf->dwMask & CFM_ITALIC) f.setFontItalic(cf->dwEffects & CFE_ITALIC);
        if (cf->dwMask & CFM_UNDERLINE) f.setFontUnderline(cf->dwEffects & CFE_UNDERLINE);
        if (cf->dwMask & CFM_STRIKEOUT) f.setFontStrikeOut(cf->dwEffects & CFE_STRIKEOUT);
        if ((cf->dwMask & CFM_SIZE) && cf->yHeight > 0) f.setFontPointSize(cf->yHeight / 20.0);
        if (cf->dwMask & CFM_COLOR) {
          if (cf->dwEffects & CFE_AUTOCOLOR) f.clearForeground();
          else f.setForeground(AfxQColor(cf->crTextColor));
        }
        if ((cf->dwMask & CFM_FACE) && cf->szFaceName[0]) f.setFontFamilies({QString::fromUtf8(cf->szFaceName)});
        if (wParam & SCF_ALL) {
          QTextCursor all(m_edit->document());
          all.select(QTextCursor::Document);
          all.mergeCharFormat(f);
        } else if (wParam & (SCF_SELECTION | SCF_WORD)) {
          // With just a caret, SCF_WORD formats the word around it. The word is selected in the
          // copied cursor, so the user sees no selection appear.
          if (!c.hasSelection() && (wParam & SCF_WORD)) c.select(QTextCursor::WordUnderCursor);
          c.mergeCharFormat(f);
          // Also sets the format that text typed next at the caret will take.
          m_edit->mergeCurrentCharFormat(f);
        } else {
          QFont def = m_edit->document()->defaultFont();
          // Each property is carried over only when the caller set it, so changing the default
          // size, for example, keeps the default weight and family.
          if (f.hasProperty(QTextFormat::FontWeight)) def.setBold(f.fontWeight() >= QFont::DemiBold);
          if (f.hasProperty(QTextFormat::FontItalic)) def.setItalic(f.fontItalic());
          if (f.fontPointSize() > 0) def.setPointSizeF(f.fontPointSize());
          if (!f.fontFamilies().toStringList().isEmpty()) def.setFamilies(f.fontFamilies().toStringList());
          m_edit->document()->setDefaultFont(def);
          // The default colour is the text colour of everything without a
          // colour of its own.
          if (cf->dwMask & CFM_COLOR) {
            QPalette pal = m_edit->palette();
            pal.setColor(QPalette::Text, (cf->dwEffects & CFE_AUTOCOLOR) ? QColor(AfxQColor(::GetSysColor(COLOR_WINDOWTEXT)))
                                                                         : AfxQColor(cf->crTextColor));
            m_edit->setPalette(pal);
          }
        }
        r = TRUE;
        return TRUE;
      }
      case EM_GETPARAFORMAT: {
        auto* pf = reinterpret_cast<PARAFORMAT*>(lParam);
        if (!pf) { r = 0; return TRUE; }
        QTextBlockFormat bf = c.blockFormat();
        Qt::Alignment a = bf.alignment();
        pf->dwMask = PFM_ALIGNMENT | PFM_NUMBERING | PFM_STARTINDENT | PFM_OFFSET;
        pf->wAlignment = WORD((a & Qt::AlignHCenter) ? PFA_CENTER : (a & Qt::AlignRight) ? PFA_RIGHT : PFA_LEFT);
        pf->wNumbering = WORD(c.currentList() ? PFN_BULLET : 0);
        // The first line starts at the start indent, the others at the
        // offset from it: the block's margin and its first line's indent.
        pf->dxStartIndent = LONG(std::lround((bf.leftMargin() + bf.textIndent()) * kTwipsPerPixel));
        pf->dxOffset = LONG(std::lround(-bf.textIndent() * kTwipsPerPixel));
        r = LRESULT(pf->dwMask);
        return TRUE;
      }
      case EM_SETPARAFORMAT: {
        auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
        if (!pf) { r = FALSE; return TRUE; }
        if (pf->dwMask & PFM_ALIGNMENT) {
          QTextBlockFormat bf;
          bf.setAlignment(pf->wAlignment == PFA_CENTER ? Qt::AlignHCenter : pf->wAlignment == PFA_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
          c.mergeBlockFormat(bf);
        }
        if (pf->dwMask & (PFM_STARTINDENT | PFM_OFFSET)) {
          // Margin and first line indent both depend on the two values together, so the one the
          // caller left out is taken from the current paragraph before converting back. Start 300
          // and offset 300 twips give 20 and 20 pixels, hence a margin of 40 and an indent of -20.
          QTextBlockFormat bf = c.blockFormat();
          double start = bf.leftMargin() + bf.textIndent(), offset = -bf.textIndent();
          if (pf->dwMask & PFM_STARTINDENT) start = pf->dxStartIndent / kTwipsPerPixel;
          if (pf->dwMask & PFM_OFFSET) offset = pf->dxOffset / kTwipsPerPixel;
          QTextBlockFormat margins;
          margins.setLeftMargin(start + offset);
          margins.setTextIndent(-offset);
          c.mergeBlockFormat(margins);
        }
        if (pf->dwMask & PFM_NUMBERING) {
          // A paragraph already in a list stays there; creating another one would take it out of
          // its list.
          if (pf->wNumbering == PFN_BULLET && !c.currentList()) {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            c.createList(lf);
          } else if (pf->wNumbering != PFN_BULLET) {
            // Each paragraph leaves the list it is in (the document deletes a
            // list when its last paragraph leaves, so none is held across)
            // without the indent leaving adds; its other formats stay.
            QTextBlockFormat flat;
            flat.setIndent(0);
            // With no selection, start and end are both the caret, and the loop handles the one
            // paragraph that holds it.
            for (QTextBlock b = m_edit->document()->findBlock(c.selectionStart());
                 b.isValid() && b.position() <= c.selectionEnd(); b = b.next())
              if (QTextList* l = b.textList()) {
                l->remove(b);
                QTextCursor(b).mergeBlockFormat(flat);
              }
          }
        }
        r = TRUE;
        return TRUE;
      }
      case EM_STREAMIN: {
        auto* es = reinterpret_cast<EDITSTREAM*>(lParam);
        if (!es || !es->pfnCallback) { r = 0; return TRUE; }
        QByteArray data;
        BYTE buf[4096];
        for (;;) {
          LONG got = 0;
          // The callback fills the buffer piece by piece until it reports an error or delivers
          // nothing. The last error stays in dwError for the caller, and what arrived before it is
          // still inserted.
          es->dwError = es->pfnCallback(es->dwCookie, buf, LONG(sizeof buf), &got);
          if (es->dwError || got <= 0) break;
          // The reported count is capped at the buffer's size, so a callback that claims more
          // cannot make this read past the end.
          data.append(reinterpret_cast<const char*>(buf), std::min<LONG>(got, LONG(sizeof buf)));
          if (data.size() > (1 << 28)) break;  // far beyond any value the programs show
        }
        // Covers the removal as well as the insertion, so that loading sends no EN_CHANGE.
        m_setting = true;
        QTextCursor at = m_edit->textCursor();
        if (!(wParam & SFF_SELECTION)) {
          m_edit->clear();
          // A new cursor on the emptied document; with SFF_SELECTION the stream replaces only what
          // is selected.
          at = QTextCursor(m_edit->document());
        } else {
          at.removeSelectedText();
        }
        // Data without the RTF signature is inserted as plain UTF-8 text even when the caller
        // announced RTF.
        bool rtf = (wParam & SF_RTF) && data.startsWith("{\\rtf");
        if (rtf) AfxReadRtf(data, at);
        else at.insertText(QString::fromUtf8(data).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        m_setting = false;
        m_modified = false;
        r = LRESULT(data.size());
        return TRUE;
      }
      case EM_STREAMOUT: {
        auto* es = reinterpret_cast<EDITSTREAM*>(lParam);
        if (!es || !es->pfnCallback) { r = 0; return TRUE; }
        bool sel = wParam & SFF_SELECTION;
        QByteArray data;
        if (wParam & SF_RTF) data = AfxWriteRtf(c, sel);
        else data = (sel ? c.selectedText().replace(QChar(0x2029), QLatin1String("\r\n"))
                         : AfxDocumentText(*m_edit->document()).replace(QLatin1Char('\n'), QLatin1String("\r\n"))).toUtf8();
        LONG done = 0;
        while (done < data.size()) {
          LONG wrote = 0;
          // Pieces of at most 4096 bytes: 10000 bytes go out as 4096, 4096 and 1808 if the
          // callback takes each in full.
          LONG chunk = std::min<LONG>(LONG(data.size()) - done, 4096);
          es->dwError = es->pfnCallback(es->dwCookie, reinterpret_cast<LPBYTE>(data.data() + done), chunk, &wrote);
          if (es->dwError || wrote <= 0) break;
          // Advances by what the callback accepted, so a partly taken piece is continued from
          // there. The message returns the number of bytes accepted.
          done += wrote;
        }
        r = done;
        return TRUE;
      }
      // The old mask is the result, so a caller can silence notifications for a while and restore
      // them afterwards.
      case EM_SETEVENTMASK: r = m_eventMask; m_eventMask = DWORD(lParam); return TRUE;
      case EM_GETEVENTMASK: r = m_eventMask; return TRUE;
      case EM_SETBKGNDCOLOR: {
        QPalette pal = m_edit->palette();
        // A nonzero wParam selects the system window colour, and lParam is then ignored.
        pal.setColor(QPalette::Base, AfxQColor(wParam ? ::GetSysColor(COLOR_WINDOW) : COLORREF(lParam)));
        m_edit->setPalette(pal);
        r = 0;
        return TRUE;
      }
      case EM_SETREADONLY:
        if (wParam) s.style |= ES_READONLY;
        else s.style &= ~DWORD(ES_READONLY);
        // StyleChanged reads s.style, so the bit has to be updated first; this keeps the style and
        // the widget in agreement.
        StyleChanged(s);
        r = TRUE;
        return TRUE;
      case EM_GETMODIFY: r = m_modified; return TRUE;
      case EM_SETMODIFY: m_modified = wParam != 0; r = 0; return TRUE;
      case EM_EXLIMITTEXT: case EM_LIMITTEXT: r = 0; return TRUE;
      case EM_GETLINECOUNT: r = m_edit->document()->blockCount(); return TRUE;
      case EM_CANUNDO: r = m_edit->document()->isUndoAvailable(); return TRUE;
      case EM_CANPASTE:
        // Format 0 asks whether anything can be pasted. A specific format must be one of the text
        // formats and present on the clipboard, and the control must be writable.
        if (wParam == 0) r = m_edit->canPaste();
        else r = !m_edit->isReadOnly() && (wParam == CF_TEXT || wParam == CF_OEMTEXT || wParam == CF_UNICODETEXT) &&
                 ::IsClipboardFormatAvailable(UINT(wParam));
        return TRUE;
      case EM_UNDO: case WM_UNDO: m_edit->undo(); r = TRUE; return TRUE;
      case EM_EMPTYUNDOBUFFER: m_edit->document()->clearUndoRedoStacks(); r = 0; return TRUE;
      case EM_HIDESELECTION: r = 0; return TRUE;
      case WM_CUT: m_edit->cut(); r = 0; return TRUE;
      case WM_COPY: m_edit->copy(); r = 0; return TRUE;
      case WM_PASTE: m_edit->paste(); r = 0; return TRUE;
      case WM_CLEAR: c.removeSelectedText(); r = 0; return TRUE;
      case WM_SETFOCUS:
        // The event is delivered before the parent is told, both here and on losing focus.
        AfxDeliverCurrentEvent(s, msg);
        AfxNotifyParentCommand(s, EN_SETFOCUS);
        r = 0;
        return TRUE;
      case WM_KILLFOCUS:
        AfxDeliverCurrentEvent(s, msg);
        AfxNotifyParentCommand(s, EN_KILLFOCUS);
        r = 0;
        return TRUE;
      default:
        return FALSE;
    }
  }

private:
  QTextEdit* m_edit = nullptr;
  DWORD m_eventMask = 0;
  // Set by edits, cleared when text is loaded, and open to the program through EM_SETMODIFY.
  bool m_modified = false;
  // True while the program itself loads text; the textChanged handler then does nothing.
  bool m_setting = false;

  // Selects from a to b with the caret at b. In a document holding "abc", (0, -1) selects
  // everything, (1, 99) is clamped to 1 to 3, and a negative a drops the selection.
  void Select(LONG a, LONG b) {
    // Qt counts the closing paragraph separator as a character, so even an empty document has one
    // and the last caret position is one less than the count.
    int end = m_edit->document()->characterCount() - 1;
    if (a < 0) {  // no selection: keep the caret
      QTextCursor c = m_edit->textCursor();
      c.clearSelection();
      m_edit->setTextCursor(c);
      return;
    }
    int from = std::clamp(int(a), 0, end), to = b < 0 ? end : std::clamp(int(b), 0, end);
    QTextCursor c(m_edit->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
  }
  // The effects shared by every character of the selection.
  DWORD Uniform(const QTextCursor& sel) const {
    // Starts with all bits set and clears one for each property that differs; a selection with a
    // single format therefore leaves the caller's mask unchanged.
    DWORD same = ~DWORD(0);
    QTextCharFormat first;
    bool have = false;
    QTextDocument* doc = m_edit->document();
    for (QTextBlock b = doc->findBlock(sel.selectionStart()); b.isValid() && b.position() < sel.selectionEnd(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        QTextFragment f = it.fragment();
        // Skips runs that only touch the selection: a run covering 0 to 5 has no character in a
        // selection from 5 to 8.
        if (f.position() + f.length() <= sel.selectionStart() || f.position() >= sel.selectionEnd()) continue;
        QTextCharFormat cf = f.charFormat();
        if (!have) { first = cf; have = true; continue; }
        // Uses the same DemiBold threshold as EM_GETCHARFORMAT, so two different bold weights
        // still count as equal.
        if ((cf.fontWeight() >= QFont::DemiBold) != (first.fontWeight() >= QFont::DemiBold)) same &= ~DWORD(CFM_BOLD);
        if (cf.fontItalic() != first.fontItalic()) same &= ~DWORD(CFM_ITALIC);
        if (cf.fontUnderline() != first.fontUnderline()) same &= ~DWORD(CFM_UNDERLINE);
        if (cf.fontStrikeOut() != first.fontStrikeOut()) same &= ~DWORD(CFM_STRIKEOUT);
        if (cf.fontPointSize() != first.fontPointSize()) same &= ~DWORD(CFM_SIZE);
        if (cf.foreground() != first.foreground()) same &= ~DWORD(CFM_COLOR);
      }
    }
    return same;
  }
};
std::unique_ptr<CWndClassProc> MakeRichEditProc() { return std::make_unique<CRichEditProc>(); }
}  // namespace

// Makes both class names known with the same maker, so windows of either name behave alike. It has
// to run before CRichEditCtrl::Create, which asks for "RichEdit20A" by name.
void AfxRegisterRichEditClasses() {
  AfxRegisterStandardClass("RichEdit20A", &MakeRichEditProc);
  AfxRegisterStandardClass("RICHEDIT", &MakeRichEditProc);
}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // ES_MULTILINE is added whatever style the caller passes.
  return CWnd::Create("RichEdit20A", nullptr, dwStyle | ES_MULTILINE, rect, pParentWnd, nID);
}
void CRichEditCtrl::GetSel(long& a, long& b) const {
  CHARRANGE cr{0, 0};
  GetSel(cr);
  a = cr.cpMin;
  b = cr.cpMax;
}
void CRichEditCtrl::SetSel(long a, long b) {
  CHARRANGE cr{LONG(a), LONG(b)};
  SetSel(cr);
}
CString CRichEditCtrl::GetSelText() const {
  CHARRANGE cr{0, 0};
  GetSel(cr);
  // Positions count UTF-16 units, and one unit needs at most three bytes in UTF-8; a paragraph
  // break becomes two. Four bytes a unit plus four spare ones therefore hold the text and its
  // terminating zero: three units get 16 bytes and need at most 10.
  std::string buf(size_t(std::max<LONG>(cr.cpMax - cr.cpMin, 0)) * 4 + 4, '\0');
  SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf.data()));
  return CString(buf.c_str());
}
