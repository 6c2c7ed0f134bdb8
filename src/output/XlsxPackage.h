#pragma once
// Workbook packages (.xlsx): a zip of XML parts. Reads parts, tells a workbook from other
// files, and puts one worksheet written by this program into a user's workbook while every
// other sheet keeps its parts, byte for byte, and its cell formats.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::output::xlsx {

// The most any one part of a user's workbook may unpack to before it is read. Parts copied
// through unchanged are never unpacked; the ones read (workbook, relationships, content types,
// styles) stay far below this in real workbooks, so a part above it is damage or a zip bomb.
inline constexpr qint64 kMaxPartBytes = 32LL << 20;

// The refusal of a file that is not a workbook this program can write into.
QString notWorkbookText();

// The part names of a zip file in their stored order; empty, with *error set, when the
// file cannot be read as a zip.
QStringList partNames(const QString& zipPath, QString* error = nullptr);

// The uncompressed content of one part (names compare without regard to letter case);
// a null QByteArray when the part is absent, cannot be read or unpacks to more than
// kMaxPartBytes.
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

// Whether every part of a zip is whole: it unpacks with the right check sum, and an XML part
// ends with the end tag of its root element. A writer that lost the end of a file to a full
// disk without saying so leaves a part that fails this.
bool partsComplete(const QString& zipPath);

// Whether the file is a workbook package this program can write into.
bool isWorkbook(const QString& path);

// The number of cell formats (cellXfs) the workbook holds: formats added to it get the
// indices from this number on. 0 when it has no styles; -1, with *error set, when it is not a
// workbook this program can write into.
int cellFormatCount(const QString& path, QString* error = nullptr);

// Puts the first worksheet of `sourcePath` (a workbook this program wrote) into the workbook
// `targetPath` under `sheetName`: in place of its worksheet of exactly that name, else after
// its last sheet. A name that differs from an existing sheet's name only in letter case is
// refused. The result goes to `outPath`; the target is only read.
//
// The cell formats of the source from index `sourceFormatsFrom` on are appended to the
// target's (existing style indices never move); the lower ones are placeholders that stand for
// the target's own. When the appended formats land at the indices the source gave them (the
// source was written for exactly this target) the sheet part goes into the result as it is,
// still compressed; otherwise its style indices are rewritten as it streams through. Shared
// strings of the source are stored in the sheet itself.
//
// The result is what a user sees after adding the sheet and showing it: the sheet is visible,
// the active and only selected tab; every reader recalculates formulas on opening (formulas
// elsewhere may refer to the sheet); and a replaced sheet leaves nothing behind that only it
// used (its relationships, drawings, comments, images, their content types, its own defined
// names such as its print area). Formulas of other sheets whose results read a replaced sheet
// (directly, through a defined name or through other such results) lose their cached results,
// and nothing else of those sheets changes: readers that heed no recalculation mark compute
// them afresh. Returns an empty text, or the failure's description.
QString putWorksheet(const QString& targetPath, const QString& sourcePath, const QString& sheetName,
                     const QString& outPath, int sourceFormatsFrom = 0);

} // namespace q::output::xlsx
