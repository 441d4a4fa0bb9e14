// CLobTextBytes: maps the editor's text onto the value's bytes and back.
#include "grid/LobTextBytes.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

bool IsContinuation(const std::string& s, size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// A UTF-8 byte-order mark opening the value: it is no character of the
// text, so the editor is not given it; the value keeps it.
size_t MarkLength(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

// Whether the bytes are well-formed UTF-8: no stray continuation, no
// overlong form, no surrogate, nothing past U+10FFFF.
bool IsWellFormedUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t cp = 0, least = 0;
    if (c < 0x80) {
      n = 0;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (!IsContinuation(s, i + k)) return false;
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The Latin-1 byte for each character of a UTF-8 text; nothing when a
// character is past U+00FF.
std::optional<std::string> Latin1Bytes(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += char(c);
    } else if ((c == 0xC2 || c == 0xC3) && IsContinuation(s, i + 1)) {
      out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

bool CLobTextBytes::IsSingleByte(const std::string& bytes) {
  return bytes.find('\0') == std::string::npos && !IsWellFormedUtf8(bytes);
}

std::string CLobTextBytes::Display(const std::string& bytes, bool bDots) {
  const bool bSingleByte = IsSingleByte(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : std::string_view(bytes).substr(bSingleByte ? 0 : MarkLength(bytes))) {
    const auto b = static_cast<unsigned char>(c);
    if (bDots && b < 32) out += '.';
    else if (c == '\0') out += "\xEF\xBF\xBD";
    else if (bSingleByte && b >= 0x80) out.append({char(0xC0 | (b >> 6)), char(0x80 | (b & 0x3F))});
    else out += c;
  }
  return out;
}

bool CLobTextBytes::Attach(std::string bytes, bool bDots, const std::string& editorText) {
  m_bytes = std::move(bytes);
  m_editorText = editorText;
  m_byteAt.assign(editorText.size() + 1, 0);
  m_pairMiddle.assign(editorText.size() + 1, false);
  m_bEditable = false;
  m_lineEnd = "\r\n";
  m_bSingleByte = IsSingleByte(m_bytes);
  const std::string display = Display(m_bytes, bDots);
  // The display has one byte for each byte of the value after its mark (a
  // dot for a control character), except for a NUL shown without dots,
  // which never maps back, and a Latin-1 byte past ASCII, which shows as
  // two; so each offset in the display stands for one in the bytes.
  const size_t nMark = m_bSingleByte ? 0 : MarkLength(m_bytes);
  std::vector<size_t> byteOf(display.size() + 1, m_bytes.size());
  if (m_bSingleByte) {
    for (size_t k = 0, j = 0; k < m_bytes.size(); ++k) {
      byteOf[j++] = k;
      if (static_cast<unsigned char>(m_bytes[k]) >= 0x80) byteOf[j++] = k;
    }
  } else {
    if (display.size() + nMark != m_bytes.size()) return false;
    for (size_t j = 0; j < display.size(); ++j) byteOf[j] = nMark + j;
  }
  size_t i = 0, j = 0;
  const std::string& e = editorText;
  while (i < e.size() || j < display.size()) {
    // The editor gives each line end (a lone LF or a lone CR) as CR LF.
    const bool bEditorPair = i + 1 < e.size() && e[i] == '\r' && e[i + 1] == '\n';
    const bool bValuePair = j + 1 < display.size() && display[j] == '\r' && display[j + 1] == '\n';
    if (bEditorPair && !bValuePair && j < display.size() && (display[j] == '\n' || display[j] == '\r')) {
      m_byteAt[i] = byteOf[j];
      m_byteAt[i + 1] = byteOf[j];
      m_pairMiddle[i + 1] = true;
      i += 2;
      ++j;
      continue;
    }
    if (i < e.size() && j < display.size() && e[i] == display[j]) {
      m_byteAt[i++] = byteOf[j++];
      continue;
    }
    return false;
  }
  m_byteAt[e.size()] = m_bytes.size();
  // A line end typed is written as the value writes its own.
  if (!bDots) {
    const size_t k = m_bytes.find_first_of("\r\n");
    if (k != std::string::npos)
      m_lineEnd = m_bytes[k] == '\n' ? "\n" : (k + 1 < m_bytes.size() && m_bytes[k + 1] == '\n') ? "\r\n" : "\r";
  } else {
    const size_t k = m_bytes.find_first_of("\r\n");
    if (k != std::string::npos && m_bytes[k] == '\n') m_lineEnd = "\n";
  }
  m_bEditable = true;
  return true;
}

std::optional<std::string> CLobTextBytes::Merge(const std::string& now) const {
  if (!m_bEditable) return m_bytes;
  const std::string& was = m_editorText;
  if (now == was) return m_bytes;
  // The common start and end, on whole characters and whole line ends.
  size_t p = 0;
  const size_t nMax = std::min(was.size(), now.size());
  while (p < nMax && was[p] == now[p]) ++p;
  while (p > 0 && (IsContinuation(was, p) || IsContinuation(now, p) || m_pairMiddle[p])) --p;
  size_t s = 0;
  while (s < nMax - p && was[was.size() - 1 - s] == now[now.size() - 1 - s]) ++s;
  auto suffixSplits = [&] {
    const size_t q = was.size() - s, r = now.size() - s;
    return IsContinuation(was, q) || IsContinuation(now, r) || m_pairMiddle[q] ||
           (r > 0 && r < now.size() && now[r - 1] == '\r' && now[r] == '\n');
  };
  while (s > 0 && suffixSplits()) --s;
  std::string typed;
  typed.reserve(now.size() - p - s);
  for (size_t k = p; k < now.size() - s; ++k) {
    if (now[k] == '\r' && k + 1 < now.size() - s && now[k + 1] == '\n') {
      typed += m_lineEnd;
      ++k;
    } else if (now[k] == '\n' || now[k] == '\r') {
      typed += m_lineEnd;
    } else {
      typed += now[k];
    }
  }
  if (m_bSingleByte) {
    std::optional<std::string> single = Latin1Bytes(typed);
    if (!single) return std::nullopt;
    typed = std::move(*single);
  }
  const size_t from = m_byteAt[p], to = m_byteAt[was.size() - s];
  std::string out;
  out.reserve(from + typed.size() + (m_bytes.size() - to));
  out.append(m_bytes, 0, from).append(typed).append(m_bytes, to, std::string::npos);
  return out;
}
