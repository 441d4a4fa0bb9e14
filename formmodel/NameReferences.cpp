// The walk over a form's references by control name, shared by the look-up
// (which undo keeps before a rename) and the rename itself.
#include "formmodel/NameReferences.h"

#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/SqlSource.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTexts.h"
#include "foundations/SqlText.h"
#include "velmora/CorvelCode.h"

namespace {

// One walk: finds references to m_strOld and, with m_pNew, renames them.
class CWalk {
public:
  CWalk(const CString& strOld, const CString* pNew) : m_strOld(strOld), m_pNew(pNew) {}

  // A whole text that is a control name.
  BOOL Name(CString& s) const {
    // A match replaces s as a whole; with no new name s stays as it is and the result alone
    // counts.
    if (!IsSameCorvelCode(s, m_strOld)) return FALSE;
    if (m_pNew) s = *m_pNew;
    return TRUE;
  }
  BOOL Names(CStringArray& names) const {
    BOOL b = FALSE;
    // Name is called before b is tested. With the operands the other way round, || would stop
    // calling it after the first hit and later entries would keep the old name.
    for (INT_PTR i = 0; i < names.GetSize(); ++i) b = Name(names[i]) || b;
    return b;
  }
  BOOL Text(CString& s) const { return CNameReferences::RenameInText(s, m_strOld, m_pNew); }
  BOOL Texts(CStringArray& texts) const {
    BOOL b = FALSE;
    for (INT_PTR i = 0; i < texts.GetSize(); ++i) b = Text(texts[i]) || b;
    return b;
  }

  BOOL Action(CActionBtnAttributes& a, int nDepth) const {
    // The outer action has depth 0 and a step one more than its parent, so steps nested beyond
    // kMaxNesting are left unread and the recursion ends.
    if (nDepth > CActionBtnAttributes::kMaxNesting) return FALSE;
    BOOL b = FALSE;
    if (a.IsAction(CActionBtnAttributes::kExecuteCaption) || a.IsAction(CActionBtnAttributes::kSqlCaption)) {
      b = Texts(a.m_params);
    } else if (a.IsAction(CActionBtnAttributes::kMultipleCaption)) {
      for (int i = 0; i < a.GetSubActionCount(); ++i) b = Action(*a.GetSubAction(i), nDepth + 1) || b;
    } else if (a.IsAction(CActionBtnAttributes::kOpenCaption)) {
      // A link names this form's control before its last dot.
      for (INT_PTR i = 0; i < a.m_params.GetSize(); ++i) {
        CString& p = a.m_params[i];
        CString strMasked = p;
        // The dot is looked for in a masked copy, so a dot inside quotes does not split the name.
        // Its position is then used on p itself, which needs the masking to keep the length.
        MaskQuotedText(strMasked, FALSE);
        const int nDot = strMasked.ReverseFind('.');
        // For "Dept.Code" the dot is at 4, so strName is "Dept", and a rename to "Unit" gives
        // "Unit.Code". Without a dot the whole parameter is the name.
        CString strName = nDot >= 0 ? p.Left(nDot) : p;
        if (!Name(strName)) continue;
        b = TRUE;
        if (m_pNew) p = strName + (nDot >= 0 ? p.Mid(nDot) : CString());
      }
    } else {
      b = Names(a.m_params);
    }
    return b;
  }

  BOOL Record(CCtrlAttributes& rec) const {
    BOOL b = FALSE;
    if (auto* pText = dynamic_cast<CTextBoxAttributes*>(&rec)) {
      b = Names(pText->m_refreshControls) || b;
      b = Texts(pText->m_valueSourceTexts) || b;
      // A default that starts with "=" is a formula over other controls.
      if (pText->m_strDefaultValue.Left(1) == "=") b = Text(pText->m_strDefaultValue) || b;
    }
    if (auto* pAction = dynamic_cast<CActionBtnAttributes*>(&rec)) b = Action(*pAction, 0) || b;
    for (int i = 0; i < 4; ++i)
      if (CSqlSource* pSource = rec.GetReplaceValue(i)) {
        CString s = pSource->GetText();
        if (Text(s)) {
          b = TRUE;
          pSource->SetText(s);
        }
      }
    return b;
  }

