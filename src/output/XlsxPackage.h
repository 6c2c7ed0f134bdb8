#pragma once
// Workbook packages (.xlsx): a zip of XML parts. Reads parts, tells a workbook from other
// files, and puts one worksheet written by this program into a user's workbook while every
// other sheet keeps its parts, byte for byte, and its cell formats.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::xlsx {

// The part names of a zip file in their stored order; empty, with *error set, when the
// file cannot be read as a zip.
QStringList partNames(const QString& zipPath, QString* error = nullptr);

// The uncompressed content of one part (names compare without regard to letter case);
// a null QByteArray when the part is absent or cannot be read.
QByteArray readPart(const QString& zipPath, const QString& partName, QString* error = nullptr);

struct SheetInfo
{
    QString name;
    QString part; // zip entry name of the sheet's part
    QString relId;
    int sheetId = 0;
    bool worksheet = true; // false for chart sheets and the like
};

// The sheets of a workbook in tab order; empty, with *error set, when the file is not a
// workbook this program can write into.
std::vector<SheetInfo> sheets(const QString& path, QString* error = nullptr);

// Whether the file is a workbook package this program can write into.
bool isWorkbook(const QString& path);

// Puts the first worksheet of `sourcePath` (a workbook this program wrote) into the workbook
// `targetPath` under `sheetName`: in place of its worksheet of exactly that name, else after
// its last sheet. A name that differs from an existing sheet's name only in letter case is
// refused. The result goes to `outPath`; the target is only read. Cell formats of the new
// sheet are merged into the target's styles (existing style indices never move), and its
// strings are stored in the sheet itself. Returns an empty text, or the failure's description.
QString putWorksheet(const QString& targetPath, const QString& sourcePath, const QString& sheetName,
                     const QString& outPath);

} // namespace q::xlsx
