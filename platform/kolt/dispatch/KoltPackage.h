// A static package the designer binds: collection, name, consistency token,
// owner and bind options, and the statements added to it, each one section
// (its section number, else its place from 1). Bind stores the sections in
// the server's package catalog.
#pragma once

#include <string>
#include <vector>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltConnection.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

namespace kolt {

class CKoltStatement;

class CKoltPackage : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltPackage(CKoltConnection* connection);
  ~CKoltPackage() override;

  void AddStatement(CKoltStatement* statement);

  // Host-variable markers written ":H" or ":H:IND" become "?" (the host
  // variables are matched by position); quoted text is left alone.
  static std::string PositionalMarkers(const std::string& sql);

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnCollection(CDispatchCall& c) { m_collection = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnName(CDispatchCall& c) { m_name = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnToken(CDispatchCall& c) { m_token = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnOwner(CDispatchCall& c) { m_owner = koltdisp::ValueText(c); return S_OK; }
  HRESULT OnOption(CDispatchCall& c);
  HRESULT OnConnection(CDispatchCall& c) { return c.ReturnDispatch(m_connection.NewRef()); }
  HRESULT OnStatements(CDispatchCall& c);
  HRESULT OnBind(CDispatchCall& c);

  koltdisp::CRef<CKoltConnection> m_connection;
  std::string m_collection, m_name, m_token, m_owner;
  long m_options[13] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::vector<koltdisp::CRef<CKoltStatement>> m_statements;
};

}  // namespace kolt
