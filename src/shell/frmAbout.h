#pragma once
// The About box: version, the company of the installation, and the system information.

#include "ui/MdiChild.h"

class QLabel;
class QPushButton;

namespace q::shell {

class frmAbout : public MdiChild
{
public:
    frmAbout();
    void onLoad() override;

    // One text value of the program's settings; false (and empty text) when it is missing.
    static bool GetKeyValue(const QString& section, const QString& key, QString& value);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Handlers, named after the control and event. Controls are found by their object names.
    void cmdOk_Click();
    // No system-information tool is known on this platform: reports that it is not available.
    void StartSysInfo();

    QLabel* lblVersion;
    QLabel* Label7;
    QLabel* lblTitle;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* cmdOk;
    QPushButton* cmdSysInfo;
};

} // namespace q::shell