  // The form's initial action, in its record and in the older name and
  // parameters form the user program runs first.
  BOOL InitialAction(CPanelAttributes& panel) const {
    BOOL b = Action(panel.GetInitialAction(), 0);
    if (!panel.GetInitialActionName().IsEmpty()) {
      // A temporary action lets Action choose how to read the older form's parameters too. Just
      // the parameters are copied back, as the action's name is no control name.
      CActionBtnAttributes named;
      named.m_strAction = panel.GetInitialActionName();
      named.m_params.Copy(panel.GetInitialActionParams());
      if (Action(named, 0)) {
        b = TRUE;
        panel.GetInitialActionParams().Copy(named.m_params);
      }
    }
    return b;
  }

  BOOL Rules(CRuleItem* pItem, int nDepth) const {
    if (!pItem || nDepth > 64) return FALSE;
    BOOL b = FALSE;
    if (auto* pGroup = dynamic_cast<CRuleGroup*>(pItem)) {
      for (INT_PTR i = 0; i < pGroup->GetItems().GetSize(); ++i)
        b = Rules(static_cast<CRuleItem*>(pGroup->GetItems()[i]), nDepth + 1) || b;
      return b;
    }
    auto* pRule = dynamic_cast<CRuleOb*>(pItem);
    if (!pRule) return FALSE;
    // A default message names the control and the operands: it follows
    // them. Whether it is the default is judged by the names before (a
    // rename finds the control already renamed); a typed one stays.
    CString strField;
    pRule->GetFieldName(strField);
    const BOOL bTarget = IsSameCorvelCode(strField, m_pNew ? *m_pNew : m_strOld);
    CString strDefault;
    if (bTarget && m_pNew) {
      // The rule is given the old name for a moment, so that GetText builds the default message as
      // it read before the rename; then its own field name is put back.
      const CString strOwn = pRule->GetOwnFieldName();
      pRule->SetFieldName(m_strOld);
      pRule->GetText(strDefault);
      pRule->SetFieldName(strOwn);
    } else {
      pRule->GetText(strDefault);
    }
    const BOOL bDefault = pRule->GetMessage() == strDefault;
    // Operands has to come after the default text is built, because it may rewrite the values that
    // text shows; run earlier, it would make an old default message look like a typed one.
    b = Operands(*pRule);
    // A rule on Price with its default message counts in a look-up for Price even if no operand
    // names it. With a typed message the operands alone decide.
    if (!bDefault || !(b || bTarget)) return b;
    if (m_pNew) pRule->SetDefaultMessage();
    return TRUE;
  }

  BOOL Operands(CRuleOb& rule) const {
    BOOL b = FALSE;
    CRuleOb* pItem = &rule;
    if (auto* pValue = dynamic_cast<CRuleValueOb*>(pItem)) {
      CString s = pValue->GetValue();
      if (Text(s)) b = TRUE, pValue->SetValue(s);
    } else if (auto* pBetween = dynamic_cast<CRuleValBetweenOb*>(pItem)) {
      CString strLow = pBetween->GetLowValue(), strHigh = pBetween->GetHighValue();
      // Both texts are run through before the results are joined, so a hit in the low value does
      // not keep the high value from being renamed.
      const BOOL bLow = Text(strLow), bHigh = Text(strHigh);
      if (bLow) pBetween->SetLowValue(strLow);
      if (bHigh) pBetween->SetHighValue(strHigh);
      b = bLow || bHigh;
    } else if (auto* pList = dynamic_cast<CRuleListOb*>(pItem)) {
      b = Texts(pList->GetValueList().m_values);
    } else if (auto* pString = dynamic_cast<CRuleStringOb*>(pItem)) {
      b = Texts(pString->GetValueList().m_values);
    }
    return b;
  }

