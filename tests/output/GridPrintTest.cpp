// Grid printing to PDF on the program's printer, checked with the words and their boxes that
// pdftotext finds on each page: pages, header and footer texts, their order and positions.

#include "output/GridPrint.h"
#include "ui/FlexGrid.h"
#include "ui/Messages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
    double xMid() const { return (xMin + xMax) / 2; }
    double yMid() const { return (yMin + yMax) / 2; }
};
using Page = std::vector<Word>;

// The words of every page, in points from the top-left corner of the paper.
std::vector<Page> pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) must be installed";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<Page> pages;
    QXmlStreamReader r(p.readAllStandardOutput());
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("page")) {
            pages.emplace_back();
        } else if (r.name() == QLatin1String("word")) {
            const auto a = r.attributes();
            Word w{QString(), a.value("xMin").toDouble(), a.value("yMin").toDouble(),
                   a.value("xMax").toDouble(), a.value("yMax").toDouble()};
            w.text = r.readElementText();
            pages.back().push_back(w);
        }
    }
    return pages;
}

const Word* find(const Page& page, const QString& text)
{
    auto it = std::find_if(page.begin(), page.end(), [&](const Word& w) { return w.text == text; });
    return it == page.end() ? nullptr : &*it;
}

int count(const Page& page, const QString& text)
{
    return static_cast<int>(
        std::count_if(page.begin(), page.end(), [&](const Word& w) { return w.text == text; }));
}

// Texts of the body rows of a page ("R001" ...), top to bottom.
QStringList bodyRows(const Page& page)
{
    std::vector<Word> rows;
    for (const Word& w : page)
        if (w.text.startsWith('R') && w.text.size() == 4)
            rows.push_back(w);
    std::sort(rows.begin(), rows.end(), [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
    QStringList out;
    for (const Word& w : rows)
        out << w.text;
    return out;
}

class GridPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        q::Messages::clearLog();
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter& p = q::output::ProgramPrinter();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        // 600 x 800 points (12000 x 16000 twips) without margins: twips / 20 are PDF points.
        p.setPageSize(QPageSize(QSizeF(600, 800), QPageSize::Point, QString(), QPageSize::ExactMatch));
        p.setPageOrientation(QPageLayout::Portrait);
        p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        // Asked where a print goes, the user keeps the file the printer names.
        q::output::setPrintFileChooser([this](const QString& proposed) {
            asked << proposed;
            return q::output::ProgramPrinter().outputFileName();
        });
    }
    void TearDown() override { q::output::setPrintFileChooser({}); }

    QStringList asked;

    // A grid of `rows` body rows: "R001".. in column 0, "v" in column 1, "w" in column 2.
    std::unique_ptr<q::FlexGrid> makeGrid(int rows, int width = 3000)
    {
        auto g = std::make_unique<q::FlexGrid>();
        g->setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
        g->setCols(3);
        g->setRows(rows + 1);
        g->setRowTexts(0, {"编号", "姓名", "部门"});
        for (int r = 1; r <= rows; ++r)
            g->setRowTexts(r, {QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0')), "v", "w"});
        for (int c = 0; c < 3; ++c)
            g->setColWidth(c, width);
        return g;
    }

    // Body rows one page holds (title "T", no subtitle, no sign-off), found by printing many rows.
    int rowsPerPage()
    {
        auto g = makeGrid(300);
        q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
        return static_cast<int>(bodyRows(pdfPages(pdf).at(0)).size());
    }

    // Prints the grid while no file may grow past `bytes` (a full disk); returns what the
    // failure said, empty when the print went through.
    static QString printWithFileLimit(q::FlexGrid* grid, rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit small = before;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
        QString said;
        try {
            q::output::PrintGrid(grid, q::output::printScaleTwips, "T", "", false, 0);
        } catch (const q::output::PrintError& e) {
            said = QString::fromUtf8(e.what());
        }
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, SIG_DFL);
        return said;
    }
    static QByteArray bytesOf(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    QString pdf;
};

} // namespace

TEST_F(GridPrint, EveryPageCarriesHeaderAndFooterInOrder)
{
    auto g = makeGrid(130);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "工资发放表", "财务部 2024年3月", true, 0);
    const auto pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2u);
    const QString total = QStringLiteral("共%1页").arg(pages.size());
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QStringList printed;
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const Page& page = pages[i];
        const Word* heading = find(page, q::output::PrintHeadingLine());
        const Word* title = find(page, "工资发放表");
        const Word* subtitle = find(page, "财务部");
        const Word* column = find(page, "姓名");
        const Word* date = find(page, today);
        const Word* dateLabel = find(page, "打印日期");
        const Word* pageNo = find(page, QStringLiteral("第%1页").arg(i + 1));
        const Word* pageTotal = find(page, total);
        for (const Word* w : {heading, title, subtitle, column, date, dateLabel, pageNo, pageTotal})
            ASSERT_NE(w, nullptr);
        EXPECT_NE(find(page, "审核"), nullptr);
        EXPECT_NE(find(page, "制单"), nullptr);
        const QStringList rows = bodyRows(page);
        ASSERT_FALSE(rows.isEmpty());
        const Word* firstRow = find(page, rows.first());
        const Word* lastRow = find(page, rows.last());
        // Top to bottom: heading line, title, subtitle, heading row, body, date line, page line.
        EXPECT_LT(heading->yMax, title->yMin);
        EXPECT_LT(title->yMax, subtitle->yMin);
        EXPECT_LT(subtitle->yMax, column->yMin);
        EXPECT_LT(column->yMax, firstRow->yMin);
        EXPECT_LT(lastRow->yMax, date->yMin);
        EXPECT_LE(date->yMax, pageNo->yMin + 1);
        // Centred on the printable width; the page line ends at the bottom of the printable height.
        EXPECT_NEAR(heading->xMid(), 300, 2);
        EXPECT_NEAR(title->xMid(), 300, 2);
        EXPECT_NEAR((pageNo->xMin + pageTotal->xMax) / 2, 300, 2);
        EXPECT_GT(pageNo->yMax, 800 - 15);
        EXPECT_LE(pageNo->yMax, 800.5);
        // The date line ends at the table's right edge (table 9000 twips centred on 12000).
        EXPECT_NEAR(date->xMax, 525, 2);
        printed << rows;
    }
    QStringList expected;
    for (int r = 1; r <= 130; ++r)
        expected << QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(g->row(), 130);
    EXPECT_EQ(g->col(), 2);
}

