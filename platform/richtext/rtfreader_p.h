#pragma once

#include "platform/richtext/abstractrtfoutput.h"
#include "platform/richtext/picturedecodes.h"
#include "platform/richtext/rtfcodepages.h"
#include "platform/richtext/rtfgroupstate.h"
#include "platform/richtext/rtfpicture.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtftokenizer.h"

#include <QColor>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace richtext {

// Reads RTF bytes into an output of any kind; NotRtf, with nothing written, when they are no RTF document.
ReadResult readRtfTo(const QByteArray &bytes, AbstractRtfOutput *output, const ReadOptions &options);

// Owns the group stack and dispatches control words through a name table; the text it
// decodes goes to an AbstractRtfOutput.
class RtfReader
{
public:
    // With pictures, the document's pictures come from them in the order their groups close. A reader that
    // gathers them only adds each to them, to be decoded before the document is read again.
    RtfReader(AbstractRtfOutput *output, const ReadOptions &options, PictureDecodes *pictures = nullptr,
              bool gatherPictures = false);

    ReadResult read(const QByteArray &bytes);

    // Groups deeper than this are read as if their braces were not there: formatting set
    // inside them then lasts to the end of the enclosing group.
    static constexpr int kMaxGroupDepth = 256;
    // \bin larger than this is never a picture we would show.
    static constexpr int64_t kMaxBinaryBytes = int64_t(256) << 20;
    static constexpr int kDefaultFontSizeHalfPoints = 24;
    static constexpr int kMaxFontSizeHalfPoints = 3276;
    static constexpr int kMaxUnicodeSkip = 16;
    static constexpr int kTwipsPerPixel = 15;

    using Handler = void (*)(RtfReader &reader, const RtfTokenizer::Token &token);

    // Handlers reach the state through these.
    GroupState &state() { return m_stack.back(); }
    void flushText();
    void appendChars(const QString &text);
    void endParagraph();
    void setDestination(Destination destination);
    void setFont(int number);
    void resetCharFormat();
    void resetBlockFormat();
    void setColourProperty(int property, int index);
    void appendUnicode(int32_t value);
    void startRowCell();
    void endRow();
    void skipBinary(int64_t count);
    void handleBinary(int64_t count);
    void clearFontName() { m_fontNameBytes.clear(); m_fontName.clear(); }
    void setDocumentCodePage(int codePage) { if (codePage > 0) m_documentCodePage = codePage; }

    // Document-wide settings.
    int m_documentCodePage = codepage::kWestern;
    int m_defaultFont = -1;

    // Font table entry being read.
    struct Font {
        QString name;
        int codePage = 0;
    };
    std::map<int, Font> m_fonts;
    int m_fontBeingDefined = 0;
    int m_fontCharset = -1;
    int m_fontCodePage = 0;

    // Colour table entry being read.
    std::vector<std::optional<QColor>> m_colours;
    int m_red = -1, m_green = -1, m_blue = -1;

    // Picture being read.
    PictureProperties m_picture;
    qint64 m_pictureBytesLeft = kDocumentPictureBudgetBytes;  // what the document's pictures may still take
    QByteArray m_pictureData;
    int m_pictureNibble = -1;

    bool m_pendingCellTab = false;
    bool m_paragraphIsListItem = false;

private:
    void handleControlWord(const RtfTokenizer::Token &token);
    void handleControlSymbol(char symbol);
    void handleText(std::string_view bytes);
    void handleHexByte(uint8_t byte);
    void pushGroup();
    void popGroup();
    void finishFontEntry();
    void finishColourEntry();
    void finishPicture();
    void appendBytes(std::string_view bytes);
    void noteDamage(const QString &message);
    int effectiveCodePage() const;
    QTextBlockFormat paragraphFormat();

    AbstractRtfOutput *m_output;
    ReadOptions m_options;
    PictureDecodes *m_pictures;
    bool m_collecting;
    size_t m_pictureCount = 0;
    RtfTokenizer *m_tokenizer = nullptr;
    CodePageDecoder m_decoder;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;
    bool m_pendingStar = false;
    int m_skipFallback = 0;

    QByteArray m_pendingBytes;
    int m_pendingBytesCodePage = 0;
    QString m_pendingText;
    QTextCharFormat m_pendingFormat;
    QByteArray m_fontNameBytes;
    QString m_fontName;
    QTextBlockFormat m_finalBlockFormat;

    ReadResult m_result;
};

} // namespace richtext
