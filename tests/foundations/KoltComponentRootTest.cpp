// The component's root and the members around the engines: the dispatch
// tables against the contract, server definitions (registry path, default
// demo file, start-up error naming file and line, server settings), the
// connection collection, the window hooks and the character converter.
#include <filesystem>
#include <fstream>

#include "kolt/dispatch/KoltWindowHooks.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "win32/Win32.h"

namespace koltcomponent {
namespace {

// Drives the component as a client program would: each root is created by its ProgID and called
// through the wrapper classes, and returned objects are boiled down to an Outcome by Take. The
// first test compares the dispatch tables with the contract's member list and creates nothing. The
// root tests share a fixture that gives each test its own configuration folder, reads back what
// the component stored in the registry, and checks that no component object is left. Those tests
// mostly write a definition file, point the root at it, and then walk from server to connection to
// statement. Window hooks are process-wide state, so the fixture resets them after each test.
TEST(KoltComponentContract, EveryMemberIsAnsweredWithItsKindAndArguments) {
  for (const KoltDispatch::Member& m : KoltDispatch::kMembers) {
    SCOPED_TRACE(std::string(m.pszInterface) + "::" + m.pszMember);
    const CDispatchTable* table = KoltDispatchTableOf(m.pszInterface);
    ASSERT_NE(table, nullptr);
    // The kind is part of the lookup, so a member the table holds only under another kind, such as
    // a get where the contract has a put, fails here.
    const CDispatchTable::Entry* e = table->Find(m.nId, WORD(m.kind));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->wKind, WORD(m.kind));
    short args = 0;
    // The contract's argument array is scanned whole; slots holding kNone are unused places and do
    // not count.
    for (KoltDispatch::Type t : m.args) args += t != KoltDispatch::kNone;
    if (m.kind == KoltDispatch::kPut) args = 0;  // a put's value is not counted
    // The contract's count must lie between the entry's required and total parameters. An entry
    // with 3 parameters of which 1 is optional takes a contract of 2 or 3: for 2, 3 >= 2 and 3 - 1
    // <= 2 both hold.
    EXPECT_GE(e->nParams, args);
    EXPECT_LE(e->nParams - e->nOptional, args);
    // Every object tells whether it is an error object.
    EXPECT_NE(table->Find(KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET), nullptr);
  }
}

class KoltComponentRoot : public ::testing::Test {
protected:
  // The live count is taken before the test creates anything, so TearDown compares against this
  // baseline rather than zero and objects alive earlier do not disturb the check.
  void SetUp() override {
    m_live = CDispatchObject::GetLiveCount();
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
  }
  // The hooks go back to empty ones because a test's lambdas capture its local variables by
  // reference, and those are gone once the body has ended. The wrappers local to the body are
  // destroyed by then too, so their references no longer count as live objects.
  void TearDown() override {
    KoltGetWindowHooks() = KoltWindowHooks();
    EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live) << "component objects leaked";
  }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = m_config->Dir() + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the caller hands its path to the component. An existing file of that name is
    // replaced.
    std::ofstream(path) << text;
    return path;
  }

  // Answers a value under the current user's key as text. A missing key and a missing value give
  // different markers, which lets a test show that a key was created while the value in it was
  // not.
  static std::string RegistryText(const std::string& key, const char* value) {
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
    char buf[512] = {};
    // One byte less than the buffer is offered, and the buffer starts zeroed, so even a value
    // stored without its terminator ends in a NUL when it is turned into a string.
    DWORD type = 0, size = sizeof buf - 1;
    LONG rc = RegQueryValueEx(h, value, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(h);
    if (rc != ERROR_SUCCESS) return "<no value>";
    // A number is given in decimal so that callers compare text in both cases: a stored DWORD of 1
    // is answered as "1".
    if (type == REG_DWORD) return std::to_string(*reinterpret_cast<DWORD*>(buf));
    return std::string(buf);
  }

  long m_live = 0;
  std::unique_ptr<ScopedConfigDir> m_config;
};

