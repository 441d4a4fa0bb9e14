// HKEY_CLASSES_ROOT's file types answered by the desktop, read-only: every
// extension the desktop's MIME database knows is a key ".ext" naming its
// type; the type's key (the MIME type's name) holds its description, a
// "DefaultIcon" (the type's icon file from the icon themes, then ",0") and,
// when a desktop entry opens the type or a type it derives from,
// "shell\open\command" with that entry's command line ("%1" for the file).
// The programs' own registrations stored in the registry come on top.
#pragma once

#include "win32/RegistryStore.h"

// Makes the desktop's keys into classes (from the data folders of
// $XDG_DATA_HOME and $XDG_DATA_DIRS and the mimeapps.list files).
void AfxFillDesktopFileTypes(win32reg::RegKey& classes);
// HKEY_CLASSES_ROOT answers with them from its next read on;
// AfxInitWindowLayer calls it.
void AfxInstallDesktopFileTypes();
