// CLobTextBytes: maps the editor's text onto the value's bytes and back.
#include "grid/LobTextBytes.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsContinuation(const std::string& s, size_t i) {
  return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// A UTF-8 byte-order mark opening the value: it is no character of the
// text, so the editor is not given it; the value keeps it.
size_t MarkLength(const std::string& bytes) { return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; }

}  // namespace

std::string CLobTextBytes::Display(const std::string& bytes, bool bDots) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : std::string_view(bytes).substr(MarkLength(bytes))) {
    if (bDots && static_cast<unsigned char>(c) < 32) out += '.';
    else if (c == '\0') out += "\xEF\xBF\xBD";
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
  const std::string display = Display(m_bytes, bDots);
  // The display has one byte for each byte of the value after its mark (a
  // dot for a control character), except for a NUL shown without dots,
  // which never maps back; so an offset in the display is one in the bytes
  // after the mark.
  const size_t nMark = MarkLength(m_bytes);
  if (display.size() + nMark != m_bytes.size()) return false;
  size_t i = 0, j = 0;
  const std::string& e = editorText;
  while (i < e.size() || j < display.size()) {
    // The editor gives each line end (a lone LF or a lone CR) as CR LF.
    const bool bEditorPair = i + 1 < e.size() && e[i] == '\r' && e[i + 1] == '\n';
    const bool bValuePair = j + 1 < display.size() && display[j] == '\r' && display[j + 1] == '\n';
    if (bEditorPair && !bValuePair && j < display.size() && (display[j] == '\n' || display[j] == '\r')) {
      m_byteAt[i] = j + nMark;
      m_byteAt[i + 1] = j + nMark;
      m_pairMiddle[i + 1] = true;
      i += 2;
      ++j;
      continue;
    }
    if (i < e.size() && j < display.size() && e[i] == display[j]) {
      m_byteAt[i++] = nMark + j++;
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

std::string CLobTextBytes::Merge(const std::string& now) const {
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
  const size_t from = m_byteAt[p], to = m_byteAt[was.size() - s];
  std::string out;
  out.reserve(from + typed.size() + (m_bytes.size() - to));
  out.append(m_bytes, 0, from).append(typed).append(m_bytes, to, std::string::npos);
  return out;
}
