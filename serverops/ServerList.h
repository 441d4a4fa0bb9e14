// The component's servers as the designer's server dialogs list them:
// through the object layer, in the component's order.
#pragma once

#include "afx/Array.h"

class CKoltEnterprise;

// The running designer's root object; null when the application is no
// designer or has no root yet.
CKoltEnterprise* DesignerEnterprise();

// Appends a new CKoltServer (the caller deletes it) for every server of the
// root. A collection or server answered by an error object ends the list
// there and its text is dropped (the root's error text stays as it was):
// the dialogs show what they have and say nothing. Framework exceptions of
// the component calls pass to the caller.
void ListKoltServers(CKoltEnterprise* pRoot, CPtrArray& arrServers);

// Deletes every CKoltServer of the array and empties it.
void DeleteKoltServers(CPtrArray& arrServers);
