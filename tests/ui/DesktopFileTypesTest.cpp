// HKEY_CLASSES_ROOT answered by the desktop: extensions name their MIME
// type, the type has its description, icon and the command of the
// program the user's mimeapps.list picks; the registry's stored keys stay
// on top and are all that writes touch.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "../win32/TestSupport.h"
#include "UiTest.h"
#include "ui/FileTypes.h"
#include "ui/Shell.h"

namespace desktop_file_types_test {

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const QString& value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old, m_had = true;
    setenv(name, value.toUtf8().constData(), 1);
  }
  ~ScopedEnv() {
    if (m_had) setenv(m_name, m_old.c_str(), 1);
    else unsetenv(m_name);
  }

private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

std::string DefaultValue(const win32reg::RegKey* key) {
  if (!key) return "(no key)";
  const win32reg::RegValue* v = key->FindValue("");
  if (!v) return "(no value)";
  return std::string(reinterpret_cast<const char*>(v->data.data()));
}

const win32reg::RegKey* Path(const win32reg::RegKey& root, std::initializer_list<const char*> parts) {
  const win32reg::RegKey* k = &root;
  for (const char* p : parts)
    if (!(k = k->Find(p))) return nullptr;
  return k;
}

class DesktopFileTypesTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_data.isValid() && m_config.isValid());
    // Two programs for plain text; the user's list picks the second.
    WriteText(m_data.filePath("applications/first.desktop"),
              "[Desktop Entry]\nType=Application\nName=First\nExec=first %F\nMimeType=text/plain;\n");
    WriteText(m_data.filePath("applications/tools/second.desktop"),
              "[Desktop Entry]\nType=Application\nName=Second\nExec=second --new %U %i\nMimeType=text/plain;\n");
    WriteText(m_config.filePath("mimeapps.list"), "[Default Applications]\ntext/plain=tools-second.desktop;\n");
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    QDir().mkpath(m_data.filePath("icons/hicolor/16x16/mimetypes"));
    ASSERT_TRUE(icon.save(m_data.filePath("icons/hicolor/16x16/mimetypes/text-plain.png")));
  }

  QTemporaryDir m_data, m_config;
  ScopedConfigDir m_registry;
  ScopedEnv m_dataHome{"XDG_DATA_HOME", m_data.path()};
  ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_config.path()};
};

TEST_F(DesktopFileTypesTest, ExtensionsNameTheirTypeWithDescriptionIconAndCommand) {
  win32reg::RegKey classes;
  AfxFillDesktopFileTypes(classes);
  EXPECT_EQ(DefaultValue(Path(classes, {".txt"})), "text/plain");
  const win32reg::RegKey* text = Path(classes, {"text/plain"});
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(DefaultValue(text).empty());
  EXPECT_EQ(DefaultValue(Path(classes, {"text/plain", "DefaultIcon"})),
            (m_data.filePath("icons/hicolor/16x16/mimetypes/text-plain.png") + ",0").toStdString());
  EXPECT_EQ(DefaultValue(Path(classes, {"text/plain", "shell", "open", "command"})), "second --new \"%1\"");
  // The icon file is the type's icon in lists.
  HICON small = nullptr;
  QByteArray icon = m_data.filePath("icons/hicolor/16x16/mimetypes/text-plain.png").toUtf8();
  ASSERT_EQ(ExtractIconEx(icon.constData(), 0, nullptr, &small, 1), 1u);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 16, 16);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 255));
  DrawIconEx(dc.m_hDC, 0, 0, small, 16, 16, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(dc.GetPixel(8, 8), RGB(255, 0, 0));
  dc.SelectObject(old);
  DestroyIcon(small);
}

TEST_F(DesktopFileTypesTest, TheRegistryReadsTheDesktopUnderItsStoredKeys) {
  RegSetClassesSource(&AfxFillDesktopFileTypes);
  char buf[256];
  LONG cb = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".txt", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "text/plain");
  cb = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "text/plain\\shell\\open\\command", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "second --new \"%1\"");

  // A stored key wins and adds; the desktop's come back when it goes.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, ".txt", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("mytext"), 7), ERROR_SUCCESS);
  RegCloseKey(key);
  cb = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".txt", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "mytext");
  ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ".txt"), ERROR_SUCCESS);
  cb = sizeof buf;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".txt", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "text/plain");
  // The desktop's keys are read-only and never reach the stored file.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "text/plain\\shell\\open\\command"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadText(m_registry.Dir() + "/classes.reg").find("text/plain"), std::string::npos);

  RegSetClassesSource(nullptr);
  cb = sizeof buf;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".txt", buf, &cb), ERROR_FILE_NOT_FOUND);
}

}  // namespace desktop_file_types_test
