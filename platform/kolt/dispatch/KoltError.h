// An error object: IsError (1) TRUE, Code (2) and Description (3), the text
// that callers show unchanged.
#pragma once

#include <string>

#include "kolt/dispatch/KoltCall.h"

namespace kolt {

class CKoltError : public koltdisp::CKoltDispatchObject {
public:
  CKoltError(int code, std::string message) : m_code(code), m_message(std::move(message)) {}

  int GetCode() const { return m_code; }
  const std::string& GetMessage() const { return m_message; }

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(TRUE); }
  HRESULT OnCode(CDispatchCall& c) { return c.ReturnI4(m_code); }
  HRESULT OnDescription(CDispatchCall& c) { return c.ReturnString(m_message.c_str()); }

  int m_code;
  std::string m_message;
};

}  // namespace kolt
