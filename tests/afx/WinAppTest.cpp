// The application object's names and its profile in the registry.
#include <gtest/gtest.h>

#include "afx/WinApp.h"
#include "tests/win32/TestSupport.h"
#include "win32/Resources.h"

namespace {

// Builds the profile the way both programs do: application name "Quenzel"
// for the call only, registry key "QBX".
class QuenzelApp : public CWinApp {
public:
  QuenzelApp() {
    m_pszAppName = "Quenzel";
    SetRegistryKey("QBX");
    m_pszAppName = nullptr;
  }
};

}  // namespace

TEST(WinAppTest, ProfileLivesUnderTheRegistryKey) {
  ScopedConfigDir cfg;
  QuenzelApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(app.m_pszRegistryKey, "QBX");
  EXPECT_STREQ(app.m_pszProfileName, "Quenzel");
  EXPECT_EQ(app.ProfileKeyPath(), "Software\\QBX\\Quenzel");
  EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinApp)));

  // Reading alone leaves no trace in the registry.
  EXPECT_EQ(app.GetProfileString("Options", "EnterNullAs", "-"), "-");
  EXPECT_EQ(app.GetProfileInt("Options", "ConfirmOnDelete", 1), 1u);
  EXPECT_FALSE(std::filesystem::exists(cfg.UserFile()));

  ASSERT_TRUE(app.WriteProfileString("Options", "DisplayNullAs", "<null>"));
  ASSERT_TRUE(app.WriteProfileInt("Options", "FormColor", -1));
  ASSERT_TRUE(app.WriteProfileInt("Recent File List", "Count", 4));
  BYTE bars[] = {1, 2, 3, 0, 255};
  ASSERT_TRUE(app.WriteProfileBinary("Pemmix", "BarState", bars, sizeof bars));

  EXPECT_EQ(app.GetProfileString("options", "displaynullas"), "<null>");
  EXPECT_EQ(int(app.GetProfileInt("Options", "FormColor", 0)), -1);
  EXPECT_EQ(app.GetProfileInt("Options", "DisplayNullAs", 7), 7u);  // text that is no number
  LPBYTE data = nullptr;
  UINT size = 0;
  ASSERT_TRUE(app.GetProfileBinary("Pemmix", "BarState", &data, &size));
  EXPECT_EQ(std::vector<BYTE>(data, data + size), std::vector<BYTE>(bars, bars + sizeof bars));
  delete[] data;
  EXPECT_FALSE(app.GetProfileBinary("Pemmix", "Missing", &data, &size));
  EXPECT_EQ(data, nullptr);

  std::string text = ReadText(cfg.UserFile());
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\QBX\\Quenzel\\Options]\n\"DisplayNullAs\"=\"<null>\"\n"
                      "\"FormColor\"=dword:ffffffff\n"),
            std::string::npos)
      << text;

  // A null value deletes the entry, a null entry the whole section.
  ASSERT_TRUE(app.WriteProfileString("Options", "DisplayNullAs", nullptr));
  EXPECT_EQ(app.GetProfileString("Options", "DisplayNullAs", "dflt"), "dflt");
  EXPECT_EQ(int(app.GetProfileInt("Options", "FormColor", 0)), -1);
  ASSERT_TRUE(app.WriteProfileString("Options", nullptr, nullptr));
  EXPECT_EQ(app.GetProfileInt("Options", "FormColor", 5), 5u);
  EXPECT_EQ(ReadText(cfg.UserFile()).find("Options]"), std::string::npos);
  EXPECT_TRUE(app.WriteProfileString("Never", nullptr, nullptr));
}

TEST(WinAppTest, SectionKeysAreRegistryKeys) {
  ScopedConfigDir cfg;
  QuenzelApp app;
  HKEY section = app.GetSectionKey("Initialization");
  ASSERT_NE(section, nullptr);
  DWORD width = 640;
  ASSERT_EQ(RegSetValueExA(section, "Width", 0, REG_DWORD, reinterpret_cast<BYTE*>(&width), 4), ERROR_SUCCESS);
  RegCloseKey(section);
  EXPECT_EQ(app.GetProfileInt("Initialization", "Width", 0), 640u);
  HKEY appKey = app.GetAppRegistryKey();
  ASSERT_NE(appKey, nullptr);
  HKEY again = nullptr;
  EXPECT_EQ(RegOpenKeyExA(appKey, "initialization", 0, KEY_READ, &again), ERROR_SUCCESS);
  RegCloseKey(again);
  RegCloseKey(appKey);
  // A value typed into the file as text still reads as a number.
  ASSERT_TRUE(app.WriteProfileString("Initialization", "Height", "480"));
  EXPECT_EQ(app.GetProfileInt("Initialization", "Height", 0), 480u);
}

TEST(WinAppTest, NamesFromTheExecutableAndTheTitleString) {
  ScopedConfigDir cfg;
  {
    CWinApp app;
    app.InitNames("/opt/quenzel/bin/vyr");
    EXPECT_STREQ(app.m_pszExeName, "vyr");
    EXPECT_STREQ(app.m_pszAppName, "vyr");
    EXPECT_STREQ(app.m_pszHelpFilePath, "/opt/quenzel/bin/vyr.hlp");
    EXPECT_STREQ(app.m_pszProfileName, "vyr.INI");
    EXPECT_EQ(app.ProfileKeyPath(), "Software\\Orlund\\Profiles\\vyr.INI");
    ASSERT_TRUE(app.WriteProfileInt("S", "E", 1));
    EXPECT_NE(ReadText(cfg.UserFile()).find("[HKEY_CURRENT_USER\\Software\\Orlund\\Profiles\\vyr.INI\\S]"),
              std::string::npos);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
  const ResStringEntry table[] = {{AFX_IDS_APP_TITLE, "Quenzel Developer", 17}};
  CScopedStringTable scoped(table);
  CWinApp app;
  app.InitNames("/usr/bin/vyr");
  EXPECT_STREQ(app.m_pszAppName, "Quenzel Developer");
  EXPECT_STREQ(AfxGetAppName(), "Quenzel Developer");
  CWinApp named("Given");
  EXPECT_STREQ(named.m_pszAppName, "Given");
  EXPECT_EQ(named.Run(), 0);
}

namespace {

// An application object's own commands, without any window.
class CommandApp : public CWinApp {
public:
  int m_runs = 0;
  int ExitInstance() override { return 5; }

protected:
  afx_msg void OnTool() { ++m_runs; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CommandApp, CWinApp)
  ON_COMMAND(40001, OnTool)
END_MESSAGE_MAP()

}  // namespace

TEST(WinAppTest, IsACommandTargetWithoutTheWindowLayer) {
  CommandApp app;
  EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(CWinThread)));
  EXPECT_EQ(AfxGetThread(), &app);
  EXPECT_TRUE(app.OnCmdMsg(40001, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(app.OnCmdMsg(40002, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(app.m_runs, 1);
  // Without a message loop Run ends at once with ExitInstance's code.
  EXPECT_EQ(app.Run(), 5);
  EXPECT_FALSE(app.OnIdle(0));
  EXPECT_EQ(app.OpenDocumentFile("x"), nullptr);
}
