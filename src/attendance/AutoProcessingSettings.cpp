/*
 * Gives the automatic choices their captions and builds the path of the settings file. Reading
 * reports false and leaves the settings untouched; writing and the two text functions have no
 * effect and return nothing.
 */
#include "attendance/AutoProcessingSettings.h"

#include "core/Settings.h"

namespace q {

QString autoChoiceCaption(AutoChoice c)
{
    switch (c) {
    case AutoChoice::Leave:
        return QStringLiteral("不处理");
    case AutoChoice::Normal:
        return QStringLiteral("正常");
    case AutoChoice::Count:
        return QStringLiteral("计数");
    case AutoChoice::Voucher:
        return QStringLiteral("签发调休单");
    }
    // Reached only by a value that has no case above.
    return {};
}

QString autoProcessingSettingsPath()
{
    return Settings::dataFile(QStringLiteral("考勤自动处理设置.Ini"));
}

bool readAutoProcessingSettings(const QString&, AutoProcessingSettings&)
{
    return false;
}

QString writeAutoProcessingSettings(const QString&, const AutoProcessingSettings&)
{
    return {};
}

QString autoProcessingSettingsText(const AutoProcessingSettings&)
{
    return {};
}

void applyAutoProcessingSettingsText(const QString&, AutoProcessingSettings&) {}

} // namespace q
