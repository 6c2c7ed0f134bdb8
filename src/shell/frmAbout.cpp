#include "shell/frmAbout.h"

#include "core/LoginContext.h"
#include "core/Settings.h"
#include "ui/FormKit.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace q {

namespace {

// A label as high as its font needs, whatever height the design gave it.
QLabel* label(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    QLabel* l = kit::label(parent, QString(), left, top, width, name);
    l->resize(l->width(), std::max(l->height(), twipsToPx(height)));
    return l;
}

QFrame* line(QWidget* parent, int top, const char* colour)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("Line1"));
    f->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colour)));
    f->setGeometry(twipsToPx(60), twipsToPx(top), twipsToPx(8640 - 60), 1);
    return f;
}

} // namespace

frmAbout::frmAbout() : MdiChild(ids::frmAbout)
{
    setWindowTitle(QStringLiteral("关于Corvane系统2011版"));
    resizeTwips(this, 8640, 7080);
    // A fixed dialog: it keeps its designed size, also while other windows are maximised.
    kit::keepDesignedSize(this);

    auto* picture1 = new QLabel(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    // The banner's gradient is its own; the version caption on it stays transparent.
    picture1->setStyleSheet(
        QStringLiteral("QLabel#Picture1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 #1f4e8c, stop:1 #3a7bc8); }"));
    placeTwips(picture1, 0, 0, 8640, 810);

    // The version caption lies on the banner.
    lblVersion = label(picture1, "lblVersion", 5340, 420, 1815, 225);
    lblVersion->setText(QStringLiteral("版本"));
    lblVersion->setStyleSheet(QStringLiteral("color: white;"));
    Label7 = label(this, "Label7", 240, 1080, 4935, 255);
    lblTitle = label(this, "lblTitle", 240, 1320, 4515, 255);
    lblTitle->move(lblTitle->x(), std::max(lblTitle->y(), Label7->geometry().bottom() + 1));
    lblTitle->setStyleSheet(QStringLiteral("color: black;"));

    auto* picture2 = new QFrame(this);
    picture2->setObjectName(QStringLiteral("Picture2"));
    picture2->setFrameShape(QFrame::StyledPanel);
    placeTwips(picture2, 60, 3030, 8535, 1155);
    Label4 = label(picture2, "Label4", 60, 120, 3435, 165);
    Label5 = label(picture2, "Label5", 60, 420, 3645, 195);

    line(this, 5760, "#808080");
    line(this, 5790, "#ffffff");

    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    placeTwips(cmdOk, 7395, 6075, 1140, 345);
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    placeTwips(cmdSysInfo, 7410, 6525, 1125, 345);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(); });
}

void frmAbout::onLoad()
{
    // A fixed dialog frame without control box; centred in the main window's client area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->showNormal();
    }
    CenterInMdi(this);
    Label7->setText(QStringLiteral("人力资源管理系统%1.%2.%3")
                        .arg(QUILLON_VERSION_MAJOR)
                        .arg(QUILLON_VERSION_MINOR)
                        .arg(QUILLON_VERSION_PATCH));
    lblTitle->setText(QStringLiteral("Corvane系统2011版的一部分"));
    // The company of the installation: as the login found it, else as the settings name it.
    const QString company = login().CompanyDisplayName;
    const QString companyEn = login().CompanyDisplayNameEn;
    Label4->setText(
        !company.isEmpty() ? company : Settings::get(QStringLiteral("CompanyName"), QStringLiteral("Name")));
    Label5->setText(!companyEn.isEmpty()
                        ? companyEn
                        : Settings::get(QStringLiteral("CompanyName"), QStringLiteral("Name_ENG")));
}

void frmAbout::cmdOk_Click()
{
    unload();
}

void frmAbout::StartSysInfo()
{
    Messages::plain(QStringLiteral("此时系统信息不可用"));
}

bool frmAbout::GetKeyValue(const QString& section, const QString& key, QString& value)
{
    const QString missing = QStringLiteral("\x01");
    const QString v = Settings::get(section, key, missing);
    if (v == missing) {
        value.clear();
        return false;
    }
    value = v;
    return true;
}

void frmAbout::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        cmdOk_Click();
        return;
    default:
        MdiChild::keyPressEvent(e);
    }
}

} // namespace q
