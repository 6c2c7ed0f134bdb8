#include "output/Windows.h"

#include "ui/MdiChild.h"

namespace q::output {

void registerOutputWindows()
{
    // This area has no child windows of the main window: the export window (frmToExcel) and
    // the paper orientation dialog (frm纸张方向设置) are dialogs that their callers show
    // through ExportGridToExcel and AskPaperOrientation.
}

} // namespace q::output
