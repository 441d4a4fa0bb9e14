// A DEPT/EMP schema with primary and foreign keys on each engine, for the
// key catalog, the related-table graph, row identification and statement
// description:
//   DEPT (DEPTNO key; ADMRDEPT references DEPT itself)
//   EMP  (EMPNO key; WORKDEPT references DEPT)
//   PROJ (DEPTNO, PROJNO key; DEPTNO, a part of the key, references DEPT)
//   ACT  (DEPTNO, PROJNO, ACTNO key; (PROJNO, DEPTNO) references PROJ,
//         written against the order of PROJ's key)
// Message boxes are scripted: one a test did not expect fails it.
#pragma once

#include <fstream>

#include "tests/foundations/KoltComponentSupport.h"
#include "tests/win32/TestSupport.h"
#include "win32/MessageBoxResponder.h"

namespace keyfixture {

using koltcomponent::Engine;

class KeySchemaTest : public koltcomponent::ComponentTest {
protected:
  void SetUp() override {
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
    ComponentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CreateSchema();
  }

  void TearDown() override {
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    m_typedConn.ReleaseDispatch();
    m_typedServer.ReleaseDispatch();
    ComponentTest::TearDown();
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
  }

  void CreateSchema() {
    Exec("CREATE TABLE " + q("DEPT") +
         " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DEPTNAME VARCHAR(36) NOT NULL, MGRNO CHAR(6), "
         "ADMRDEPT CHAR(3) REFERENCES " + q("DEPT") + " (DEPTNO))");
    Exec("CREATE TABLE " + q("EMP") +
         " (EMPNO CHAR(6) NOT NULL PRIMARY KEY, LASTNAME VARCHAR(15) NOT NULL, WORKDEPT CHAR(3) REFERENCES " +
         q("DEPT") + " (DEPTNO), SALARY DECIMAL(9,2), HIREDATE DATE, NOTE LONG VARCHAR)");
    Exec("CREATE TABLE " + q("PROJ") +
         " (DEPTNO CHAR(3) NOT NULL, PROJNO CHAR(6) NOT NULL, PROJNAME VARCHAR(24), PRIMARY KEY (DEPTNO, PROJNO), "
         "FOREIGN KEY (DEPTNO) REFERENCES " + q("DEPT") + " (DEPTNO))");
    Exec("CREATE TABLE " + q("ACT") +
         " (DEPTNO CHAR(3) NOT NULL, PROJNO CHAR(6) NOT NULL, ACTNO SMALLINT NOT NULL, "
         "PRIMARY KEY (DEPTNO, PROJNO, ACTNO), FOREIGN KEY (PROJNO, DEPTNO) REFERENCES " + q("PROJ") +
         " (PROJNO, DEPTNO))");
    Exec("CREATE TABLE " + q("NOKEY") + " (A INTEGER, B VARCHAR(10))");
    for (const char* row : {"('A00', 'SPIFFY COMPUTER SERVICE DIV.', '000010', NULL)",
                            "('B01', 'PLANNING', '000020', 'A00')", "('C01', 'INFORMATION CENTER', NULL, 'A00')",
                            "('D01', 'DEVELOPMENT CENTER', NULL, NULL)"})
      Exec("INSERT INTO " + q("DEPT") + " VALUES " + row);
    for (const char* row :
         {"('000010', 'HAAS', 'A00', 52750.00, '1965-01-01', 'founder')",
          "('000020', 'THOMPSON', 'A00', 41250.00, '1973-10-10', NULL)",
          "('000030', 'O''NEIL', 'A00', 38250.00, NULL, 'likes 50% of it')",
          "('000040', 'KWAN', 'B01', 38250.00, '1975-04-05', NULL)",
          "('000050', 'GEYER', NULL, 40175.00, '1949-08-17', 'no department')"})
      Exec("INSERT INTO " + q("EMP") + " VALUES " + row);
    for (const char* row : {"('A00', 'AD3100', 'ADMIN SERVICES')", "('A00', 'AD3110', 'GENERAL AD SYSTEMS')",
                            "('B01', 'PL2100', 'WELD LINE PLANNING')"})
      Exec("INSERT INTO " + q("PROJ") + " VALUES " + row);
    for (const char* row : {"('A00', 'AD3100', 10)", "('A00', 'AD3100', 20)", "('A00', 'AD3110', 10)"})
      Exec("INSERT INTO " + q("ACT") + " VALUES " + row);
    Commit();
  }

  // A connection to this engine's server under another server type code
  // (and quote style), defined beside the test's own servers.
  bool ConnectTyped(int nType, int nQuoteStyle = 0) {
    const std::string name = std::string(pg() ? "PG" : "LOCAL") + "T";
    std::string path = m_config->Dir() + "/typed.def";
    {
      std::ifstream in(koltcomponent::WriteDefinitions(m_config->Dir()));
      std::ofstream out(path);
      out << in.rdbuf() << "\n[server " << name << "]\ndriver = " << (pg() ? "postgres" : "sqlite")
          << "\nlocation = "
          << (pg() ? "host=" + koltcomponent::EnvOr("ORLUND_PG_HOST", "127.0.0.1") +
                         " port=" + koltcomponent::EnvOr("ORLUND_PG_PORT", "5432") +
                         " dbname=" + koltcomponent::EnvOr("ORLUND_PG_DB", "postgres")
                   : m_config->Dir() + "/local")
          << "\ntype = " << nType << "\nquote-style = " << nQuoteStyle << "\n";
    }
    m_root.SetServerDefinitionFile(path.c_str());
    m_typedServer.AttachDispatch(m_root.Servers(COleVariant(name.c_str())));
    if (IAError(m_typedServer, FALSE).GetIsError()) return false;
    IAConnections connections(m_typedServer.Connections(KoltMissingArg()));
    m_typedConn.AttachDispatch(connections.Add());
    m_typedConn.SetUserId(User().c_str());
    m_typedConn.SetPassword(Password().c_str());
    koltcomponent::Outcome o = koltcomponent::Take(m_typedConn.Connect());
    EXPECT_TRUE(o.nothing) << o;
    return o.nothing;
  }

  // The owner as the catalog reports it (upper case on both engines).
  CString Owner() const { return CString(m_owner.c_str()); }
  CString Q(const char* table) const { return CString(q(table).c_str()); }

  IAServer m_typedServer;
  IAConnection m_typedConn;
};

inline std::vector<std::string> Texts(const CStringArray& a) {
  std::vector<std::string> out;
  for (const CString& s : a) out.push_back(s.GetString());
  return out;
}

}  // namespace keyfixture
