// CXmlReader: the XML reader's engine behind CXmlDocument::Parse and
// CXmlElement::Parse. The input is decoded to UTF-8 once (single-byte input
// is read in place) and scanned with pointers; positions are worked out
// only where a node or an error needs one.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "afx/String.h"
#include "foundations/XmlElement.h"
#include "foundations/XmlPosition.h"

class CXmlDocument;
class CXmlInputSource;

class CXmlReader {
public:
  // Deepest element nesting read; deeper input is refused, not recursed into.
  static constexpr int kMaxDepth = 256;
  // Parameter entities: references resolved in one chain, replacement texts
  // parsed inside one another, and bytes parsed through them in one parse.
  static constexpr int kMaxPeChain = 16;
  static constexpr int kMaxPeDepth = 8;
  static constexpr size_t kMaxPeBytes = 1 << 20;
  // Entity references: what their replacement texts make beyond the
  // references themselves, in one parse, may reach this floor plus this
  // many times what the parse read, and never the total.
  static constexpr size_t kEntityGrowthFloor = 1 << 20;
  static constexpr size_t kEntityGrowthRatio = 5;
  static constexpr size_t kMaxEntityGrowth = size_t(64) << 20;

  explicit CXmlReader(CXmlDocument* document);
  CXmlReader(const CXmlReader&) = delete;

  // Decodes the source from a byte offset in its current encoding. FALSE
  // with a message when the bytes are not characters of that encoding.
  BOOL Load(const CXmlInputSource* source, int startOffset, CString& error);
  // Reads bytes in place as single-byte input.
  void LoadBytes(const char* data, size_t size, int baseOffset);

  const char* Begin() const { return m_begin; }
  const char* End() const { return m_end; }
  // The place of a position of the source (the start when it lies before).
  const char* FromPosition(const CXmlPosition& pos) const;
  CXmlPosition Pos(const char* p);

  // Element Parse: one node of the node's kind at p, with its content; p
  // moves to where the next node starts.
  BOOL ParseNode(CXmlElement* node, const char*& p);

private:
  struct Limits {
    int peDepth = 0;
    size_t peBytes = 0;
    size_t readBytes = 0;  // the input of the outermost reader
    // The references met so far by name, and what they will make beyond
    // their own length with the entities as they stand now: a later
    // definition of a name changes what every earlier reference makes.
    std::map<std::string, size_t, std::less<>> references;
    size_t entityGrowth = 0;
  };

  BOOL ParseNodeBody(CXmlElement* node, const char*& p);
  BOOL ParseTag(CXmlElement* node, std::string_view tag, int& empty, const char*& cur);
  BOOL ParseAttributes(CXmlElement* node, std::string_view rest, int& empty);
  BOOL ParseComment(CXmlElement* node, std::string_view tag, const char*& cur);
  BOOL ParseProcessingInstruction(CXmlElement* node, std::string_view tag, int& empty, const char*& cur);
  BOOL CheckProcessingInstruction(CXmlElement* node);
  BOOL ParseXmlDeclaration(CXmlElement* node, std::string_view text);
  BOOL ParseCData(CXmlElement* node, std::string_view tag, const char*& cur);
  BOOL ParseEntity(CXmlElement* node, std::string_view tag, std::string_view head, int& empty, const char*& cur);
  BOOL ParseDoctype(CXmlElement* node, std::string_view tag, const char*& cur);
  BOOL ParseSubset(CXmlElement* node, const char* p, const char*& cur);
  BOOL ParseParameterEntity(CXmlElement* node, const char*& p);
  BOOL CheckTextReferences(CXmlElement* node, std::string_view text);
  // Counts what the references of a text or attribute value will make;
  // FALSE once the parse's entities make more than its bounds allow.
  BOOL CountEntityGrowth(CXmlElement* node, std::string_view text);
  // An entity about to be entered: what its references met so far make
  // changes by the difference of the old and the new replacement text.
  BOOL RecountEntity(CXmlElement* node, std::string_view reference, size_t nOldLength, size_t nNewLength);
  BOOL CheckEntityGrowth(CXmlElement* node);
  BOOL CheckUtf8(CXmlElement* node, const char* from, const char* to, bool text);
  BOOL Fail(CXmlElement* node, const char* message);
  BOOL FailAt(CXmlElement* node, const char* p, const char* message);
  const char* FindFrom(const char* from, std::string_view what) const;
  CXmlElement* NewChild(CXmlElement* parent, int kind);
  void Invoke(CXmlElement* node);

  CXmlDocument* m_pDocument;
  int m_nFlags;
  bool m_bCheckText;
  const char* m_begin = nullptr;
  const char* m_end = nullptr;
  std::string m_decoded;
  std::vector<uint32_t> m_offsets;  // input offset of each decoded byte
  int m_nBaseOffset = 0;
  // The first byte of single-byte input that is not UTF-8 (none in decoded
  // input); the node whose span holds it refuses it.
  const char* m_firstBad = nullptr;
  // Line tracking: positions are asked for almost always in input order.
  const char* m_track = nullptr;
  const char* m_lineStart = nullptr;
  int m_nLine = 1;
  int m_nDepth = 0;
  // End tags are parsed into this node instead of a new one each time.
  CXmlElement m_scratch;
  bool m_bScratchBusy = false;
  Limits m_ownLimits;
  Limits* m_pLimits = &m_ownLimits;
};
