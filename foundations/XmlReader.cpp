// CXmlReader: tags, attributes, text, comments, CDATA, processing
// instructions, the XML declaration, DOCTYPE with its internal subset and
// entity declarations, with the reader's numbered messages.
#include "foundations/XmlReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "foundations/XmlChars.h"
#include "foundations/XmlDocument.h"
#include "foundations/XmlInputSource.h"
#include "win32/Utf8.h"

using namespace xmlchars;

namespace {

// Builds a tree of CXmlElement nodes from input held as UTF-8. Load or LoadBytes sets the buffer,
// then ParseNode reads one node and, through ParseNodeBody, its children, moving the caller's
// pointer along. ParseNodeBody cuts a tag at its first terminator and ParseTag picks the handler,
// which may push the end further on through cur. ENTITY declarations enter the document's table as
// they are met, and later references are checked against it. A failure is reported on a node and
// passed up as FALSE. The counters behind m_pLimits are shared with the readers made for parameter
// entities.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Trims, drops one leading and one trailing quote, trims again.
std::string_view StripQuotes(std::string_view s, char quote) {
  // White space inside the quotes goes too: a value written as " a " comes out as a. Emptiness is
  // tested again before the second removal because a lone quote is already gone after the first.
  s = Trim(s);
  if (!s.empty() && s.front() == quote) s.remove_prefix(1);
  if (!s.empty() && s.back() == quote) s.remove_suffix(1);
  return Trim(s);
}

// An empty span counts as white.
bool AllWhite(const char* p, const char* q) {
  for (; p < q; ++p)
    if (!IsWhite(*p)) return false;
  return true;
}

// The first byte where the text stops being UTF-8, or null.
const char* FirstInvalidUtf8(const char* p, const char* end) {
  // The whole text is tested in one call first; the walk character by character runs only when a
  // bad byte is known to exist and has to be located.
  if (Utf8Valid(std::string_view(p, size_t(end - p)))) return nullptr;
  char32_t cp;
  while (p < end)
    if (!Utf8Decode(p, end, cp)) return p;
  return nullptr;
}

// Ties the count to a scope, so that each of the many early returns below ParseNode gives its
// level back.
struct DepthGuard {
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

CXmlReader::CXmlReader(CXmlDocument* document) : m_pDocument(document) {
  m_nFlags = document ? document->GetParseFlags() : XMLPARSE_NODECL;
  // This one flag governs two things in ParseNodeBody: dropping white space between tags and
  // checking the references in text. XMLPARSE_KEEPWHITE without XMLPARSE_CHECKTEXT turns both off.
  m_bCheckText = (m_nFlags & XMLPARSE_CHECKTEXT) || !(m_nFlags & XMLPARSE_KEEPWHITE);
}

// Nothing is copied: the reader keeps pointers into data, so the caller must keep it alive for as
// long as the reader parses. The empty m_offsets is also a signal, telling Pos and FromPosition
// that input offsets follow directly from the pointer and baseOffset.
void CXmlReader::LoadBytes(const char* data, size_t size, int baseOffset) {
  m_decoded.clear();
  m_offsets.clear();
  m_begin = data;
  m_end = data + size;
  m_nBaseOffset = baseOffset;
  m_track = m_lineStart = m_begin;
  m_nLine = 1;
  m_firstBad = FirstInvalidUtf8(m_begin, m_end);
  m_ownLimits.readBytes = size;
}

BOOL CXmlReader::Load(const CXmlInputSource* source, int startOffset, CString& error) {
  const char* data = reinterpret_cast<const char*>(source->GetData());
  const int size = source->GetSize();
  // Without this clamp the remaining size below would go negative and turn into a huge size_t.
  if (startOffset > size) startOffset = size;
  if (source->IsSingleByte()) {
    LoadBytes(data + startOffset, size_t(size - startOffset), startOffset);
    return TRUE;
  }
  // Two- and four-byte input becomes UTF-8 here, remembering where each
  // decoded byte came from so positions keep counting input bytes.
  const int unit = source->CharSize();
  m_decoded.clear();
  m_offsets.clear();
  m_decoded.reserve(size_t(size / unit) + 16);
  m_offsets.reserve(size_t(size / unit) + 16);
  int off = startOffset;
  DWORD code;
  while (source->UnitAt(off, code)) {
    int next = off + unit;
    uint32_t cp = code;
    if (unit == 2) {
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        DWORD low;
        if (!source->UnitAt(next, low) || low < 0xDC00 || low > 0xDFFF) {
          error = "Invalid UTF-16 character (Appendix F).";
          return FALSE;
        }
        // Each surrogate carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which
        // is 0x1F600. The low unit has been consumed as well, so next moves by two more bytes.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        next += 2;
      } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        error = "Invalid UTF-16 character (Appendix F).";
        return FALSE;
      }
    } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      error = "Invalid UCS-4 character (Appendix F).";
      return FALSE;
    }
    const size_t before = m_decoded.size();
    Utf8Append(m_decoded, cp);
    // One entry goes in per decoded byte, not per character. A unit at input offset 6 that becomes
    // three UTF-8 bytes adds 6, 6, 6, so that any pointer into m_decoded can index m_offsets
    // directly.
    m_offsets.insert(m_offsets.end(), m_decoded.size() - before, uint32_t(off));
    off = next;
  }
  // The extra entry gives m_end an input offset of its own. It also keeps m_offsets from being
  // empty after decoding, even for empty input, which is how Pos and FromPosition tell decoded
  // text from text read in place.
  m_offsets.push_back(uint32_t(off));
  // Text built by Utf8Append from checked code points needs no search for a bad byte.
  m_firstBad = nullptr;
  m_begin = m_decoded.data();
  m_end = m_begin + m_decoded.size();
  m_nBaseOffset = startOffset;
  m_track = m_lineStart = m_begin;
  m_nLine = 1;
  m_ownLimits.readBytes = m_decoded.size();
  return TRUE;
}

const char* CXmlReader::FromPosition(const CXmlPosition& pos) const {
  // Text read in place needs only a subtraction, clamped at both ends, so a position outside the
  // loaded text yields m_begin or m_end.
  if (m_offsets.empty()) {
    const long rel = long(pos.offset) - m_nBaseOffset;
    if (rel <= 0) return m_begin;
    return rel >= m_end - m_begin ? m_end : m_begin + rel;
  }
  // Finds the first decoded byte whose input offset is not below the one asked for. With offsets
  // 0, 2, 2, 2, 4, asking for 2 gives index 1, and asking for 3, inside a unit, gives index 4. An
  // offset past the end lands on the last entry, which is m_end.
  size_t lo = 0, hi = m_offsets.size() - 1;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (m_offsets[mid] < uint32_t(pos.offset < 0 ? 0 : pos.offset)) lo = mid + 1;
    else hi = mid;
  }
  return m_begin + lo;
}

