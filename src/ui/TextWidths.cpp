#include "ui/TextWidths.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <vector>

namespace q {

namespace {

// The widths measured in one font at one resolution.
struct FontWidths
{
    QFont font;
    qreal dpi = 0;
    QHash<QString, int> widths;
};

// A grid of tens of thousands of distinct texts starts its font's table again rather than
// keeping every text it ever showed.
constexpr qsizetype kMaxRemembered = 50000;

} // namespace

int textWidth(const QFont& font, const QFontMetrics& fm, const QString& text)
{
    // Widgets are painted and measured on the application's thread only.
    static std::vector<FontWidths> fonts;
    const qreal dpi = fm.fontDpi();
    FontWidths* table = nullptr;
    for (FontWidths& f : fonts)
        if (f.dpi == dpi && f.font == font) {
            table = &f;
            break;
        }
    if (!table)
        table = &fonts.emplace_back(FontWidths{font, dpi, {}});
    if (const auto it = table->widths.constFind(text); it != table->widths.cend())
        return it.value();
    if (table->widths.size() >= kMaxRemembered)
        table->widths.clear();
    const int px = fm.horizontalAdvance(text);
    table->widths.insert(text, px);
    return px;
}

} // namespace q
