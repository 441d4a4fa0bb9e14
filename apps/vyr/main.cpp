// The form designer.
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrMain.h"

namespace {
CVyrApp theApp;
}  // namespace

int main(int argc, char** argv) { return VyrMain(argc, argv); }