CXmlPosition CXmlReader::Pos(const char* p) {
  // The line count is kept for the last pointer asked about and adjusted from there, so a parse
  // that mostly moves forward scans each line break about once. p must lie within m_begin and
  // m_end.
  if (p < m_track) {
    // Back over a few bytes (DOCTYPE's subset is re-read after its tag).
    int lines = 0;
    for (const char* q = p; q < m_track; ++q)
      if (*q == '\n') ++lines;
    // When no line feed was crossed, m_lineStart is still at or before p and stays valid.
    // Otherwise the start of p's line has to be searched for backwards.
    if (lines) {
      m_nLine -= lines;
      const char* ls = p;
      while (ls > m_begin && ls[-1] != '\n') --ls;
      m_lineStart = ls;
    }
    m_track = p;
  } else {
    const char* q = m_track;
    while (q < p) {
      const void* nl = std::memchr(q, '\n', size_t(p - q));
      if (!nl) break;
      q = static_cast<const char*>(nl) + 1;
      ++m_nLine;
      m_lineStart = q;
    }
    m_track = p;
  }
  CXmlPosition pos;
  const size_t rel = size_t(p - m_begin);
  pos.offset = m_offsets.empty() ? m_nBaseOffset + int(rel) : int(m_offsets[rel]);
  // Columns count bytes of the UTF-8 text from 1, so a character of three bytes moves the column
  // by three. With the line starting at index 10, index 14 is column 5.
  pos.column = int(p - m_lineStart) + 1;
  pos.line = m_nLine;
  return pos;
}

// Searches to the end of the input, not to the end of the current tag. The handlers rely on this
// to read past a terminator that turned out to come too early.
const char* CXmlReader::FindFrom(const char* from, std::string_view what) const {
  if (from >= m_end) return nullptr;
  const std::string_view hay(from, size_t(m_end - from));
  const size_t at = hay.find(what);
  return at == std::string_view::npos ? nullptr : from + at;
}

BOOL CXmlReader::Fail(CXmlElement* node, const char* message) {
  node->ReportError(message);
  return FALSE;
}

BOOL CXmlReader::FailAt(CXmlElement* node, const char* p, const char* message) {
  // The node's end is moved before the report is made, so the two belong to the same place. Fail
  // leaves the end where the caller last put it.
  node->m_end = Pos(p);
  node->ReportError(message);
  return FALSE;
}

CXmlElement* CXmlReader::NewChild(CXmlElement* parent, int kind) {
  CXmlElement* child = new (std::nothrow) CXmlElement;
  if (!child) return nullptr;
  child->m_nKind = kind;
  child->m_pDocument = parent->m_pDocument;
  child->m_pParent = parent;
  // The child joins the tree before it is parsed. A caller that gives up on it must take it out of
  // m_children before deleting it, or the parent would keep a dangling pointer.
  parent->m_children.push_back(child);
  return child;
}

void CXmlReader::Invoke(CXmlElement* node) {
  if (node->m_pDocument && node->m_pDocument->HasCallbacks()) node->m_pDocument->InvokeCallbacks(node);
}

// ---------------------------------------------------------------------------
// Nodes

BOOL CXmlReader::ParseNode(CXmlElement* node, const char*& p) {
  // Results of an earlier parse are cleared first, since the same scratch node is parsed again for
  // one end tag after another. m_bAborted in particular must start FALSE, as it is read after each
  // callback.
  node->m_bAborted = FALSE;
  node->m_bEmptyTag = FALSE;
  node->m_bWhiteText = FALSE;
  node->Clear();
  if (p >= m_end) {
    node->m_start = node->m_end = Pos(m_end);
    return Fail(node, "There are no more bytes to parse. We ran out of bytes before we rand out of XML.");
  }
  node->m_start = node->m_end = Pos(p);
  if (node->m_nKind == CXmlElement::kindNone) return Fail(node, "Type of element is unknown. Could not parse element data.");
  // Nested elements recurse through ParseNode and ParseNodeBody, so this limit bounds the stack.
  // The test comes before the guard, which means that a refused node is not counted. Readers for
  // parameter entities start from the outer depth and cannot begin afresh at zero.
  if (m_nDepth >= kMaxDepth) return Fail(node, "Elements are nested too deeply (more than 256 levels).");
  DepthGuard guard(m_nDepth);
  return ParseNodeBody(node, p);
}

