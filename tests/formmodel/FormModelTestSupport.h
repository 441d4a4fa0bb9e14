// Shared fixtures of the form-model tests: a host with its own format
// version and keyword maps, a form with a set of control names and values,
// and helpers that store a record into bytes and load it back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "afx/WinApp.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelRegistry.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/FormObjects.h"
#include "formmodel/FormStoreScope.h"
#include "trimvel/Trimvel.h"
#include "velmora/Velmora.h"
#include "win32/MessageBoxResponder.h"

using Bytes = std::vector<BYTE>;

// The form libraries in design mode with the designer's object classes, as
// the designer starts them; once a run.
inline void InitDesignerForms() {
  static const bool bDone = [] {
    FormModelRegisterClasses();
    PlxInitModule(TRUE);
    WqnInitModule();
    vyr::RegisterFormObjectClasses();
    return true;
  }();
  (void)bDone;
}

// A new, empty folder named after the running test; the caller removes it.
inline std::filesystem::path FreshTestFolder(const char* prefix) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / (std::string(prefix) + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The designer's profile ("Quenzel" under "QBX"), its recent-file list
// recorded.
class CRecordingApp : public CWinApp {
public:
  CRecordingApp() : CWinApp("Quenzel") { SetRegistryKey("QBX"); }
  std::vector<std::string> recent;
  void AddToRecentFileList(LPCTSTR lpszPathName) override { recent.emplace_back(lpszPathName); }
};

class CTestHost : public CFormModelServices {
public:
  CTestHost() {
    // Test captions, so translation is visible.
    SetKeyword("Search", "L-Search");
    SetKeyword("Next Row", "L-Next");
    SetKeyword("Literal", "L-Literal");
    SetKeyword("Insert", "L-Insert");
    SetKeyword("Select Statement", CFormModelServices::BuiltInCaption(32937));
  }

  // What the document asked of the program's dialogs, in order: "select:
  // <prompt>", "edit: <server>", "publish".
  std::vector<std::string> asked;
  // The server choice's answer (default: nothing to choose from).
  std::function<BOOL(IAServer*&)> select = [](IAServer*& p) {
    p = nullptr;
    return TRUE;
  };
  // The save dialog's answer, and the remarks it types.
  BOOL bEditAnswer = TRUE;
  CString strEditRemarks = "typed";
  CString strEditName;  // empty: the name offered
  int nEditShare = -1;  // -1: the flag offered
  // The progress bar and status text: "begin <range>[ loading]", "step",
  // "end", "status <text>".
  std::vector<std::string> progress;

  BOOL SelectServer(const CString& strPrompt, IAServer*& pServer) override {
    asked.push_back("select: " + strPrompt.str());
    return select(pServer);
  }
  BOOL EditServerFormName(const CString& strServer, CString& strOwner, CString& strName, CString& strRemarks,
                          BOOL& bShare) override {
    asked.push_back("edit: " + strServer.str());
    if (!bEditAnswer || strOwner.IsEmpty() || strName.IsEmpty()) return FALSE;
    strRemarks = strEditRemarks;
    if (!strEditName.IsEmpty()) strName = strEditName;
    if (nEditShare >= 0) bShare = nEditShare;
    return TRUE;
  }
  void PublishForm(CVyrDoc&) override { asked.push_back("publish"); }
  BOOL ImportScreen(CVyrDoc&, const CString&, const CString&, const CString&, const CString&) override {
    asked.push_back("import");
    return FALSE;
  }
  void BeginProgress(UINT nRange, BOOL bLoadingText) override {
    progress.push_back("begin " + std::to_string(nRange) + (bLoadingText ? " loading" : ""));
  }
  void StepProgress() override { progress.push_back("step"); }
  void EndProgress() override { progress.push_back("end"); }
  void SetStatusText(const CString& strText) override { progress.push_back("status " + strText.str()); }
};

// The progress calls in short: each bar as "<begin>:<steps>", plus whether
// every bar was ended and no step fell outside one.
inline std::vector<std::string> ProgressBars(const std::vector<std::string>& calls, bool& bBalanced) {
  std::vector<std::string> bars;
  int nDepth = 0, nSteps = 0;
  bBalanced = true;
  for (const std::string& c : calls) {
    if (c.rfind("begin ", 0) == 0) {
      if (nDepth++ == 0) {
        bars.push_back(c.substr(6));
        nSteps = 0;
      }
    } else if (c == "step") {
      if (nDepth == 0) bBalanced = false;
      ++nSteps;
    } else if (c == "end") {
      if (nDepth == 0) bBalanced = false;
      else if (--nDepth == 0) bars.back() += ":" + std::to_string(nSteps);
    }
  }
  if (nDepth != 0) bBalanced = false;
  return bars;
}

class CTestForm : public IFormObjects {
public:
  std::set<std::string> names;
  std::map<int, std::string> objectNames;
  std::map<int, std::string> values;
  std::vector<std::pair<int, std::string>> refused;

  BOOL HasObjectNamed(const CString& s) const override { return names.count(s.str()) != 0; }
  BOOL GetObjectName(int id, CString& s) const override {
    auto it = objectNames.find(id);
    if (it == objectNames.end()) return FALSE;
    s = it->second;
    return TRUE;
  }
  BOOL SetObjectName(int id, const CString& s) override {
    objectNames[id] = s.str();
    return TRUE;
  }
  BOOL GetValueText(int id, CString& s) const override {
    auto it = values.find(id);
    if (it == values.end()) return FALSE;
    s = it->second;
    return TRUE;
  }
  void ReportRefusedValue(int id, const CString& s) override { refused.emplace_back(id, s.str()); }
  void SetFocusTo(int id) override { focus = id; }
  int focus = 0;
};

// Installs a test host and fails on any message box nobody expected.
class FormModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    FormModelRegisterClasses();
    FormModelSetHost(&host);
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
  }
  void TearDown() override {
    FormModelSetHost(nullptr);
    SetUnexpectedMessageBoxHandler(nullptr);
  }

  // Bytes written by fn on a storing archive (with the form, when given).
  template <class Fn>
  Bytes StoreWith(Fn fn, const IFormObjects* pForm = nullptr) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar.SetFormatVersion(m_nFormatVersion);
      CFormStoreScope scope(ar, pForm);
      fn(ar);
      ar.Close();
    }
    ULONGLONG n = file.GetLength();
    BYTE* p = file.Detach();
    Bytes bytes(p, p + n);
    free(p);
    return bytes;
  }
  template <class T>
  Bytes Store(T& object, const IFormObjects* pForm = nullptr) {
    return StoreWith([&](CArchive& ar) { object.Serialize(ar); }, pForm);
  }
  // Loads the bytes with fn; TRUE when every byte was consumed.
  template <class Fn>
  bool LoadWith(const Bytes& bytes, Fn fn) {
    Bytes copy = bytes;
    CMemFile file(copy.data(), UINT(copy.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetFormatVersion(m_nFormatVersion);
    fn(ar);
    bool bAll = ar.GetPosition() == copy.size();
    ar.Close();
    return bAll;
  }
  template <class T>
  bool Load(const Bytes& bytes, T& object) {
    return LoadWith(bytes, [&](CArchive& ar) { object.Serialize(ar); });
  }

  CTestHost host;
  // The format version of the archives the test stores and loads (0: the
  // current one).
  int m_nFormatVersion = 0;
};

// TRUE when fn fails with the archive's exception (which it deletes).
template <class Fn>
bool FailsWithArchiveError(Fn fn) {
  try {
    fn();
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
  return false;
}

// Little-endian pieces for hand-built archives.
inline void PutLong(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(uint32_t(v) >> (8 * i)));
}
inline void PutShort(Bytes& b, int16_t v) {
  b.push_back(BYTE(uint16_t(v)));
  b.push_back(BYTE(uint16_t(v) >> 8));
}
inline void PutText(Bytes& b, const std::string& s) {
  b.push_back(BYTE(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}
