#include "core/CodePage.h"

#include <QStringEncoder>

namespace q {

namespace {

// Whether GB18030's bytes hold a four-byte character: a lead byte followed by a digit.
bool holdsFourByteCharacter(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x81)
            continue;
        if (i + 1 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '9')
            return true;
        ++i;
    }
    return false;
}

} // namespace

QString firstOutsideCodePage936(const QString& text)
{
    QStringEncoder encoder(kCodePage936);
    const QByteArray whole = encoder.encode(text);
    if (!encoder.hasError() && !holdsFourByteCharacter(whole))
        return {};
    encoder.resetState();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        // GB18030 writes what 936 has in one or two bytes, anything else in four.
        const QByteArray bytes = encoder.encode(c);
        if (encoder.hasError() || bytes.size() > 2)
            return c;
        i += n;
    }
    return {};
}

} // namespace q
