// The package object: its settings, its statements and Bind.
#include "kolt/dispatch/KoltPackage.h"

#include <cctype>

#include "kolt/Connection.h"
#include "kolt/KoltDispatchIds.h"
#include "kolt/PackageCatalog.h"
#include "kolt/dispatch/KoltStatement.h"
#include "kolt/dispatch/KoltStatements.h"

using namespace koltdisp;

namespace kolt {

// Collects the settings and statements of a package and turns them into one definition for the
// connection to bind. The package shares ownership of its connection and of each statement added,
// so they live at least as long as it does. Statement text and host variables are read only when
// Bind runs, so changes made until then are included.
CKoltPackage::CKoltPackage(CKoltConnection* connection) : m_connection(CRef<CKoltConnection>::Share(connection)) {}

CKoltPackage::~CKoltPackage() = default;

// The order of calls matters: a statement without its own section number is numbered by its place
// in this list.
void CKoltPackage::AddStatement(CKoltStatement* statement) {
  m_statements.push_back(CRef<CKoltStatement>::Share(statement));
}

HRESULT CKoltPackage::OnOption(CDispatchCall& c) {
  DISPID id = c.GetDispId();
  if (id >= 0 && id < 13) m_options[id] = c.ValueI4();
  return S_OK;
}

HRESULT CKoltPackage::OnStatements(CDispatchCall& c) {
  if (!c.IsMissingOrEmpty(0))
    return ReturnError(c, kErrNoSuchObject, "資料包的陳述式集合不接受索引。");
  if (m_connection->IsClosed())
    return ReturnError(c, kErrClosed,
                       "與 " + m_connection->Server()->Definition().name + " 的連線已關閉。");
  return c.ReturnDispatch(new CKoltStatements(m_connection.Get(), this));
}

std::string CKoltPackage::PositionalMarkers(const std::string& sql) {
  // The cast is needed because isalnum is undefined for negative char values, which bytes of
  // non-ASCII text can be.
  auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '#' || ch == '@' || ch == '$'; };
  std::string out;
  out.reserve(sql.size());
  // One pass from left to right, each branch moving i past what it consumed: "A = :H1:I1 AND B =
  // ':X'" becomes "A = ? AND B = ':X'".
  for (size_t i = 0; i < sql.size();) {
    char ch = sql[i];
    if (ch == '\'' || ch == '"') {
      size_t end = i + 1;
      while (end < sql.size()) {
        if (sql[end] == ch) {
          // A doubled quote is an escaped one and does not end the literal, so 'it''s :X' is
          // copied as one piece.
          if (end + 1 < sql.size() && sql[end + 1] == ch) {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      // Steps past the closing quote; when there is none, the rest of the text is copied
      // unchanged.
      end = end < sql.size() ? end + 1 : end;
      out.append(sql, i, end - i);
      i = end;
    } else if (ch == ':' && i + 1 < sql.size() && word(sql[i + 1]) && (i == 0 || !word(sql[i - 1]))) {
      // A colon right after a word character is not a marker, so the one in A:B is copied.
      size_t j = i + 1;
      while (j < sql.size() && word(sql[j])) ++j;
      if (j + 1 < sql.size() && sql[j] == ':' && word(sql[j + 1])) {  // the indicator variable
        ++j;
        while (j < sql.size() && word(sql[j])) ++j;
      }
      out += '?';
      i = j;
    } else {
      out += ch;
      ++i;
    }
  }
  return out;
}

// Checks the connection and the required names first, then builds every section before calling the
// engine, so an error found here leaves the catalog untouched. A missing replace argument counts
// as false.
HRESULT CKoltPackage::OnBind(CDispatchCall& c) {
  bool replace = c.ArgBool(0, FALSE) != FALSE;
  if (m_connection->IsClosed())
    return ReturnError(c, kErrClosed,
                       "與 " + m_connection->Server()->Definition().name + " 的連線已關閉。");
  if (m_collection.empty() || m_name.empty() || m_token.empty())
    return ReturnError(c, -104, "資料包必須先有集合、名稱和一致性記號，才能連結。");
  kolt::PackageDefinition def;
  def.collection = m_collection;
  def.package = m_name;
  def.token = m_token;
  for (size_t i = 0; i < m_statements.size(); ++i) {
    kolt::Statement& s = m_statements[i]->Engine();
    kolt::PackageSection section;
    int number = m_statements[i]->SectionNumber();
    // Section numbers of -1, 5 and -1 become 1, 5 and 3: the place in the list counts explicitly
    // numbered statements too.
    section.section = number >= 0 ? number : int(i + 1);
    section.text = PositionalMarkers(s.sqlText());
    section.hostVariables = int(s.hostVariables().size());
    for (const auto& v : s.hostVariables()) {
      if (!section.hostTypes.empty()) section.hostTypes += ',';
      section.hostTypes += std::to_string(v.sqlType);
    }
    // An explicit number can meet a place number: with 2 and -1, both statements claim section 2
    // and Bind stops with an error.
    for (const auto& other : def.sections)
      if (other.section == section.section)
        return ReturnError(c, -104, "資料包 " + m_name + " 的區段 " + std::to_string(section.section) +
                                        " 有兩個陳述式。");
    def.sections.push_back(std::move(section));
  }
  return ReturnStatus(c, m_connection->Engine()->bindPackage(def, replace));
}

const CDispatchTable& CKoltPackage::Table() {
  using Id = KoltDispatch::Package;
  using P = CKoltPackage;
  constexpr WORD PUT = DISPATCH_PROPERTYPUT;
  static const CDispatchTable table = CDispatchTable::Build<P>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &P::OnIsError},
      {Id::Collection, PUT, "Collection", &P::OnCollection},
      {Id::PackageName, PUT, "PackageName", &P::OnName},
      {Id::ConsistencyToken, PUT, "ConsistencyToken", &P::OnToken},
      {Id::Owner, PUT, "Owner", &P::OnOwner},
      {Id::BindOption6, PUT, "BindOption6", &P::OnOption},
      {Id::BindOption7, PUT, "BindOption7", &P::OnOption},
      {Id::BindOption8, PUT, "BindOption8", &P::OnOption},
      {Id::BindOption10, PUT, "BindOption10", &P::OnOption},
      {Id::BindOption11, PUT, "BindOption11", &P::OnOption},
      {Id::BindOption12, PUT, "BindOption12", &P::OnOption},
      {Id::Connection, DISPATCH_PROPERTYGET, "Connection", &P::OnConnection},
      {Id::Statements, DISPATCH_METHOD, "Statements", &P::OnStatements, 1, 1},
      {Id::Bind, DISPATCH_METHOD, "Bind", &P::OnBind, 2, 2},
  });
  return table;
}

}  // namespace kolt
