// The engine tests' fixture, with forms made as the designer makes them:
// the tables described by the live server (binary columns, large objects
// and their types as the server reports them), the form written as files
// and opened in the user program.
#pragma once

#include <string>

#include "../engine/EngineFormFixture.h"
#include "FormBuild.h"
#include "formmodel/VyrDoc.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace enginetest {

class DescribedFormFixture : public FormFixture {
protected:
  // body: the description after its server and form lines ("OWNER." names
  // the test's owner). Null when the form did not open.
  COrlundView* OpenDescribedForm(const std::string& body) {
    std::string text = "server " + std::string(Server()) + "\nform " + m_owner + " D" + std::to_string(++m_nForms) +
                       " \"Form\" 500 400\n" + body;
    for (size_t at; (at = text.find("OWNER.")) != std::string::npos;) text.replace(at, 5, m_owner);
    formbuild::Description description;
    std::string error;
    if (!formbuild::Parse(text, description, error)) {
      ADD_FAILURE() << error;
      return nullptr;
    }
    const std::string base = m_formDir + "/D" + std::to_string(m_nForms);
    {
      CVyrDoc doc;
      formbuild::Build(description, doc);
      if (!m_bColumnNames) NameByKindAndId(description, doc);
      if (!formbuild::WriteFiles(doc, base)) {
        ADD_FAILURE() << "the form was not written";
        return nullptr;
      }
    }
    auto* doc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile((base + ".vyr").c_str()));
    AfxPumpMessages();
    return doc ? doc->GetFormView() : nullptr;
  }
};

}  // namespace enginetest
