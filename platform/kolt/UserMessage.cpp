// The component's sentences for the failures users meet, and the reading of
// the names (column, constraint, object, server) out of the engines' texts.
#include "kolt/UserMessage.h"

#include <cstddef>
#include <vector>

namespace kolt {

namespace {

bool IsNameByte(unsigned char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' ||
         ch == '$' || ch == '#' || ch == '@' || ch == '.' || ch >= 0x80;
}

// The name that follows `after` in the text: a quoted one ("a b", "x"."y")
// or a bare one; empty when `after` is not there.
std::string NameAfter(const std::string& text, const std::string& after) {
  std::size_t at = text.find(after);
  if (at == std::string::npos) return std::string();
  std::size_t i = at + after.size();
  std::string out;
  while (i < text.size()) {
    if (text[i] == '"') {
      std::size_t end = text.find('"', i + 1);
      if (end == std::string::npos) break;
      out.append(text, i, end + 1 - i);
      i = end + 1;
    } else if (IsNameByte(static_cast<unsigned char>(text[i])) && text[i] != '.') {
      while (i < text.size() && IsNameByte(static_cast<unsigned char>(text[i])) && text[i] != '.') out += text[i++];
    } else {
      break;
    }
    if (i < text.size() && text[i] == '.' && i + 1 < text.size() &&
        (text[i + 1] == '"' || IsNameByte(static_cast<unsigned char>(text[i + 1])))) {
      out += text[i++];
      continue;
    }
    break;
  }
  return out;
}

// The text between `opening` (which ends with a quotation mark) and the
// next quotation mark: the server writes names so, dotted or not.
std::string QuotedAfter(const std::string& text, const std::string& opening) {
  std::size_t at = text.find(opening);
  if (at == std::string::npos) return std::string();
  std::size_t begin = at + opening.size();
  std::size_t end = text.find('"', begin);
  return end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

// The parts of a dotted name, each as the system spells it.
std::vector<std::string> NameParts(const std::string& dotted) {
  std::vector<std::string> parts;
  std::string part;
  bool quoted = false;
  for (char ch : dotted) {
    if (ch == '"') quoted = !quoted;
    if (ch == '.' && !quoted) {
      parts.push_back(systemName(part));
      part.clear();
    } else {
      part += ch;
    }
  }
  if (!part.empty()) parts.push_back(systemName(part));
  return parts;
}

std::string LastPart(const std::string& dotted) {
  std::vector<std::string> parts = NameParts(dotted);
  return parts.empty() ? std::string() : parts.back();
}

std::string WholeName(const std::string& dotted) {
  std::string out;
  for (const std::string& p : NameParts(dotted)) out += (out.empty() ? "" : ".") + p;
  return out;
}

// "T.A, T.B" (the embedded engine's list of a constraint's columns) or
// "a, b" (the server's key list): the column names, comma-separated.
std::string ColumnList(const std::string& list) {
  std::string out, item;
  auto flush = [&] {
    std::size_t b = item.find_first_not_of(' ');
    std::size_t e = item.find_last_not_of(' ');
    if (b != std::string::npos) out += (out.empty() ? "" : ", ") + LastPart(item.substr(b, e + 1 - b));
    item.clear();
  };
  for (char ch : list) {
    if (ch == ',') flush();
    else item += ch;
  }
  flush();
  return out;
}

// The column a text names: the component's own "欄位 S.T.C", or an
// engine's "column C".
std::string ColumnNamed(const std::string& text) {
  std::string column = NameAfter(text, "欄位 ");
  if (column.empty()) column = NameAfter(text, "column ");
  return column.empty() ? std::string() : LastPart(column);
}

// The server the component's connect failures name (伺服器 "NAME"), as
// the definition file spells it.
std::string ServerNamed(const std::string& text) { return QuotedAfter(text, "伺服器 \""); }

// The columns a unique key or a not-null failure names.
std::string FailedColumns(const std::string& text) {
  // The embedded engine: "UNIQUE constraint failed: T.A, T.B".
  const std::string failed = "constraint failed: ";
  std::size_t at = text.find(failed);
  if (at != std::string::npos) {
    std::size_t end = text.find_first_of("\n(", at);
    std::string list = text.substr(at + failed.size(), end == std::string::npos ? std::string::npos
                                                                                  : end - at - failed.size());
    while (!list.empty() && (list.back() == ' ' || list.back() == '.')) list.pop_back();
    return ColumnList(list);
  }
  // The server: "Key (a, b)=(1, 2) already exists."
  at = text.find("Key (");
  if (at != std::string::npos) {
    std::size_t end = text.find(")=", at);
    if (end != std::string::npos) return ColumnList(text.substr(at + 5, end - at - 5));
  }
  return ColumnNamed(text);
}

std::string Constraint(const std::string& text) {
  return systemName(QuotedAfter(text, "constraint \""));
}

// " NAME " between two words of a sentence, or nothing.
std::string Spaced(const std::string& name) { return name.empty() ? std::string() : " " + name + " "; }

std::string Sentence(const Status& st) {
  const std::string& m = st.message;
  switch (st.code) {
    case kConnectionLost:
      if (st.ownUnitOnly) return "與伺服器的連線已中斷。伺服器已確定先前寫入的每個陳述式，這些變更仍保存在資料庫中。";
      return "與伺服器的連線已中斷。工作單元已回復，尚未確認的變更都已取消。";
    case kBadCredentials: {
      std::string server = ServerNamed(m);
      return "伺服器" + Spaced(server) + "不接受此使用者 ID 或密碼。";
    }
    case kServerUnreachable: {
      std::string server = ServerNamed(m);
      return "無法連接伺服器" + (server.empty() ? std::string() : " " + server) + "。";
    }
    default:
      break;
  }
  if (st.code != st.sqlcode) return std::string();
  switch (st.sqlcode) {
    case -302: {
      std::string column = FailedColumns(m);
      if (column.empty()) return "輸入的值太長，或不符合欄位的資料類型。";
      return "欄位 " + column + " 的值太長，或不符合該欄的資料類型。";
    }
    case -413:
      return "數值超出欄位" + Spaced(ColumnNamed(m)) + "的資料類型所能容納的範圍。";
    case -180:
      return "日期、時間或時間戳記值的格式不正確。";
    case -181:
      return "日期、時間或時間戳記值超出範圍。";
    case -407: {
      std::string column = FailedColumns(m);
      if (column.empty()) return "必要的欄位不可以是空值：請輸入一個值。";
      return "欄位 " + column + " 不可以是空值：請輸入一個值。";
    }
    case -530: {
      std::string c = Constraint(m);
      return "輸入的值在父表格中不存在" + (c.empty() ? std::string() : "（參考限制 " + c + "）") +
             "：請輸入父表格中已有的值。";
    }
    case -531: {
      std::string c = Constraint(m);
      return "此列的索引鍵仍被其他表格的列參照" + (c.empty() ? std::string() : "（參考限制 " + c + "）") +
             "，不能變更。";
    }
    case -532: {
      std::string c = Constraint(m);
      return "此列仍被其他表格的列參照" + (c.empty() ? std::string() : "（參考限制 " + c + "）") + "，不能刪除。";
    }
    case -545: {
      std::string c = Constraint(m);
      if (c.empty()) {
        const std::string failed = "CHECK constraint failed: ";
        std::size_t at = m.find(failed);
        if (at != std::string::npos) c = LastPart(NameAfter(m, failed));
      }
      return "值不符合檢查限制" + (c.empty() ? std::string() : " " + c) + "。";
    }
    case -803: {
      std::string columns = FailedColumns(m), c = Constraint(m);
      std::string text = columns.empty() ? "輸入的值" : "欄位 " + columns + " 的值";
      text += "已被另一列使用，不可重複";
      if (!c.empty()) text += "（唯一限制 " + c + "）";
      return text + "。";
    }
    case -911: {
      // Under auto-commit the statement was its own unit: it alone is undone.
      const std::string undone = st.ownUnitOnly ? "陳述式沒有寫入任何資料；伺服器已確定先前寫入的每個陳述式，這些變更仍保存在資料庫中"
                                                : "工作單元已回復，尚未確認的變更都已取消";
      if (m.find("另一位使用者已變更") != std::string::npos)
        return "另一位使用者在讀取之後變更了資料，此列已無法確認。" + undone + "；請重新搜尋。";
      return "另一位使用者正在使用此列，等候逾時。" + undone + "；請稍後再試。";
    }
    case -952:
      return "陳述式已取消，沒有寫入任何資料；工作單元中其他尚未確認的變更仍然保留。";
    case -204: {
      std::string name = NameAfter(m, "no such table: ");
      if (name.empty()) name = QuotedAfter(m, "relation \"");
      if (name.empty()) name = QuotedAfter(m, "schema \"");
      return "找不到物件" + (name.empty() ? std::string() : " " + WholeName(name)) + "：表格、檢視表或擁有者不存在。";
    }
    case -818: {
      // A bound section whose table changed after the bind.
      const std::string table = NameAfter(m, "所用的表格 "), package = NameAfter(m, "資料包 ");
      if (table.empty() || package.empty()) return std::string();
      return "表格 " + table + " 在資料包 " + package + " 連結之後已變更，不會執行資料包中為舊表格所寫的陳述式；請重新連結資料包。";
    }
    case -551: {
      std::string name = NameAfter(m, "permission denied for table ");
      if (name.empty()) name = NameAfter(m, "permission denied for schema ");
      if (name.empty()) return "您沒有執行此作業的權限。";
      return "您沒有存取" + Spaced(WholeName(name)) + "的權限。";
    }
    default:
      return std::string();
  }
}

}  // namespace

std::string systemName(std::string name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  bool plainLower = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
  for (char ch : name)
    if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '$')) plainLower = false;
  if (plainLower)
    for (char& ch : name)
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return name;
}

std::string sentenceEnd(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return text;
  static const char* const kStops[] = {".", "!", "?", "。", "！", "？"};
  for (const char* stop : kStops) {
    const std::size_t n = std::char_traits<char>::length(stop);
    if (text.size() >= n && text.compare(text.size() - n, n, stop) == 0) return text;
  }
  // Text of the component's own ends with the full stop of its language;
  // the engines write theirs in English.
  const bool wide = static_cast<unsigned char>(text.back()) >= 0x80;
  return text + (wide ? "。" : ".");
}

std::string detailOf(const Status& st) {
  std::string out = "SQLCODE " + std::to_string(st.sqlcode) + "，SQLSTATE " + st.sqlstate;
  if (st.error && st.code != st.sqlcode) out += "，代碼 " + std::to_string(st.code);
  if (!st.message.empty()) out += "：" + sentenceEnd(st.message);
  return out;
}

std::string userMessage(const Status& st) {
  std::string sentence = Sentence(st);
  if (sentence.empty()) return st.code != st.sqlcode ? sentenceEnd(st.message) : detailOf(st);
  return sentence + "\n\n詳細資料：" + detailOf(st);
}

}  // namespace kolt
