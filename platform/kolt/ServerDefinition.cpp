// Parser of the server definition file.
#include "kolt/ServerDefinition.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "kolt/SqlTokenizer.h"

namespace kolt {

namespace {

// Turns the text of a server definition file into a list of ServerDefinition records, stopping at
// the first fault with a status that names file and line. loadServerDefinitions reads the file and
// hands its text and folder to parseServerDefinitions, which works line by line: a heading appends
// a record, and each setting below it goes into the last record. What a section must contain is
// checked after the last line, when all its settings have been seen. On an error the output list
// may hold the sections read so far, so it is to be used after an OK status.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

Status fail(const std::string& file, int line, const std::string& what) {
  return Status::sqlError(-7003, "58030", file + ":" + std::to_string(line) + ": " + what);
}

// A "#" after a space or a tab starts a comment to the end of the line; a
// "#" inside a value ("data/run#2") stays.
std::string_view withoutComment(std::string_view line) {
  // The search starts at the second character because a "#" needs a blank before it; a non-empty
  // line therefore never becomes empty here, which lets the parser call front() on the result.
  for (std::size_t i = 1; i < line.size(); ++i)
    if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

// The whole value must be one number: "12x" stops before the end and an empty value has no digits,
// so both fail. The caller checks the range afterwards.
bool parseInt(std::string_view v, int& out) {
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

bool parseBool(std::string_view v, bool& out) {
  std::string u = asciiUpper(v);
  if (u == "YES" || u == "TRUE" || u == "ON" || u == "1") out = true;
  else if (u == "NO" || u == "FALSE" || u == "OFF" || u == "0") out = false;
  else return false;
  return true;
}

}  // namespace

Status parseServerDefinitions(std::string_view text, const std::string& file, const std::string& baseDir,
                              std::vector<ServerDefinition>& out) {
  out.clear();
  // Editors on other systems start UTF-8 files with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // These three lists run parallel to out, one entry per section, and are pushed together with the
  // record so that the final checks can index them alike.
  std::vector<int> sectionLine;
  std::vector<bool> hasDriver, hasLocation;
  int lineNo = 0;
  std::size_t pos = 0;
  // A last line without a newline sets pos one past the size, which ends the loop; text ending in
  // a newline yields one more, empty line.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    line = trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    line = trim(withoutComment(line));
    if (line.front() == '[') {
      // A lone "[" fails here too, so the line has at least two characters when its brackets are
      // cut off.
      if (line.back() != ']') return fail(file, lineNo, "段落標題必須以 \"]\" 結束");
      std::string_view inner = trim(line.substr(1, line.size() - 2));
      if (inner.size() < 7 || asciiUpper(inner.substr(0, 7)) != "SERVER " )
        return fail(file, lineNo, "段落標題的格式是 \"[server NAME]\"");
      std::string name(trim(inner.substr(7)));
      if (name.empty()) return fail(file, lineNo, "伺服器沒有名稱");
      for (const auto& s : out)
        if (equalsNoCase(s.name, name)) return fail(file, lineNo, "伺服器 \"" + name + "\" 定義了兩次");
      out.push_back(ServerDefinition());
      out.back().name = name;
      sectionLine.push_back(lineNo);
      hasDriver.push_back(false);
      hasLocation.push_back(false);
      continue;
    }
    // The first "=" separates key and value; later ones stay in the value, as a connection string
    // such as "host=a dbname=b" needs.
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail(file, lineNo, "必須是 \"key = value\" 的格式");
    if (out.empty()) return fail(file, lineNo, "設定出現在第一個 \"[server NAME]\" 之前");
    std::string key = asciiUpper(trim(line.substr(0, eq)));
    std::string_view value = trim(line.substr(eq + 1));
    ServerDefinition& s = out.back();
    bool good = true;
    if (key == "DRIVER") {
      std::string v = asciiUpper(value);
      if (v == "SQLITE") s.driver = DriverKind::Sqlite;
      else if (v == "POSTGRES" || v == "POSTGRESQL") s.driver = DriverKind::Postgres;
      else return fail(file, lineNo, "driver 必須是 \"sqlite\" 或 \"postgres\"，而不是 \"" + std::string(value) + "\"");
      hasDriver.back() = true;
    } else if (key == "LOCATION") {
      s.location = std::string(value);
      // An empty location counts as none. When a key is repeated, the last line decides.
      hasLocation.back() = !s.location.empty();
    } else if (key == "TYPE") {
      good = parseInt(value, s.serverType) && s.serverType >= 0 && s.serverType <= 32767;
    } else if (key == "QUOTE-STYLE") {
      good = parseInt(value, s.quoteStyle) && (s.quoteStyle == 0 || s.quoteStyle == 1);
    } else if (key == "DECIMAL-COMMA") {
      good = parseBool(value, s.decimalComma);
    } else if (key == "AUTO-COMMIT") {
      good = parseBool(value, s.autoCommit);
    } else if (key == "CATALOG-SERVER") {
      s.catalogServer = std::string(value);
    } else if (key == "CATALOG-ID") {
      good = parseInt(value, s.catalogId) && s.catalogId >= 0 && s.catalogId <= 32767;
    } else if (key == "LOCK-TIMEOUT") {
      good = parseInt(value, s.lockTimeout) && s.lockTimeout >= 0 && s.lockTimeout <= 3600;
    } else if (key == "RDB-NAME") {
      s.rdbName = std::string(value);
    } else if (key == "HOST-NAME") {
      s.hostName = std::string(value);
    } else if (key == "PROTOCOL") {
      s.protocol = std::string(value);
    } else {
      return fail(file, lineNo, "不明的設定 \"" + std::string(trim(line.substr(0, eq))) + "\"");
    }
    if (!good) return fail(file, lineNo, key + " 的值 \"" + std::string(value) + "\" 無效");
  }
  // Something missing has no line of its own, so the message gives the line of the section's
  // heading.
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (!hasDriver[i]) return fail(file, sectionLine[i], "伺服器 \"" + out[i].name + "\" 沒有指定 driver");
    if (!hasLocation[i]) return fail(file, sectionLine[i], "伺服器 \"" + out[i].name + "\" 沒有指定 location");
    // The check above guarantees a first character to look at. With baseDir "conf", the folder
    // "data" becomes "conf/data"; a PostgreSQL location is a connection string and stays as
    // written.
    if (out[i].driver == DriverKind::Sqlite && out[i].location[0] != '/' && !baseDir.empty())
      out[i].location = baseDir + "/" + out[i].location;
  }
  return {};
}

Status loadServerDefinitions(const std::string& path, std::vector<ServerDefinition>& out) {
  out.clear();
  auto unreadable = [&] {
    return Status::sqlError(-7003, "58030", path + ": 無法讀取伺服器定義檔");
  };
  // A folder opens as a stream that reads nothing: it would load as no servers.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return Status::sqlError(-7003, "58030", path + ": 這是資料夾，不是伺服器定義檔");
  std::ifstream in(path, std::ios::binary);
  if (!in) return unreadable();
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file is not a read failure: it parses as a list of no servers.
  if (in.bad()) return unreadable();
  std::string base;
  std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) base = path.substr(0, slash);
  return parseServerDefinitions(ss.str(), path, base, out);
}

}  // namespace kolt
