// An SQL status object: the outcome of a statement that did not fail.
// IsError (1) FALSE, SQLCODE (2, also what IAError::GetCode reads), SQLSTATE
// (3), rows changed (8) and the message text (25). Its SQLCODE is also read
// without a dispatch call, through IKoltSqlCode.
#pragma once

#include <cstdint>
#include <string>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/KoltSqlCode.h"
#include "kolt/Status.h"

namespace kolt {

class CKoltSqlStatus : public koltdisp::CKoltDispatchObject {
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

  // Also answers IID_IKoltSqlCode.
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnSqlCode(CDispatchCall& c) { return c.ReturnI4(m_sqlcode); }
  HRESULT OnSqlState(CDispatchCall& c) { return c.ReturnString(m_sqlstate.c_str()); }
  HRESULT OnRowCount(CDispatchCall& c);
  HRESULT OnMessage(CDispatchCall& c);

  // The SQLCODE reader; its references are the status's.
  class CSqlCode final : public IKoltSqlCode {
  public:
    explicit CSqlCode(CKoltSqlStatus& owner) : m_owner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override { return m_owner.QueryInterface(riid, ppvObject); }
    ULONG AddRef() override { return m_owner.AddRef(); }
    ULONG Release() override { return m_owner.Release(); }
    LONG GetSqlCode() override { return m_owner.m_sqlcode; }

  private:
    CKoltSqlStatus& m_owner;
  };

  CSqlCode m_code{*this};
  int m_sqlcode;
  SqlState m_sqlstate;
  std::int64_t m_rowCount;
  std::string m_message;
};

}  // namespace kolt
