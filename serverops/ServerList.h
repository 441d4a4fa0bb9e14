// The component's servers as the designer's server dialogs list them:
// through the object layer, in the component's order.
#pragma once

#include "afx/Array.h"
#include "win32/WinTypes.h"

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

// The running designer's servers, as ListKoltServers lists them; a
// framework exception on the way shows 32814 and gives FALSE (the servers
// listed until then stay in the array).
BOOL ListDesignerServers(CPtrArray& arrServers);

// Deletes every CKoltServer of the array and empties it.
void DeleteKoltServers(CPtrArray& arrServers);
