#pragma once
// Pasting an empty clipboard into a multi-line box ends the program under X11 with the Qt 6.4
// the program is built on (the text control reads clipboard data that holds no format at all).
// The guard drops such a paste before it reaches the box: Ctrl+V, Shift+Insert and the middle
// click, which pastes the mouse selection. What the box holds stays as it was; a clipboard with
// data pastes as usual. Single-line boxes are not affected by the fault and are left alone.

#include "ui/Kit.h"

#include <QClipboard>

namespace q {

// Installs the guard on the application, once; later calls do nothing. The kit calls it for
// every multi-line box it makes, and the program's application object at start.
void guardEmptyPastes();

// Whether the clipboard (or the mouse selection) holds data in at least one format.
bool clipboardHoldsData(QClipboard::Mode mode = QClipboard::Clipboard);

} // namespace q
