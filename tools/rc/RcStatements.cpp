// The window resources' statement handlers (see RcStatements.h). Controls
// get the styles the standard resource compiler gives them: WS_CHILD and
// WS_VISIBLE always (NOT WS_VISIBLE takes the latter away), and each short
// form its own class and default style.
#include "RcStatements.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace rc {
namespace {

// Reads dialogs, menus, accelerator tables, toolbars and picture files from the parser's cursor
// into the script. RegisterWindowResources creates one StatementParser, bound to the parser and
// the script, and registers its methods as handlers. Each handler starts just after the type
// token, resolves the name, passes over load options, reads the rest into a local object and
// appends it only after checking for a duplicate, so a fault leaves no half-read resource behind.
// A handler must also consume its closing END, because the parser takes the next token as the
// start of a new statement.
constexpr unsigned long kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsTabStop = 0x00010000,
                        kWsGroup = 0x00020000, kWsBorder = 0x00800000, kWsPopup = 0x80000000,
                        kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000, kDsSetFont = 0x40;
// Each flag is a single bit, so options combine with OR: GRAYED and CHECKED together give 0x1 |
// 0x8 = 0x9.
constexpr unsigned kMfGrayed = 0x1, kMfDisabled = 0x2, kMfChecked = 0x8, kMfPopup = 0x10, kMfMenuBarBreak = 0x20,
                   kMfMenuBreak = 0x40, kMfSeparator = 0x800, kMfHelp = 0x4000;
// 64 MB, or 67108864 bytes; a file of exactly this size is still accepted.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
constexpr unsigned kFVirtKey = 0x1, kFNoInvert = 0x2, kFShift = 0x4, kFControl = 0x8, kFAlt = 0x10;

std::string Upper(std::string s) {
  // Changes ASCII letters only, so the bytes of UTF-8 characters pass through and the locale plays
  // no part.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The short control forms: class, default style, and whether a text comes
// first.
struct ShortForm {
  // Must be upper case, as Control compares it with the upper-cased statement word.
  const char* keyword;
  const char* cls;
  unsigned long style;
  // When false, the statement's first operand is the control id and the control keeps hasText
  // false.
  bool text;
};
// Control ORs these styles onto WS_CHILD | WS_VISIBLE: a PUSHBUTTON starts at 0x50000000 |
// 0x00010000 = 0x50010000, before its own style operand is applied.
const ShortForm kShortForms[] = {
    {"LTEXT", "STATIC", 0x0 /*SS_LEFT*/ | kWsGroup, true},
    {"RTEXT", "STATIC", 0x2 /*SS_RIGHT*/ | kWsGroup, true},
    {"CTEXT", "STATIC", 0x1 /*SS_CENTER*/ | kWsGroup, true},
    {"ICON", "STATIC", 0x3 /*SS_ICON*/, true},
    {"PUSHBUTTON", "BUTTON", 0x0 /*BS_PUSHBUTTON*/ | kWsTabStop, true},
    {"DEFPUSHBUTTON", "BUTTON", 0x1 /*BS_DEFPUSHBUTTON*/ | kWsTabStop, true},
    {"PUSHBOX", "BUTTON", 0xA /*BS_PUSHBOX*/ | kWsTabStop, true},
    {"CHECKBOX", "BUTTON", 0x2 /*BS_CHECKBOX*/ | kWsTabStop, true},
    {"AUTOCHECKBOX", "BUTTON", 0x3 /*BS_AUTOCHECKBOX*/ | kWsTabStop, true},
    {"STATE3", "BUTTON", 0x5 /*BS_3STATE*/ | kWsTabStop, true},
    {"AUTO3STATE", "BUTTON", 0x6 /*BS_AUTO3STATE*/ | kWsTabStop, true},
    {"RADIOBUTTON", "BUTTON", 0x4 /*BS_RADIOBUTTON*/ | kWsTabStop, true},
    {"AUTORADIOBUTTON", "BUTTON", 0x9 /*BS_AUTORADIOBUTTON*/ | kWsTabStop, true},
    {"GROUPBOX", "BUTTON", 0x7 /*BS_GROUPBOX*/, true},
    {"EDITTEXT", "EDIT", 0x0 /*ES_LEFT*/ | kWsBorder | kWsTabStop, false},
    {"COMBOBOX", "COMBOBOX", 0x1 /*CBS_SIMPLE*/ | kWsTabStop, false},
    {"LISTBOX", "LISTBOX", 0x1 /*LBS_NOTIFY*/ | kWsBorder, false},
    {"SCROLLBAR", "SCROLLBAR", 0x0 /*SBS_HORZ*/, false},
};

// Class names CONTROL statements may give as bare words or atoms.
std::string ClassFromWord(const std::string& upper) {
  // Expects an upper-cased word. The empty result tells Control to read the class as a number
  // instead.
  static const char* const names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  for (const char* n : names)
    if (upper == n) return n;
  return "";
}
std::string ClassFromAtom(long long atom) {
  // The order carries meaning, as the atom minus 0x80 is the index: 0x80 is BUTTON, 0x82 is STATIC
  // and 0x85 is COMBOBOX.
  static const char* const names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  return atom >= 0x80 && atom <= 0x85 ? names[atom - 0x80] : "";
}

// Holds nothing but the two references; what a statement yields lives in locals until it is
// appended. One object can therefore serve every handler, but the parser and the script must
// outlive it.
class StatementParser {
public:
  StatementParser(RcParser& p, RcScript& script) : m_p(p), m_script(script) {}

  void Dialog(const Token& name, const Token& type);
  void Menu(const Token& name, const Token& type);
  void Accelerators(const Token& name, const Token& type);
  void Toolbar(const Token& name, const Token& type);
  void File(const Token& name, const Token& type);

private:
  std::string Text(const char* what);
  // The range is that of a signed 16-bit word, the size in which dialog templates store
  // coordinates.
  int Coordinate(const char* what) { return int(m_p.Expression(what, -32768, 32767)); }
  // Consumes a comma if one is next and tells whether it did, which is how optional trailing
  // operands are detected.
  bool Comma() {
    if (!m_p.AtPunct(",")) return false;
    m_p.Next();
    return true;
  }
  void SkipLoadOptions();
  SourcePos Begin(const Token& type);
  void CheckOpen(const SourcePos& begin) {
    // Token::End is the end of the script, not the END keyword. Block loops call this before each
    // entry, so that an unclosed block is reported at its BEGIN.
    if (m_p.Peek().kind == Token::End) throw RcError(begin, "BEGIN without END");
  }
  void Control(RcDialog& dlg);
  void MenuItems(std::vector<RcMenuItem>& items, bool extended, int depth);

  RcParser& m_p;
  RcScript& m_script;
};

std::string StatementParser::Text(const char* what) {
  if (m_p.Peek().kind != Token::String) {
    const Token& t = m_p.Peek();
    throw RcError(t.pos, std::string("expected ") + what +
                             (t.kind == Token::End ? std::string(", found the end of the script") : ", found '" + t.text + "'"));
  }
  std::string text;
  while (m_p.Peek().kind == Token::String) text += m_p.Next().text;
  return text;
}

void StatementParser::SkipLoadOptions() {
  static const char* const opts[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                     "PURE", "IMPURE", "SHARED", "NONSHARED"};
  while (true) {
    bool found = false;
    for (const char* o : opts)
      if (m_p.AtWord(o)) found = true;
    // The options are dropped without a record; the first token that is not one of them stays for
    // the caller.
    if (!found) return;
    m_p.Next();
  }
}

SourcePos StatementParser::Begin(const Token& type) {
  // Settings that a block statement may carry before BEGIN.
  while (!m_p.AtBegin()) {
    if (m_p.AtWord("LANGUAGE") || m_p.AtWord("VERSION") || m_p.AtWord("CHARACTERISTICS")) {
      m_p.Next();
      while (m_p.Peek().kind != Token::End && !m_p.Peek().firstOnLine) m_p.Next();
      continue;
    }
    if (m_p.Peek().kind == Token::End) throw RcError(type.pos, type.text + " statement has no BEGIN ... END block");
    throw RcError(m_p.Peek().pos, "unexpected '" + m_p.Peek().text + "' before BEGIN of " + type.text);
  }
  // The position of BEGIN is returned for CheckOpen, and the cursor is left on the first token of
  // the block.
  SourcePos at = m_p.Peek().pos;
  m_p.Next();
  return at;
}

void StatementParser::Dialog(const Token& name, const Token& type) {
  RcDialog dlg;
  dlg.pos = name.pos;
  dlg.id = m_p.Name(name);
  dlg.extended = Upper(type.text) == "DIALOGEX";
  SkipLoadOptions();
  dlg.x = Coordinate("dialog x");
  m_p.Expect(",", "the dialog's x");
  dlg.y = Coordinate("dialog y");
  m_p.Expect(",", "the dialog's y");
  dlg.cx = Coordinate("dialog width");
  m_p.Expect(",", "the dialog's width");
  dlg.cy = Coordinate("dialog height");
  // The help id is read to move the cursor past it, and its value is dropped. In a plain DIALOG
  // the comma stays unread and fails below as an unknown statement.
  if (dlg.extended && Comma()) m_p.Expression("help id");
  // The style of a dialog without a STYLE line: 0x80000000 | 0x00800000 | 0x00080000 = 0x80880000.
  unsigned long style = kWsPopup | kWsBorder | kWsSysMenu;
  // Optional statements up to BEGIN.
  while (!m_p.AtBegin()) {
    const Token& t = m_p.Peek();
    if (t.kind == Token::End) throw RcError(type.pos, type.text + " statement has no BEGIN ... END block");
    std::string word = t.kind == Token::Ident ? Upper(t.text) : "";
    SourcePos at = t.pos;
    if (word == "STYLE") {
      m_p.Next();
      // Starting from 0 replaces the default instead of adding to it, and a later STYLE line
      // replaces an earlier one.
      style = m_p.StyleExpression(0);
    } else if (word == "EXSTYLE") {
      m_p.Next();
      dlg.exStyle = unsigned(m_p.StyleExpression(0));
    } else if (word == "CAPTION") {
      m_p.Next();
      dlg.caption = Text("the caption text");
      dlg.hasCaption = true;
    } else if (word == "FONT") {
      m_p.Next();
      dlg.pointSize = int(m_p.Expression("font size", 0, 0xFFFF));
      m_p.Expect(",", "the font size");
      dlg.face = Text("the font face");
      dlg.hasFont = true;
      // Weight, italic and character set are nested, so they can be left out only from the right;
      // those not given stay 0 or false.
      if (Comma()) {
        dlg.weight = int(m_p.Expression("font weight", 0, 1000));
        if (Comma()) {
          dlg.italic = m_p.Expression("italic flag", 0, 0xFF) != 0;
          if (Comma()) dlg.charset = int(m_p.Expression("character set", 0, 0xFF));
        }
      }
    } else if (word == "CLASS") {
      m_p.Next();
      if (m_p.Peek().kind == Token::String) {
        dlg.cls = Text("the class name");
      } else {
        long long atom = m_p.Expression("class", 0, 0xFFFF);
        dlg.cls = ClassFromAtom(atom);
        if (dlg.cls.empty()) throw RcError(at, "class " + std::to_string(atom) + " is not a known window class");
      }
    } else if (word == "MENU") {
      m_p.Next();
      // The menu is named by a single token, a number, a #defined name or a name proper, and not
      // by an expression.
      const Token& menu = m_p.Next();
      dlg.menu = m_p.Name(menu);
      dlg.hasMenu = true;
    } else if (word == "LANGUAGE" || word == "VERSION" || word == "CHARACTERISTICS") {
      m_p.Next();
      while (m_p.Peek().kind != Token::End && !m_p.Peek().firstOnLine) m_p.Next();
    } else {
      throw RcError(at, "unknown statement '" + t.text + "' in the header of dialog " + name.text);
    }
  }
  // As the standard compiler does: a caption brings its title bar, a font
  // the flag that says the template has one.
  if (dlg.hasCaption) style |= kWsCaption;
  // Both flags are added after the header loop, so a STYLE line placed after CAPTION or FONT
  // cannot lose them. A dialog with both and no STYLE ends with 0x80880000 | 0x00C00000 | 0x40 =
  // 0x80C80040.
  if (dlg.hasFont) style |= kDsSetFont;
  dlg.style = unsigned(style);
  SourcePos begin = m_p.Peek().pos;
  m_p.Next();
  while (!m_p.AtEnd()) {
    CheckOpen(begin);
    Control(dlg);
  }
  m_p.Next();
  // Names were upper-cased when read, so two that differ only in the case of ASCII letters count
  // as the same dialog.
  for (auto& d : m_script.dialogs)
    if (d.id == dlg.id) throw RcError(name.pos, "dialog " + dlg.id.Text() + " is defined twice");
  m_script.dialogs.push_back(std::move(dlg));
}

void StatementParser::Control(RcDialog& dlg) {
  const Token kw = m_p.Next();
  std::string word = kw.kind == Token::Ident ? Upper(kw.text) : "";
  RcControl c;
  unsigned long style = kWsChild | kWsVisible;
  // The usual id -1 becomes 0xFFFF in a DIALOG and 0xFFFFFFFF in a DIALOGEX.
  auto idValue = [&](long long v) {
    // Ids are words in DIALOG templates and double words in DIALOGEX ones.
    return dlg.extended ? unsigned(v & 0xFFFFFFFF) : unsigned(v & 0xFFFF);
  };
  auto textOrName = [&]() {
    // Image controls may name their image by id ("#12" at run time, as the
    // standard compiler writes it) or by name.
    const Token& t = m_p.Peek();
    // An identifier counts as a name only if it is not #defined and a comma follows. With IDI_APP
    // defined as 12 the next branch returns "#12", and IDI_APP + 1 gives "#13".
    if (t.kind == Token::Ident && !m_p.IsDefined(t.text) && (m_p.Peek(1).kind == Token::Punct && m_p.Peek(1).text == ","))
      return Upper(m_p.Next().text);
    if (t.kind == Token::Number || t.kind == Token::Ident || (t.kind == Token::Punct && t.text == "("))
      return "#" + std::to_string(m_p.Expression("image id", 0, 0xFFFF));
    return Text("the control text");
  };
  const ShortForm* form = nullptr;
  for (const ShortForm& f : kShortForms)
    if (word == f.keyword) form = &f;
  if (word == "CONTROL") {
    c.hasText = true;
    c.text = textOrName();
    m_p.Expect(",", "the control text");
    c.id = idValue(m_p.Expression("control id", -0x80000000LL, 0xFFFFFFFFLL));
    m_p.Expect(",", "the control id");
    const Token& cls = m_p.Peek();
    if (cls.kind == Token::String) {
      c.cls = Text("the control class");
    } else if (cls.kind == Token::Ident && !ClassFromWord(Upper(cls.text)).empty()) {
      // Standard class names given as bare words are stored in upper case, whatever case the
      // script uses; a quoted class keeps its spelling.
      c.cls = ClassFromWord(Upper(m_p.Next().text));
    } else {
      SourcePos at = cls.pos;
      long long atom = m_p.Expression("control class", 0, 0xFFFF);
      c.cls = ClassFromAtom(atom);
      if (c.cls.empty()) throw RcError(at, "class " + std::to_string(atom) + " is not a known control class");
    }
    if (c.cls.empty()) throw RcError(cls.pos, "the control class is empty");
    m_p.Expect(",", "the control class");
    // The bits to start from are passed in, not added afterwards, so that NOT WS_VISIBLE can
    // remove one: 0x50000000 becomes 0x40000000.
    style = m_p.StyleExpression(style);
    m_p.Expect(",", "the control style");
    c.x = Coordinate("control x");
    m_p.Expect(",", "the control's x");
    c.y = Coordinate("control y");
    m_p.Expect(",", "the control's y");
    c.cx = Coordinate("control width");
    m_p.Expect(",", "the control's width");
    c.cy = Coordinate("control height");
    if (Comma()) {
      c.exStyle = unsigned(m_p.StyleExpression(0));
      if (dlg.extended && Comma()) m_p.Expression("help id");
    }
  } else if (form) {
    c.cls = form->cls;
    // The form's defaults go in before the statement's own style is read, so NOT WS_TABSTOP on a
    // PUSHBUTTON takes 0x50010000 back to 0x50000000.
    style |= form->style;
    if (form->text) {
      c.hasText = true;
      c.text = word == "ICON" ? textOrName() : Text("the control text");
      m_p.Expect(",", "the control text");
    }
    c.id = idValue(m_p.Expression("control id", -0x80000000LL, 0xFFFFFFFFLL));
    m_p.Expect(",", "the control id");
    c.x = Coordinate("control x");
    m_p.Expect(",", "the control's x");
    c.y = Coordinate("control y");
    if (word == "ICON") {
      // Icons size themselves; width and height are optional.
      if (Comma()) {
        // Once a comma follows the y, both width and height are required, so an ICON with a style
        // must give them too. If left out, both stay 0.
        c.cx = Coordinate("control width");
        m_p.Expect(",", "the control's width");
        c.cy = Coordinate("control height");
      }
    } else {
      m_p.Expect(",", "the control's y");
      c.cx = Coordinate("control width");
      m_p.Expect(",", "the control's width");
      c.cy = Coordinate("control height");
    }
    if (Comma()) {
      style = m_p.StyleExpression(style);
      if (Comma()) {
        c.exStyle = unsigned(m_p.StyleExpression(0));
        if (dlg.extended && Comma()) m_p.Expression("help id");
      }
    }
  } else {
    throw RcError(kw.pos, "unknown statement '" + kw.text + "' inside dialog " + dlg.id.Text());
  }
  c.style = unsigned(style);
  // Creation data of DIALOGEX controls is not kept.
  if (dlg.extended && m_p.AtBegin()) m_p.SkipBlock();
  dlg.controls.push_back(std::move(c));
}

void StatementParser::Menu(const Token& name, const Token& type) {
  RcMenu menu;
  menu.id = m_p.Name(name);
  SkipLoadOptions();
  bool extended = Upper(type.text) == "MENUEX";
  SourcePos begin = Begin(type);
  while (!m_p.AtEnd()) {
    CheckOpen(begin);
    // Each call reads one item, together with its whole block if it is a popup, so this loop sees
    // top-level items only.
    MenuItems(menu.items, extended, 0);
  }
  m_p.Next();
  for (auto& m : m_script.menus)
    if (m.id == menu.id) throw RcError(name.pos, "menu " + menu.id.Text() + " is defined twice");
  m_script.menus.push_back(std::move(menu));
}

// One MENUITEM or POPUP (with its block) appended to items.
void StatementParser::MenuItems(std::vector<RcMenuItem>& items, bool extended, int depth) {
  // MenuItems calls itself for each nested POPUP, so the limit bounds the use of the stack.
  // Top-level items have depth 0, and depth 64 is the last one accepted.
  if (depth > 64) throw RcError(m_p.Peek().pos, "menus are nested too deeply");
  const Token kw = m_p.Next();
  std::string word = kw.kind == Token::Ident ? Upper(kw.text) : "";
  RcMenuItem item;
  bool popup = word == "POPUP";
  if (!popup && word != "MENUITEM")
    throw RcError(kw.pos, "unknown statement '" + kw.text + "' inside a menu (expected MENUITEM or POPUP)");
  // Tested before the text is read, because a SEPARATOR has neither text nor id. This form is
  // accepted in MENU and MENUEX alike.
  if (!popup && m_p.AtWord("SEPARATOR")) {
    m_p.Next();
    item.flags = kMfSeparator;
    items.push_back(std::move(item));
    return;
  }
  item.hasText = true;
  item.text = Text("the menu text");
  if (extended) {
    // MENUEX: text [, id [, type [, state [, help id]]]], each may be empty.
    long long values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && Comma(); ++i) {
      // An empty operand keeps its 0, and its comma is left for the next turn. For "Save", 40001,
      // , 8 the id is 40001, the type 0 and the state 8. A trailing comma before a new line or
      // BEGIN is passed in the same way.
      if (m_p.AtPunct(",") || m_p.Peek().firstOnLine || m_p.AtBegin()) continue;
      values[i] = m_p.Expression(i == 0 ? "menu id" : i == 1 ? "menu type" : i == 2 ? "menu state" : "help id");
    }
    item.id = unsigned(values[0] & 0xFFFFFFFF);
    // Type and state share one 16-bit flags word; the help id in values[3] was read only to move
    // past it.
    item.flags = unsigned((values[1] | values[2]) & 0xFFFF);
    // A MENUEX item with empty text and no id, type or state is taken as a separator.
    if (!popup && item.text.empty() && item.flags == 0 && item.id == 0) item.flags = kMfSeparator;
  } else if (!popup) {
    m_p.Expect(",", "the menu text");
    // The id is kept as a 16-bit word, so -1 is stored as 0xFFFF.
    item.id = unsigned(m_p.Expression("menu id", -0x8000, 0xFFFF) & 0xFFFF);
  }
  if (!extended) {
    // Options, with or without commas between them.
    while (true) {
      if (m_p.AtPunct(",")) {
        m_p.Next();
        continue;
      }
      // An identifier that opens a line belongs to the next statement, so the options end there.
      if (m_p.Peek().kind != Token::Ident || m_p.Peek().firstOnLine) break;
      std::string opt = Upper(m_p.Peek().text);
      unsigned f = opt == "GRAYED" ? kMfGrayed : opt == "INACTIVE" ? kMfDisabled : opt == "CHECKED" ? kMfChecked
                 : opt == "MENUBARBREAK" ? kMfMenuBarBreak : opt == "MENUBREAK" ? kMfMenuBreak
                 : opt == "HELP" ? kMfHelp : 0;
      if (f == 0) throw RcError(m_p.Peek().pos, "unknown menu item option " + m_p.Peek().text);
      item.flags |= f;
      m_p.Next();
    }
  }
  if (popup) {
    item.flags |= kMfPopup;
    if (!m_p.AtBegin()) throw RcError(m_p.Peek().pos, "POPUP \"" + item.text + "\" needs a BEGIN ... END block");
    SourcePos begin = m_p.Peek().pos;
    m_p.Next();
    while (!m_p.AtEnd()) {
      CheckOpen(begin);
      // The children go into the local item, which joins its parent's list only after its END has
      // been read.
      MenuItems(item.children, extended, depth + 1);
    }
    m_p.Next();
  }
  items.push_back(std::move(item));
}

// Decodes one UTF-8 character; 0 when s is not exactly one.
unsigned SingleChar(const std::string& s) {
  if (s.empty()) return 0;
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned c = b(0);
  // The top bits of the first byte give the length: 110 means two bytes and 1110 three. Stray
  // continuation bytes and four-byte characters give 0, and the latter would not fit a 16-bit key
  // code anyway.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 0;
  if (n == 0 || s.size() != n) return 0;
  // For "é", the bytes C3 A9, this gives (0x03 << 6) | 0x29 = 0xE9.
  if (n == 2) c = ((c & 0x1F) << 6) | (b(1) & 0x3F);
  if (n == 3) c = ((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return c;
}

void StatementParser::Accelerators(const Token& name, const Token& type) {
  RcAccelTable table;
  table.id = m_p.Name(name);
  SkipLoadOptions();
  SourcePos begin = Begin(type);
  while (!m_p.AtEnd()) {
    CheckOpen(begin);
    SourcePos at = m_p.Peek().pos;
    RcAccel a;
    bool caret = false;
    // Stays empty for a key given as a number, which the VIRTKEY step below relies on to tell the
    // two apart.
    std::string keyText;
    if (m_p.Peek().kind == Token::String) {
      keyText = Text("the accelerator key");
      // A caret and one more character mean a control code; a lone "^" has size 1 and is an
      // ordinary key.
      if (keyText.size() == 2 && keyText[0] == '^') {
        char k = keyText[1];
        if (k >= 'a' && k <= 'z') k = char(k - 'a' + 'A');
        if (k < '@' || k > '_') throw RcError(at, "\"" + keyText + "\" is not a control character");
        // "^C" gives 0x43 - 0x40 = 3, and the allowed range '@' to '_' maps to 0 through 31.
        a.key = unsigned(k - '@');
        caret = true;
      } else {
        a.key = SingleChar(keyText);
        if (a.key == 0) throw RcError(at, "accelerator key \"" + keyText + "\" must be one character");
      }
    } else {
      a.key = unsigned(m_p.Expression("accelerator key", 1, 0xFFFF));
    }
    m_p.Expect(",", "the accelerator key");
    a.cmd = unsigned(m_p.Expression("command id", -0x8000, 0xFFFF) & 0xFFFF);
    // Noted only for the conflict check after the loop. It sets no flag, because an entry without
    // FVIRTKEY is a character key already.
    bool ascii = false;
    while (true) {
      if (m_p.AtPunct(",")) {
        m_p.Next();
        continue;
      }
      if (m_p.Peek().kind != Token::Ident || m_p.Peek().firstOnLine) break;
      std::string opt = Upper(m_p.Peek().text);
      if (opt == "VIRTKEY") a.flags |= kFVirtKey;
      else if (opt == "ASCII") ascii = true;
      else if (opt == "NOINVERT") a.flags |= kFNoInvert;
      else if (opt == "SHIFT") a.flags |= kFShift;
      else if (opt == "CONTROL") a.flags |= kFControl;
      else if (opt == "ALT") a.flags |= kFAlt;
      else throw RcError(m_p.Peek().pos, "unknown accelerator option " + m_p.Peek().text);
      m_p.Next();
    }
    if (ascii && (a.flags & kFVirtKey)) throw RcError(at, "an accelerator cannot be both ASCII and VIRTKEY");
    // Done after the option loop, as VIRTKEY may come after other options. The text "s" then
    // becomes 0x73 - 0x20 = 0x53, the code of the S key.
    if (a.flags & kFVirtKey) {
      if (caret) throw RcError(at, "\"" + keyText + "\" cannot be a VIRTKEY accelerator");
      // A letter given as text names its key, whose code is the capital;
      // numeric keys (VK_F1 is 'p') are taken as they are.
      if (!keyText.empty() && a.key >= 'a' && a.key <= 'z') a.key -= 'a' - 'A';
    }
    table.entries.push_back(a);
  }
  m_p.Next();
  for (auto& t : m_script.accelerators)
    if (t.id == table.id) throw RcError(name.pos, "accelerator table " + table.id.Text() + " is defined twice");
  m_script.accelerators.push_back(std::move(table));
}

void StatementParser::File(const Token& name, const Token& type) {
  RcFileResource res;
  res.type = Upper(type.text);
  res.id = m_p.Name(name);
  SkipLoadOptions();
  if (m_p.Peek().kind != Token::String) throw RcError(type.pos, type.text + " statement needs a file name");
  SourcePos at = m_p.Peek().pos;
  std::string file = Text("the file name");
  for (char& ch : file)
    if (ch == '\\') ch = '/';
  if (file.empty()) throw RcError(at, "the file name is empty");
  std::string path = file;
  // A relative name is resolved against the script that holds the statement, which may be an
  // included one: "icons/a.ico" in res/app.rc becomes res/icons/a.ico. If that script's path has
  // no slash, the name is used unchanged.
  if (file[0] != '/') {
    size_t slash = at.file.find_last_of('/');
    path = (slash == std::string::npos ? std::string() : at.file.substr(0, slash + 1)) + file;
  }
  // Only regular files, and of a size a program embeds: a device or a huge
  // file is a mistake in the script, not something to read until memory ends.
  std::error_code ec;
  // Passing the error code keeps the filesystem calls from throwing their own exception, so a
  // missing file is reported as an RcError with the script's position.
  if (!std::filesystem::is_regular_file(path, ec)) throw RcError(at, "cannot open " + res.type + " file " + file);
  auto size = std::filesystem::file_size(path, ec);
  if (ec) throw RcError(at, "cannot read " + res.type + " file " + file);
  if (size > kMaxFileBytes) throw RcError(at, res.type + " file " + file + " is larger than 64 MB");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RcError(at, "cannot open " + res.type + " file " + file);
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw RcError(at, "cannot read " + res.type + " file " + file);
  res.bytes = ss.str();
  if (res.bytes.empty()) throw RcError(at, res.type + " file " + file + " is empty");
  res.path = path;
  for (auto& f : m_script.files)
    if (f.type == res.type && f.id == res.id)
      throw RcError(name.pos, res.type + " " + res.id.Text() + " is defined twice");
  // The path is recorded as an input only after the file has been read and the duplicate check
  // passed.
  m_script.inputs.push_back(path);
  m_script.files.push_back(std::move(res));
}

// TOOLBAR cx, cy BEGIN BUTTON id | SEPARATOR ... END
void StatementParser::Toolbar(const Token& name, const Token& type) {
  RcToolbar bar;
  bar.id = m_p.Name(name);
  SkipLoadOptions();
  bar.cx = int(m_p.Expression("button width", 1, 0x7FFF));
  m_p.Expect(",", "the button width");
  bar.cy = int(m_p.Expression("button height", 1, 0x7FFF));
  SourcePos begin = Begin(type);
  while (!m_p.AtEnd()) {
    CheckOpen(begin);
    const Token& t = m_p.Peek();
    std::string word = t.kind == Token::Ident ? Upper(t.text) : std::string();
    if (word == "SEPARATOR") {
      m_p.Next();
      // Since 0 marks a separator, button ids are accepted only from 1 upward.
      bar.items.push_back(0);
    } else if (word == "BUTTON") {
      m_p.Next();
      unsigned id = unsigned(m_p.Expression("button id", 1, 0xFFFF));
      bar.items.push_back(id);
    } else {
      throw RcError(t.pos, "expected BUTTON or SEPARATOR in a toolbar, found " + t.text);
    }
  }
  m_p.Next();
  for (auto& b : m_script.toolbars)
    if (b.id == bar.id) throw RcError(name.pos, "toolbar " + bar.id.Text() + " is defined twice");
  m_script.toolbars.push_back(std::move(bar));
}

}  // namespace

void RegisterWindowResources(RcParser& parser, RcScript& script) {
  // Each lambda holds a share of the object, so it lives as long as a handler does. Handlers
  // ignore the parser they are passed and use the bound one, and they write to the script given
  // here; Parse should get that same script, or the string tables end up in another object.
  auto sp = std::make_shared<StatementParser>(parser, script);
  parser.RegisterType("DIALOG", [sp](RcParser&, const Token& n, const Token& t) { sp->Dialog(n, t); });
  parser.RegisterType("DIALOGEX", [sp](RcParser&, const Token& n, const Token& t) { sp->Dialog(n, t); });
  parser.RegisterType("MENU", [sp](RcParser&, const Token& n, const Token& t) { sp->Menu(n, t); });
  parser.RegisterType("MENUEX", [sp](RcParser&, const Token& n, const Token& t) { sp->Menu(n, t); });
  parser.RegisterType("ACCELERATORS", [sp](RcParser&, const Token& n, const Token& t) { sp->Accelerators(n, t); });
  parser.RegisterType("TOOLBAR", [sp](RcParser&, const Token& n, const Token& t) { sp->Toolbar(n, t); });
  // These are the top-level picture statements. An ICON inside a dialog block never gets here, as
  // Control reads it.
  for (const char* type : {"BITMAP", "ICON", "CURSOR"})
    parser.RegisterType(type, [sp](RcParser&, const Token& n, const Token& t) { sp->File(n, t); });
}

}  // namespace rc
