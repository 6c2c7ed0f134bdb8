#pragma once
// The recruit register (frm招聘员工信息): the list of recruits not yet accepted, the recruit's
// record on two pages, his side lists, photo and target posts, the value lists behind the
// combo boxes, and the review panel. Rules and SQL live in RecruitRules.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"
#include "workflow/recruitment/RecruitRules.h"

#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace q {
class FlexGrid;
}

namespace q::workflow {

class frm招聘员工信息 : public MdiChild
{
public:
    explicit frm招聘员工信息(QWidget* parent = nullptr);
    void onLoad() override;

protected:
    // The "编 辑" labels open the value-list panel when clicked.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    // A seam for the photo file dialog: returns the chosen file, empty for none.
    std::function<QString()> choosePhotoFile;

private:
    // One side list: its grid, boxes, buttons and the rows it shows.
    struct SideList
    {
        workflow::RecruitSide side;
        FlexGrid* grid = nullptr;
        std::vector<QLineEdit*> boxes;
        QPushButton *add = nullptr, *save = nullptr, *del = nullptr;
        std::vector<workflow::RecruitSideRow> rows;
    };

    void buildBasicPage(QWidget* page);
    void buildMorePage(QWidget* page);
    void buildSidePage(QWidget* page, SideList& list, const char* gridName, const QString& format,
                       const std::vector<std::pair<const char*, QString>>& boxes, const char* addName,
                       const char* saveName, const char* delName);
    void buildReviewPanel(QWidget* parent);
    void buildListPanel(QWidget* parent);

    void LoadRecruitList();
    void LoadPickLists();
    void ReloadPickList();
    void ShowRecruitPosts(const QString& code);
    void LoadSideList(SideList& list);
    void showPhoto(const std::optional<workflow::RecruitPhoto>& photo);
    void showFirstPage();
    void clearEditArea();
    workflow::RecruitRecord editArea() const;
    void fillEditArea(const workflow::RecruitRecord& r);
    // The staff number of the list's current row, or empty when it has no recruit row.
    QString selectedRecruit() const;

    void MSFlexGrid1_Click();
    void comAdd_Click();
    void comSave_Click();
    void comDel_Click();
    void comRG_Click();
    void comSH_Click();
    void comSH_Save_Click();
    void Option_Click();
    void comImage_Click(int index);
    void labEdit_Click(int index);
    void chAdd_Click();
    void List1_Click();
    void comAdd_B_Click();
    void comDel_B_Click();
    void side_Click(SideList& list);
    void sideAdd_Click(SideList& list);
    void sideSave_Click(SideList& list);
    void sideDel_Click(SideList& list);

    QTabWidget* TabStrip1;
    FlexGrid* MSFlexGrid1;
    QPushButton *comAdd, *comSave, *comDel, *comRG, *comSH, *comClose;
    QLineEdit* txtNumber;
    QLabel* laNumber;
    QRadioButton *optMan, *optWomen;
    QCheckBox *chWH, *chYH;
    std::map<QString, QLineEdit*> texts_;  // by column of 招聘人员信息
    std::map<QString, QComboBox*> combos_; // by column
    QPlainTextEdit* txtMeno;
    QLabel* Image1;
    std::array<QPushButton*, 3> comImage{};
    QPlainTextEdit* Text1;
    std::array<SideList, 3> sides_;

    QFrame* Frame8;
    QLineEdit *txtSH_Number, *txtSH_Name, *txtSH_GWFL, *txtSH_GWMC, *txtSH_YGKH;
    QRadioButton *Option1, *Option2;
    QLabel* labSH59;
    QPushButton *comSH_Save, *comSH_Close;

    QFrame* Frame4;
    QCheckBox* chAdd;
    QListWidget* List1;
    QLineEdit* txtAdd;
    QPushButton *comAdd_B, *comDel_B, *comClose_B;
    int editedList_ = -1; // the labEdit index of the list open in the panel

    QStatusBar* StatusBar1;

    std::vector<workflow::RecruitListRow> listed_;
    RowStamp loaded_; // of the recruit shown, as it was read
    // The recruit whose side lists are shown: the one last clicked in the list. A refill of
    // the list moves its current row, never the side lists to another person.
    QString sideRecruit_;
    bool hasPhoto_ = false;
    QString photoFile_;
};

} // namespace q::workflow
