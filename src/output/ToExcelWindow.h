#pragma once
// The spreadsheet export window frmToExcel: a caller hands it a grid (ExportGridToExcel); the
// user unticks columns, chooses the workbook and changes the sheet name and the title, and
// "确定" writes the grid into that worksheet of the workbook. One shared instance, a fixed
// dialog window of its own (not a child of the main window), shown modeless as a rule.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
}

namespace q::output {

class frmToExcel : public QDialog
{
    Q_OBJECT
public:
    // The one shared instance; touching it loads the window when it is not loaded.
    static frmToExcel* instance();
    // The loaded instance, or null.
    static frmToExcel* loadedInstance();

    // The subtitle (A2) a caller places in the window's Tag.
    QString tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    // Takes the grid (read again at the moment of export), fills the column picker and sets
    // the title and sheet-name boxes. The path box keeps its text.
    void Config(FlexGrid* grid, const QString& sheetName, const QString& title);
    // Writes the export; true when the workbook was saved. The path comes from the path box.
    bool To_Execl(FlexGrid* grid, const QString& title, const QString& sheetName);
    // Why the last To_Execl failed (empty when it stopped without an error).
    QString lastError() const { return error_; }

    // ---- handlers
    void Command1_Click(); // choose the workbook file
    void Command2_Click(); // 确定: export
    void Command3_Click(); // 退出
    void Grid1_Click();    // tick the current column
    void Grid1_DblClick(); // untick the current column

    // The file chooser of Command1: gets the window, the start folder and the filter, returns
    // the chosen path (empty when cancelled). Tests put their own in; null restores the dialog.
    using FileChooser = std::function<QString(QWidget* parent, const QString& folder, const QString& filter)>;
    static void setFileChooser(FileChooser chooser);

protected:
    // Closing unloads the window: the next touch loads a fresh one.
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    explicit frmToExcel(QWidget* parent);
    void Form_Load();

    QPointer<FlexGrid> source_;
    QString tag_;
    QString error_;
    FlexGrid* Grid1 = nullptr;
    QLineEdit* Text1[3] = {};
    QLabel* Label1[3] = {};
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QFrame* Shape1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
};

// The calling protocol of the export window: a subtitle into its Tag when given (otherwise
// the Tag keeps what the loaded window holds), Config with the grid, the sheet name and the
// title, then the window is shown, modeless unless `modal`.
frmToExcel* ExportGridToExcel(FlexGrid* grid, const QString& sheetName, const QString& title,
                              const std::optional<QString>& subtitle = std::nullopt, bool modal = false);

} // namespace q::output
