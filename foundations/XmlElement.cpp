// CXmlElement: tree building, attributes, paths, text resolution and the
// writer. The writer escapes what the reader would otherwise misread, so
// every text and attribute value it writes reads back equal.
#include "foundations/XmlElement.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundations/XmlChars.h"
#include "foundations/XmlDocument.h"
#include "win32/Utf8.h"

using namespace xmlchars;

namespace {

// The five predefined entities, for nodes written without a document.
const CXmlEntityTable& PredefinedEntities() {
  static const CXmlEntityTable table = [] {
    CXmlEntityTable t;
    t.AddEntity("&amp;", "&");
    t.AddEntity("&apos;", "'");
    t.AddEntity("&gt;", ">");
    t.AddEntity("&lt;", "<");
    t.AddEntity("&quot;", "\"");
    return t;
  }();
  return table;
}

// TRUE when every reference in text resolves, which is when GetAllText and
// GetAttributeValue replace them; otherwise they keep the text as it is.
bool AllReferencesResolve(std::string_view text, const CXmlEntityTable& entities) {
  std::string scratch;
  size_t i = text.find('&');
  while (i != std::string_view::npos) {
    const size_t semi = text.find(';', i);
    if (semi == std::string_view::npos || !entities.Resolve(text.substr(i, semi - i + 1), scratch)) return false;
    i = text.find('&', semi + 1);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and tree

CXmlElement::~CXmlElement() {
  DeleteChildren();
  DeleteAttributes();
}

CXmlElement* CXmlElement::Create(CXmlElement* parent, int kind, CXmlDocument* document) {
  CXmlElement* node = new (std::nothrow) CXmlElement;
  if (!node) return nullptr;
  node->SetKind(kind);
  node->m_pDocument = document ? document : (parent ? parent->m_pDocument : nullptr);
  if (parent) parent->AddChild(node);
  return node;
}

void CXmlElement::AddChild(CXmlElement* child) {
  if (!child || child == this || child->m_pParent == this) return;
  // A node cannot become a child of its own descendant.
  for (const CXmlElement* a = m_pParent; a; a = a->m_pParent)
    if (a == child) return;
  // A node has one parent: take it out of the old parent's list first.
  if (child->m_pParent) child->m_pParent->RemoveChild(child);
  if (child->m_pDocument != m_pDocument) {
    std::vector<CXmlElement*> stack{child};
    while (!stack.empty()) {
      CXmlElement* n = stack.back();
      stack.pop_back();
      n->SetDocument(m_pDocument);
      stack.insert(stack.end(), n->m_children.begin(), n->m_children.end());
    }
  }
  child->m_pParent = this;
  m_children.push_back(child);
}

void CXmlElement::DeleteChildren() {
  for (CXmlElement* c : m_children) delete c;
  m_children.clear();
}

void CXmlElement::RemoveChild(CXmlElement* child) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (*it == child) {
      m_children.erase(it);
      // The caller owns the node now; a parent pointer kept here would
      // dangle once this node is deleted.
      if (child->m_pParent == this) child->m_pParent = nullptr;
      return;
    }
  }
}

BOOL CXmlElement::GetFirstChildPosition(int& pos) const {
  pos = 0;
  return !m_children.empty();
}

BOOL CXmlElement::GetNextChild(int& pos, CXmlElement*& child) const {
  if (pos < 0 || size_t(pos) >= m_children.size()) {
    child = nullptr;
    return FALSE;
  }
  child = m_children[size_t(pos++)];
  return TRUE;
}

// ---------------------------------------------------------------------------
// Attributes

BOOL CXmlElement::AddAttribute(const CString& name, const CString& value) {
  // A '<' is kept: the writer escapes it, so such values are no longer lost.
  return AddAttributeRaw(name.str(), value.str(), true, false);
}

namespace {
void ReportRepeated(CXmlElement* node, std::string_view name) {
  CString msg;
  msg.Format("Attributes must be unique (Rule 40). An attribute named \"%s\" was repeated.", std::string(name).c_str());
  node->ReportError(msg);
}
}  // namespace

BOOL CXmlElement::AddAttributeRaw(std::string_view name, std::string_view value, bool checkUnique, bool refuseLess) {
  std::string v;
  v.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r') {
      if (i + 1 < value.size() && value[i + 1] == '\n') continue;
      v += ' ';
    } else if (c == '\n' || c == '\t') {
      v += ' ';
    } else {
      v += c;
    }
  }
  if (checkUnique) {
    for (const CXmlAttribute* a : m_attributes) {
      if (std::string_view(a->m_strName.str()) == name) {
        ReportRepeated(this, name);
        return FALSE;
      }
    }
  }
  if (refuseLess && v.find('<') != std::string::npos) {
    CString msg;
    msg.Format("Attribute values cannot contain a '<' (Rule 41). Offending attribute is named named \"%s\"",
               std::string(name).c_str());
    ReportError(msg);
    return FALSE;
  }
  CXmlAttribute* a = new (std::nothrow) CXmlAttribute(CString(name), CString(std::move(v)));
  if (!a) return FALSE;
  m_attributes.push_back(a);
  return TRUE;
}

