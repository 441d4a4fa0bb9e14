// CXmlPosition: a place in the XML reader's input (byte offset, column and
// line), kept in every parsed node and in the document's error record.
#pragma once

struct CXmlPosition {
  int offset = 0;  // bytes from the start of the input
  int column = 1;  // 1 at the start of a line
  int line = 1;    // 1 at the start; LF starts the next

  friend bool operator==(const CXmlPosition& a, const CXmlPosition& b) {
    return a.offset == b.offset && a.column == b.column && a.line == b.line;
  }
  friend bool operator!=(const CXmlPosition& a, const CXmlPosition& b) { return !(a == b); }
};
