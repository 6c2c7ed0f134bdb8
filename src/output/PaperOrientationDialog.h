#pragma once
// The paper orientation dialog frm纸张方向设置: names the program's printer, offers portrait
// or landscape, sets the orientation of the program's printer and answers its caller in the
// Tag (dynamic property "Tag") of the caller's print button: "1" go on printing, "0" print
// nothing. Closing it by its close box answers "0" like "取消".

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace q::output {

class frm纸张方向设置 : public QDialog
{
public:
    // answerHolder: the caller's print button, whose Tag receives the answer.
    explicit frm纸张方向设置(QWidget* answerHolder, QWidget* parent = nullptr);

    void OKButton_Click();
    void CancelButton_Click();
    // The close box and Esc cancel.
    void reject() override;

    // Sets the orientation of the program's printer (1 portrait, 2 landscape); false when the
    // printer refuses. Tests put their own in; null restores the printer's own.
    using OrientationSetter = std::function<bool(int orientation)>;
    static void setOrientationSetter(OrientationSetter setter);

private:
    void answer(const QString& value);

    QPointer<QWidget> holder_;
    QLabel* Label1 = nullptr;
    QRadioButton* Option1[2] = {};
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// The orientation of the program's printer: 1 portrait, 2 landscape.
int ProgramPrinterOrientation();

// The calling protocol: shows the dialog modally, then tells whether to go on printing (the
// caller's Tag reads as a number other than 0). An empty answer never prints.
bool AskPaperOrientation(QWidget* callerPrintButton);

} // namespace q::output
