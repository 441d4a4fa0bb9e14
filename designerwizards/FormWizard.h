// vyr::CFormWizard: the wizard that makes a new form from a table. Four
// pages choose a server, one table of that server, the table's columns the
// form shows and the actions it gets command buttons for; the application
// hands what Finish leaves to the document template, which builds the form.
// Nothing of the wizard is stored.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/PropertyPage.h"
#include "ui/PropertySheet.h"

class CKoltConnection;
class CTable;
struct CGeneratedFormRequest;

namespace vyr {

class CWizActionsPg;
class CWizColumnsPg;
class CWizServerPg;
class CWizTablePg;

class CFormWizard : public CPropertySheet {
  DECLARE_DYNAMIC(CFormWizard)
public:
  CFormWizard(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CFormWizard() override;

  // The four pages in the order server, table, columns, actions.
  virtual void AddPages();
  BOOL OnInitDialog() override;

  // The sheet's connection; without one, the registry's connection to the
  // chosen server, connected and kept (not owned). Null without a server
  // name or when the connection cannot be made.
  CKoltConnection* GetConnection();
  // The chosen server. A table read before makes the table page's list
  // empty; another server also makes the columns page read its table again.
  void SetServer(const CString& strName);

  // Back, Next and Finish shown and enabled as given; nDefault is the id of
  // the button that carries the default-button style (0: none).
  void SetButtons(BOOL bBack, BOOL bNext, BOOL bFinish, UINT nDefault);
  // TRUE when the button of that id carries the default-button style.
  BOOL IsDefaultButton(UINT nID) const;

  // What the new form is made from: the server, the chosen table (still the
  // sheet's), the chosen columns as bindings and the chosen action captions.
  void GetRequest(CGeneratedFormRequest& request) const;

  // One CColumnBinding per column of every table read (owned).
  CPtrArray m_arrColumnEntries;
  CWizServerPg* m_pServerPg;
  CWizTablePg* m_pTablePg;
  CWizColumnsPg* m_pColumnsPg;
  CWizActionsPg* m_pActionsPg;
  // The table whose columns the columns page lists (owned; null until one
  // has been read).
  CTable* m_pTable = nullptr;
  // Entries of m_arrColumnEntries for the checked columns, in list order.
  CPtrArray m_arrChosenColumns;
  // Localized captions of the checked actions, in list order.
  CStringArray m_arrChosenActions;
  CKoltConnection* m_pConnection = nullptr;
  CString m_strOwner;
  CString m_strName;
  CString m_strServer;
};

// The form wizard a page of it is shown in; null outside one.
CFormWizard* FormWizardOf(CWnd* pPage);
// What a double click does on the server and table pages: moves to the page
// that the page's Next result names (the next one for 0, none for -1).
void MoveAsNext(CPropertyPage* pPage, LRESULT nTarget);

}  // namespace vyr