TEST_F(GridPrint, PageHoldsRowsPerPageAndTheNextRowStartsAPage)
{
    const int k = rowsPerPage();
    ASSERT_GT(k, 10);
    for (int n : {k, k + 1}) {
        SCOPED_TRACE(n);
        auto g = makeGrid(n);
        q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
        const auto pages = pdfPages(pdf);
        const size_t expected = n == k ? 1 : 2;
        ASSERT_EQ(pages.size(), expected);
        EXPECT_EQ(bodyRows(pages.back()).size(), n == k ? static_cast<size_t>(k) : 1u);
        for (const Page& page : pages) {
            EXPECT_NE(find(page, QStringLiteral("共%1页").arg(expected)), nullptr);
            EXPECT_EQ(find(page, "审核"), nullptr);
        }
    }
}

TEST_F(GridPrint, TableWiderThanThePaperAsksFirst)
{
    // Exactly as wide as the printable width (12000 twips): no question. Widths are whole pixels.
    auto g = makeGrid(3);
    const int widths[3] = {3990, 3990, 4020};
    for (int c = 0; c < 3; ++c)
        g->setColWidth(c, widths[c]);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    EXPECT_TRUE(q::Messages::log().empty());
    ASSERT_TRUE(QFile::remove(pdf));

    g->setColWidth(2, 4035); // one pixel wider than the paper
    q::Messages::queueAnswer(q::MsgAnswer::Yes);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    ASSERT_EQ(q::Messages::log().size(), 1u);
    EXPECT_EQ(q::Messages::log()[0].text,
              "纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\n是否要修改打印设置？");
    EXPECT_EQ(q::Messages::log()[0].buttons, q::MsgButtons::YesNo);
    EXPECT_EQ(q::Messages::log()[0].icon, q::MsgIcon::None);
    EXPECT_FALSE(QFile::exists(pdf));

    // No: printed anyway, still centred, so it runs past both edges.
    q::Messages::queueAnswer(q::MsgAnswer::No);
    g->setColWidth(0, 6000);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const double left = (12000 - (6000 + 3990 + 4035)) / 2.0;
    EXPECT_LT(left, 0);
    EXPECT_NEAR(find(pages[0], "编号")->xMid(), (left + 3000) / 20, 2);
}