  // One pass serves both uses: Find returns the holders, Rename drops them. An object without a
  // control or a record is passed over.
  CNameReferences::Holders Walk(CVyrDoc& doc) const {
    CNameReferences::Holders found;
    for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
      CFormCtrl* pCtrl = GetObjectCtrl(doc.GetOb(i));
      CCtrlAttributes* pRec = pCtrl ? pCtrl->GetAttributes() : nullptr;
      if (pRec && Record(*pRec)) found.objects.push_back(doc.GetOb(i));
    }
    found.bPanel = InitialAction(doc.GetPanelRecord());
    found.bRules = Rules(&doc.GetRuleGroup(), 0);
    return found;
  }

private:
  // Both members refer to the caller's strings, so those must live and stay unchanged until the
  // walk ends.
  const CString& m_strOld;
  const CString* m_pNew;
};

// The control names of an action (its steps' too) that name no control.
void AddLostNames(const CActionBtnAttributes& a, const CVyrDoc& doc, int nDepth, CStringArray& lost) {
  if (nDepth > CActionBtnAttributes::kMaxNesting) return;
  if (a.IsAction(CActionBtnAttributes::kExecuteCaption) || a.IsAction(CActionBtnAttributes::kSqlCaption)) return;
  if (a.IsAction(CActionBtnAttributes::kMultipleCaption)) {
    for (int i = 0; i < a.GetSubActionCount(); ++i) AddLostNames(*a.GetSubAction(i), doc, nDepth + 1, lost);
    return;
  }
  const BOOL bOpen = a.IsAction(CActionBtnAttributes::kOpenCaption);
  for (const CString& p : a.m_params) {
    CString strName = p;
    if (bOpen) {
      CString strMasked = p;
      MaskQuotedText(strMasked, FALSE);
      // The split is the one CWalk::Action makes for links, so the two must be changed together.
      const int nDot = strMasked.ReverseFind('.');
      if (nDot >= 0) strName = p.Left(nDot);
    }
    if (!doc.HasObjectNamed(strName)) lost.Add(strName);
  }
}

// The name inside a reference's brackets: past a wrapping quote or dash,
// up to a ':' (the list column and row that may follow).
void NameWithin(const CString& strInner, int& nStart, int& nEnd) {
  const int n = strInner.GetLength();
  nStart = 0, nEnd = n;
  // The length test keeps a lone quote or dash from being taken for both ends of a pair. For
  // 'Name' with its quotes n is 6 and the range becomes 1 to 5, nEnd being one past the last
  // character.
  if (n >= 2 && strInner[0] == strInner[n - 1] && (strInner[0] == '\'' || strInner[0] == '"' || strInner[0] == '-'))
    nStart = 1, nEnd = n - 1;
  // In "Name:2.1" the colon is at 4, so nEnd becomes 4 and the column and row are cut off.
  const int nColon = strInner.Find(':', nStart);
  if (nColon >= 0 && nColon < nEnd) nEnd = nColon;
}

}  // namespace

BOOL CNameReferences::WholeReference(const CString& strText, CString& strName) {
  CString strTrimmed(strText);
  strTrimmed.Trim();
  const int n = strTrimmed.GetLength();
  // Fewer than three characters cannot hold a name between brackets. The first ']' must also be
  // the last character: in "[A]+[B]" it is at 2, not 6, so that text is refused.
  if (n < 3 || strTrimmed[0] != '[' || strTrimmed[n - 1] != ']' || strTrimmed.Find(']') != n - 1) return FALSE;
  const CString strInner = strTrimmed.Mid(1, n - 2);
  int nStart = 0, nEnd = 0;
  NameWithin(strInner, nStart, nEnd);
  strName = strInner.Mid(nStart, nEnd - nStart);
  // "[:1]" passes the bracket test but leaves an empty name, which is no reference.
  return !strName.IsEmpty();
}

namespace {
CString QuotedNames(const CStringArray& names) {
  CString strNames;
  for (const CString& s : names) strNames += (strNames.IsEmpty() ? "\"" : ", \"") + s + "\"";
  return strNames;
}
}  // namespace