BOOL CXmlReader::ParseNodeBody(CXmlElement* node, const char*& p) {
  if (node->m_nKind == CXmlElement::kindText) {
    const void* lt = std::memchr(p, '<', size_t(m_end - p));
    const char* q = lt ? static_cast<const char*>(lt) : m_end;
    if (!CheckUtf8(node, p, q, true) || !CountEntityGrowth(node, std::string_view(p, size_t(q - p)))) return FALSE;
    node->m_bWhiteText = AllWhite(p, q);
    node->m_strText.str().assign(p, size_t(q - p));
    p = q;
    node->m_end = Pos(q);
    return TRUE;
  }
  if (*p != '<') return FALSE;

  std::string_view terminator = ">";
  const std::string_view ahead(p, size_t(m_end - p));
  if (StartsWith(ahead, "<!--")) terminator = "-->";
  else if (StartsWith(ahead, "<![CDATA[")) terminator = "]]>";
  // The terminator may overlap the opening, as when reading byte by byte.
  const char* term = FindFrom(p, terminator);
  if (!term) return FailAt(node, m_end, "Could not find terminator. Premature end of data encountered.");
  const char* cur = term + terminator.size();
  const std::string_view tag(p, size_t(cur - p));
  // A provisional end, so that an error reported while the tag is parsed has a position. It is set
  // again below, because a handler may move cur.
  node->m_end = Pos(cur);

  int empty = 0;
  // The UTF-8 check has to follow ParseTag: the message depends on the kind that ParseTag gives
  // the node, and the span reaches to the cur it may have moved.
  if (!ParseTag(node, tag, empty, cur) || !CheckUtf8(node, p, cur, false)) {
    node->Clear();
    return FALSE;
  }
  node->m_end = Pos(cur);
  p = cur;
  if (empty) {
    node->m_bEmptyTag = TRUE;
    node->m_bClosed = TRUE;
    Invoke(node);
    if (node->m_bAborted) return Fail(node, "Parsing aborted by Callback function.");
    return TRUE;
  }

  while (!node->m_bClosed) {
    if (p >= m_end) {
      // A node without a parent may end with the input. An opening xml declaration depends on
      // this: ParseProcessingInstruction leaves it open, the rest of the document becomes its
      // children, and it has no end tag.
      if (!node->m_pParent) {
        node->m_end = Pos(p);
        Invoke(node);
        return TRUE;
      }
      FailAt(node, p, "Premature end of data.");
      node->Clear();
      return FALSE;
    }

    if (*p != '<') {
      // Text: white space between tags is dropped before a node is made,
      // unless it is all an element holds (<A> </A>): then it is the
      // element's value.
      const void* lt = std::memchr(p, '<', size_t(m_end - p));
      const char* q = lt ? static_cast<const char*>(lt) : m_end;
      const bool white = AllWhite(p, q);
      // True only when an end tag follows and no child came before. In <A> <B/> </A> the first
      // space is followed by a start tag and the second comes after a child, so both may be
      // dropped.
      const bool whole = node->m_pParent && node->m_children.empty() && q + 1 < m_end && q[1] == '/';
      if (white && m_bCheckText && !whole) {
        p = q;
        continue;
      }
      CXmlElement* child = NewChild(node, CXmlElement::kindText);
      if (!child) {
        FailAt(node, p, "Internal error: Could not create new element.");
        node->Clear();
        return FALSE;
      }
      child->m_start = Pos(p);
      child->m_strText.str().assign(p, size_t(q - p));
      child->m_bWhiteText = white;
      child->m_end = Pos(q);
      // The checks name the element and not the new text child, because text in a tree is judged
      // as part of what holds it. The growth is counted even when m_bCheckText is off.
      if (!CheckUtf8(node, p, q, true) || !CountEntityGrowth(node, child->m_strText.str())) return FALSE;
      p = q;
      if (m_bCheckText) {
        node->m_end = child->m_end;
        if (!CheckTextReferences(node, child->m_strText.str())) return FALSE;
      }
      continue;
    }

    // End tags are parsed into the scratch node: they never stay in the tree.
    const bool endTag = p + 1 < m_end && p[1] == '/';
    // One node is reused for end tags, which saves an allocation for each of them. While it is
    // itself being parsed, m_bScratchBusy makes an end tag further in take a node of its own.
    const bool useScratch = endTag && !m_bScratchBusy;
    CXmlElement* child;
    if (useScratch) {
      child = &m_scratch;
      m_bScratchBusy = true;
      child->m_nKind = CXmlElement::kindElement;
      child->m_pDocument = node->m_pDocument;
      child->m_pParent = node;
    } else {
      child = NewChild(node, CXmlElement::kindElement);
      if (!child) {
        FailAt(node, p, "Internal error: Could not create new element.");
        node->Clear();
        return FALSE;
      }
    }
    // Undoes whichever of the two ways the child was obtained. The second branch relies on the
    // child still being the last entry of m_children.
    auto dropChild = [&] {
      if (useScratch) {
        m_scratch.Clear();
        m_scratch.m_pParent = nullptr;
        m_bScratchBusy = false;
      } else {
        node->m_children.pop_back();
        delete child;
      }
    };

    // A local pointer is parsed with, so p stays at the start of the child when the child fails.
    const char* q = p;
    if (!ParseNode(child, q)) {
      dropChild();
      return FALSE;
    }
    p = q;
    const std::string& name = child->m_strName.str();
    if (name.empty() || name[0] != '/') {
      if (useScratch) {
        // Not an end tag after all: keep a node of its own.
        CXmlElement* kept = NewChild(node, CXmlElement::kindElement);
        if (kept) {
          kept->Copy(m_scratch);
          kept->m_start = m_scratch.m_start;
          kept->m_end = m_scratch.m_end;
        }
        dropChild();
      }
      continue;
    }
    const std::string_view closing = Trim(std::string_view(name).substr(1));
    // The comparison is exact, case included. Both closing and name look into the child's own
    // string, so the message must be built before dropChild clears or deletes it.
    if (closing != std::string_view(node->m_strName.str())) {
      CString msg;
      msg.Format("Overlapping tags detected. Found \"%s\" but needed to find \"%s\".", std::string(closing).c_str(),
                 node->m_strName.GetString());
      FailAt(node, p, msg);
      dropChild();
      node->Clear();
      return FALSE;
    }
    node->m_bClosed = TRUE;
    dropChild();
    node->m_end = Pos(p);
    // The callback runs once the element is closed and its children are in place, so callbacks for
    // inner elements come before those for outer ones. A callback stops the parse by setting
    // m_bAborted, which becomes a failure here and unwinds through the callers.
    Invoke(node);
    if (node->m_bAborted) return Fail(node, "Parsing was aborted by Callback function.");
    return TRUE;
  }
  return TRUE;
}

// A file whose text the writer could not save again is refused here, at
// the first byte that is not UTF-8 (element names are refused earlier, by
// their own rules). text: the span is text content of the node.
BOOL CXmlReader::CheckUtf8(CXmlElement* node, const char* from, const char* to, bool text) {
  // Only the first bad byte is remembered, which is enough because the parse stops there. The span
  // is half open: a bad byte at to belongs to whatever is read next.
  if (!m_firstBad || m_firstBad < from || m_firstBad >= to) return TRUE;
  const char* message;
  // Text is reported on the element around it, whose own kind would pick the attribute message, so
  // the text flag overrides the kind.
  switch (text ? int(CXmlElement::kindText) : node->m_nKind) {
    case CXmlElement::kindElement: message = "Attribute is not UTF-8 (Rule 2)."; break;
    case CXmlElement::kindCData: message = "CDATA section is not UTF-8 (Rule 2)."; break;
    case CXmlElement::kindComment: message = "Comment is not UTF-8 (Rule 2)."; break;
    case CXmlElement::kindDeclaration: message = "Processing instruction is not UTF-8 (Rule 2)."; break;
    case CXmlElement::kindMarkup: message = "Markup declaration is not UTF-8 (Rule 2)."; break;
    default: message = "Text section is not UTF-8 (Rule 2)."; break;
  }
  return FailAt(node, m_firstBad, message);
}

BOOL CXmlReader::CheckTextReferences(CXmlElement* node, std::string_view text) {
  if (!m_pDocument) return TRUE;
  const CXmlEntityTable& entities = m_pDocument->GetEntityTable();
  size_t amp = text.find('&');
  while (amp != std::string_view::npos) {
    // In "a &lt; b" the ampersand is at 2 and the semicolon at 5, so the four bytes "&lt;" are
    // looked up.
    const size_t semi = text.find(';', amp);
    if (semi == std::string_view::npos) return Fail(node, "Ill-formed entity reference in text section (Rule 68).");
    int rule = 0;
    if (!entities.CheckReference(text.substr(amp, semi - amp + 1), &rule)) {
      CString msg;
      msg.Format("Bad entity reference in text section (Rule %lu).", static_cast<unsigned long>(rule));
      return Fail(node, msg);
    }
    amp = text.find('&', amp + 1);
  }
  return TRUE;
}

