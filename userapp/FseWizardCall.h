// The edit-table wizard as the user program calls it: for a new table form
// (File > Edit table, the command line's wizard keywords), for a table
// chosen in the object list or a grid's related items, and for a stored
// full-screen-edit form to be modified. Each opens the generated form the
// finished wizard describes; the stored form itself is never changed here.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class CFormWiz;
class CFseDefinition;

// The column layouts of a changed grid for its new column list, in that
// list's order: a column still listed keeps the layout it had (matched by
// the definition's column names, never by heading), a new one gets a
// default layout headed by its name. The definition's column names are
// still the old ones when this runs.
void KeepColumnLayouts(CFseDefinition& definition, const CStringArray& columns);

// The wizard's answers as a new definition; bDataForm marks a form made by
// the application's own Edit table command.
void FillDefinitionFromWizard(CFseDefinition& definition, CFormWiz& wizard, BOOL bDataForm);

// Runs the wizard on a table (bModify FALSE: owner and name of the table,
// pCondition an optional row condition) or on a stored full-screen-edit
// form (bModify TRUE: owner and name of the form, read from the server's
// catalog first), and opens the result.
void EditTableFormInWizard(BOOL bModify, const CString& strServer, const CString& strOwner, const CString& strName,
                           const CString* pCondition);
