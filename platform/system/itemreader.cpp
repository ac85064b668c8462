/*
 * Splits text into items separated by commas or line ends, where an item may be wrapped in double
 * quotes; fromFile decodes the whole file from code page 936 first. next() skips leading blanks,
 * reads a quoted or a bare item, then consumeDelimiter eats one separator and records whether it
 * was a comma, which makes atEnd report one more item after a trailing comma.
 */
#include "platform/system/itemreader.h"

#include "platform/system/codepage.h"

#include <QFile>

namespace sys {

ItemReader::ItemReader(const QString &text)
    : m_text(text)
{
}

ItemReader ItemReader::fromFile(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return ItemReader(QString());
    }
    const QByteArray bytes = file.readAll();
    // A read error still hands back whatever was read, with ok set false.
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    return ItemReader(fromCp936(bytes));
}

bool ItemReader::isBlank(QChar c) const
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool ItemReader::isLineEnd(QChar c) const
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

bool ItemReader::atEnd()
{
    // After a comma one more item follows even at the end of the text: "a," gives "a" and then "".
    if (m_afterComma)
        return false;
    // Blanks are dropped before any item, so they are passed over here once: a text that ends in a long
    // run of them is not looked through again at every read.
    while (m_pos < m_text.size() && isBlank(m_text.at(m_pos)))
        ++m_pos;
    return m_pos >= m_text.size();
}

void ItemReader::consumeDelimiter()
{
    m_afterComma = false;
    if (m_pos >= m_text.size())
        return;
    const QChar c = m_text.at(m_pos);
    ++m_pos;
    if (c == QLatin1Char(',')) {
        m_afterComma = true;
    } else if (c == QLatin1Char('\r') && m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n')) {
        ++m_pos;
    }
}

std::optional<QString> ItemReader::next()
{
    if (atEnd())
        return std::nullopt;
    const qsizetype size = m_text.size();
    while (m_pos < size && isBlank(m_text.at(m_pos)))
        ++m_pos;

    if (m_pos < size && m_text.at(m_pos) == QLatin1Char('"')) {
        const qsizetype start = m_pos + 1;
        qsizetype close = m_text.indexOf(QLatin1Char('"'), start);
        // A quote that is never closed runs to the end of the text.
        if (close < 0)
            close = size;
        const QString item = m_text.mid(start, close - start);
        m_pos = qMin(close + 1, size);
        // Whatever lies between the closing quote and the next separator is dropped: "ab"cd,e
        // gives ab and then e.
        while (m_pos < size && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
            ++m_pos;
        consumeDelimiter();
        m_lastQuoted = true;
        return item;
    }

    const qsizetype start = m_pos;
    while (m_pos < size && m_text.at(m_pos) != QLatin1Char(',') && !isLineEnd(m_text.at(m_pos)))
        ++m_pos;
    qsizetype end = m_pos;
    while (end > start && isBlank(m_text.at(end - 1)))
        --end;
    const QString item = m_text.mid(start, end - start);
    consumeDelimiter();
    m_lastQuoted = false;
    return item;
}

QStringList readItems(const QString &text)
{
    QStringList items;
    ItemReader reader(text);
    while (auto item = reader.next())
        items << *item;
    return items;
}

} // namespace sys
