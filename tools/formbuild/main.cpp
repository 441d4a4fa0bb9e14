// formbuild: makes forms from text descriptions and writes them as .vyr and
// .qoj files and, on request, into their server's form catalog.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FormBuild.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "win32/MessageBoxResponder.h"

namespace {

const char* const kUsage =
    "usage: formbuild [--out DIR] [--catalog] [--servers FILE] [--user USER] [--password PASSWORD] FILE...\n"
    "\n"
    "Makes a form from each description FILE and writes DIR/NAME.vyr and DIR/NAME.qoj\n"
    "(DIR defaults to the current folder; NAME is the form's name). Its tables take\n"
    "their columns as the form's server describes them when it can be reached. With\n"
    "--catalog the form is also stored in its server's form catalog, replacing a\n"
    "stored form of the same owner and name; --servers names the database\n"
    "component's server definition file, --user and --password the user the server\n"
    "is reached as.\n"
    "\n";

// Servers from the component; one connection per server, made on demand.
class CToolHost : public CFormModelServices {
public:
  std::string user, password;

  bool Start(const std::string& definitions) {
    KoltRegisterFactories();
    if (!m_root.CreateDispatch(KoltDispatch::kEnterpriseProgId)) return false;
    if (!definitions.empty()) m_root.SetServerDefinitionFile(definitions.c_str());
    return true;
  }
  ~CToolHost() override {
    for (auto& [name, pConnection] : m_connections) {
      LPDISPATCH p = pConnection->Close();
      if (p) p->Release();
    }
  }

  IAServer* FindServer(const CString& strName) override {
    if (!m_root.m_lpDispatch) return nullptr;
    LPDISPATCH p = m_root.Servers(COleVariant(strName));
    if (!p) return nullptr;
    if (IAError(p, FALSE).GetIsError()) {
      p->Release();
      return nullptr;
    }
    return new IAServer(p, TRUE);
  }
  IAConnection* GetServerConnection(const CString& strServer, BOOL) override {
    auto found = m_connections.find(strServer.str());
    if (found != m_connections.end()) return found->second.get();
    std::unique_ptr<IAServer> pServer(FindServer(strServer));
    if (!pServer) return nullptr;
    IAConnections connections(pServer->Connections(KoltMissingArg()));
    auto pConnection = std::make_unique<IAConnection>(connections.Add(), TRUE);
    pConnection->SetUserId(user.c_str());
    pConnection->SetPassword(password.c_str());
    if (LPDISPATCH p = pConnection->Connect()) {
      IAError error(p, TRUE);
      if (error.GetIsError()) {
        std::cerr << "formbuild: " << strServer.str() << ": " << error.GetDescription().str() << "\n";
        return nullptr;
      }
    }
    return m_connections.emplace(strServer.str(), std::move(pConnection)).first->second.get();
  }

private:
  IAEnterprise m_root;
  std::map<std::string, std::unique_ptr<IAConnection>> m_connections;
};

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".", servers, user, password;
  bool catalog = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string& to) {
      if (i + 1 >= argc) {
        std::cerr << "formbuild: " << arg << " needs a value\n";
        std::exit(2);
      }
      to = argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage << formbuild::kFormatHelp;
      return 0;
    }
    if (arg == "--out") {
      value(out);
    } else if (arg == "--servers") {
      value(servers);
    } else if (arg == "--user") {
      value(user);
    } else if (arg == "--password") {
      value(password);
    } else if (arg == "--catalog") {
      catalog = true;
    } else if (arg.rfind("--", 0) == 0) {
      std::cerr << "formbuild: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  // Messages go to the terminal; a replace question is answered yes.
  SetMessageBoxPresenter([](HWND, const MessageBoxCall& c) {
    const bool question = (c.type & 0xF) == MB_YESNO || (c.type & 0xF) == MB_YESNOCANCEL;
    if (!question) ((c.type & 0xF0) == MB_ICONINFORMATION ? std::cout : std::cerr) << "formbuild: " << c.text << "\n";
    return question ? IDYES : IDOK;
  });
  formbuild::Initialise();
  // This process is the designer's side alone: what it reads back (a form
  // replaced in the catalog) is read by the designer's classes, whatever
  // else the libraries it links registered.
  vyr::RegisterFormObjectClasses();
  // The component's drivers are modules of the build tree, beside the user
  // program rather than beside this tool, unless a folder is named.
  setenv("ORLUND_MODULE_DIR", ORLUND_BUILD_MODULE_DIR, 0);
  CToolHost host;
  host.user = user;
  host.password = password;
  // The tables take their columns as their server describes them, as the
  // designer binds them, with or without the catalog: a form whose columns
  // are only as written is refused by a server that describes them
  // otherwise. Without the component they stay as written.
  if (!host.Start(servers) && catalog) {
    std::cerr << "formbuild: the database component is not available\n";
    return 1;
  }
  FormModelSetHost(&host);
  int status = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "formbuild: cannot read " << file << "\n";
      status = 1;
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    formbuild::Description description;
    std::string error;
    if (!formbuild::Parse(text.str(), description, error)) {
      std::cerr << file << ": " << error << "\n";
      status = 1;
      continue;
    }
    CVyrDoc doc;
    formbuild::Build(description, doc);
    if (!formbuild::WriteFiles(doc, out + "/" + description.name)) {
      std::cerr << file << ": the form files could not be written\n";
      status = 1;
      continue;
    }
    if (catalog && !formbuild::WriteToCatalog(doc)) {
      std::cerr << file << ": the form could not be stored on " << description.server << "\n";
      status = 1;
    }
  }
  FormModelSetHost(nullptr);
  return status;
}