// A reference of a few bytes may stand for a replacement text of any
// length, resolved each time the text is read: what the references make is
// bounded against what the parse read, so that a small file cannot stand
// for gigabytes of text.
BOOL CXmlReader::CountEntityGrowth(CXmlElement* node, std::string_view text) {
  if (!m_pDocument) return TRUE;
  // Most text holds no ampersand, and this quick search spares it the table and the map.
  const void* found = std::memchr(text.data(), '&', text.size());
  if (!found) return TRUE;
  const CXmlEntityTable& entities = m_pDocument->GetEntityTable();
  auto& references = m_pLimits->references;
  // One pass: a reference runs from '&' to the next ';', and an '&' met
  // before that ';' is none.
  size_t amp = size_t(static_cast<const char*>(found) - text.data());
  while (amp != std::string_view::npos) {
    // In "&a&b;" the first search stops at the second ampersand, so only "&b;" is counted.
    const size_t end = text.find_first_of("&;", amp + 1);
    if (end == std::string_view::npos) break;
    if (text[end] == '&') {
      amp = end;
      continue;
    }
    const std::string_view reference = text.substr(amp, end - amp + 1);
    // "&;" has no name to count. Character references are left out because they cannot make more
    // text than their own length.
    if (reference.size() > 2 && reference[1] != '#') {
      auto it = references.find(reference);
      if (it == references.end()) it = references.emplace(std::string(reference), 0).first;
      // A name is counted even when it is unknown and adds nothing yet. If it is declared later,
      // RecountEntity needs the number of uses already read.
      ++it->second;
      const size_t nLength = entities.ReplacementLength(reference);
      // A reference "&a;" of 3 bytes standing for 103 bytes adds 100. One whose text is shorter
      // than itself adds nothing and earns no credit.
      if (nLength > reference.size()) m_pLimits->entityGrowth += nLength - reference.size();
    }
    amp = text.find('&', end + 1);
  }
  return CheckEntityGrowth(node);
}

BOOL CXmlReader::RecountEntity(CXmlElement* node, std::string_view reference, size_t nOldLength, size_t nNewLength) {
  const auto it = m_pLimits->references.find(reference);
  if (it == m_pLimits->references.end()) return TRUE;
  const auto growth = [&](size_t n) { return n > reference.size() ? n - reference.size() : 0; };
  const size_t nBefore = growth(nOldLength), nAfter = growth(nNewLength);
  // Each earlier reference made nBefore and now makes nAfter; the count
  // stays within what was read, so the product cannot overflow.
  if (nAfter >= nBefore) {
    // If "&a;" was read 5 times while unknown and is then declared with 13 bytes, each use goes
    // from 0 to 10, and 50 is added.
    const size_t nMore = nAfter - nBefore;
    // Dividing first keeps the product from overflowing. The value stored instead is one above the
    // highest allowance CheckEntityGrowth can give, so the check below is certain to fail.
    if (nMore && it->second > (kMaxEntityGrowth + 1) / nMore) m_pLimits->entityGrowth = kMaxEntityGrowth + 1;
    else m_pLimits->entityGrowth += it->second * nMore;
  } else {
    // Bounded by what has been counted, so that the unsigned total cannot wrap below zero.
    m_pLimits->entityGrowth -= std::min(m_pLimits->entityGrowth, it->second * (nBefore - nAfter));
  }
  return CheckEntityGrowth(node);
}

BOOL CXmlReader::CheckEntityGrowth(CXmlElement* node) {
  const size_t nRead = m_pLimits->readBytes;
  // The allowance is a floor plus a multiple of the bytes read, up to a fixed maximum. The
  // comparison is turned into a division so that a very large input cannot overflow the
  // multiplication.
  const size_t nAllowed = nRead > (kMaxEntityGrowth - kEntityGrowthFloor) / kEntityGrowthRatio
                              ? kMaxEntityGrowth
                              : kEntityGrowthFloor + kEntityGrowthRatio * nRead;
  if (m_pLimits->entityGrowth <= nAllowed) return TRUE;
  return Fail(node, "Entity references make too much text.");
}

// ---------------------------------------------------------------------------
// Tags

BOOL CXmlReader::ParseTag(CXmlElement* node, std::string_view tag, int& empty, const char*& cur) {
  empty = 0;
  if (tag.size() > 9 && StartsWith(tag, "<![CDATA[")) {
    // Fails only when a section continued by a doubled terminator has no further "]]>" to end it.
    if (ParseCData(node, tag, cur)) {
      empty = 1;
      return TRUE;
    }
    return Fail(node, "Ill formed CDATA section.");
  }

  std::string_view head, rest;
  size_t ws = 0;
  while (ws < tag.size() && !IsWhite(tag[ws])) ++ws;
  // A tag without white space has its closing bytes stuck to the name: <br/> leaves "br/", so the
  // slash is taken off here. <br /> splits into "br" and "/>" instead, and ParseAttributes finds
  // the slash.
  if (ws == tag.size()) {
    head = tag;
    if (!head.empty() && head.front() == '<') head.remove_prefix(1);
    if (!head.empty() && head.back() == '>') head.remove_suffix(1);
    head = Trim(head);
    // An end tag counts as empty so that ParseNodeBody returns at once and does not look for
    // children.
    if (!head.empty() && head.front() == '/') empty = 1;
    if (!head.empty() && head.back() == '/') {
      empty = 1;
      head.remove_suffix(1);
    }
  } else {
    head = tag.substr(0, ws);
    if (!head.empty() && head.front() == '<') head.remove_prefix(1);
    head = Trim(head);
    rest = tag.substr(ws + 1);
  }
  if (head.empty()) return Fail(node, "Tag is empty.");

  if (head[0] == '!') {
    // Beyond this point head[1] and head[2] may be read without a further length test.
    if (head.size() <= 2) return Fail(node, "META tag is too short.");
    if (StartsWith(head, "!--")) {
      empty = 1;
      return ParseComment(node, tag, cur);
    }
    if (head[1] == '[' && (head[2] == 'C' || head[2] == 'c')) {
      if (head.size() < 9) return Fail(node, "Ill formed CDATA section (Rule 19).");
    } else if (head.size() > 6 && StartsWith(head, "!ENTITY")) {
      return ParseEntity(node, tag, head, empty, cur);
    } else if (head.size() > 7 && StartsWith(head, "!DOCTYPE")) {
      node->m_nKind = CXmlElement::kindMarkup;
      empty = 1;
      return ParseDoctype(node, tag, cur);
    }
    // Other declarations are kept unparsed: <!ELEMENT a ANY> becomes a markup node with the name
    // ELEMENT and the text "a ANY".
    node->m_nKind = CXmlElement::kindMarkup;
    empty = 1;
    node->m_strName = CString(head.substr(1));
    if (!rest.empty() && rest.back() == '>') rest.remove_suffix(1);
    node->m_strText = CString(rest);
    return TRUE;
  }

  if (head[0] == '?') return ParseProcessingInstruction(node, tag, empty, cur);

  node->m_nKind = CXmlElement::kindElement;
  // The name is stored before it is checked, since the message for a bad character quotes it.
  node->m_strName.str().assign(head);
  const char first = head[0];
  // A slash is allowed first because end tags come this way too. It stays in the name, and
  // ParseNodeBody recognises an end tag by it.
  if (!(IsLetter(first) || first == '/' || first == ':' || first == '_'))
    return Fail(node, "First character of element name is not legal (Rule 5).");
  for (size_t i = 1; i < head.size(); ++i) {
    if (!IsNameChar(head[i])) {
      CString msg;
      msg.Format("Character %lu of element named \"%s\" is invalid (Rule 999192).", static_cast<unsigned long>(i),
                 node->m_strName.GetString());
      return Fail(node, msg);
    }
  }
  return ParseAttributes(node, rest, empty);
}

