#include "core/CodePage.h"

#include <QStringEncoder>

namespace q {

QString firstOutsideCodePage936(const QString& text)
{
    {
        QStringEncoder whole("GBK");
        [[maybe_unused]] const QByteArray bytes = whole.encode(text); // encoding happens when the result is taken
        if (!whole.hasError())
            return {};
    }
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        QStringEncoder encoder("GBK");
        [[maybe_unused]] const QByteArray bytes = encoder.encode(c);
        if (encoder.hasError())
            return c;
        i += n;
    }
    return {};
}

} // namespace q
