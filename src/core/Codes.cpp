#include "core/Codes.h"

#include <algorithm>

namespace q {

QString codeOf(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? display : display.left(i);
}

QString nameOf(const QString& display)
{
    const qsizetype i = display.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : display.mid(i + 1);
}

QString codeAndName(const QString& code, const QString& name)
{
    return code + QLatin1Char(' ') + name;
}

bool codeLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

std::vector<size_t> shorterCodesFirst(size_t rows, const std::function<QString(size_t)>& code,
                                      const std::function<QString(size_t)>& group)
{
    struct Key
    {
        size_t run;
        qsizetype length;
    };
    std::vector<Key> keys(rows);
    QString lastGroup;
    size_t run = 0;
    for (size_t r = 0; r < rows; ++r) {
        if (group) {
            QString g = group(r);
            if (r > 0 && g != lastGroup)
                ++run;
            lastGroup = std::move(g);
        }
        const QString c = code(r);
        keys[r] = {run, c.size() -
                            std::count_if(c.begin(), c.end(), [](QChar ch) { return ch.isLowSurrogate(); })};
    }
    std::vector<size_t> order(rows);
    for (size_t r = 0; r < rows; ++r)
        order[r] = r;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return keys[a].run != keys[b].run ? keys[a].run < keys[b].run : keys[a].length < keys[b].length;
    });
    return order;
}

QString zeroPad(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QString nextDocumentNumber(const QString& prefix, const QString& period, qint64 lastSerial, int width,
                           const std::function<bool(const QString&)>& isUsed)
{
    qint64 n = lastSerial + 1;
    QString candidate = prefix + period + zeroPad(n, width);
    while (isUsed && isUsed(candidate))
        candidate = prefix + period + zeroPad(++n, width);
    return candidate;
}

QString CodeName::text() const
{
    return codeAndName(code, name);
}

} // namespace q
