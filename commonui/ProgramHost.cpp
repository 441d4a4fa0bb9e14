// Finding the program host on the running application.
#include "commonui/ProgramHost.h"

#include "afx/WinApp.h"

IProgramHost* ProgramHost() { return dynamic_cast<IProgramHost*>(AfxGetApp()); }

IActiveFormView* ActiveFormView() {
  IProgramHost* pHost = ProgramHost();
  return pHost ? pHost->GetActiveFormView() : nullptr;
}
