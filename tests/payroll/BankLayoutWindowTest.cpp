// The bank file layout window driven as a payroll clerk does.

#include "PayrollWindowFixture.h"

#include "Answers.h"
#include "LayoutCheck.h"
#include "payroll/finance/BankLayoutRules.h"
#include "payroll/finance/BankLayoutWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Fills in the bank layout window as a user would, saves with Command2 and reads 银行入卡文件格式 directly
// to see what was stored. Saving may first put questions, and their answers have to be queued with
// answerNext before the click. Banks are added before the window opens, or through its own panel
// when there are none. One test carries a saved layout on to writeBankFile, and the last one calls
// layoutChecks without a window to pin down the order of questions and refusals.
class BankLayoutWindowTest : public PayrollWindowTest
{
protected:
    QComboBox* banks() { return ctl<QComboBox>(w.get(), "Combo1"); }
    // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand; a window listening for it would otherwise not notice the choice.
    void choose(int i)
    {
        banks()->setCurrentIndex(i);
        Q_EMIT banks()->activated(i);
    }
    // Reads without a WHERE, which is enough because these tests keep a single bank. NULL and an
    // empty text look alike in the result.
    QString stored(const char* column)
    {
        return value(QStringLiteral("SELECT %1 FROM 银行入卡文件格式").arg(QString::fromUtf8(column)))
            .toString();
    }
};

} // namespace

TEST_F(BankLayoutWindowTest, AFirstBankIsAddedFromThePanelAndItsLayoutSavedAsTyped)
{
    open<frm银行入卡文件格式设置>();
    EXPECT_EQ(layoutFaults(w.get()).join("\n").toStdString(), "");
    // No bank yet: the new-bank panel is open with the cursor in its box.
    EXPECT_TRUE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    box("Text5")->setText(QStringLiteral("工商银行"));
    click("Command4");
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    EXPECT_EQ(banks()->currentText(), QStringLiteral("工商银行"));
    EXPECT_TRUE(ctl<QRadioButton>(w.get(), "Option1_1")->isChecked()) << "a new bank's layout is empty";

    box("Text1")->setText(QStringLiteral("总数|金额"));
    box("Text2")->setText(QStringLiteral("|"));
    box("Text8")->setText(QStringLiteral("000000"));
    box("Text3")->setText(QStringLiteral("卡号 金额"));
    box("Text4")->setText(QStringLiteral(" "));
    box("Text9")->clear();
    box("Text7")->setText(QStringLiteral(".txt"));
    // Two answers serve the two questions; the missing data picture that follows is a plain
    // refusal and takes none.
    answerNext(MsgAnswer::Yes); // the header file has no suffix
    answerNext(MsgAnswer::Yes); // the computer's date form
    click("Command2");
    // No data picture and decimals not kept: refused after the header's questions.
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("确定头文件无后缀名"),
                                           QStringLiteral("确定日期格式采用计算机默认格式"),
                                           QStringLiteral("请输入数据金额格式")}));
    EXPECT_TRUE(stored("数据格式").isEmpty());

    // With decimals kept the empty data picture is no longer refused, so only the two questions
    // stand between the click and the save.
    ctl<QCheckBox>(w.get(), "Check3")->setChecked(true);
    answerNext(MsgAnswer::Yes); // the header file has no suffix
    answerNext(MsgAnswer::No);  // the computer's date form: No stops
    click("Command2");
    EXPECT_TRUE(stored("数据格式").isEmpty());
    answerNext(MsgAnswer::Yes);
    answerNext(MsgAnswer::Yes);
    click("Command2");
    EXPECT_EQ(stored("数据格式"), QStringLiteral("卡号 金额"));
    EXPECT_EQ(stored("数据分隔符"), QStringLiteral(" ")) << "a blank separator is kept";
    EXPECT_EQ(stored("日期格式"), QString()) << "an empty box is an empty text";
    // Asked separately because stored() would give an empty text for NULL as well.
    EXPECT_FALSE(value(QStringLiteral("SELECT 日期格式 FROM 银行入卡文件格式")).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT 数据保留小数 FROM 银行入卡文件格式")).toInt(), 1);
}

TEST_F(BankLayoutWindowTest, AnotherUsersSaveInBetweenIsNotOverwritten)
{
    const qint64 id = addBank(db(), QStringLiteral("建设银行"));
    open<frm银行入卡文件格式设置>();
    EXPECT_FALSE(ctl<QWidget>(w.get(), "Picture1")->isVisible());
    // The bank is chosen before the other user saves, so what the window knows of the row is out
    // of date by the time Command2 is clicked.
    choose(0);
    BankLayout theirs;
    theirs.dataFormat = QStringLiteral("卡号,金额");
    theirs.dataSeparator = QStringLiteral(",");
    theirs.dataKeepsDecimals = true;
    theirs.dataSuffix = QStringLiteral(".dat");
    ASSERT_EQ(saveBankLayout(otherUser(), id, theirs, stampBank(otherUser(), id)), QString());

    // These three entries make a layout that raises no question: there is no header, the data file
    // has a suffix and decimals are kept. The one message expected can then only be the refusal.
    box("Text3")->setText(QStringLiteral("卡号"));
    ctl<QCheckBox>(w.get(), "Check3")->setChecked(true);
    box("Text7")->setText(QStringLiteral(".txt"));
    click("Command2");
    EXPECT_EQ(messageTexts(), QStringList{kRowChangedByOtherUser});
    EXPECT_EQ(stored("数据格式"), QStringLiteral("卡号,金额"));
}

