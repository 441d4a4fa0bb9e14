// CLobTextBytes: the bytes of a text value that the LOB viewer's editor
// shows, and the bytes to store for what the editor holds after an edit.
// The editor is no faithful container of bytes: it shows control characters
// as dots when the control asks for that, turns every line end into CR LF,
// and cannot hold a NUL or bytes that are not UTF-8. So the bytes loaded
// are kept, the editor's text right after loading is mapped back onto them,
// and a save replaces only the stretch the user changed: every byte outside
// it is written as it was read. A value whose editor text cannot be mapped
// back is not text in the editor's sense and must not be edited as text.
// A value that is not UTF-8 and holds no NUL is a text of one byte a
// character (Latin-1): each byte is shown as its character, and what is
// typed is written back as one byte a character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CLobTextBytes {
public:
  // What the editor is given for the bytes: with bDots every byte below 32
  // shows as "."; without it a NUL, which the editor cannot hold, shows as
  // U+FFFD (the value is then not editable). A Latin-1 text is given as
  // UTF-8.
  static std::string Display(const std::string& bytes, bool bDots);
  // Whether the bytes are read as Latin-1 text rather than UTF-8.
  static bool IsSingleByte(const std::string& bytes);

  // Takes the bytes loaded and the editor's text as it reads back after
  // loading them; TRUE when each character of that text maps to the bytes
  // it came from, so that the value can be edited as text.
  bool Attach(std::string bytes, bool bDots, const std::string& editorText);
  bool IsEditable() const { return m_bEditable; }
  const std::string& Bytes() const { return m_bytes; }

  // The bytes for the editor's text now: the bytes loaded, with the part
  // where the text differs from the text as loaded replaced by the text
  // typed there (its line ends as the value's own). Only when editable.
  // Nothing when a typed character has no byte in a Latin-1 value: it is
  // never written as some other character.
  std::optional<std::string> Merge(const std::string& editorText) const;

private:
  std::string m_bytes;
  std::string m_editorText;        // the editor's text as loaded
  std::vector<size_t> m_byteAt;    // for each offset of it, the offset in m_bytes
  std::vector<bool> m_pairMiddle;  // the offset falls inside an editor CR LF that stands for one line end
  std::string m_lineEnd = "\r\n";  // what a typed line end becomes
  bool m_bSingleByte = false;      // the bytes are Latin-1, not UTF-8
  bool m_bEditable = false;
};
