#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sys {

// Reads a text as one stream of comma-separated items, as the old runtime's Input # statement did.
// It serves the hand-off file, the picture marks in the notes and the launcher's user file.
// - An item ends at a comma or a line end (CR LF, LF or a lone CR, each one line end).
// - Blanks (space, tab) before and after an unquoted item are dropped; a double quote inside an
//   unquoted item is an ordinary character.
// - An item that begins with a double quote runs to the next double quote, commas and line ends
//   inside kept, and loses its quotes; anything between the closing quote and the next comma or line
//   end is dropped. A quote that is never closed runs to the end of the text.
// - A comma followed by a comma or a line end gives an empty item, and so does an empty line.
//   A comma at the very end of the text is followed by one empty item.
// - Reading when the text is exhausted fails: next() gives nothing.
class ItemReader
{
public:
    explicit ItemReader(const QString &text);

    // Reads a file in code page 936 (as the programs wrote their text files). ok is false when the
    // file cannot be read; the reader is then empty.
    static ItemReader fromFile(const QString &path, bool *ok = nullptr);

    bool atEnd();
    std::optional<QString> next();
    // Whether the item last returned by next() was written in double quotes.
    bool lastWasQuoted() const { return m_lastQuoted; }

private:
    bool isBlank(QChar c) const;
    bool isLineEnd(QChar c) const;
    void consumeDelimiter();

    QString m_text;
    qsizetype m_pos = 0;
    bool m_afterComma = false;
    bool m_lastQuoted = false;
};

// Every item of text.
QStringList readItems(const QString &text);

} // namespace sys
