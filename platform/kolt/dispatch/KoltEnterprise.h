// The component's root object (ProgID "KOLT.Enterprise.4"): the server
// definition file, whose path is kept in the registry under
// "SOFTWARE\QBX\KOLT" (value "ServerDefinitionFile"), the servers it
// defines, the error its loading left, and the configuration dialog
// (through the window layer's hook).
//
// Without a configured file the component uses "kolt-servers.def" in the
// configuration folder, creating it when missing with one embedded server
// "DEMO" whose folder is "demo" in the user's data folder ($ORLUND_DATA_DIR;
// else "data" in $ORLUND_CONFIG_DIR when that is set; else
// $XDG_DATA_HOME/orlund; else ~/.local/share/orlund).
#pragma once

#include <string>
#include <vector>

#include "kolt/dispatch/KoltCall.h"

namespace kolt {

class CKoltServer;

class CKoltEnterprise : public koltdisp::CKoltDispatchObject {
public:
  CKoltEnterprise();
  ~CKoltEnterprise() override;

  static std::string DefaultDefinitionFile();
  static std::string DataFolder();
  static std::string DemoFolder();
  // The configured path, or "" when none is.
  static std::string ConfiguredDefinitionFile();

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  void Load();
  void ReleaseServers();

  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnGetDefinitionFile(CDispatchCall& c) { return c.ReturnString(m_file.c_str()); }
  HRESULT OnSetDefinitionFile(CDispatchCall& c);
  HRESULT OnProperty23(CDispatchCall& c) { return c.ReturnString("4.0"); }
  HRESULT OnProperty24(CDispatchCall& c) { return c.ReturnString(m_file.c_str()); }
  HRESULT OnServers(CDispatchCall& c);
  HRESULT OnStartupError(CDispatchCall& c);
  HRESULT OnConfigure(CDispatchCall& c);

  std::string m_file;
  std::vector<CKoltServer*> m_servers;  // one reference each
  bool m_failed = false;
  std::string m_error;
};

}  // namespace kolt
