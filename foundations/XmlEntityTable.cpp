// CXmlEntityTable: sorted entity names with binary search, character
// reference expansion and the reference checks the reader applies to text.
#include "foundations/XmlEntityTable.h"

#include "foundations/XmlChars.h"
#include "win32/Utf8.h"

using namespace xmlchars;

namespace {

// Parses the digits of a character reference body ("#65" or "#x41", without
// '&' and ';'); FALSE for anything but digits or a code that is no Char.
bool ParseCharRef(std::string_view body, uint32_t& code) {
  // The leading '#' is required here, so callers strip only '&' and ';'. Leading zeros are
  // accepted, since the value is bounded and not the digit count.
  if (body.size() < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint64_t v = 0;
  for (char c : digits) {
    int d;
    if (IsDigit(c)) d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // For "#x41" v goes 4, then 4 * 16 + 1 = 65.
    v = v * (hex ? 16 : 10) + uint64_t(d);
    if (v > 0x10FFFF) return false;  // also stops overflow on long digit runs
  }
  code = uint32_t(v);
  return IsChar(code);
}

}  // namespace

// Gives positional access to the map for GetNext. The pointer list is rebuilt only after the set
// of names has changed, and it points at the map's own entries, so a value replaced in place shows
// up without a rebuild. NULL when pos is out of range.
const CXmlEntityTable::Map::value_type* CXmlEntityTable::At(int pos) const {
  if (m_orderStale) {
    m_order.clear();
    m_order.reserve(m_entities.size());
    for (const auto& e : m_entities) m_order.push_back(&e);
    m_orderStale = false;
  }
  return pos >= 0 && size_t(pos) < m_order.size() ? m_order[size_t(pos)] : nullptr;
}

// The reference is passed with its delimiters, as in "&a;", and that whole form is the map key.
// The value is expanded into a local string first, so a refused call leaves the table as it was.
BOOL CXmlEntityTable::AddEntity(const CString& reference, const CString& value) {
  const std::string_view ref(reference.str());
  if (ref.size() < 3 || ref.front() != '&' || ref.back() != ';' || !IsNameStart(ref[1])) return FALSE;
  for (size_t i = 2; i + 1 < ref.size(); ++i)
    if (!IsNameChar(ref[i])) return FALSE;

  // Character references in the value are expanded once, here.
  std::string expanded;
  const std::string& v = value.str();
  expanded.reserve(v.size());
  for (size_t i = 0; i < v.size();) {
    if (v[i] == '&' && i + 1 < v.size() && v[i + 1] == '#') {
      const size_t semi = v.find(';', i);
      uint32_t code;
      // For "&#65;" at i = 0, semi is 4 and the three characters "#65" are passed on.
      if (semi == std::string::npos || !ParseCharRef(std::string_view(v).substr(i + 1, semi - i - 1), code))
        return FALSE;
      Utf8Append(expanded, code);
      i = semi + 1;
    } else {
      // Named references stay as written, and expanded output is not scanned again: "&#38;#60;" is
      // stored as "&#60;".
      expanded += v[i++];
    }
  }

  auto it = m_entities.find(ref);
  if (it != m_entities.end()) {
    it->second = CString(std::move(expanded));  // a later definition wins
  } else {
    m_entities.emplace(std::string(ref), CString(std::move(expanded)));
    m_orderStale = true;
  }
  return TRUE;
}

void CXmlEntityTable::Copy(const CXmlEntityTable& other) {
  if (this == &other) return;
  m_entities = other.m_entities;
  // The order list still points at entries of the replaced map, so it must be rebuilt before its
  // next use.
  m_orderStale = true;
}

void CXmlEntityTable::Clear() {
  m_entities.clear();
  m_order.clear();
  m_orderStale = false;
}

BOOL CXmlEntityTable::GetFirstPosition(int& pos) const {
  pos = 0;
  return !m_entities.empty();
}

// pos is an index into the order list, so adding a new name during a walk can shift the entries
// still to come. At the end the outputs and pos stay untouched.
BOOL CXmlEntityTable::GetNext(int& pos, CString& reference, CString& value) const {
  const Map::value_type* e = At(pos);
  if (!e) return FALSE;
  reference = CString(e->first);
  value = e->second;
  ++pos;
  return TRUE;
}

int CXmlEntityTable::GetCount() const { return int(m_entities.size()); }

BOOL CXmlEntityTable::CheckReference(const CString& reference, int* rule) const {
  return CheckReference(std::string_view(reference.str()), rule);
}

// A malformed reference sets a nonzero rule. A well-formed name that is not in the table also
// returns FALSE, but with rule 0, which lets callers tell the two apart.
BOOL CXmlEntityTable::CheckReference(std::string_view ref, int* rule) const {
  int dummy;
  if (!rule) rule = &dummy;
  *rule = 0;
  if (ref.size() <= 2 || ref.front() != '&' || ref.back() != ';') {
    *rule = 68;
    return FALSE;
  }
  if (ref[1] == '#') {
    // Unlike the body ParseCharRef takes, this one has no '#': "&#x41;" gives "x41".
    const std::string_view body = ref.substr(2, ref.size() - 3);
    if (body.empty() || body[0] == 'X') {
      *rule = 66;
      return FALSE;
    }
    const bool hex = body[0] == 'x';
    const std::string_view digits = body.substr(hex ? 1 : 0);
    for (char c : digits) {
      if (hex ? !IsHexDigit(c) : !IsDigit(c)) {
        *rule = 66;
        return FALSE;
      }
    }
    return TRUE;
  }
  if (!IsNameStart(ref[1])) {
    *rule = 5;
    return FALSE;
  }
  for (size_t i = 2; i + 1 < ref.size(); ++i) {
    if (!IsNameChar(ref[i])) {
      *rule = 5;
      return FALSE;
    }
  }
  return m_entities.find(ref) != m_entities.end();
}

BOOL CXmlEntityTable::Resolve(const CString& reference, CString& value) const {
  std::string v;
  const BOOL ok = Resolve(std::string_view(reference.str()), v);
  value = CString(std::move(v));
  return ok;
}

// value is cleared before ref is read, so ref must not be a view into value. On failure value
// stays empty.
BOOL CXmlEntityTable::Resolve(std::string_view ref, std::string& value) const {
  value.clear();
  if (ref.size() < 3 || ref.front() != '&' || ref.back() != ';') return FALSE;
  if (ref[1] == '#') {
    // Codes that are no XML character (NUL, surrogates, beyond U+10FFFF)
    // resolve to nothing rather than to a broken byte.
    uint32_t code;
    if (!ParseCharRef(ref.substr(1, ref.size() - 2), code)) return FALSE;
    Utf8Append(value, code);
    return TRUE;
  }
  const auto it = m_entities.find(ref);
  if (it == m_entities.end()) return FALSE;
  // The stored text is returned as it is; named references inside it are left for the caller.
  value = it->second.str();
  return TRUE;
}

// 0 stands for an unknown name as well as for an entity with an empty value.
size_t CXmlEntityTable::ReplacementLength(std::string_view ref) const {
  const auto it = m_entities.find(ref);
  return it == m_entities.end() ? 0 : size_t(it->second.GetLength());
}
