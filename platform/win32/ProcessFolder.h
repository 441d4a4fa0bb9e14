// A private folder of the running program for files it keeps while they
// are in use (the large objects a form shows): under the user's runtime
// folder ($XDG_RUNTIME_DIR, which the session empties when it ends), else
// under a folder of the user's own in the temporary folder; each program's
// is named with its process id, and every folder on the way is the user's
// alone (mode 0700). A program that ends normally removes its folder with
// what it holds; one that is killed leaves it behind, and the next program
// to start removes the folders of programs no longer running.
#pragma once

#include <string>

// The running program's folder, made on first use (the first use also
// removes the folders of programs that have ended) and removed when the
// program ends normally; empty when it cannot be made safely.
std::string AfxProcessFilesDir();
// The folder that holds each program's folder; empty when it cannot be made.
std::string AfxProcessFilesRoot();
// Removes the folders of programs no longer running; the number removed.
int AfxRemoveEndedProcessFolders();
