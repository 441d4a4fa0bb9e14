// An SQL status object: the outcome of a statement that did not fail.
// IsError (1) FALSE, SQLCODE (2, also what IAError::GetCode reads), SQLSTATE
// (3), rows changed (8) and the message text (25).
#pragma once

#include <cstdint>
#include <string>

#include "com/DispatchObject.h"
#include "kolt/Status.h"

namespace kolt {

class CKoltSqlStatus : public CDispatchObject {
public:
  CKoltSqlStatus(int sqlcode, const SqlState& sqlstate, std::int64_t rowCount, const std::string& message)
      : m_sqlcode(sqlcode), m_sqlstate(sqlstate), m_rowCount(rowCount), m_message(message) {}

  // Takes a new outcome; only for a status no caller holds any more.
  void Reset(int sqlcode, const SqlState& sqlstate, std::int64_t rowCount, const std::string& message) {
    m_sqlcode = sqlcode;
    m_sqlstate = sqlstate;
    m_rowCount = rowCount;
    m_message = message;
  }

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnSqlCode(CDispatchCall& c) { return c.ReturnI4(m_sqlcode); }
  HRESULT OnSqlState(CDispatchCall& c) { return c.ReturnString(m_sqlstate.c_str()); }
  HRESULT OnRowCount(CDispatchCall& c);
  HRESULT OnMessage(CDispatchCall& c);

  int m_sqlcode;
  SqlState m_sqlstate;
  std::int64_t m_rowCount;
  std::string m_message;
};

}  // namespace kolt
