/*
 * Searches text forwards, giving a 1-based position or 0 for no hit, or backwards, giving a
 * 0-based start or -1, and reads a trimmed whole number.
 */
#include "viewer/find/findtext.h"

namespace findtext {

namespace {

Qt::CaseSensitivity sensitivity(bool matchCase)
{
    return matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

int forwardHit(QStringView text, QStringView what, int from, bool matchCase)
{
    if (what.isEmpty())
        return 0;
    // Turns the 1-based from into a 0-based start: from 3 searches from index 2, and a hit at
    // index 4 returns 5.
    const qsizetype start = qMax(from, 1) - 1;
    if (start >= text.size())
        return 0;
    const qsizetype at = text.indexOf(what, start, sensitivity(matchCase));
    return at < 0 ? 0 : int(at + 1);
}

int backwardHit(QStringView text, QStringView what, int below, bool matchCase)
{
    if (what.isEmpty() || below < 0)
        return -1;
    // The last start at which a whole occurrence still fits.
    const qsizetype last = qMin<qsizetype>(below, text.size() - what.size());
    if (last < 0)
        return -1;
    // Searches leftward from last: with a 10-unit text, a 3-unit what and below 9, last is 7.
    const qsizetype at = text.lastIndexOf(what, last, sensitivity(matchCase));
    return at < 0 ? -1 : int(at);
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace findtext