TEST_F(BankLayoutWindowTest, ADataFormatWithoutDataTokensIsAskedAtSavingAndRefusedAtWriting)
{
    const qint64 id = addBank(db(), QStringLiteral("工商银行"));
    open<frm银行入卡文件格式设置>();
    choose(0);
    // blanks between the tokens but a comma as the separator: one literal token
    box("Text3")->setText(QStringLiteral("卡号 金额 姓名"));
    box("Text4")->setText(QStringLiteral(","));
    ctl<QCheckBox>(w.get(), "Check3")->setChecked(true);
    box("Text7")->setText(QStringLiteral(".txt"));
    answerNext(MsgAnswer::No);
    click("Command2");
    EXPECT_EQ(messageTexts(), QStringList{kNoDataTokenQuestion});
    EXPECT_TRUE(stored("数据格式").isEmpty()) << "No keeps the stored layout";
    answerNext(MsgAnswer::Yes);
    click("Command2");
    EXPECT_EQ(stored("数据格式"), QStringLiteral("卡号 金额 姓名"));
    // The two messages are the same question, once answered No and once Yes.
    EXPECT_EQ(messageTexts().size(), 2);

    // the file writer refuses the stored layout and writes nothing
    QTemporaryDir out;
    const CardList list{{{QStringLiteral("张三"), QStringLiteral("6222001"), QStringLiteral("86.40"),
                          QString(), QStringLiteral("E1")}},
                        QStringLiteral("86.40")};
    const BankFileWrite written =
        writeBankFile(db(), id, list, QDate(2026, 12, 15), out.filePath(QStringLiteral("pay")),
                      [](const QString&) { return true; });
    EXPECT_FALSE(written.written);
    // Yes at saving does not bind the writer: it checks the stored layout again and refuses,
    // quoting the format so that the user can find it.
    EXPECT_EQ(written.failure, noDataTokenRefusal(readBankLayout(db(), id)));
    EXPECT_TRUE(written.failure.contains(QStringLiteral("“卡号 金额 姓名”")));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // a separator that cuts it gives the data tokens: saved without the question, and written
    box("Text4")->setText(QStringLiteral(" "));
    // No answer is queued this time. The blank cuts the format into 卡号, 金额 and 姓名, three names the
    // writer fills in, so there is nothing left to ask.
    click("Command2");
    EXPECT_EQ(messageTexts().size(), 2) << "no new question";
    EXPECT_EQ(stored("数据分隔符"), QStringLiteral(" "));
    EXPECT_TRUE(writeBankFile(db(), id, list, QDate(2026, 12, 15), out.filePath(QStringLiteral("pay")),
                              [](const QString&) { return true; })
                    .written);
}

TEST(BankLayoutChecks, SavingAsksAndRefusesInItsOrder)
{
    BankLayout l;
    l.dataFormat = QStringLiteral("卡号");
    l.dataKeepsDecimals = true;
    // Puts ? before a question and ! before a refusal, so one list comparison covers the kind, the
    // wording and the order of the checks.
    const auto texts = [](const BankLayout& layout) {
        QStringList out;
        for (const LayoutCheck& c : layoutChecks(layout))
            out << (c.question ? QStringLiteral("? ") : QStringLiteral("! ")) + c.text;
        return out;
    };
    EXPECT_EQ(texts(l), QStringList{QStringLiteral("? 确定数据文件无后缀名")})
        << "no header: no header question";
    l.headerFormat = QStringLiteral("总数");
    // Adding a header format brings its own checks for separator, suffix and picture. The question
    // about the data suffix no longer appears, although that suffix is still empty: the list ends
    // at the first refusal.
    EXPECT_EQ(texts(l),
              (QStringList{QStringLiteral("? 确定文件中无分隔符"), QStringLiteral("? 确定头文件无后缀名"),
                           QStringLiteral("! 请输入头文件金额格式")}));
    l.oneFile = true; // one file: the header suffix is not asked for
    l.headerKeepsDecimals = true;
    l.headerSeparator = QStringLiteral(",");
    l.datePicture = QStringLiteral("yyyymmdd");
    l.dataSuffix = QStringLiteral(".txt");
    EXPECT_EQ(texts(l), QStringList());
    l.dataFormat.clear();
    EXPECT_EQ(texts(l), QStringList{QStringLiteral("! 请输入数据金额格式")});
    // a suffix that is no file-name ending, or a picture no number has, is refused before
    // anything is asked
    l.headerSeparator.clear();
    // The header separator was just cleared, which by itself brought a question further up. Now
    // the picture's refusal comes back alone, so the user answers nothing for a layout that cannot
    // be saved.
    l.amountPicture = QStringLiteral("12");
    EXPECT_EQ(texts(l), QStringList{QStringLiteral("! ") + bankPictureRefusal(l)});
    // The picture is still 12, so two refusals apply; the suffix is named first and the picture is
    // not mentioned.
    l.dataSuffix = QStringLiteral("/../x.txt");
    EXPECT_EQ(texts(l), QStringList{QStringLiteral("! ") + bankSuffixRefusal(l)});
}