TEST_F(GridPrint, MergedColumnsPrintRunsOnceAndCutThemAtThePageEnd)
{
    const int k = rowsPerPage();
    auto g = makeGrid(k + 3);
    g->setMergeCol(1, true);
    const QStringList col1{"甲", "甲", "甲", "乙", "", ""};
    for (int r = 1; r <= 6; ++r)
        g->setTextMatrix(r, 1, col1[r - 1]);
    for (int r = 7; r <= k + 3; ++r)
        g->setTextMatrix(r, 1, "丙"); // a run over the page end
    g->setTextMatrix(1, 2, "同");
    g->setTextMatrix(2, 2, "同"); // column 2 does not merge
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(count(pages[0], "甲"), 1);
    EXPECT_EQ(count(pages[0], "乙"), 1);
    EXPECT_EQ(count(pages[0], "同"), 2);
    EXPECT_EQ(count(pages[0], "丙"), 1);
    EXPECT_EQ(count(pages[1], "丙"), 1);
    // The run's text is centred over its three rows.
    EXPECT_NEAR(find(pages[0], "甲")->yMid(), find(pages[0], "R002")->yMid(), 1);
}

TEST_F(GridPrint, OnlyAlignmentSevenPrintsRightAligned)
{
    auto g = makeGrid(2);
    g->setTextMatrix(1, 1, "右");
    g->setTextMatrix(2, 1, "左");
    g->setColAlignment(1, q::flexAlignRightCenter);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    auto page = pdfPages(pdf).at(0);
    // Table 9000 twips from x = 1500: column 1 spans 4500..7500 twips, text 45 twips inside.
    EXPECT_NEAR(find(page, "右")->xMax, (7500 - 45) / 20.0, 1);
    EXPECT_NEAR(find(page, "R001")->xMin, (1500 + 45) / 20.0, 1);

    g->setColAlignment(1, q::flexAlignRightBottom);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    page = pdfPages(pdf).at(0);
    EXPECT_NEAR(find(page, "右")->xMin, (4500 + 45) / 20.0, 1);
}

TEST_F(GridPrint, HeaderAndFooterHeights)
{
    q::output::PrinterCanvas p(q::output::ProgramPrinter());
    p.setFontName("WenQuanYi Micro Hei");
    p.setFontSize(9);
    const double hg = p.textHeight();
    p.setFontName("宋体");
    p.setFontSize(16);
    p.setFontBold(true);
    const double hb = p.textHeight();
    p.setFontBold(false);
    const double h16 = p.textHeight();
    EXPECT_DOUBLE_EQ(q::output::PrintHeaderHeight(p, false, "WenQuanYi Micro Hei", 9), 1.5 * hb + h16);
    EXPECT_DOUBLE_EQ(q::output::PrintHeaderHeight(p, true, "WenQuanYi Micro Hei", 9), 1.5 * hb + h16 + 2 * hg);
    EXPECT_DOUBLE_EQ(q::output::PrintFooterHeight(p, false, "WenQuanYi Micro Hei", 9), 2 * hg);
    EXPECT_DOUBLE_EQ(q::output::PrintFooterHeight(p, true, "WenQuanYi Micro Hei", 9), 3 * hg);

    // The heading row starts one grid line below the title block, two with a subtitle.
    auto g = makeGrid(1);
    const double plain = q::output::PrintPageHeader(p, "T", "", "WenQuanYi Micro Hei", 9, g.get(), 0, 0);
    const double withSubtitle = q::output::PrintPageHeader(p, "T", "S", "WenQuanYi Micro Hei", 9, g.get(), 0, 0);
    EXPECT_DOUBLE_EQ(withSubtitle - plain, hg);
    EXPECT_DOUBLE_EQ(plain, hb + h16 / 2 + 2 * h16 + hg + g->rowHeight(0));
}

TEST_F(GridPrint, FailedRunIsCancelledAndThePrinterServesAgain)
{
    auto g = makeGrid(5);
    q::output::ProgramPrinter().setOutputFileName(dir.filePath("missing/out.pdf"));
    EXPECT_THROW(q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0), q::output::PrintError);

    // A run left before its end is cancelled: nothing half-written remains.
    q::output::ProgramPrinter().setOutputFileName(pdf);
    {
        q::output::PrinterCanvas p(q::output::ProgramPrinter());
        p.print("half");
        EXPECT_TRUE(p.begun());
    }
    EXPECT_FALSE(QFile::exists(pdf));

    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    EXPECT_EQ(pdfPages(pdf).size(), 1u);
}

