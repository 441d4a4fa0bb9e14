/*
 * Starts the program: both installers run before AfxWinMain, whose result it returns.
 */
#include "vyrapp/VyrMain.h"

#include "kolt/ui/KoltInstallWindowHooks.h"
#include "ui/MessageLoop.h"
#include "ui/MsgBoxPresenter.h"

int VyrMain(int argc, char** argv) {
  KoltInstallWindowHooks();
  AfxInstallMessageBoxPresenter();
  return AfxWinMain(argc, argv);
}
