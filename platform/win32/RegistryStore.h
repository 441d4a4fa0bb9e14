// The registry's text files: the in-memory tree of one root key and its
// reading and writing in the registry export format. Registry.cpp keeps one
// tree per root file; the parser is exposed for the fuzz target and tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/WinTypes.h"

namespace win32reg {

struct RegValue {
  std::string name;  // "" is the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegKey {
  std::string name;                                       // as first spelled
  std::vector<RegValue> values;                           // in creation order
  std::map<std::string, std::unique_ptr<RegKey>> subkeys;  // by ASCII-folded name

  RegKey* Find(std::string_view child) const;
  RegKey& Child(std::string_view child);  // finds or creates
  RegValue* FindValue(std::string_view valueName);
  const RegValue* FindValue(std::string_view valueName) const;
};

std::string FoldName(std::string_view s);

struct ParseError {
  int line = 0;  // 1-based; 0 when the text parsed
  std::string message;
};

// Parses a file's text into root (which is cleared first). Every section
// must name a key under rootName (e.g. "HKEY_CURRENT_USER"). Returns false
// with the line and reason of the first fault.
bool ParseRegistryText(std::string_view text, std::string_view rootName, RegKey& root, ParseError& error);

// The file text of a tree: header line, then one section per key (parents
// before children, every key even when it holds no value).
std::string FormatRegistryText(const RegKey& root, std::string_view rootName);

}  // namespace win32reg

// Keys under HKEY_CLASSES_ROOT that the desktop answers (file types by
// extension, their descriptions, icons and open commands), read-only. fill
// makes the tree once, at the first read of HKEY_CLASSES_ROOT after it is
// set, and must not call the registry itself. Reads see the stored keys
// (the programs' own registrations) merged over it, a stored value winning
// over the desktop's of the same name; writes and deletions only ever touch
// the stored keys. A null fill removes the desktop's keys.
void RegSetClassesSource(std::function<void(win32reg::RegKey& tree)> fill);

// The last fault found in a registry file: "<path>:<line>: <reason>", or ""
// when every file read so far parsed. Writes to a root whose file does not
// parse fail with ERROR_BADDB until the file is mended by hand.
std::string RegGetLastParseError();

// A number that changes whenever HKEY_CURRENT_USER may have changed: a
// write of this process, or its file replaced by another. Costs one stat
// of the file, so a value read from the profile can be kept until it moves.
unsigned long RegCurrentUserGeneration();

// The folder of the registry files: $ORLUND_CONFIG_DIR, else
// $XDG_CONFIG_HOME/orlund, else ~/.config/orlund.
std::string RegConfigDirectory();
// The file HKEY_CURRENT_USER is kept in: the one a failed profile write
// names.
std::string RegCurrentUserFile();
