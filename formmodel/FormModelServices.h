// CFormModelServices: a complete IFormModelHost with the product's keyword
// vocabulary built in (English keyword, string id, caption) and no server
// access. Programs derive from it and replace what they keep themselves;
// tests use it as it is or derive for their maps.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "afx/Coll.h"
#include "formmodel/FormModelHost.h"

class CFormModelServices : public IFormModelHost {
public:
  CFormModelServices();

  BOOL LookupLocal(const CString& strEnglish, CString& strLocal) const override;
  BOOL LookupEnglish(const CString& strLocal, CString& strEnglish) const override;
  // The program's string table first, then the built-in captions.
  CString GetCaption(UINT nId) const override;
  CString GetDefaultOwner() const override { return m_strDefaultOwner; }
  IAServer* FindServer(const CString&) override { return nullptr; }
  void OnServerChosen(IAServer&) override {}
  IAConnection* GetServerConnection(const CString&, BOOL) override { return nullptr; }
  BOOL DescribeSelect(const CString&, const CString&, CStringArray&, CUIntArray&) override { return FALSE; }
  // Without the component there is nothing to choose from: the form goes on
  // without a server; its catalog names are taken as the panel holds them.
  BOOL SelectServer(const CString&, IAServer*& pServer) override {
    pServer = nullptr;
    return TRUE;
  }
  BOOL EditServerFormName(const CString&, CString& strOwner, CString& strName, CString&, BOOL&) override {
    return !strOwner.IsEmpty() && !strName.IsEmpty();
  }
  void PublishForm(CVyrDoc&) override {}
  BOOL ImportScreen(CVyrDoc&, const CString&, const CString&, const CString&, const CString&) override {
    return FALSE;
  }
  // No main window: no progress bar and no status text.
  void BeginProgress(UINT, BOOL) override {}
  void StepProgress() override {}
  void EndProgress() override {}
  void SetStatusText(const CString&) override {}

  // Builds both keyword maps from the vocabulary with the captions that
  // GetCaption gives; called by the constructor, again when captions change.
  void BuildKeywordMaps();
  // Adds or replaces one pair of the maps.
  void SetKeyword(const CString& strEnglish, const CString& strLocal);

  // The built-in caption of a string id ("" when the vocabulary has none).
  static CString BuiltInCaption(UINT nId);
  // The English keyword of a string id ("" when it has none).
  static CString EnglishKeyword(UINT nId);
  // The string ids of the stored keywords, in the vocabulary's order.
  static std::vector<UINT> KeywordIds();

  CString m_strDefaultOwner;

protected:
  // Hashed: every value source a form file holds is looked up when read.
  std::unordered_map<std::string, CString> m_toLocal;
  std::unordered_map<std::string, CString> m_toEnglish;
};
