// The standard control classes, registered on first use by name.
#include "ui/WndState.h"

void AfxRegisterDialogClass();
void AfxRegisterButtonClass();
void AfxRegisterEditClass();
void AfxRegisterStaticClass();
void AfxRegisterListBoxClass();
void AfxRegisterComboBoxClass();
void AfxRegisterListViewClass();
void AfxRegisterProgressClass();
void AfxRegisterSliderClass();
void AfxRegisterSpinClass();
void AfxRegisterTabClass();
void AfxRegisterTreeClass();
void AfxRegisterScrollBarClass();
void AfxRegisterRichEditClasses();
void AfxApplyProgramLook();  // System.cpp

void AfxEnsureStandardClasses() {
  AfxApplyProgramLook();
  static bool done = false;
  if (done) return;
  done = true;
  AfxRegisterDialogClass();
  AfxRegisterButtonClass();
  AfxRegisterEditClass();
  AfxRegisterStaticClass();
  AfxRegisterListBoxClass();
  AfxRegisterComboBoxClass();
  AfxRegisterListViewClass();
  AfxRegisterProgressClass();
  AfxRegisterSliderClass();
  AfxRegisterSpinClass();
  AfxRegisterTabClass();
  AfxRegisterTreeClass();
  AfxRegisterScrollBarClass();
  AfxRegisterRichEditClasses();
}
