// The default form-model host and the host registry.
#include "formmodel/FormModelServices.h"

#include <iterator>
#include <unordered_map>

#include "win32/Resources.h"

namespace {

// Supplies the default form-model host and the translation between stored English keywords and
// local captions. One static table feeds two hash maps, one for each direction, which the
// constructor fills with the captions GetCaption returns. Lookups read only the maps, so a changed
// caption has no effect on them until BuildKeywordMaps runs again. A single global pointer decides
// whether callers get an installed host or the default one.
struct VocabularyEntry {
  UINT nId;
  const char* pszEnglish;  // null: a caption that is no stored keyword
  const char* pszCaption;
};

// The keywords forms store and the captions the records compare with.
const VocabularyEntry kVocabulary[] = {
    {32806, "Existing Values", "現存的值"},
    {32937, "Select Statement", "Select 陳述式"},
    {32808, "Explicit List", "明確清單"},
    {32934, "Search", "搜尋"},
    {32818, "Insert", "插入"},
    {32951, "Update (Set)", "UPDATE (Set)"},
    {32952, "Update (Where)", "UPDATE (Where)"},
    {32821, "Literal", "文字"},
    {32842, "Null", "Null"},
    {32791, "Default Value", "預設值"},
    {33086, "Special register", "特別暫存區"},
    {32949, "Update", "更新"},
    {32792, "Delete", "刪除"},
    {32835, "Next Row", "下一列"},
    {33076, "Prev Row", "前一列"},
    {33110, "Execute", "執行"},
    {33188, "Open", "開啟"},
    {33190, "SQL", "SQL"},
    {33249, "LOB", "LOB"},
    {32779, "Clear", "清除"},
    {32857, "Revert Values", "回復值"},
    {32845, "Commit", "確定"},
    {32780, "Close", "關閉"},
    {32815, "Help", "說明"},
    {32807, "Exit", "結束"},
    {33041, "Refresh", "重新整理"},
    {33049, "Launch", "啟動"},
    {33223, "Multiple", "多重"},
    {33264, "Current", "現行"},
    // The designer's action list shows each action by a longer description,
    // also a keyword.
    {33017, "Search for matching rows", "搜尋符合的列"},
    {33013, "Insert a row into the table", "在表格中插入列"},
    {33018, "Update the current row in the table", "更新表格中的現行列"},
    {33010, "Delete the current row from the table", "刪除表格中的現行列"},
    {33014, "Retrieve the next row", "擷取下一列"},
    {33068, "Retrieve the previous row", "擷取前一列"},
    {33109, "Execute command", "執行命令"},
    {33173, "Open form", "開啟表單"},
    {33174, "Run an SQL statement", "執行 SQL 陳述式"},
    {33225, "Launch LOB Application", "啟動 LOB 應用程式"},
    {33008, "Clear all displayed values", "清除所有顯示的值"},
    {33016, "Revert to the original values of this row", "回復為此列的原始值"},
    {33015, "Commit pending transactions", "確定擱置交易"},
    {33009, "Close the form", "關閉表單"},
    {33012, "Display help", "顯示說明"},
    {33011, "Exit the application", "結束應用程式"},
    {33040, "Refresh the selected controls", "重新整理選取的控制項"},
    {33043, "Launch control", "啟動控制項"},
    {33219, "Multiple actions", "多重動作"},
    {33226, "Refresh the current row", "重新整理現行列"},
    {33228, nullptr, "已勾選"},
    {33269, nullptr, "取消勾選"},
    {33246, nullptr, "是等於"},
    {33244, nullptr, "大於"},
    {33243, nullptr, "大於或等於"},
    {33251, nullptr, "小於"},
    {33250, nullptr, "小於或等於"},
    {33247, nullptr, "是 NULL"},
    {33260, nullptr, "非 NULL"},
    {33064, nullptr, "%1 必須含有有效的「十六進位」格式。"},
    {33492, nullptr, "表單"},
};

// Not owned: whoever installs a host must install null or another host before destroying it, since
// FormModelHost hands out a reference to it.
IFormModelHost* g_pHost = nullptr;

}  // namespace

