// What the open-form child page and the open-form dialog share: the
// display names of the calling and the opened form, the split of a server
// form's text, the controls of a form that can be linked, and the opened
// form loaded into a document of its own.
#pragma once

#include <memory>

#include "afx/Array.h"
#include "afx/String.h"

class CVyrDoc;

namespace vyr {

// Server forms whose catalog lives on the server their definition names.
constexpr SHORT kServerTypeSeparateCatalog = 15;

// A form file's name without folder and extension: the text after the last
// slash (the last backslash when there is no slash), before the last dot
// that follows.
CString FormFileTitle(const CString& strPath);

// "server: owner.name", split at the first ": " and the last dot, owner and
// name unquoted with chQuote unless bAsWritten; FALSE when there is no ": ".
BOOL SplitServerFormText(const CString& strText, char chQuote, CString& strServer, CString& strOwner,
                         CString& strName, BOOL bAsWritten = FALSE);

// An owner or form name as written by the developer (upper-cased unless
// quoted) in the quoting the server needs: the form the user program reads
// back to the same catalog name.
CString CanonicalFormName(const CString& strName, char chQuote);

// The catalog name of a name as written: upper-cased unless quoted, then
// unquoted.
CString CatalogFormName(const CString& strName, char chQuote);

// The identifier quote of a form's server (the double quote without one).
char FormIdentifierQuote(CVyrDoc* pDoc);

// The calling form's display name: owner.name of a server form, the file
// title of a file form, empty without a form.
CString CallingFormName(CVyrDoc* pDoc);

// A form file path as the user program opens it: with bUseDefaultPath and a
// non-empty "Options"/"DefaultFormPath", the file's own name in that folder.
CString CompleteFormPath(const CString& strPath, BOOL bUseDefaultPath);

// Whether the server shows its forms as files: type 15 naming no catalog
// server. FALSE for a server the component does not know.
BOOL ServerFormsAsFiles(const CString& strServer);

// The display names of an open-form action's two forms, worked out from the
// calling form and the form text. A file form is opened to see whether it
// can be; when it cannot, both names stay as they are. A server form text
// without ": " is reported with 32968 and leaves the names as they are.
void WorkOutDisplayNames(CVyrDoc* pCaller, const CString& strForm, BOOL bServerForm, BOOL bUseDefaultPath,
                         char chQuote, CString& strSourceName, CString& strTargetName);

// The controls of a form that can be linked, in the form's object order:
// their names and, per name, a new list of its columns (owned by the
// caller; DeleteColumnLists frees them).
void GetLinkableControls(CVyrDoc& doc, CStringArray& names, CPtrArray& columns);
void DeleteColumnLists(CPtrArray& columns);

// Splits a link entry into control and column at its last dot outside
// quotes (no column without one).
void SplitLinkEntry(const CString& strEntry, CString& strControl, CString& strColumn);

// One link's row text: the calling form's name and a dot (when the name is
// not empty), the calling entry, the arrow, the opened form's name, a dot
// and the opened entry.
CString LinkRowText(const CString& strSourceName, const CString& strSource, LPCTSTR lpszArrow,
                    const CString& strTargetName, const CString& strTarget);

}  // namespace vyr
