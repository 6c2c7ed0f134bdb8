#include "core/CodePage.h"

#include <QStringEncoder>

namespace q {

QString firstOutsideCodePage936(const QString& text)
{
    {
        QStringEncoder whole(kCodePage936);
        (void)whole.encode(text);
        if (!whole.hasError())
            return {};
    }
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        QStringEncoder encoder(kCodePage936);
        (void)encoder.encode(c);
        if (encoder.hasError())
            return c;
        i += n;
    }
    return {};
}

} // namespace q