IFormModelHost& FormModelHost() {
  if (g_pHost) return *g_pHost;
  // Built on the first call that finds no installed host, so a program that installs its own
  // before any use never constructs it.
  static CFormModelServices defaultHost;
  return defaultHost;
}

void FormModelSetHost(IFormModelHost* pHost) { g_pHost = pHost; }

// During construction the virtual GetCaption resolves to this class's version, so a derived class
// that overrides it must call BuildKeywordMaps again from its own constructor.
CFormModelServices::CFormModelServices() { BuildKeywordMaps(); }

CString CFormModelServices::BuiltInCaption(UINT nId) {
  for (const VocabularyEntry& e : kVocabulary)
    if (e.nId == nId) return CString(e.pszCaption);
  return CString();
}

CString CFormModelServices::EnglishKeyword(UINT nId) {
  // Entries without an English keyword are passed over: 33228 has a built-in caption but gives an
  // empty string here.
  for (const VocabularyEntry& e : kVocabulary)
    if (e.nId == nId && e.pszEnglish) return CString(e.pszEnglish);
  return CString();
}

std::vector<UINT> CFormModelServices::KeywordIds() {
  std::vector<UINT> ids;
  for (const VocabularyEntry& e : kVocabulary)
    if (e.pszEnglish) ids.push_back(e.nId);
  return ids;
}

CString CFormModelServices::GetCaption(UINT nId) const {
  // Every new record asks for its default caption (a form of many controls
  // makes thousands): kept per id until a string table comes or goes.
  thread_local unsigned t_nGeneration = 0;
  // One cache per thread, shared by all instances on that thread, so it needs no lock.
  thread_local std::unordered_map<UINT, CString> t_captions;
  const unsigned nGeneration = StringTableGeneration();
  // A generation change drops every cached caption, because any of them may have come from a
  // string table that is now gone or overridden.
  if (nGeneration != t_nGeneration) {
    t_captions.clear();
    t_nGeneration = nGeneration;
  }
  auto [it, bNew] = t_captions.try_emplace(nId);
  // Only a newly added id is loaded. A missing or empty string falls back to the table, so 32818
  // without a resource gives "插入"; an id unknown to both is cached as empty.
  if (bNew && (!it->second.LoadString(nId) || it->second.IsEmpty())) it->second = BuiltInCaption(nId);
  return it->second;
}

void CFormModelServices::BuildKeywordMaps() {
  // Clearing also discards pairs that were added through SetKeyword, so those have to be set again
  // after a rebuild.
  m_toLocal.clear();
  m_toEnglish.clear();
  for (const VocabularyEntry& e : kVocabulary)
    if (e.pszEnglish) SetKeyword(e.pszEnglish, GetCaption(e.nId));
}

void CFormModelServices::SetKeyword(const CString& strEnglish, const CString& strLocal) {
  m_toLocal[strEnglish.str()] = strLocal;
  // When two keywords are given the same caption, the later call decides which one that caption
  // translates back to.
  m_toEnglish[strLocal.str()] = strEnglish;
}

BOOL CFormModelServices::LookupLocal(const CString& strEnglish, CString& strLocal) const {
  auto it = m_toLocal.find(strEnglish.str());
  // The match is exact, including case, and on a miss the output string is left untouched.
  if (it == m_toLocal.end()) return FALSE;
  strLocal = it->second;
  return TRUE;
}

BOOL CFormModelServices::LookupEnglish(const CString& strLocal, CString& strEnglish) const {
  auto it = m_toEnglish.find(strLocal.str());
  if (it == m_toEnglish.end()) return FALSE;
  strEnglish = it->second;
  return TRUE;
}