BOOL CXmlReader::ParseAttributes(CXmlElement* node, std::string_view rest, int& empty) {
  rest = TrimLeft(rest);
  // rest still ends with the tag's '>', so a size of one means that nothing is left before it. The
  // same holds for the loop condition below.
  if (rest.size() > 1) {
    if (rest[rest.size() - 2] == '/') empty = 1;
    if (rest[0] == '/') return TRUE;
  }
  bool sawEquals = false;
  // Past a few attributes, names are checked for repeats through a set so
  // that a tag with very many attributes still reads in linear time.
  std::unordered_set<std::string_view> names;
  while (rest.size() > 1) {
    const size_t eq = rest.find('=');
    if (eq == std::string_view::npos) {
      // After at least one attribute, the "/>" of <a b="1" /> ends the list. Its slash was already
      // noticed above.
      if (sawEquals) return TRUE;
      return Fail(node, "Attribute must have '=' between the name and the value (Rule 41).");
    }
    sawEquals = true;
    const std::string_view name = Trim(rest.substr(0, eq));
    rest = TrimLeft(rest.substr(eq + 1));
    if (rest.empty()) return Fail(node, "Not yet documented error 2726.");
    const char quote = rest[0];
    if (!IsQuote(quote)) return Fail(node, "Attribute values must begin with a \" or a ' (Rule 10).");
    const size_t close = rest.find(quote, 1);
    if (close == std::string_view::npos) {
      // The tag's own "/>" or ">" is taken off only to choose the message: b="> holds nothing and
      // is called empty, while b="x> lacks its closing quote.
      std::string_view value = rest.substr(1);
      if (!value.empty() && value.back() == '>') value.remove_suffix(1);
      if (!value.empty() && value.back() == '/') {
        value.remove_suffix(1);
        empty = 1;
      }
      if (value.empty()) return Fail(node, "Empty attribute not allowed (Rule 10).");
      return Fail(node, quote == '"' ? "Attribute missing matching \" (Rule 10)." : "Attribute missing matching ' (Rule 10).");
    }
    const std::string_view value = StripQuotes(rest.substr(0, close + 1), quote);
    rest = TrimLeft(rest.substr(close + 1));
    // References in attribute values count towards the same limit as those in text.
    if (!CountEntityGrowth(node, value)) return FALSE;
    if (node->m_attributes.size() < 8) {
      if (!node->AddAttributeRaw(name, value)) return FALSE;
      continue;
    }
    // The set is filled once, from the first eight attributes. It holds views into the names the
    // attributes own, so those must not be changed or deleted while the loop runs.
    if (names.empty())
      for (const CXmlAttribute* a : node->m_attributes) names.insert(a->m_strName.str());
    if (names.count(name)) {
      CString msg;
      msg.Format("Attributes must be unique (Rule 40). An attribute named \"%s\" was repeated.", std::string(name).c_str());
      return Fail(node, msg);
    }
    if (!node->AddAttributeRaw(name, value, false)) return FALSE;
    names.insert(node->m_attributes.back()->m_strName.str());
  }
  const std::string& name = node->m_strName.str();
  if (name.size() >= 2 && name[0] == '/') {
    if (!node->m_attributes.empty()) return Fail(node, "Attributes not allowed in end tag (Rule 42).");
    // ParseTag marks an end tag as empty only when it holds no white space, so </a > gets its mark
    // here.
    empty = 1;
  }
  return TRUE;
}

BOOL CXmlReader::ParseComment(CXmlElement* node, std::string_view tag, const char*& cur) {
  node->m_nKind = CXmlElement::kindComment;
  std::string_view body = tag.substr(4);
  if (!(m_nFlags & XMLPARSE_LOOSECOMMENT)) {
    // The first double dash must be the one that ends the comment. In <!-- a ---> it is followed
    // by another dash and not by '>', so the comment is refused.
    const size_t dashes = body.find("--");
    if (dashes == std::string_view::npos) return Fail(node, "Comment is missing the -- terminator (Rule 15).");
    if (dashes + 2 >= body.size() || body[dashes + 2] != '>')
      return Fail(node, "Comment contains illegal double dashes (Rule 15).");
    node->m_strText = CString(body.substr(0, dashes));
    return TRUE;
  }
  const size_t end = body.find("-->");
  if (end != std::string_view::npos) {
    node->m_strText = CString(body.substr(0, end));
    return TRUE;
  }
  // Reached when the terminator found earlier overlapped the opening. For <!-->a--> the tag was
  // cut to <!-->, which leaves ">" as the body; reading on to the next "-->" gives the text ">a".
  const char* more = FindFrom(cur, "-->");
  if (!more) return Fail(node, "Comment is missing the --> terminator (Rule 15).");
  std::string text(body);
  text.append(cur, size_t(more - cur));
  node->m_strText = CString(std::move(text));
  cur = more + 3;
  return TRUE;
}

BOOL CXmlReader::ParseProcessingInstruction(CXmlElement* node, std::string_view tag, int& empty, const char*& cur) {
  node->m_nKind = CXmlElement::kindDeclaration;
  node->m_strName.Empty();
  if (tag.find("?>") != std::string_view::npos) {
    // The four bytes taken off are "<?" and "?>". In <?> the two share the question mark, so the
    // text is left empty and CheckProcessingInstruction refuses it.
    node->m_strText = CString(tag.size() >= 4 ? tag.substr(2, tag.size() - 4) : std::string_view());
  } else {
    // A '>' inside the instruction cut the tag short. For <?a b>c?> the text so far is "a b>", the
    // "c" is added, and cur moves past the real end.
    const char* more = FindFrom(cur, "?>");
    if (!more) return Fail(node, "Processing instruction is not terminated with ?> (Rule 16)");
    std::string text(tag.substr(2));
    text.append(cur, size_t(more - cur));
    node->m_strText = CString(std::move(text));
    cur = more + 2;
  }
  // Only an instruction inside another node is complete by itself. One at the top is left open and
  // gathers what follows as its children.
  if (node->m_pParent) empty = 1;
  return CheckProcessingInstruction(node);
}

BOOL CXmlReader::CheckProcessingInstruction(CXmlElement* node) {
  const std::string& text = node->m_strText.str();
  if (text.empty()) return Fail(node, "The processing instruction cannot be empty (Rule 16).");
  if (text.size() > 2 && AfxAsciiLower(text[0]) == 'x' && AfxAsciiLower(text[1]) == 'm' && AfxAsciiLower(text[2]) == 'l')
    return ParseXmlDeclaration(node, text);
  const char c = text[0];
  if (!(IsLetter(c) || IsDigit(c) || c == '_' || c == ':'))
    return Fail(node, "Illegal first character in processing instruction (Rule 16->5).");
  return TRUE;
}

