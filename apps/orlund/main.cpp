// The user program.
#include "userapp/OrlundApp.h"
#include "userapp/OrlundMain.h"

namespace {
COrlundApp theApp;
}  // namespace

int main(int argc, char** argv) { return OrlundMain(argc, argv); }
