// Re-enables a modal dialog's own window under its disabled parent.
#include "kolt/ui/KoltModalInput.h"

#include "ui/Dialog.h"

// Qt last: its keyword macros must not reach the layer's headers.
#include <QWidget>

void KoltKeepModalInput(CDialog& dlg) {
  QWidget* w = dlg.GetQWidget();
  if (w && !(dlg.GetStyle() & WS_DISABLED)) w->window()->setEnabled(true);
}
