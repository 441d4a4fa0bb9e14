// CFileReplaceSet: every save that replaces a whole file goes through it,
// so that a save is either done or not done, also for a save of several
// files that belong together (a form's archive and its XML file).
//
// Each new content is written to a temporary beside its file (through a
// symbolic link: beside the linked file, which is the one replaced), with
// the old file's permissions. Only when every temporary is written and on
// disk are they renamed over their files, in the order given, and the
// folders synced. A save that fails or is killed before the first rename
// leaves every file as it was. A save of several files marks the moment
// it starts renaming with a commit mark beside its first file; one killed
// while it renamed leaves the mark and the temporaries not yet renamed,
// complete, and FinishInterrupted, which the next open and the next save
// of the files run, renames them into place.
//
// Temporaries are named "<file>.<token>.tmp", the mark
// "<first file>.<token>.commit"; the token, shared by the files of one
// save, is six random letters and digits with both among them. A save holds an exclusive lock
// on its temporaries until it ends; one found without the lock was left
// by a save that ended without finishing (a kill, a power cut), and is
// removed or, under a commit mark, renamed into place. So are removed the
// temporaries that earlier versions left ("<file>.XXXXXX" of mixed-case
// letters and digits, "<file>.<pid>.tmp" of a process that has ended).
#pragma once

#include <string>
#include <vector>

class CFileReplaceSet {
public:
  CFileReplaceSet() = default;
  // Removes the temporaries of a save not committed.
  ~CFileReplaceSet();
  CFileReplaceSet(const CFileReplaceSet&) = delete;
  CFileReplaceSet& operator=(const CFileReplaceSet&) = delete;

  // Starts a save of the files at paths: finishes what an interrupted
  // save of them left, then makes a temporary for each. nNewMode is the permission of a file that does
  // not exist yet (-1: 0666 less the umask). false with errno set, and no
  // temporary left, when one could not be made.
  bool Begin(const std::vector<std::string>& paths, int nNewMode = -1);
  // The descriptor the new content of file n is written to (-1 before
  // Begin); the set closes it.
  int Descriptor(size_t n) const;
  // The file n replaces: the path given, or the file its link names.
  const std::string& Target(size_t n) const;
  // Writes all of the bytes to file n; false with errno set.
  bool Write(size_t n, const void* pData, size_t nLength);
  // Syncs every temporary, renames each over its file and syncs the
  // folders. false with errno set when a step failed: before the first
  // rename no file has changed and every temporary is removed; a rename
  // that fails later leaves the files renamed before it replaced.
  bool Commit();
  // Removes the temporaries and leaves every file as it was.
  void Abort();

  // Finishes what interrupted saves of these files left beside them
  // (all the files a save of this kind writes together, so that every
  // folder of the save is looked in): renames the temporaries of a save
  // that had begun renaming into place, and removes every other stale
  // temporary. A save still running is left alone; failures are ignored
  // (a read-only folder keeps what it holds).
  static void FinishInterrupted(const std::vector<std::string>& paths);

private:
  struct Entry {
    std::string target;
    std::string temp;
    int fd = -1;
  };
  std::vector<Entry> m_entries;
  std::string m_strMark;  // the commit mark while the save renames
  bool m_bCommitted = false;
};
