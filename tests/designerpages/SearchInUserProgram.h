// A form saved by the designer, opened and searched in the user program by
// the helper program orlund_form_search: its controls, "NAME|TEXT|..." a
// line; a single "failed: ..." line when the run failed.
#pragma once

#include <string>
#include <vector>

#include <QProcess>

namespace designerpagestest {

// The output lines of one of this folder's user-program helpers run on the
// form, or one "failed: ..." line with what it wrote to its error output.
inline std::vector<std::string> RunUserProgramHelper(const char* helper, const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/") + QString::fromLatin1(helper), args);
  std::vector<std::string> lines;
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    lines.push_back("failed: " + p.readAllStandardError().toStdString());
    return lines;
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  return lines;
}

inline std::vector<std::string> SearchInUserProgram(const std::string& form) {
  return RunUserProgramHelper("orlund_form_search", {QString::fromStdString(form)});
}

}  // namespace designerpagestest