CString CNameReferences::DescribeLost(const CVyrDoc& doc) {
  CString strLines;
  // The form's initial action first: it runs before anything else.
  CPanelAttributes& panel = const_cast<CVyrDoc&>(doc).GetPanelRecord();
  // Both forms of the initial action add to one list and so share one line. The panel is reached
  // through a const_cast, so nothing may be changed through it here.
  CStringArray lostFirst;
  AddLostNames(panel.GetInitialAction(), doc, 0, lostFirst);
  if (!panel.GetInitialActionName().IsEmpty()) {
    CActionBtnAttributes named;
    named.m_strAction = panel.GetInitialActionName();
    named.m_params.Copy(panel.GetInitialActionParams());
    AddLostNames(named, doc, 0, lostFirst);
  }
  if (!lostFirst.IsEmpty()) strLines.FormatMessage(kLostInitialActionLine, QuotedNames(lostFirst).GetString());
  for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
    CFormCtrl* pCtrl = GetObjectCtrl(doc.GetOb(i));
    CCtrlAttributes* pRec = pCtrl ? pCtrl->GetAttributes() : nullptr;
    if (!pRec) continue;
    CStringArray lost;
    if (auto* pText = dynamic_cast<CTextBoxAttributes*>(pRec))
      for (const CString& s : pText->m_refreshControls)
        if (!doc.HasObjectNamed(s)) lost.Add(s);
    if (auto* pAction = dynamic_cast<CActionBtnAttributes*>(pRec)) AddLostNames(*pAction, doc, 0, lost);
    if (lost.IsEmpty()) continue;
    CString strLine;
    strLine.FormatMessage(kLostReferenceLine, doc.GetOb(i)->GetCode().GetString(), QuotedNames(lost).GetString());
    strLines += strLine;
  }
  return strLines;
}

CNameReferences::Holders CNameReferences::Find(CVyrDoc& doc, const CString& strName) {
  return CWalk(strName, nullptr).Walk(doc);
}

void CNameReferences::Rename(CVyrDoc& doc, const CString& strOld, const CString& strNew) {
  // The comparison is exact, so a change of letter case alone, "price" to "Price", still goes
  // through the walk and rewrites the references.
  if (strOld.IsEmpty() || strOld == strNew) return;
  CWalk(strOld, &strNew).Walk(doc);
}

BOOL CNameReferences::RenameInText(CString& strText, const CString& strOld, const CString* pNew) {
  if (strText.Find('[') < 0) return FALSE;
  CString strMasked = strText;
  // The masked copy serves to find the brackets. Positions found in it are applied to strText, so
  // a replacement is made in both and they stay equally long.
  MaskQuotedText(strMasked, TRUE);
  BOOL bFound = FALSE;
  for (int nFrom = 0;;) {
    const int nOpen = strMasked.Find('[', nFrom);
    if (nOpen < 0) break;
    const int nClose = strMasked.Find(']', nOpen + 1);
    if (nClose < 0) break;
    // Taken from the text itself, since the masked copy may hide a quoted name.
    const CString strInner = strText.Mid(nOpen + 1, nClose - nOpen - 1);
    int nStart = 0, nEnd = 0;
    NameWithin(strInner, nStart, nEnd);
    nFrom = nClose + 1;
    if (!IsSameCorvelCode(strInner.Mid(nStart, nEnd - nStart), strOld)) continue;
    bFound = TRUE;
    if (!pNew) continue;
    const int nAt = nOpen + 1 + nStart;
    // In "=[Price]*2" with the new name Cost, nOpen is 1, nAt is 2 and five characters are
    // replaced, which gives "=[Cost]*2". Wrapping quotes or dashes and a column and row stay in
    // place.
    strText = strText.Left(nAt) + *pNew + strText.Mid(nAt + nEnd - nStart);
    strMasked = strMasked.Left(nAt) + *pNew + strMasked.Mid(nAt + nEnd - nStart);
    // The text after the bracket has moved by the difference in length. In the example nFrom is 7
    // + 1 + 4 - 5 = 7, the '*' after the new closing bracket.
    nFrom = nClose + 1 + pNew->GetLength() - (nEnd - nStart);
  }
  return bFound;
}