TEST_F(GridPrint, APrinterThatCannotStartSaysWhy)
{
    auto g = makeGrid(1);
    const auto failure = [&] {
        try {
            q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
        } catch (const q::output::PrintError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // With no printer installed Qt's printer is a PDF target without a file.
    q::output::ProgramPrinter().setOutputFileName(QString());
    EXPECT_EQ(failure(), QStringLiteral("不能开始打印：没有安装打印机"));

    const QString missing = dir.filePath(QStringLiteral("missing/out.pdf"));
    q::output::ProgramPrinter().setOutputFileName(missing);
    const QString said = failure();
    EXPECT_TRUE(said.startsWith(QStringLiteral("不能开始打印：不能写入文件") + missing + QStringLiteral("（")))
        << said.toStdString();
    EXPECT_FALSE(said.endsWith(QStringLiteral("（）"))) << said.toStdString();

    // After either failure the printer takes a file again and prints.
    q::output::ProgramPrinter().setOutputFileName(pdf);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    EXPECT_EQ(pdfPages(pdf).size(), 1u);
}

TEST_F(GridPrint, EachPrintToAFileAsksWhereAndNeverWritesOverTheLastFile)
{
    auto g = makeGrid(2);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "工资发放表", "", false, 0);
    ASSERT_EQ(pdfPages(pdf).size(), 1u);
    const QByteArray first = [&] {
        QFile f(pdf);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // The next report proposes its own name beside the last file; the user picks another file.
    const QString second = dir.filePath(QStringLiteral("明细.pdf"));
    asked.clear();
    q::output::setPrintFileChooser([&](const QString& proposed) {
        asked << proposed;
        return second;
    });
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "工资明细表/2024", "", false, 0);
    EXPECT_EQ(asked, QStringList{dir.filePath(QStringLiteral("工资明细表_2024.pdf"))});
    EXPECT_EQ(pdfPages(second).size(), 1u);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), first);

    // Cancelled: nothing printed, nothing said.
    QFile::remove(second);
    q::output::setPrintFileChooser([](const QString&) { return QString(); });
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "工资明细表", "", false, 0);
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_TRUE(q::Messages::log().empty());
}

TEST_F(GridPrint, APrintThatCannotBeWrittenLeavesTheFileThereAndPayStatementsAreTheirOwnersAlone)
{
    const auto bytesOf = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const auto modeOf = [](const QString& p) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    // Pay statements go to a file only their owner reads, also one that others could read.
    auto g = makeGrid(2);
    const mode_t mask = ::umask(022);
    q::output::PrintGrid(g.get(), q::output::printScaleTwips, "T", "", false, 0);
    EXPECT_EQ(modeOf(pdf), 0644u);
    {
        q::output::PrinterCanvas statements(q::output::ProgramPrinter(), q::FileMode::OwnerOnly);
        statements.print(QStringLiteral("工资条"));
        statements.endDoc();
    }
    ::umask(mask);
    EXPECT_EQ(modeOf(pdf), 0600u);
    EXPECT_EQ(q::output::ProgramPrinter().outputFileName(), pdf);
    EXPECT_EQ(pdfPages(pdf).size(), 1u);
    const QByteArray old = bytesOf(pdf);

    // The file size limit stands for a full disk: the document stops short, and the file the
    // user had stays, with nothing beside it.
    auto many = makeGrid(300);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 2000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    QString said;
    try {
        q::output::PrintGrid(many.get(), q::output::printScaleTwips, "T", "", false, 0);
    } catch (const q::output::PrintError& e) {
        said = QString::fromUtf8(e.what());
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(said.isEmpty());
    EXPECT_EQ(bytesOf(pdf), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(pdf).fileName()});
    EXPECT_EQ(q::output::ProgramPrinter().outputFileName(), pdf);
}

TEST_F(GridPrint, APrintStoppedByAFullDiskLeavesThePrinterToPrintAgain)
{
    auto few = makeGrid(3);
    q::output::PrintGrid(few.get(), q::output::printScaleTwips, "T", "", false, 0);
    const QByteArray old = bytesOf(pdf);
    auto many = makeGrid(300);
    EXPECT_EQ(printWithFileLimit(many.get(), 2000), QStringLiteral("打印机不能开始新的一页"));
    EXPECT_EQ(bytesOf(pdf), old);

    // With room again, the next print is whole.
    q::output::PrintGrid(few.get(), q::output::printScaleTwips, "T", "", false, 0);
    ASSERT_EQ(pdfPages(pdf).size(), 1u);
    EXPECT_EQ(bodyRows(pdfPages(pdf).at(0)), (QStringList{"R001", "R002", "R003"}));
}

TEST_F(GridPrint, AOnePageDocumentCutShortByAFullDiskNeverTakesTheFilesPlace)
{
    auto few = makeGrid(3);
    q::output::PrintGrid(few.get(), q::output::printScaleTwips, "T", "", false, 0);
    const QByteArray old = bytesOf(pdf);
    // One page: nothing is written before the end, which the writer does not report short.
    const QString said = printWithFileLimit(few.get(), static_cast<rlim_t>(old.size() / 2));
    EXPECT_TRUE(said.startsWith(QStringLiteral("打印失败：不能写入文件") + pdf)) << said.toStdString();
    EXPECT_EQ(bytesOf(pdf), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(pdf).fileName()});
}
