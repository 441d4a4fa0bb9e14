// A form saved by the designer, opened and searched in the user program by
// the helper program orlund_form_search: its controls, "NAME|TEXT|..." a
// line; a single "failed: ..." line when the run failed.
#pragma once

#include <string>
#include <vector>

#include <QProcess>

namespace designerpagestest {

inline std::vector<std::string> SearchInUserProgram(const std::string& form) {
  QProcess p;
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_form_search"), {QString::fromStdString(form)});
  std::vector<std::string> lines;
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    lines.push_back("failed: " + p.readAllStandardError().toStdString());
    return lines;
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  return lines;
}

}  // namespace designerpagestest
