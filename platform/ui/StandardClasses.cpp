// The standard control classes, registered on first use by name.
#include "ui/WndState.h"

void AfxEnsureStandardClasses() {
  static bool done = false;
  if (done) return;
  done = true;
}
