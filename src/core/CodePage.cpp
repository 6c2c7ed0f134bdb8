#include "core/CodePage.h"

#include <QStringEncoder>

namespace q {

namespace {

// Whether `bytes`, the GBK encoding of a text, are all ASCII or two-byte codes: a byte from 0x80
// up that leads no pair (0x80 for "€", 0xFF) is none of GBK's.
bool allGbkCodes(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            continue;
        if (b == 0x80 || b == 0xFF || i + 1 == bytes.size())
            return false;
        ++i; // the pair's trail byte
    }
    return true;
}

} // namespace

QString firstOutsideGbk(const QString& text)
{
    {
        QStringEncoder whole(kGbk);
        const QByteArray bytes = whole.encode(text);
        if (!whole.hasError() && allGbkCodes(bytes))
            return {};
    }
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        QStringEncoder encoder(kGbk);
        const QByteArray bytes = encoder.encode(c);
        if (encoder.hasError() || !allGbkCodes(bytes))
            return c;
        i += n;
    }
    return {};
}

QByteArray toGbk(const QString& text)
{
    QStringEncoder gbk(kGbk);
    return gbk.encode(text);
}

} // namespace q