void CXmlElement::RemoveAttribute(LPCTSTR name) {
  const std::string_view n(name ? name : "");
  for (size_t i = 0; i < m_attributes.size();) {
    if (std::string_view(m_attributes[i]->m_strName.str()) == n) {
      delete m_attributes[i];
      m_attributes.erase(m_attributes.begin() + ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

void CXmlElement::RemoveAttributeByValue(LPCTSTR value) {
  const std::string_view n(value ? value : "");
  for (size_t i = 0; i < m_attributes.size();) {
    if (std::string_view(m_attributes[i]->m_strValue.str()) == n) {
      delete m_attributes[i];
      m_attributes.erase(m_attributes.begin() + ptrdiff_t(i));
    } else {
      ++i;
    }
  }
}

void CXmlElement::DeleteAttributes() {
  for (CXmlAttribute* a : m_attributes) delete a;
  m_attributes.clear();
}

BOOL CXmlElement::GetFirstAttributePosition(int& pos) const {
  pos = 0;
  return !m_attributes.empty();
}

BOOL CXmlElement::GetNextAttribute(int& pos, CXmlAttribute*& attribute) const {
  if (pos < 0 || size_t(pos) >= m_attributes.size()) {
    attribute = nullptr;
    return FALSE;
  }
  attribute = m_attributes[size_t(pos++)];
  return TRUE;
}

CXmlAttribute* CXmlElement::FindAttribute(LPCTSTR name) const {
  const std::string_view n(name ? name : "");
  for (CXmlAttribute* a : m_attributes)
    if (std::string_view(a->m_strName.str()) == n) return a;
  return nullptr;
}

BOOL CXmlElement::GetAttributeValue(LPCTSTR name, CString& value) const {
  value.Empty();
  const CXmlAttribute* a = FindAttribute(name);
  if (!a) return FALSE;
  value = a->m_strValue;
  ResolveEntities(value);
  return TRUE;
}

BOOL CXmlElement::GetAttribute(CXmlAttribute& attribute) const {
  const CXmlAttribute* a = FindAttribute(attribute.m_strName);
  if (!a) return FALSE;
  attribute.Assign(*a);
  return TRUE;
}

BOOL CXmlElement::GetAttributeByValue(CXmlAttribute& attribute) const {
  for (const CXmlAttribute* a : m_attributes) {
    if (a->m_strValue == attribute.m_strValue) {
      attribute.Assign(*a);
      return TRUE;
    }
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// Content

BOOL CXmlElement::AddText(const CString& text) {
  CXmlElement* child = Create(this, kindText, m_pDocument);
  if (!child) return FALSE;
  const std::string& t = text.str();
  if (t.find_first_of("&\"<>'") == std::string::npos) {
    child->m_strText = text;
    return TRUE;
  }
  std::string escaped;
  escaped.reserve(t.size() + 16);
  for (char c : t) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '>': escaped += "&gt;"; break;
      case '<': escaped += "&lt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  child->m_strText = CString(std::move(escaped));
  return TRUE;
}

void CXmlElement::Copy(const CXmlElement& source) {
  if (&source == this) return;
  // Clearing this node would delete a source that lies inside it.
  for (const CXmlElement* a = source.m_pParent; a; a = a->m_pParent) {
    if (a == this) {
      CXmlElement temp;
      temp.Copy(source);
      Copy(temp);
      return;
    }
  }
  Clear();
  m_strText = source.m_strText;
  m_strName = source.m_strName;
  m_nKind = source.m_nKind;
  m_bEmptyTag = source.m_bEmptyTag;
  m_bWhiteText = source.m_bWhiteText;
  m_bClosed = source.m_bClosed;
  for (const CXmlAttribute* a : source.m_attributes) {
    CXmlAttribute* copy = new (std::nothrow) CXmlAttribute(*a);
    if (!copy) {
      Clear();
      return;
    }
    m_attributes.push_back(copy);
  }
  for (const CXmlElement* c : source.m_children) {
    CXmlElement* copy = Create(this, kindElement, m_pDocument);
    if (!copy) {
      Clear();
      return;
    }
    copy->Copy(*c);
  }
}

void CXmlElement::Clear() {
  m_bClosed = FALSE;
  DeleteChildren();
  DeleteAttributes();
  m_strName.Empty();
  m_strText.Empty();
}

void CXmlElement::ReportError(const char* text) {
  if (m_pDocument) m_pDocument->SetError(m_strName, m_start, m_end, text);
}

void CXmlElement::ResolveEntities(CString& text) const {
  if (!m_pDocument) return;
  const std::string& t = text.str();
  size_t amp = t.find('&');
  if (amp == std::string::npos) return;
  const CXmlEntityTable& entities = m_pDocument->GetEntityTable();
  std::string result;
  result.reserve(t.size());
  std::string value;
  size_t from = 0;
  while (amp != std::string::npos) {
    const size_t semi = t.find(';', amp);
    if (semi == std::string::npos) return;
    if (!entities.Resolve(std::string_view(t).substr(amp, semi - amp + 1), value)) return;
    result.append(t, from, amp - from);
    result += value;
    from = semi + 1;
    amp = t.find('&', from);
  }
  result.append(t, from, std::string::npos);
  text = CString(std::move(result));
}

BOOL CXmlElement::StripQuotes(CString& text, char quote) const {
  text.Trim();
  if (text.IsEmpty()) return FALSE;
  if (text[0] == quote) text.Delete(0);
  BOOL closed = FALSE;
  if (!text.IsEmpty() && text[text.GetLength() - 1] == quote) {
    text.Delete(text.GetLength() - 1);
    closed = TRUE;
  }
  text.Trim();
  return closed;
}

void CXmlElement::GetTagName(const CString& text, CString& name) {
  name.Empty();
  const int open = text.Find('<');
  if (open < 0) return;
  const int close = text.Find('>', open + 1);
  if (close < 0) return;
  name = text.Mid(open + 1, close - open - 1);
}

// ---------------------------------------------------------------------------
// Paths

int CXmlElement::PathSeparator() const { return m_pDocument ? m_pDocument->GetPathSeparator() : '.'; }

BOOL CXmlElement::SplitPath(const CString& path, CString& first, int& index, CString& rest) const {
  if (path.IsEmpty()) return FALSE;
  const int sep = path.Find(char(PathSeparator()));
  if (sep >= 0) {
    first = path.Left(sep);
    rest = path.Mid(sep + 1);
  } else {
    first = path;
  }
  index = 0;
  const int open = first.Find('(');
  if (open >= 0) {
    const int close = first.Find(')');
    if (close < 0 || close < open) return FALSE;
    if (close > open + 1) {
      CString digits = first.Mid(open + 1, close - open - 1);
      digits.Trim();
      index = std::atoi(digits);
      first = first.Left(open);
    }
  }
  return TRUE;
}

CXmlElement* CXmlElement::FindChild(LPCTSTR path) const {
  CString first, rest;
  int index = 0;
  if (!SplitPath(CString(path), first, index, rest) || index < 0) return nullptr;
  for (CXmlElement* c : m_children) {
    if (c->m_strName == first && index-- == 0) return rest.IsEmpty() ? c : c->FindChild(rest);
  }
  return nullptr;
}

int CXmlElement::CountChildren(LPCTSTR path) const {
  const CString p(path);
  if (p.IsEmpty()) return 0;
  const char sepChar = char(PathSeparator());
  const int sep = p.ReverseFind(sepChar);
  const CXmlElement* under = this;
  CString last = p;
  if (sep >= 0) {
    under = FindChild(p.Left(sep));
    last = p.Mid(sep + 1);
    int cut = last.Find('(');
    if (cut >= 0) last = last.Left(cut);
    cut = last.Find(')');
    if (cut >= 0) last = last.Left(cut);
    if (!under) return 0;
  }
  int n = 0;
  for (const CXmlElement* c : under->m_children)
    if (c->m_strName == last) ++n;
  return n;
}

void CXmlElement::GetIndexedName(CString& out) const {
  out.Empty();
  if (!m_pParent || m_strName.IsEmpty()) return;
  unsigned long earlier = 0;
  for (const CXmlElement* c : m_pParent->m_children) {
    if (c == this) break;
    if (c->m_strName == m_strName) ++earlier;
  }
  out = m_strName;
  if (earlier) out.AppendFormat("(%lu)", earlier);
}

void CXmlElement::GetPath(CString& out) const {
  GetIndexedName(out);
  if (out.IsEmpty()) return;
  const char sep = char(PathSeparator());
  CString step;
  for (const CXmlElement* a = m_pParent; a && a->m_pParent; a = a->m_pParent) {
    a->GetIndexedName(step);
    if (step.IsEmpty()) break;
    out = step + sep + out;
  }
}

CXmlElement* CXmlElement::FindAncestor(LPCTSTR name) const {
  const std::string_view n(name ? name : "");
  for (CXmlElement* a = m_pParent; a; a = a->m_pParent)
    if (std::string_view(a->m_strName.str()) == n) return a;
  return nullptr;
}

void CXmlElement::GetAllText(CString& out) const {
  if (m_bWhiteText && m_pDocument && m_pDocument->GetIgnoreWhiteText()) {
    out.Empty();
  } else {
    out = m_strText;
    if (m_nKind == kindText) ResolveEntities(out);
  }
  CString childText;
  for (const CXmlElement* c : m_children) {
    c->GetAllText(childText);
    out += childText;
  }
}

int CXmlElement::CountDescendants() const {
  int n = 0;
  for (const CXmlElement* c : m_children) n += 1 + c->CountDescendants();
  return n;
}

// ---------------------------------------------------------------------------
// Writer

namespace {

enum class OutMode { None, Bytes, Utf8, Utf16LE, Utf16BE, Ucs4_1234, Ucs4_4321, Ucs4_2143, Ucs4_3412 };

// The first matching flag decides, as the character rules are ordered.
OutMode ModeOf(int flags) {
  if (flags & XMLWRITE_BYTES) return OutMode::Bytes;
  if (flags & XMLWRITE_UTF16) return (flags & XMLWRITE_BIGENDIAN) ? OutMode::Utf16BE : OutMode::Utf16LE;
  if (flags & XMLWRITE_UCS4) return (flags & XMLWRITE_BIGENDIAN) ? OutMode::Ucs4_1234 : OutMode::Ucs4_4321;
  if (flags & XMLWRITE_UCS4_2143) return OutMode::Ucs4_2143;
  if (flags & XMLWRITE_UCS4_3412) return OutMode::Ucs4_3412;
  if (flags & XMLWRITE_UTF8) return OutMode::Utf8;
  return OutMode::None;
}

size_t UnitSize(OutMode mode) {
  switch (mode) {
    case OutMode::Bytes:
    case OutMode::Utf8:
    case OutMode::None: return 1;
    case OutMode::Utf16LE:
    case OutMode::Utf16BE: return 2;
    default: return 4;
  }
}

// Appends one code point in a two- or four-byte mode; FALSE when the code
// is no character.
bool EncodeWide(OutMode mode, uint32_t cp, std::string& out) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  auto unit16 = [&](uint32_t u) {
    if (mode == OutMode::Utf16BE) {
      out += char(u >> 8);
      out += char(u & 0xFF);
    } else {
      out += char(u & 0xFF);
      out += char(u >> 8);
    }
  };
  const char b3 = char(cp >> 24), b2 = char((cp >> 16) & 0xFF), b1 = char((cp >> 8) & 0xFF), b0 = char(cp & 0xFF);
  switch (mode) {
    case OutMode::Utf16LE:
    case OutMode::Utf16BE:
      if (cp >= 0x10000) {
        unit16(0xD800 + ((cp - 0x10000) >> 10));
        unit16(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        unit16(cp);
      }
      return true;
    case OutMode::Ucs4_1234: out += b3; out += b2; out += b1; out += b0; return true;
    case OutMode::Ucs4_4321: out += b0; out += b1; out += b2; out += b3; return true;
    case OutMode::Ucs4_2143: out += b2; out += b3; out += b0; out += b1; return true;
    case OutMode::Ucs4_3412: out += b1; out += b0; out += b3; out += b2; return true;
    default: return false;
  }
}

// What a byte means to the writer, one bit a concern.
enum : unsigned char {
  kEscText = 1,   // '<', '&', '>' in text
  kEscValue = 2,  // '<', '>', TAB, LF, CR in attribute values
  kQuot = 4,
  kApos = 8,
  kHigh = 16,  // part of a multi-byte character
};

struct ByteClasses {
  unsigned char c[256] = {};
  constexpr ByteClasses() {
    c[size_t('<')] = c[size_t('>')] = kEscText | kEscValue;
    c[size_t('&')] = kEscText;
    c[size_t('\t')] = c[size_t('\n')] = c[size_t('\r')] = kEscValue;
    c[size_t('"')] = kQuot;
    c[size_t('\'')] = kApos;
    for (int i = 0x80; i < 0x100; ++i) c[i] = kHigh;
  }
};
constexpr ByteClasses kClasses;

unsigned Classify(std::string_view s) {
  unsigned bits = 0;
  for (char ch : s) bits |= kClasses.c[static_cast<unsigned char>(ch)];
  return bits;
}

// Text content as the reader will take it back: '<' would open a tag, "]]>"
// would end a CDATA section before it, and a '&' stays only when every
// reference in the text resolves (otherwise the text stands for itself).
void EscapeText(std::string_view s, const CXmlEntityTable& entities, std::string& out) {
  const bool keepRefs = AllReferencesResolve(s, entities);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '<') out += "&lt;";
    else if (c == '&' && !keepRefs) out += "&amp;";
    else if (c == '>' && i >= 2 && s[i - 1] == ']' && s[i - 2] == ']') out += "&gt;";
    else out += c;
  }
}

// An attribute value between the given quotes, as the reader will take it
// back: it trims the value, turns TAB, CR and LF into spaces, and '>' ends
// the tag. References stay as they are unless some of them do not resolve
// (the value then stands for itself) and other escapes are needed here.
void EscapeValue(std::string_view s, char quote, const CXmlEntityTable& entities, std::string& out) {
  const bool keepAmps = AllReferencesResolve(s, entities);
  size_t first = 0, last = s.size();
  while (first < last && s[first] == ' ') ++first;
  while (last > first && s[last - 1] == ' ') --last;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ' ' && (i < first || i >= last)) out += "&#32;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&' && !keepAmps) out += "&amp;";
    else if (c == '\t') out += "&#9;";
    else if (c == '\n') out += "&#10;";
    else if (c == '\r') out += "&#13;";
    else if (c == quote) out += quote == '"' ? "&quot;" : "&apos;";
    else out += c;
  }
}

const char kNotUtf8[] = "Text is not UTF-8 and cannot be written.";

// An encoding name in upper case without its '-' and '_', so that "utf-16",
// "UTF16" and "UTF_16" compare alike.
std::string FoldedEncoding(const std::string& name) {
  std::string folded;
  for (char c : name)
    if (c != '-' && c != '_') folded += AfxAsciiUpper(c);
  return folded;
}

// The encoding the declaration names: that of the bytes written, whatever
// the document was read from. A document's own name stays where it fits
// those bytes; an empty name stays empty, as UTF-8 and the detected wide
// encodings need none.
std::string DeclaredEncoding(OutMode mode, const std::string& stored) {
  const std::string folded = FoldedEncoding(stored);
  auto startsWith = [&](const char* prefix) { return folded.rfind(prefix, 0) == 0; };
  const bool ucs4 = startsWith("UCS4") || startsWith("ISO10646UCS4");
  const bool wide = ucs4 || startsWith("UTF16") || startsWith("UTF32") || startsWith("UCS2") || startsWith("ISO10646UCS");
  switch (mode) {
    case OutMode::Utf16LE:
    case OutMode::Utf16BE: return "UTF-16";
    case OutMode::Ucs4_1234:
    case OutMode::Ucs4_4321:
    case OutMode::Ucs4_2143:
    case OutMode::Ucs4_3412: return stored.empty() || ucs4 ? stored : "ISO-10646-UCS-4";
    default: return wide ? "UTF-8" : stored;
  }
}

}  // namespace

struct CXmlElement::WriteContext {
  std::string& out;
  OutMode mode;
  const CXmlEntityTable& entities;
  CXmlDocument* doc;
  bool indent = false;
  int step = 0;
  std::string scratch;

  WriteContext(std::string& o, CXmlDocument* d)
      : out(o),
        mode(ModeOf(d ? d->GetWriteFlags() : XMLWRITE_BYTES)),
        entities(d ? d->GetEntityTable() : PredefinedEntities()),
        doc(d) {
    if (d) {
      int enabled, current;
      d->GetIndent(enabled, current, step);
      indent = enabled != 0;
    }
  }

  // Text of this system (UTF-8) in the output encoding; FALSE when it is
  // not UTF-8 and the mode needs characters. high: it has bytes from 0x80.
  bool Text(std::string_view s, bool high = true) {
    switch (mode) {
      case OutMode::None: return true;
      case OutMode::Bytes: out.append(s); return true;
      case OutMode::Utf8:
        if (high && !Utf8Valid(s)) return false;
        out.append(s);
        return true;
      default: {
        const char* p = s.data();
        const char* end = p + s.size();
        while (p < end) {
          char32_t cp;
          if (!Utf8Decode(p, end, cp)) return false;
          EncodeWide(mode, uint32_t(cp), out);
        }
        return true;
      }
    }
  }
  // Markup of the writer's own (ASCII).
  template <size_t N>
  void Mark(const char (&s)[N]) {
    Text(std::string_view(s, N - 1), false);
  }
  void Mark(char c) { Text(std::string_view(&c, 1), false); }

  void NewLine() {
    if (!indent) return;
    int enabled, current, unused;
    doc->GetIndent(enabled, current, unused);
    Mark("\r\n");
    if (mode == OutMode::Bytes || mode == OutMode::Utf8) {
      if (current > 0) out.append(size_t(current), ' ');
    } else {
      for (int i = 0; i < current; ++i) Mark(' ');
    }
  }

  // Escaped as the reader needs; FALSE when not UTF-8.
  bool Content(std::string_view s) {
    const unsigned bits = Classify(s);
    if (!(bits & kEscText)) return Text(s, bits & kHigh);
    scratch.clear();
    EscapeText(s, entities, scratch);
    return Text(scratch, bits & kHigh);
  }

  bool Attributes(const std::vector<CXmlAttribute*>& attributes) {
    for (const CXmlAttribute* a : attributes) {
      const std::string& v = a->m_strValue.str();
      const unsigned bits = Classify(v);
      const char quote = (bits & kQuot) ? '\'' : '"';
      Mark(' ');
      if (!Text(a->m_strName.str())) return false;
      Mark('=');
      Mark(quote);
      const bool edges = !v.empty() && (v.front() == ' ' || v.back() == ' ');
      if ((bits & kEscValue) || (quote == '\'' && (bits & kApos)) || edges) {
        scratch.clear();
        EscapeValue(v, quote, entities, scratch);
        if (!Text(scratch, bits & kHigh)) return false;
      } else if (!Text(v, bits & kHigh)) {
        return false;
      }
      Mark(quote);
    }
    return true;
  }
};

BOOL CXmlElement::WriteChar(int code, int flags, std::string& out) {
  const OutMode mode = ModeOf(flags);
  if (mode == OutMode::None) return TRUE;
  const uint32_t cp = uint32_t(code);
  if (mode == OutMode::Bytes || mode == OutMode::Utf8) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return FALSE;
    Utf8Append(out, cp);
    return TRUE;
  }
  return EncodeWide(mode, cp, out);
}

BOOL CXmlElement::WriteString(const CString& text, int flags, std::string& out) {
  if (!(flags & XMLWRITE_UTF8)) return TRUE;
  if (!Utf8Valid(text.str())) return FALSE;
  out += text.str();
  return TRUE;
}

void CXmlElement::Indent() {
  if (!m_pDocument) return;
  int enabled, current, step;
  m_pDocument->GetIndent(enabled, current, step);
  if (enabled) m_pDocument->AddIndent(step);
}

void CXmlElement::Unindent() {
  if (!m_pDocument) return;
  int enabled, current, step;
  m_pDocument->GetIndent(enabled, current, step);
  if (enabled) m_pDocument->AddIndent(-step);
}

void CXmlElement::WriteNewLine(std::string& out) {
  WriteContext ctx(out, m_pDocument);
  ctx.NewLine();
}

BOOL CXmlElement::WriteAttributes(std::string& out) {
  WriteContext ctx(out, m_pDocument);
  if (ctx.Attributes(m_attributes)) return TRUE;
  ReportError(kNotUtf8);
  return FALSE;
}

BOOL CXmlElement::WriteChildren(std::string& out) {
  WriteContext ctx(out, m_pDocument);
  for (CXmlElement* c : m_children)
    if (!c->WriteNode(ctx)) return FALSE;
  return TRUE;
}

// Roughly the bytes a subtree takes when written one byte a character, so
// the output grows once instead of doubling through large reallocations.
size_t CXmlElement::EstimateSize(int indent, int step) const {
  size_t n = m_strName.str().size() + m_strText.str().size() + 12;
  if (m_nKind == kindElement) {
    n += m_strName.str().size() + 2 * size_t(indent > 0 ? indent + 2 : 0);
    for (const CXmlAttribute* a : m_attributes) n += a->m_strName.str().size() + a->m_strValue.str().size() + 4;
    indent += step;
  }
  for (const CXmlElement* c : m_children) n += c->EstimateSize(indent, step);
  return n;
}

BOOL CXmlElement::Write(std::string& out) {
  const size_t mark = out.size();
  WriteContext ctx(out, m_pDocument);
  int current = 0;
  if (ctx.indent) {
    int enabled, step;
    m_pDocument->GetIndent(enabled, current, step);
  }
  const size_t estimate = EstimateSize(ctx.indent ? current : 0, ctx.indent ? ctx.step : 0) * UnitSize(ctx.mode);
  if (out.capacity() < mark + estimate) out.reserve(mark + estimate + estimate / 8);
  if (!WriteNode(ctx)) {
    out.resize(mark);
    return FALSE;
  }
  return TRUE;
}

BOOL CXmlElement::Write(CByteArray& out) {
  std::string bytes;
  if (!Write(bytes)) return FALSE;
  const INT_PTR old = out.GetSize();
  out.SetSize(old + INT_PTR(bytes.size()));
  if (!bytes.empty()) std::memcpy(out.GetData() + old, bytes.data(), bytes.size());
  return TRUE;
}

BOOL CXmlElement::WriteNode(WriteContext& ctx) {
  auto fail = [this](const char* message) {
    ReportError(message);
    return FALSE;
  };
  auto children = [&]() -> BOOL {
    for (CXmlElement* c : m_children)
      if (!c->WriteNode(ctx)) return FALSE;
    return TRUE;
  };

  switch (m_nKind) {
    case kindNone: return TRUE;
    case kindDeclaration:
      if (!m_pParent) {
        CString version, stored;
        BOOL standalone = TRUE;
        if (m_pDocument) {
          m_pDocument->GetVersion(version);
          m_pDocument->GetEncoding(stored);
          standalone = m_pDocument->GetStandalone();
        }
        if (version.IsEmpty()) version = "1.0";
        ctx.Mark("<?xml version=\"");
        if (!ctx.Text(version.str())) return fail(kNotUtf8);
        ctx.Mark('"');
        const std::string encoding = DeclaredEncoding(ctx.mode, stored.str());
        if (!encoding.empty()) {
          ctx.Mark(" encoding=\"");
          if (!ctx.Text(encoding)) return fail(kNotUtf8);
          ctx.Mark('"');
        }
        if (standalone) ctx.Mark(" standalone=\"yes\"?>");
        else ctx.Mark(" standalone=\"no\"?>");
        return children();
      }
      if (m_strText.Find("?>") >= 0) return fail("Processing instruction text cannot contain ?> (Rule 16).");
      ctx.Mark("<?");
      if (!ctx.Text(m_strText.str())) return fail(kNotUtf8);
      ctx.Mark("?>");
      return children();
    case kindComment: {
      const std::string& t = m_strText.str();
      // The reader ends a comment at the first "-->", even one that overlaps
      // the opening "<!--".
      if (t.find("--") != std::string::npos || (!t.empty() && (t.back() == '-' || t.front() == '>')) ||
          t.starts_with("->"))
        return fail("Comment text cannot contain --, begin with > or -> or end in - (Rule 15).");
      ctx.Mark("<!--");
      if (!ctx.Text(t)) return fail(kNotUtf8);
      ctx.Mark("-->");
      return TRUE;
    }
    case kindCData: {
      ctx.Mark("<![CDATA[");
      const std::string& t = m_strText.str();
      size_t from = 0, at;
      while ((at = t.find("]]>", from)) != std::string::npos) {
        if (!ctx.Text(std::string_view(t).substr(from, at - from))) return fail(kNotUtf8);
        ctx.Mark("]]>]]>");
        from = at + 3;
      }
      if (!ctx.Text(std::string_view(t).substr(from))) return fail(kNotUtf8);
      ctx.Mark("]]>");
      return TRUE;
    }
    case kindElement: {
      if (ctx.indent) ctx.doc->AddIndent(ctx.step);
      ctx.NewLine();
      ctx.Mark('<');
      if (!ctx.Text(m_strName.str())) return fail(kNotUtf8);
      if (!ctx.Attributes(m_attributes)) return fail(kNotUtf8);
      if (m_bEmptyTag) {
        ctx.Mark("/>");
      } else {
        ctx.Mark('>');
        if (!ctx.Content(m_strText.str())) return fail(kNotUtf8);
        if (!children()) return FALSE;
        if (!m_children.empty() && (m_children.size() > 1 || m_children[0]->m_nKind != kindText)) ctx.NewLine();
        ctx.Mark("</");
        ctx.Text(m_strName.str(), false);
        ctx.Mark('>');
      }
      if (ctx.indent) ctx.doc->AddIndent(-ctx.step);
      return TRUE;
    }
    case kindText:
      if (!ctx.Content(m_strText.str())) return fail(kNotUtf8);
      return TRUE;
    case kindMarkup: {
      ctx.Mark("<!");
      if (!ctx.Text(m_strName.str())) return fail(kNotUtf8);
      if (!m_strName.IsEmpty()) ctx.Mark(' ');
      if (!ctx.Text(m_strText.str())) return fail(kNotUtf8);
      if (m_strText.str().starts_with("DOCTYPE")) {
        if (!children()) return FALSE;
        if (!m_children.empty()) ctx.Mark(']');
        ctx.Mark('>');
        return TRUE;
      }
      ctx.Mark('>');
      return children();
    }
    default: return TRUE;
  }
}