BOOL CXmlReader::ParseXmlDeclaration(CXmlElement* node, std::string_view s) {
  if (!(m_nFlags & XMLPARSE_ANYCASEDECL) && !StartsWith(s, "xml"))
    return Fail(node, "The xml declaration must be lower case (Rule 23).");
  if (node->m_pParent) return Fail(node, "There can be only one prolog (Rule 1).");
  CXmlDocument* doc = node->m_pDocument;

  // keyword = "value"; FALSE after reporting the part's own message.
  struct Messages {
    const char *truncated, *noEquals, *noValue, *badQuote, *noClose, *empty;
  };
  // Reads one pair and moves s to the start of the next. With s at version="1.0" encoding="a" and
  // a keyword of 7, value becomes 1.0 and s begins at encoding. It also guarantees a value that is
  // not empty, so callers may read value[0].
  auto quoted = [&](std::string_view& s, size_t keyword, const Messages& m, std::string_view& value) -> BOOL {
    s = TrimLeft(s.substr(keyword));
    if (s.empty()) return Fail(node, m.truncated);
    if (s[0] != '=') return Fail(node, m.noEquals);
    s = TrimLeft(s.substr(1));
    if (s.empty()) return Fail(node, m.noValue);
    const char quote = s[0];
    if (!IsQuote(quote)) return Fail(node, m.badQuote);
    const size_t close = s.find(quote, 1);
    if (close == std::string_view::npos) return Fail(node, m.noClose);
    value = s.substr(1, close - 1);
    if (value.empty()) return Fail(node, m.empty);
    s = TrimLeft(s.substr(close + 1));
    return TRUE;
  };

  s = TrimLeft(s.substr(3));
  if (s.size() < 7) return Fail(node, "Missing VersionInfo data (Rule 23).");
  if (!StartsWith(s, "version")) return Fail(node, "The VersionInfo must be lower case (Rule 23).");
  std::string_view value;
  if (!quoted(s, 7,
              {"Truncated VersionInfo (Rule 24).", "Ill-formed VersionInfo missing = character (Rule 24).",
               "Ill-formed VersionInfo, missing VersionNum (Rule 24).",
               "Illegal VersionNum delimiter, must be a single or double quote (Rule 24).",
               "VersionNum missing matching delimiter (Rule 24).", "Empty VersionNum not allowed (Rule 26)."},
              value))
    return FALSE;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (!(IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == ':')) {
      CString msg;
      msg.Format("Character %d (decimal %d) of the \"version\" attribute is illegal (Rule 26).", int(i),
                 int(static_cast<unsigned char>(c)));
      return Fail(node, msg);
    }
  }
  // Each part goes to the document as soon as it passes, so a later error leaves the earlier parts
  // set.
  if (doc) doc->SetVersion(CString(value));

  // The parts after the version are optional but their order is fixed. If standalone comes before
  // encoding, the encoding part is still left in s at the end and is refused as extra characters.
  if (!s.empty()) {
    if (s.size() < 8) return Fail(node, "Not enough room left to parse (Rule 23).");
    if (StartsWith(s, "encoding")) {
      if (!quoted(s, 8,
                  {"Truncated EncodingDecl (Rule 80).", "Ill-formed EncodingDecl missing = character (Rule 80).",
                   "Ill-formed EncodingDecl, missing EncName (Rule 80).",
                   "Illegal EncName delimiter, must be a single or double quote (Rule 80).",
                   "EncName missing matching delimiter (Rule 80).", "Empty EncName not allowed (Rule 81)."},
                  value))
        return FALSE;
      if (!IsLetter(value[0])) return Fail(node, "Illegal first character in EncName (Rule 81).");
      for (size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (!(IsLetter(c) || IsDigit(c) || c == '.' || c == '_' || c == '-')) {
          CString msg;
          msg.Format("Character %d is illegal in EncName of \"%s\" (Rule 81).", int(i + 1), std::string(value).c_str());
          return Fail(node, msg);
        }
      }
      if (doc) doc->SetEncoding(CString(value));
    }
  }

  if (!s.empty()) {
    if (s.size() < 10) return Fail(node, "Not enough room left to parse SDDecl (Rule 32).");
    if (StartsWith(s, "standalone")) {
      if (!quoted(s, 10,
                  {"Truncated SDDecl (Rule 32).", "Ill-formed SDDecl missing = character (Rule 32).",
                   "Ill-formed SDDecl, missing data (Rule 32).",
                   "Illegal SDDecl delimiter, must be a single or double quote (Rule 32).",
                   "SDDecl missing matching delimiter (Rule 32).", "Empty SDDecl not allowed (Rule 32)."},
                  value))
        return FALSE;
      if (value != std::string_view("yes") && value != std::string_view("no"))
        return Fail(node, "Illegal value for SDDecl, it must me lower case \"yes\" or \"no\" (Rule 32).");
      if (doc) doc->SetStandalone(value == std::string_view("yes"));
    }
  }
  if (!s.empty()) return Fail(node, "Extra characters after SDDecl (Rule 23).");
  return TRUE;
}

BOOL CXmlReader::ParseCData(CXmlElement* node, std::string_view tag, const char*& cur) {
  node->m_nKind = CXmlElement::kindCData;
  node->m_strName = "[CDATA[";
  // Twelve is the nine bytes of "<![CDATA[" plus the three of "]]>", so <![CDATA[]]> gives an
  // empty text.
  const std::string_view inner = tag.substr(9, tag.size() - 12);
  auto doubled = [&](const char* at) { return m_end - at >= 3 && std::memcmp(at, "]]>", 3) == 0; };
  if (!doubled(cur)) {
    node->m_strText = CString(inner);
    return TRUE;
  }
  // "]]>]]>" stands for a "]]>" inside the section.
  std::string text(inner);
  // For <![CDATA[a]]>]]>b]]> the inner part is "a" and cur stands on the second terminator. One
  // "]]>" is kept as text, the loop adds "b", and the result is "a]]>b".
  text += "]]>";
  cur += 3;
  for (;;) {
    const char* next = FindFrom(cur, "]]>");
    if (!next) return FALSE;
    text.append(cur, size_t(next - cur));
    cur = next + 3;
    if (!doubled(cur)) break;
    text += "]]>";
    cur += 3;
  }
  node->m_strText = CString(std::move(text));
  return TRUE;
}

// ---------------------------------------------------------------------------
// Declarations

