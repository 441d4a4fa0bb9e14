// Modifying a stored grid form in the wizard: the column layouts it keeps
// for the new column list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "userapp/FseDefinition.h"
#include "userapp/FseWizardCall.h"

namespace fse_wizard_call_test {

CStringArray Names(const std::vector<const char*>& names) {
  CStringArray out;
  for (const char* p : names) out.Add(p);
  return out;
}

// Layouts follow their columns by name: a heading renamed to another
// column's name, or to nothing a column is called, keeps its own column's
// width, case, hex and large-object settings; a dropped column takes its
// layout along; a new column, wherever it is listed, gets a default one.
TEST(FseWizardCall, ModifiedGridKeepsEachColumnsLayoutByName) {
  CFseDefinition d;
  d.m_bFormLayout = FALSE;
  d.m_bGridLayout = TRUE;
  d.m_columnNames.Copy(Names({"EMPNO", "NAME_EN", "SALARY", "PHOTO"}));
  d.AddDefaultLayouts(d.m_columnNames);
  auto& old = *d.m_pColumnLayouts;
  old[0].m_strHeading = "NAME_EN";  // the key shown under another column's name
  old[0].m_nWidth = 40;
  old[1].m_strHeading = "姓名";
  old[1].m_nWidth = 200;
  old[1].m_bUpperCase = TRUE;
  old[2].m_strHeading = "薪資";
  old[2].m_bHex = TRUE;
  old[3].m_nLobKind = 2;
  old[3].m_strAssociation = "jpg";

  KeepColumnLayouts(d, Names({"SALARY", "RATE", "EMPNO", "NAME_EN"}));
  ASSERT_NE(d.m_pColumnLayouts, nullptr);
  const auto& kept = *d.m_pColumnLayouts;
  ASSERT_EQ(kept.size(), 4u);
  const struct {
    const char* heading;
    LONG width;
    BOOL upper, hex;
  } expect[] = {{"薪資", 75, FALSE, TRUE}, {"RATE", 75, FALSE, FALSE}, {"NAME_EN", 40, FALSE, FALSE},
                {"姓名", 200, TRUE, FALSE}};
  for (size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kept[i].m_strHeading, expect[i].heading);
    EXPECT_EQ(kept[i].m_nWidth, expect[i].width);
    EXPECT_EQ(kept[i].m_bUpperCase, expect[i].upper);
    EXPECT_EQ(kept[i].m_bHex, expect[i].hex);
    EXPECT_EQ(kept[i].m_nLobKind, 1);
  }

  // A definition whose layouts were lost gets default ones throughout.
  d.m_pColumnLayouts.reset();
  KeepColumnLayouts(d, Names({"EMPNO"}));
  ASSERT_NE(d.m_pColumnLayouts, nullptr);
  ASSERT_EQ(d.m_pColumnLayouts->size(), 1u);
  EXPECT_EQ((*d.m_pColumnLayouts)[0].m_strHeading, "EMPNO");
}

}  // namespace fse_wizard_call_test
