#include "shell/frmAbout.h"

#include "core/LoginContext.h"
#include "core/Settings.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace q::shell {

frmAbout::frmAbout() : MdiChild(ids::frmAbout)
{
    setWindowTitle(QStringLiteral("关于Corvane系统2011版"));
    resizeTwips(this, 8640, 7080);
    // A fixed dialog: it keeps its designed size, also while other windows are maximised.
    kit::keepDesignedSize(this);

    using namespace kit;
    auto* picture1 = placed<QLabel>(this, "Picture1", 0, 0, 8640, 810);
    // The banner's gradient is its own; the version caption on it stays transparent.
    picture1->setStyleSheet(
        QStringLiteral("QLabel#Picture1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 #1f4e8c, stop:1 #3a7bc8); }"));

    // The version caption lies on the banner.
    lblVersion = label(picture1, QStringLiteral("版本"), 5340, 420, 1815, "lblVersion");
    lblVersion->setStyleSheet(QStringLiteral("color: white;"));
    Label7 = label(this, QString(), 240, 1080, 4935, "Label7");
    lblTitle = label(this, QString(), 240, 1320, 4515, "lblTitle");
    lblTitle->move(lblTitle->x(), std::max(lblTitle->y(), Label7->geometry().bottom() + 1));
    lblTitle->setStyleSheet(QStringLiteral("color: black;"));

    auto* picture2 = placed<QFrame>(this, "Picture2", 60, 3030, 8535, 1155);
    picture2->setFrameShape(QFrame::StyledPanel);
    Label4 = label(picture2, QString(), 60, 120, 3435, "Label4");
    Label5 = label(picture2, QString(), 60, 420, 3645, "Label5");

    // The engraved rule above the buttons: a dark line with a light one under it.
    for (const auto& [top, colour] : {std::pair{5760, "#808080"}, std::pair{5790, "#ffffff"}}) {
        auto* rule = placed<QFrame>(this, "Line1", 60, top, 8640 - 60, 15);
        rule->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colour)));
    }

    cmdOk = button(this, "cmdOk", QStringLiteral("确定"), 7395, 6075, 1140, 345);
    cmdOk->setDefault(true);
    cmdSysInfo = button(this, "cmdSysInfo", QStringLiteral("系统信息"), 7410, 6525, 1125, 345);

    on(cmdOk, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);
    on(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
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

} // namespace q::shell
