// A form view as a bound column sees it, for the column's tests: options,
// controls by id and name, the formula checks the view makes, and a
// recording side of the large-object launch.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundations/VyrColumn.h"
#include "foundations/VyrColumnHost.h"

// Lets a test play the form view around a column. The test fills the public members with the
// answers it wants, the overrides look them up, and calls with an outside effect are only
// recorded: nothing is launched, prompted or written to a file. The formula check calls back into
// the columns, which call the host again for the names they refer to, so a reference walk runs
// through both classes.
class CFakeColumnHost : public IVyrColumnHost {
public:
  // One launch as the column asked for it; file and extension are the values passed in, not those
  // the launch gave back.
  struct LaunchCall {
    int mode;
    short sqlType;
    CString file;
    CString extension;
  };

  // ---- what the fake answers ----
  CString enterNullAs = "-";
  CString displayNull = "(null)";
  // Keyed by control id. For an id that is not in here GetNumberFormat returns FALSE and leaves
  // the output alone; the same holds for names.
  std::map<int, CColumnNumberFormat> formats;
  std::map<int, CString> names;
  std::map<int, VyrControlKind> kinds;
  // The pointers are not owned: a registered column must live as long as names are looked up here.
  std::map<std::string, CVyrColumn*> columnsByName;  // upper-case names
  // Lookups raise the name to upper case first, so an entry stored under a lower-case key would
  // not be found.
  std::map<std::string, CString> textsByName;        // upper-case names
  BOOL launchResult = TRUE;
  CString launchFile;  // the file the launch "fetches" (empty: keep the one passed)
  CString launchExtension;
  bool answerExtension = false;  // when false the extension passed comes back
  BOOL launchMapping = FALSE;
  std::vector<CString> mappingValues, mappingExtensions;
  BOOL promptResult = FALSE;
  CString promptChoice;
  bool shiftDown = false;
  std::function<void()> onUpdateRow;  // what the view's Update does

  // ---- what the fake records ----
  std::map<int, CString> controlTexts;
  std::vector<LaunchCall> launches;
  std::vector<CString> tempFiles;
  std::vector<CString> promptInitialNames;
  int updateRows = 0;
  int evaluations = 0;
  BOOL formulaError = FALSE;

  // Reads the object id at the time of the call, so SetObjectId must come first; a later change of
  // id would leave the name under the old one.
  void AddColumn(CVyrColumn& column, const char* name) {
    names[column.GetObjectId()] = name;
    CString upper(name);
    upper.MakeUpper();
    columnsByName[upper.str()] = &column;
  }

  const CString& GetEnterNullAs() const override { return enterNullAs; }
  const CString& GetDisplayNullText() const override { return displayNull; }
  BOOL GetNumberFormat(int nCtrlId, CColumnNumberFormat& out) override {
    auto it = formats.find(nCtrlId);
    if (it == formats.end())
      return FALSE;
    out = it->second;
    return TRUE;
  }
  BOOL GetControlName(int nCtrlId, CString& out) override {
    auto it = names.find(nCtrlId);
    if (it == names.end())
      return FALSE;
    out = it->second;
    return TRUE;
  }
  VyrControlKind GetControlKind(int nCtrlId) override {
    auto it = kinds.find(nCtrlId);
    // A control without an entry passes for an edit control, so a test needs to set only the
    // special kinds.
    return it == kinds.end() ? VyrControlKind::edit : it->second;
  }
  void SetControlText(int nCtrlId, const CString& text) override { controlTexts[nCtrlId] = text; }
  CVyrColumn* FindColumnByControlName(const CString& name) override {
    CString upper(name);
    upper.MakeUpper();
    auto it = columnsByName.find(upper.str());
    return it == columnsByName.end() ? nullptr : it->second;
  }
  BOOL GetControlTextByName(const CString& name, CString& out) override {
    CString upper(name);
    upper.MakeUpper();
    auto it = textsByName.find(upper.str());
    if (it == textsByName.end())
      return FALSE;
    out = it->second;
    return TRUE;
  }
  // As the view does: every name must be a bound control whose formula
  // does not lead back.
  BOOL CheckFormulaReferences(CVyrColumn& owner, CStringArray& refs) override {
    // The error is set before the walk and taken back only when all names have passed, so both
    // ways of failing leave it set. An empty list passes and clears it.
    formulaError = TRUE;
    // INT_PTR is signed: with no references the index starts at -1 and the loop does not run.
    for (INT_PTR i = refs.GetSize() - 1; i >= 0; --i) {
      CVyrColumn* column = FindColumnByControlName(refs[i]);
      // The owner goes along as the target, so a formula that leads back to it is refused at any
      // depth.
      if (!column || !column->CheckFormulaReferences(this, &owner))
        return FALSE;
    }
    formulaError = FALSE;
    return TRUE;
  }
  BOOL EvaluateFormula(CVyrColumn* column) override {
    ++evaluations;
    // Only a positive code from the evaluator counts as success.
    return column->GetFormula().Evaluate() > 0;
  }
  void SetFormulaError(BOOL bError) override { formulaError = bError; }
  BOOL LaunchValue(int nMode, short nSqlType, VARIANT*, CString& file, CString& extension, BOOL* pMappingMode,
                   CStringArray* pValues, CStringArray* pExtensions) override {
    // Recorded ahead of the refusal below and before file and extension change, so failed launches
    // are counted too.
    launches.push_back({nMode, nSqlType, file, extension});
    if (!launchResult)
      return FALSE;
    if (!launchFile.IsEmpty())
      file = launchFile;
    if (answerExtension)
      extension = launchExtension;
    // Mode 1 does not touch the mapping outputs, so their pointers may be null there; other modes
    // write through all three.
    if (nMode != 1) {
      *pMappingMode = launchMapping;
      // Cleared first, so that entries of an earlier launch do not mix with the new ones.
      pValues->RemoveAll();
      pExtensions->RemoveAll();
      for (const CString& v : mappingValues)
        pValues->Add(v);
      for (const CString& e : mappingExtensions)
        pExtensions->Add(e);
    }
    return TRUE;
  }
  void AddTempFile(const CString& path) override { tempFiles.push_back(path); }
  void UpdateRow() override {
    ++updateRows;
    if (onUpdateRow)
      onUpdateRow();
  }
  BOOL PromptForLobFile(const CString& initialName, CString& chosen) override {
    // Recorded even when the prompt is set to be cancelled; the chosen name is then left as it
    // was.
    promptInitialNames.push_back(initialName);
    if (promptResult)
      chosen = promptChoice;
    return promptResult;
  }
  BOOL IsShiftKeyDown() override { return shiftDown ? TRUE : FALSE; }
  HWND GetMainWindow() override { return nullptr; }
};