BOOL CXmlReader::ParseEntity(CXmlElement* node, std::string_view tag, std::string_view head, int& empty,
                             const char*& cur) {
  node->m_strName = "ENTITY";
  size_t ws = 0;
  while (ws < tag.size() && !IsWhite(tag[ws])) ++ws;
  if (ws == tag.size()) return Fail(node, "Ill formed ENTITY section (Rule 71).");
  std::string_view body = Trim(tag.substr(8));
  // The percent sign is dropped, so parameter entities share one table with the others under
  // "&name;". ParseParameterEntity depends on this when it looks one up.
  if (!body.empty() && body[0] == '%') body = TrimLeft(body.substr(1));
  if (body.size() <= 1) {
    node->m_nKind = CXmlElement::kindElement;
    node->m_strName = CString(head);
    return Fail(node, "First character of element name is not legal (Rule 5).");
  }
  size_t nameEnd = 0;
  while (nameEnd < body.size() && !IsWhite(body[nameEnd])) ++nameEnd;
  if (nameEnd == body.size()) return Fail(node, "Ill formed ENTITY section[2] (Rule 71).");
  const std::string_view name = body.substr(0, nameEnd);
  std::string_view after = TrimLeft(body.substr(nameEnd));
  // Takes the tag as an argument because it may have been widened since. ws still fits, as
  // widening moves only the end.
  auto finish = [&](std::string_view fullTag) {
    std::string_view text = fullTag.substr(ws + 1);
    if (!text.empty() && text.back() == '>') text.remove_suffix(1);
    node->m_strText = CString(text);
    node->m_nKind = CXmlElement::kindMarkup;
    empty = 1;
    return TRUE;
  };
  const char kind = after.empty() ? '\0' : after[0];
  if (kind == 'P') {
    if (after.size() < 6) return Fail(node, "Ill formed ENTITY (PUBLIC) section (Rule 75).");
    if (!StartsWith(after, "PUBLIC")) return Fail(node, "Ill formed ENTITY (PUBLIC) section[2] (Rule 75).");
    return finish(tag);  // accepted; nothing outside the input is read
  }
  if (kind == 'S') {
    if (after.size() < 6) return Fail(node, "Ill formed ENTITY section (Rule 75).");
    if (!StartsWith(after, "SYSTEM")) return Fail(node, "Ill formed ENTITY section[2] (Rule 75).");
    // The quoted identifier that follows is stored as the entity's value. ParseParameterEntity
    // later refuses such a value unless it begins with '<'.
    after = TrimLeft(after.substr(6));
  }
  if (after.empty() || !IsQuote(after[0])) return Fail(node, "Ill formed ENTITY section[4] (Rule 71).");
  const char quote = after[0];
  size_t close = after.find(quote, 1);
  // A value holding '>' was cut there: read on, up to each next '>'.
  while (close == std::string_view::npos) {
    const char* gt = FindFrom(cur, ">");
    if (!gt) {
      return Fail(node, quote == '"' ? "ENTITY value missing closing double quote (Rule 9)."
                                     : "ENTITY value missing closing single quote (Rule 9).");
    }
    // In <!ENTITY a "x>y"> the tag was cut after "x>". Both views are stretched to the next '>',
    // which works because they point into the same buffer as cur, and the closing quote is then
    // found. The moved cur tells ParseNodeBody where the declaration really ends.
    cur = gt + 1;
    tag = std::string_view(tag.data(), size_t(cur - tag.data()));
    after = std::string_view(after.data(), size_t(cur - after.data()));
    close = after.find(quote, 1);
  }
  const std::string_view value = after.substr(1, close - 1);
  if (m_pDocument) {
    std::string reference("&");
    reference.append(name);
    reference += ';';
    const CXmlEntityTable& entities = m_pDocument->GetEntityTable();
    // Must be read before AddEntity, which may replace the entity. The old and new lengths
    // together let RecountEntity correct what earlier references were charged.
    const size_t nOldLength = entities.ReplacementLength(reference);
    if (!m_pDocument->AddEntity(CString(reference), CString(value)))
      return Fail(node, "Internal error adding ENTITY");
    if (!RecountEntity(node, reference, nOldLength, entities.ReplacementLength(reference))) return FALSE;
  }
  return finish(tag);
}

BOOL CXmlReader::ParseDoctype(CXmlElement* node, std::string_view tag, const char*& cur) {
  node->m_strName.Empty();
  std::string_view s = TrimLeft(tag.substr(9));
  if (s.empty()) return Fail(node, "DOCTYPE Section, not enough room to parse Name (Rule 28).");
  if (!IsNameStart(s[0])) return Fail(node, "DOCTYPE Section, illegal first character of Name (Rule 5).");
  size_t nameEnd = 0;
  while (nameEnd < s.size() && !IsWhite(s[nameEnd]) && s[nameEnd] != '[') ++nameEnd;
  // In <!DOCTYPE a> no white space or bracket ends the name, so it runs up to the '>' instead.
  if (nameEnd == s.size()) {
    nameEnd = s.find('>');
    if (nameEnd == std::string_view::npos) return Fail(node, "Illegal DOCTYPE name terminator (Rule 28).");
  }
  const std::string_view name = TrimRight(s.substr(0, nameEnd));
  for (size_t i = 1; i < name.size(); ++i)
    if (!IsNameChar(name[i])) return Fail(node, "Illegal DOCTYPE name character (Rule 28).");
  // The text is put together again from the parts and not copied from the input, so <!DOCTYPE  a
  // SYSTEM  "b"> is kept as DOCTYPE a SYSTEM "b".
  std::string text("DOCTYPE ");
  text.append(name);
  auto done = [&](BOOL ok) {
    // Moves the text away, so done has to be the last step that uses it.
    node->m_strText = CString(std::move(text));
    return ok;
  };
  s = TrimLeft(s.substr(nameEnd));
  if (s == std::string_view(">")) return done(TRUE);
  if (s.empty() || !(s[0] == 'P' || s[0] == 'S' || s[0] == '['))
    return Fail(node, "Impossible character in DOCTYPE declaration (Rule 28).");

  if (s[0] == 'P' || s[0] == 'S') {
    if (s.size() < 6) return Fail(node, "No more room to parse SYSTEM or PUBLIC (Rule 75).");
    // A quoted literal at the start of s, moved past; FALSE after the message.
    auto literal = [&](const char* tooShort, const char* unquoted, bool pubid) -> BOOL {
      s = TrimLeft(s);
      if (s.size() < 2) return Fail(node, tooShort);
      const char quote = s[0];
      if (!IsQuote(quote)) return Fail(node, unquoted);
      const size_t close = s.find(quote, 1);
      if (close == std::string_view::npos) return Fail(node, "Mismatched quotes (Rule 11).");
      if (pubid) {
        for (size_t i = 1; i < close; ++i) {
          const char c = s[i];
          if (!(IsLetter(c) || IsDigit(c) || std::strchr(" \r\n-'()+,./:=?;!*#@$_%", c)))
            return Fail(node, "Illegal PubidChar (Rule 13).");
        }
      }
      // The literal keeps its quotes in the text, and with them the choice between single and
      // double.
      text.append(s.substr(0, close + 1));
      s = s.substr(close + 1);
      return TRUE;
    };
    if (StartsWith(s, "PUBLIC")) {
      text += " PUBLIC ";
      s = s.substr(6);
      if (!literal("Not enough room to quote a string (Rule 11).", "String not properly quoted (Rule 11).", true))
        return FALSE;
      text += ' ';
      if (!literal("No more room to quote a string (Rule 11).", "PUBLIC SystemLiteral not properly quoted (Rule 11).",
                   false))
        return FALSE;
    } else if (StartsWith(s, "SYSTEM")) {
      text += " SYSTEM ";
      s = s.substr(6);
      if (!literal("No more room to parse a quoted string (Rule 11).",
                   "PUBLIS SystemLiteral not properly quoted (Rule 11).", false))
        return FALSE;
    } else {
      return Fail(node, "DOCTYPE ExternalID is not SYSTEM or PUBLIC (Rule 75).");
    }
    s = TrimLeft(s);
    if (s.empty()) return Fail(node, "No more room (Rule 28).");
  }

  if (s[0] == '>') return done(TRUE);
  if (s[0] != '[') return Fail(node, "Illegal character at contiuation point (Rule 28).");
  text += " [";
  // s loses bytes only from its front and stays a view into the reader's buffer. That is why its
  // data pointer can be handed to ParseSubset as a place to read on from.
  s = s.substr(1);
  while (!s.empty() && IsWhite(s[0])) {
    text += s[0];
    s.remove_prefix(1);
  }
  if (s.empty()) return Fail(node, "No room after continuation point (Rule 28).");
  if (s[0] == ']') {
    text += ']';
    s = TrimLeft(s.substr(1));
    if (s.empty()) return Fail(node, "No room after closing ] (Rule 28).");
    if (s[0] != '>') return Fail(node, "Missing closing > (Rule 28).");
    return done(TRUE);
  }
  if (s[0] != '<') return Fail(node, "Ill-formed DOCTYPE child, missing < (Rule 29).");
  // The text stops after the opening bracket and the white space behind it. The declarations that
  // follow are kept as child nodes.
  node->m_strText = CString(text);
  // The tag was read only up to its first '>': read the subset again from
  // the '<' that opens it.
  return ParseSubset(node, s.data(), cur);
}