TEST_F(KoltComponentRoot, DefaultDefinitionFileHoldsTheEmbeddedDemoServer) {
  IAEnterprise root;
  ASSERT_TRUE(root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  EXPECT_TRUE(Take(root.GetStartupError()).nothing);
  std::string file = root.GetServerDefinitionFile().GetString();
  EXPECT_EQ(file, m_config->Dir() + "/kolt-servers.def");
  // The embedded server has no log-on: its folder is the user's alone.
  EXPECT_EQ(std::filesystem::status(m_config->Dir() + "/data/demo").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_EQ(IAServers(root.Servers(KoltMissingArg())).GetCount(), 1);
  // Positions count from zero, so 0 is the first server, here the only one.
  IAServer demo(root.Servers(COleVariant(short(0))));
  EXPECT_EQ(demo.GetName(), "DEMO");
  EXPECT_EQ(demo.GetServerType(), 1);
  // The programs' per-server key exists.
  EXPECT_EQ(RegistryText("SOFTWARE\\QBX\\KOLT\\Servers\\DEMO", "SQLID"), "<no value>");
  IAConnection conn(IAConnections(demo.Connections(KoltMissingArg())).Add());
  conn.SetUserId("demo");
  Outcome connected = Take(conn.Connect());
  EXPECT_TRUE(connected.nothing) << connected;
  EXPECT_TRUE(conn.GetIsConnected());
  Take(conn.Close());
  // A file the user changed is kept.
  std::ofstream(file, std::ios::app) << "\n[server MORE]\ndriver = sqlite\nlocation = " << m_config->Dir() << "\n";
  // A second root reads the same default file again. Writing the demo over it would bring the
  // count back to 1; the expected 2 is DEMO plus the appended MORE.
  IAEnterprise again;
  ASSERT_TRUE(again.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  EXPECT_EQ(IAServers(again.Servers(KoltMissingArg())).GetCount(), 2);
}

TEST_F(KoltComponentRoot, StartupErrorNamesTheFileAndLine) {
  // The text is only the part of the description that must appear. The bad driver stands on the
  // second line of its file, hence "bad.def:2:"; a missing location belongs to no single line, so
  // there just the file name is asked for.
  struct Case {
    const char* what;
    std::string file;
    std::string text;  // part of the error's description
  } cases[] = {
      {"missing", m_config->Dir() + "/nowhere.def", "nowhere.def"},
      {"bad driver", Write("bad.def", "[server A]\ndriver = oracle\nlocation = x\n"), "bad.def:2:"},
      {"no location", Write("short.def", "# servers\n\n[server A]\ndriver = sqlite\n"), "short.def"},
      {"a folder", m_config->Dir(), "這是資料夾"},
  };
  IAEnterprise root;
  ASSERT_TRUE(root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  // One root goes through all the cases, so each assignment must load the new path at once and
  // replace the previous start-up error.
  for (const Case& c : cases) {
    root.SetServerDefinitionFile(c.file.c_str());
    Outcome o = Take(root.GetStartupError());
    EXPECT_TRUE(o.error) << c.what;
    EXPECT_NE(o.text.find(c.text), std::string::npos) << c.what << ": " << o;
    // The root began with the embedded demo server loaded, so a count of 0 shows that a failed
    // load leaves none of the earlier definitions in place.
    EXPECT_EQ(IAServers(root.Servers(KoltMissingArg())).GetCount(), 0) << c.what;
  }
  // The path lives in the registry, where a new root finds it.
  std::string good = Write("good.def", "[server ONE]\ndriver = sqlite\nlocation = " + m_config->Dir() + "\n");
  root.SetServerDefinitionFile(good.c_str());
  EXPECT_TRUE(Take(root.GetStartupError()).nothing);
  EXPECT_EQ(RegistryText("SOFTWARE\\QBX\\KOLT", "ServerDefinitionFile"), good);
  // The first root is still alive here; the second learns the path from the registry value and not
  // from being told.
  IAEnterprise second;
  ASSERT_TRUE(second.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  EXPECT_EQ(second.GetServerDefinitionFile(), good.c_str());
  EXPECT_TRUE(Take(second.GetStartupError()).nothing);
  // An empty path goes back to the default file.
  second.SetServerDefinitionFile("");
  EXPECT_EQ(second.GetServerDefinitionFile(), (m_config->Dir() + "/kolt-servers.def").c_str());
  // The key itself stays and just the value is removed, which is why the marker is the one for a
  // missing value.
  EXPECT_EQ(RegistryText("SOFTWARE\\QBX\\KOLT", "ServerDefinitionFile"), "<no value>");
  EXPECT_TRUE(Take(second.GetStartupError()).nothing);
}

TEST_F(KoltComponentRoot, ServersAnswerTheirDefinitionsByPositionAndName) {
  std::string file = Write("servers.def",
                           "[server FIRST]\ndriver = sqlite\nlocation = " + m_config->Dir() +
                               "\n\n[server Second]\ndriver = postgres\nlocation = host=127.0.0.1 port=1\ntype = 5\n"
                               "quote-style = 1\ndecimal-comma = yes\nauto-commit = yes\ncatalog-server = FIRST\n"
                               "catalog-id = 3\nrdb-name = SALES\nhost-name = db.example\nprotocol = TCP/IP\n");
  IAEnterprise root;
  ASSERT_TRUE(root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  root.SetServerDefinitionFile(file.c_str());
  // The file spells the name "Second" and it is asked for as "second": a lookup by name ignores
  // case.
  IAServer byName(root.Servers(COleVariant("second")));
  // A failed lookup hands back an error object where a server was expected, so the result is
  // tested before use. FALSE lets the temporary wrapper look at the object without releasing the
  // reference byName owns.
  ASSERT_FALSE(IAError(byName, FALSE).GetIsError());
  IAServer byNumber(root.Servers(COleVariant(LONG(1))));
  EXPECT_EQ(byNumber.GetName(), "Second");
  EXPECT_EQ(byName.GetServerType(), 5);
  EXPECT_EQ(byName.GetQuoteStyle(), 1);
  // The file sets only quote-style = 1, and both this member and GetQuoteStyle answer 1 from it.
  EXPECT_EQ(byName.GetQuotesSwapped(), 1);
  EXPECT_EQ(byName.GetDecimalComma(), 1);
  EXPECT_TRUE(byName.GetAutoCommit());
  EXPECT_EQ(byName.GetCatalogServer(), "FIRST");
  EXPECT_EQ(byName.GetCatalogServerId(), 3);
  EXPECT_EQ(byName.GetRdbName(), "SALES");
  EXPECT_EQ(byName.GetHostName(), "db.example");
  EXPECT_EQ(byName.GetProtocol(), "TCP/IP");
  EXPECT_EQ(byName.GetPackageCollection("Sorvane", "3938973228655021"), "Sorvane");  // no connection: as given
  // With two servers the valid positions are 0 and 1, so 2 is just past the end and -1 lies before
  // the start; the name matches neither server.
  for (const COleVariant& index : {COleVariant("NOSUCH"), COleVariant(LONG(2)), COleVariant(short(-1))}) {
    Outcome o = Take(root.Servers(index));
    EXPECT_TRUE(o.error);
    EXPECT_FALSE(o.text.empty());
  }

  // Connections: counted while they live, found by position, gone when closed.
  IAServer first(root.Servers(COleVariant("FIRST")));
  IAConnections connections(first.Connections(KoltMissingArg()));
  // The declarators run from left to right, so a takes position 0 and b position 1, which the
  // lookup below relies on.
  IAConnection a(connections.Add()), b(connections.Add());
  EXPECT_EQ(connections.GetCount(), 2);
  IAConnection second(connections.Item(COleVariant(LONG(1))));
  // Comparing the raw pointers shows that the collection hands out the very object Add returned,
  // not a second one for the same connection.
  EXPECT_EQ(LPDISPATCH(second), LPDISPATCH(b));
  IAServer back(a.GetServer());
  EXPECT_EQ(back.GetName(), "FIRST");
  b.SetUserId("bob");
  ASSERT_TRUE(Take(b.Connect()).nothing);
  // This statement is made while b is connected and is used again after b is closed, so its
  // reference must keep the object itself valid.
  IAStatement kept(IAStatements(b.Statements(KoltMissingArg())).Add());
  kept.SetSqlText("SELECT 1 FROM SYSIBM.SYSDUMMY1");
  Take(b.Close());
  // A statement that outlives its connection's end answers, it does not crash.
  Outcome orphan = Take(kept.Open());
  EXPECT_TRUE(orphan.error);
  EXPECT_EQ(orphan.code, 33062);
  EXPECT_TRUE(Take(kept.Fetch(COleVariant(LONG(-1)))).error);
  EXPECT_EQ(connections.GetCount(), 1);
  // Closing is final for a connection object: connecting it again gives the code its orphaned
  // statement gave, and a new one has to come from Add.
  Outcome closed = Take(b.Connect());
  EXPECT_TRUE(closed.error);
  EXPECT_EQ(closed.code, 33062);
  // Closing b left only a, at position 0, so position 1 no longer exists.
  EXPECT_TRUE(Take(connections.Item(COleVariant(LONG(1)))).error);
}

TEST_F(KoltComponentRoot, WindowsAnswerThroughTheHooksTheWindowLayerInstalls) {
  std::string file = Write("servers.def", "[server ONE]\ndriver = sqlite\nlocation = " + m_config->Dir() + "\n");
  IAEnterprise root;
  ASSERT_TRUE(root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  root.SetServerDefinitionFile(file.c_str());
  IAServer server(root.Servers(COleVariant("ONE")));
  IAConnection conn(IAConnections(server.Connections(KoltMissingArg())).Add());

  // No window layer: nothing confirmed, the dialog counts as cancelled.
  EXPECT_FALSE(root.Configure(0));
  // With no hook installed there is no one to confirm the dialog, and the caller gets an error
  // object where a confirmed dialog gives nothing.
  Outcome cancelled = Take(conn.SetUserInformation(0));
  EXPECT_TRUE(cancelled.error);
  EXPECT_EQ(cancelled.code, KoltDispatch::kErrUserInfoCancelled);
  conn.SetStatusText("Working...");
  conn.ShowStatus();
  conn.HideStatus();

  std::vector<KoltBusyState> busy;
  // Starts at a value no call here passes, so the later 77 can only come from the hook having run.
  long configuredOver = -1;
  KoltGetWindowHooks().configure = [&](long parent) {
    configuredOver = parent;
    return true;
  };
  // The hook edits the structure in place and returns true to confirm; the connection then takes
  // over what was filled in.
  KoltGetWindowHooks().userInformation = [](long, KoltUserInformation& info) {
    EXPECT_EQ(info.server, "ONE");
    info.userId = "alice";
    info.password = "pw";
    info.rememberPassword = true;
    return true;
  };
  // Each state is copied as it is reported, so the list keeps the order and the contents of the
  // moment.
  KoltGetWindowHooks().busyChanged = [&](const KoltBusyState& s) { busy.push_back(s); };

  EXPECT_TRUE(root.Configure(77));
  EXPECT_EQ(configuredOver, 77);
  EXPECT_TRUE(Take(conn.SetUserInformation(0)).nothing);
  EXPECT_EQ(conn.GetUserId(), "alice");
  EXPECT_EQ(RegistryText("SOFTWARE\\QBX\\KOLT\\Servers\\ONE", "RememberPassword"), "1");
  // The component keeps the credentials: a new connection without a user ID uses them.
  IAConnection other(IAConnections(server.Connections(KoltMissingArg())).Add());
  EXPECT_TRUE(Take(other.Connect()).nothing);
  {
    IAStatement who(IAStatements(other.Statements(KoltMissingArg())).Add());
    who.SetSqlText("SELECT USER FROM SYSIBM.SYSDUMMY1");
    EXPECT_FALSE(Take(who.Open()).error);
    EXPECT_EQ(Take(who.Fetch(COleVariant(LONG(-1)))).code, 0);
    // The user ID was given as "alice", and the SQL register USER answers it in capitals.
    EXPECT_EQ(CString(who.GetValueChecked(0).bstrVal), "ALICE");
  }
  Take(other.Close());

  conn.SetStatusStyle(3);
  conn.SetStatusWindow(12);
  conn.SetStatusText("Fetching rows...");
  EXPECT_TRUE(busy.empty());  // nothing shown yet
  conn.ShowStatus();
  conn.SetStatusText("Still fetching...");
  conn.HideStatus();
  // Three reports are due: one for the showing, one for the text changed while shown, and one for
  // the hiding. Style, window and text set before ShowStatus are held back and arrive together in
  // the first.
  ASSERT_EQ(busy.size(), 3u);
  EXPECT_TRUE(busy[0].shown);
  EXPECT_EQ(busy[0].text, "Fetching rows...");
  EXPECT_EQ(busy[0].style, 3);
  EXPECT_EQ(busy[0].window, 12);
  EXPECT_EQ(busy[1].text, "Still fetching...");
  EXPECT_FALSE(busy[2].shown);
}

TEST_F(KoltComponentRoot, ColumnsLoadedByCountAndPropertiesAnswerThemBack) {
  std::string file = Write("servers.def", "[server ONE]\ndriver = sqlite\nlocation = " + m_config->Dir() + "\n");
  IAEnterprise root;
  ASSERT_TRUE(root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  root.SetServerDefinitionFile(file.c_str());
  IAConnection conn(IAConnections(IAServer(root.Servers(COleVariant("ONE"))).Connections(KoltMissingArg())).Add());
  IAStatement s(IAStatements(conn.Statements(KoltMissingArg())).Add());
  // A statement without SQL text still answers a collection object and not an error, so a caller
  // can fill it by hand.
  IAColumns columns(s.GetColumns());  // nothing to describe yet: an empty collection
  ASSERT_FALSE(IAError(columns, FALSE).GetIsError());
  EXPECT_EQ(columns.GetCount(), 0);
  // The count is set first because it makes the columns; Item would find nothing at position 1
  // before that.
  columns.SetCount(2);
  IAColumn second(columns.Item(COleVariant(short(1))));
  second.SetOwner("SALES");
  second.SetTableName("ORDERS");
  second.SetName("order no");
  second.SetLength(12);
  // 409 is the code a nullable CLOB column has, and it is what makes GetClobFlag answer TRUE
  // below.
  second.SetSqlType(409);
  EXPECT_EQ(second.GetOwner(), "SALES");
  // The name holds a space, so it cannot stand in SQL without quotes. ORDER below is quoted as a
  // reserved word, while ORDERS stays plain.
  EXPECT_EQ(second.GetQuotedName('"'), "\"order no\"");
  // A loaded column knows its engine's reserved words too.
  IAColumn first(columns.Item(COleVariant(short(0))));
  first.SetName("ORDER");
  EXPECT_EQ(first.GetQuotedName('"'), "\"ORDER\"");
  first.SetName("ORDERS");
  EXPECT_EQ(first.GetQuotedName('"'), "ORDERS");
  EXPECT_TRUE(second.GetClobFlag());
  // A fresh wrapper from Item reads the same length, so what was set belongs to the collection's
  // column and not to one wrapper.
  EXPECT_EQ(IAColumn(columns.Item(COleVariant(short(1)))).GetLength(), 12);
  // A column of a collection made smaller since fails as a call, not a crash.
  columns.SetCount(1);
  // The exception is thrown as a pointer and has to be deleted by whoever catches it. The inner
  // catch does that and throws an int in its place, which EXPECT_THROW can match without a leak.
  EXPECT_THROW(
      {
        try {
          second.GetLength();
        } catch (CException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

// The two answers are not opposites. Mixed text such as "héllo" fails both, as h is not
// double-byte and é is not single-byte; empty text passes both because no character speaks against
// either.
TEST_F(KoltComponentRoot, CharacterConverterTellsSingleFromDoubleByteText) {
  IACharacterConverter conv;
  ASSERT_TRUE(conv.CreateDispatch(KoltDispatch::kCharacterConverterProgId));
  struct Case {
    const char* text;
    bool single, dbl;
  } cases[] = {
      {"ABC 123~\x7f", true, false},
      {"héllo", false, false},  // single-byte means ASCII
      {"éü", false, true},      // every other character is double-byte
      {"漢字テスト", false, true},
      {"ＡＢＣ", false, true},
      {"ｱｲｳ", false, true},
      {"😀", false, true},
      {"漢字 and text", false, false},
      {"", true, true},
      {"\xff\xfe", false, false},  // not UTF-8
      {"a\xC0\xAF", false, false},
  };
  for (const Case& c : cases) {
    // BOOL is an integer, so it is reduced to true or false before it is compared with a bool.
    EXPECT_EQ(conv.IsSingleByte(c.text, 0) != FALSE, c.single) << c.text;
    EXPECT_EQ(conv.IsDoubleByte(c.text, 0) != FALSE, c.dbl) << c.text;
  }
}

}  // namespace
}  // namespace koltcomponent
