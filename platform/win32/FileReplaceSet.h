// CFileReplaceSet: every save that replaces a whole file goes through it,
// so that a save is either done or not done, also for a save of several
// files that belong together (a form's archive and its XML file).
//
// Each new content is written to a temporary beside its file (through a
// symbolic link: beside the linked file, which is the one replaced), with
// the old file's permissions. Only when every temporary is written and on
// disk are they renamed over their files, in the order given, and the
// folders synced. A save that fails or is killed before the first rename
// leaves every file as it was.
//
// A save of several files first writes its record beside its first file
// (the files, whether each existed, and which new file is which) and keeps
// each old file under a backup name. When a rename fails, the files already
// renamed get their old content back and the save reports the file that
// could not be replaced; a save killed while it renamed is finished by the
// next open or save of its files (the rest renamed into place, or, when
// that fails too, the old files put back), so the files are always of one
// save. Saves of the same file take turns: each holds a lock file beside
// every file it writes while it renames or finishes an interrupted save.
//
// Every name a save makes carries the program's mark, so that no file a
// person names is ever taken for one: ".<file>.qbxsave-<token>.tmp" (a
// temporary), ".old" (a backup), ".rec" (the record, beside the first file)
// and ".<file>.qbxsave.lock". A running save holds an exclusive lock on its
// temporaries; one found without it was left by a save that ended without
// finishing and is removed. A name without the mark is never taken, removed
// or renamed, whatever it looks like; and a caller that knows what its files
// hold has each temporary's content checked before it is renamed into place
// (one that is not what the file holds takes the whole save back).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

class CFileReplaceSet {
public:
  // Whether the file at content (a temporary an interrupted save left) is
  // what target may hold.
  using ContentCheck = std::function<bool(const std::string& target, const std::string& content)>;

  CFileReplaceSet() = default;
  // Removes the temporaries of a save not committed.
  ~CFileReplaceSet();
  CFileReplaceSet(const CFileReplaceSet&) = delete;
  CFileReplaceSet& operator=(const CFileReplaceSet&) = delete;

  // Starts a save of the files at paths: finishes what an interrupted
  // save of them left, then makes a temporary for each. nNewMode is the permission of a file that does
  // not exist yet (-1: 0666 less the umask). false with errno set, and no
  // temporary left, when one could not be made (FailedPath names it).
  bool Begin(const std::vector<std::string>& paths, int nNewMode = -1, const ContentCheck& check = {});
  // The descriptor the new content of file n is written to (-1 before
  // Begin); the set closes it.
  int Descriptor(size_t n) const;
  // The file n replaces: the path given, or the file its link names.
  const std::string& Target(size_t n) const;
  // Writes all of the bytes to file n; false with errno set.
  bool Write(size_t n, const void* pData, size_t nLength);
  // Syncs every temporary, renames each over its file and syncs the
  // folders. false with errno set when a step failed: every file then
  // holds what it held before the save (or, when even that could not be
  // done, the record stays for the next open or save to finish), and
  // FailedPath names the file that could not be replaced.
  bool Commit();
  // Removes the temporaries and leaves every file as it was.
  void Abort();
  // The path, as given to Begin, of the file whose step failed last; empty
  // when none did.
  const std::string& FailedPath() const { return m_strFailed; }

  // Finishes what interrupted saves of these files left beside them
  // (all the files a save of this kind writes together, so that every
  // folder of the save is looked in): completes or takes back a save that
  // had begun renaming and removes the program's stale temporaries. A save
  // still running is left alone; failures are ignored (a read-only folder
  // keeps what it holds).
  static void FinishInterrupted(const std::vector<std::string>& paths, const ContentCheck& check = {});

private:
  struct Entry {
    std::string path;    // as given
    std::string target;  // the file replaced, absolute
    std::string temp;
    int fd = -1;
  };
  std::vector<Entry> m_entries;
  std::string m_strToken;
  std::string m_strFailed;
  bool m_bCommitted = false;

  bool CommitSeveral(int& nError);
};
