// Pastes an empty clipboard into a multi-line box the kit made and into a one-line box, on the
// platform the environment names, and prints what the boxes then hold. Run by the paste guard's test under
// a virtual X screen, where the unguarded paste ends the process.

#include "ui/FormKit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(400, 400);
    QPlainTextEdit* box = q::kit::memoBox(&w, "memo", 0, 0, 4000, 3000);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 2;
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("abc"));
    QApplication::clipboard()->clear(QClipboard::Clipboard);
    QApplication::clipboard()->clear(QClipboard::Selection);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
    QLineEdit* line = q::kit::textBox(&w, "line", 0, 3200, 3000);
    line->show();
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("xyz"));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    QTest::mouseClick(line, Qt::MiddleButton, {}, QPoint(5, 5));
    std::printf("%s|%s\n", box->toPlainText().toUtf8().constData(), line->text().toUtf8().constData());
    return 0;
}
