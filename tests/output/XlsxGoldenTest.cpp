// Putting a worksheet into a user's workbook writes exactly the package it wrote when each case
// was recorded: the same parts in the same order, each with the same bytes, and the parts passed
// through unchanged still carry their compressed bytes as the workbook held them. Each case is a
// folder of golden/put_worksheet: target.xlsx (the user's workbook), source.xlsx (the sheet this
// program wrote) and expected.xlsx (the result). Only the moments stamped on the entries written
// afresh differ from one run to the next.

#include "output/XlsxPackage.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <unzip.h>
#include <vector>

namespace {

struct Entry
{
    QByteArray name;
    int method = 0;
    uLong flag = 0;
    uLong crc = 0;
    QByteArray compressed; // as stored
    QByteArray content;    // unpacked
};

// Reads the current entry of `uf`, stored (`raw`) or unpacked.
QByteArray readCurrent(unzFile uf, bool raw)
{
    QByteArray out;
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(uf, &method, &level, raw ? 1 : 0) != UNZ_OK) {
        ADD_FAILURE() << "entry does not open";
        return out;
    }
    char buf[1 << 14];
    int n = 0;
    while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0)
        out.append(buf, n);
    EXPECT_EQ(n, 0);
    unzCloseCurrentFile(uf);
    return out;
}

// Every entry of a zip in its stored order.
std::vector<Entry> entries(const QString& path)
{
    std::vector<Entry> out;
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf) {
        ADD_FAILURE() << "not a zip: " << path.toStdString();
        return out;
    }
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        Entry e;
        e.name = QByteArray(name, static_cast<qsizetype>(info.size_filename));
        e.method = static_cast<int>(info.compression_method);
        e.flag = info.flag;
        e.crc = info.crc;
        e.compressed = readCurrent(uf, true);
        e.content = readCurrent(uf, false);
        out.push_back(std::move(e));
    }
    unzClose(uf);
    return out;
}

bool storedIn(const std::vector<Entry>& inputs, const QByteArray& compressed)
{
    return std::any_of(inputs.begin(), inputs.end(),
                       [&](const Entry& e) { return e.compressed == compressed; });
}

} // namespace

TEST(XlsxGolden, PuttingASheetWritesTheRecordedPackage)
{
    const struct
    {
        const char* folder;
        const char* sheetName;
        int sourceFormatsFrom;
    } cases[] = {
        {"added", "工资表", 0},              // after the last sheet, styles merged, strings inline
        {"replaced_prefixed", "B", 0},       // in place, prefixed namespace, calculation chain gone
        {"replaced_rich", "明细", 0},        // a hidden sheet with drawings, comments and a table
        {"stale_results", "明细", 0},        // results elsewhere that read it, its own names
        {"added_without_styles", "新表", 0}, // a workbook without styles takes the sheet's
        {"written_for_workbook", "新表", 4}, // the sheet goes in as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString dir = QStringLiteral(GOLDEN_WORKBOOKS_DIR "/") + QString::fromUtf8(c.folder);
        QTemporaryDir tmp;
        const QString out = tmp.filePath(QStringLiteral("out.xlsx"));
        ASSERT_EQ(q::output::xlsx::putWorksheet(dir + "/target.xlsx", dir + "/source.xlsx",
                                        QString::fromUtf8(c.sheetName), out, c.sourceFormatsFrom),
                  "");

        const std::vector<Entry> expected = entries(dir + "/expected.xlsx");
        const std::vector<Entry> got = entries(out);
        std::vector<Entry> inputs = entries(dir + "/target.xlsx");
        for (Entry& e : entries(dir + "/source.xlsx"))
            inputs.push_back(std::move(e));
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Entry& want = expected[i];
            SCOPED_TRACE(want.name.toStdString());
            EXPECT_EQ(got[i].name, want.name);
            EXPECT_EQ(got[i].content.toStdString(), want.content.toStdString());
            EXPECT_EQ(got[i].method, want.method);
            EXPECT_EQ(got[i].flag, want.flag);
            EXPECT_EQ(got[i].crc, want.crc);
            // A part passed through still compressed keeps its bytes; one packed afresh may come
            // out of another zlib differently, and its content is what counts.
            if (storedIn(inputs, want.compressed)) {
                EXPECT_TRUE(got[i].compressed == want.compressed);
            }
        }
    }
}