BOOL CXmlReader::ParseSubset(CXmlElement* node, const char* p, const char*& cur) {
  for (;;) {
    if (p >= m_end) {
      cur = p;
      return TRUE;
    }
    const char c = *p;
    if (c == ']') {
      ++p;
      while (p < m_end && IsWhite(*p)) ++p;
      if (p >= m_end) return FailAt(node, p, "Error 2490 (Rule 28).");
      if (*p != '>') return FailAt(node, p, "Ill-formed DOCTYPE child, missing terminating > (Rule 28).");
      cur = p + 1;
      return TRUE;
    }
    if (c == '<') {
      CXmlElement* child = NewChild(node, CXmlElement::kindElement);
      if (!child) return FailAt(node, p, "Internal error: Could not create new element.");
      // ParseNode moves p itself. An ENTITY declaration enters the table during this call, so a
      // reference later in the subset can already use it.
      if (!ParseNode(child, p)) {
        node->m_children.pop_back();
        delete child;
        return FALSE;
      }
      continue;
    }
    if (c == '%') {
      if (!ParseParameterEntity(node, p)) return FALSE;
      continue;
    }
    if (!IsWhite(c)) return FailAt(node, p, "Ill-formed DOCTYPE child, missing < (Rule 29).");
    // White space in the subset is kept as a node whatever the flags say, unlike white space
    // between elements.
    CXmlElement* child = NewChild(node, CXmlElement::kindText);
    if (!child) return FailAt(node, p, "Internal error: Could not create new element.");
    child->m_start = Pos(p);
    const char* q = p;
    while (q < m_end && IsWhite(*q)) ++q;
    child->m_strText.str().assign(p, size_t(q - p));
    child->m_bWhiteText = TRUE;
    child->m_end = Pos(q);
    p = q;
  }
}

BOOL CXmlReader::ParseParameterEntity(CXmlElement* node, const char*& p) {
  const char* semi = FindFrom(p, ";");
  if (!semi) return FailAt(node, m_end, "DOCTYPE PEReference is missing terminating semi-colon (Rule 69).");
  std::string reference(p, size_t(semi + 1 - p));
  // "%name;" becomes "&name;", the form under which ParseEntity stored it.
  reference[0] = '&';
  // p moves past the reference before anything can fail, so the errors below point to its end.
  p = semi + 1;
  if (!m_pDocument) return FailAt(node, p, "No entity database.");
  const CXmlEntityTable& entities = m_pDocument->GetEntityTable();
  std::string value;
  if (!entities.Resolve(reference, value)) return FailAt(node, p, "Can't resolve DOCTYPE PEReference (Rule 69).");
  // A self-referring chain would never end: it is cut off.
  int chain = 0;
  while (!value.empty() && value[0] == '%') {
    if (++chain > kMaxPeChain) return FailAt(node, p, "Parameter entity references nest too deeply (Rule 69).");
    std::string next;
    // A value that is itself a reference is looked up in turn: if a stands for "%b;" and b for a
    // declaration, the loop ends with the declaration.
    value[0] = '&';
    if (!entities.Resolve(value, next)) return FailAt(node, p, "Can't resolve embedded DOCTYPE PEReference (Rule 69).");
    value = std::move(next);
  }
  if (value.empty() || value[0] != '<') {
    CString msg("Unsupported (non-standalone) External Reference to \"");
    msg += CString(value);
    msg += '"';
    return FailAt(node, p, msg);
  }
  // Replacement texts parsed inside one another are bounded in depth and in
  // total size, so nested references cannot multiply the work without end.
  if (m_pLimits->peDepth >= kMaxPeDepth) return FailAt(node, p, "Parameter entity references nest too deeply (Rule 69).");
  if (m_pLimits->peBytes + value.size() > kMaxPeBytes)
    return FailAt(node, p, "Parameter entity expansion is too large (Rule 69).");
  // The total is not reduced after the parse, so it bounds all expansions together, while peDepth
  // goes back down and bounds only those open at once.
  m_pLimits->peBytes += value.size();

  CXmlElement* child = NewChild(node, CXmlElement::kindElement);
  if (!child) return FailAt(node, p, "Ran out of memory allocating for a tricky element.");
  CXmlReader sub(m_pDocument);
  // value must outlive sub, which only points into it. Positions found by sub count from the start
  // of the replacement text.
  sub.LoadBytes(value.data(), value.size(), 0);
  // LoadBytes wrote readBytes into sub's own limits. Pointing sub at the outer ones afterwards
  // leaves the outer allowance based on the real input and makes expansions draw on the same
  // counters.
  sub.m_pLimits = m_pLimits;
  sub.m_nDepth = m_nDepth;
  ++m_pLimits->peDepth;
  const char* q = sub.Begin();
  const BOOL ok = sub.ParseNode(child, q);
  --m_pLimits->peDepth;
  if (!ok) return FailAt(node, p, "Can't parse tricky element (Rule 69).");
  // Put back into the outer input's terms, since sub measured the end inside the replacement text.
  child->m_end = Pos(p);
  return TRUE;
}

// ---------------------------------------------------------------------------

BOOL CXmlElement::Parse(const CXmlPosition& start, CXmlInputSource* source) {
  CXmlReader reader(m_pDocument);
  CString error;
  // The input is loaded from its beginning even when start lies further on, so that Pos can count
  // the lines before it. Only the offset of start is used; its line and column are worked out
  // again.
  if (!source || !reader.Load(source, 0, error)) {
    if (!error.IsEmpty()) ReportError(error);
    return FALSE;
  }
  const char* p = reader.FromPosition(start);
  return reader.ParseNode(this, p);
}
