/*
 * Reads RTF bytes into an output sink: a QTextDocument through TextDocumentOutput, or any
 * AbstractRtfOutput. A document with \pict in it is read twice. The first RtfReader, with a
 * NoOutput sink, only hands each picture's bytes to PictureDecodes, which decodes them together
 * given pictureDecodeMs; the second takes those results in the same order to build the output.
 * RtfReader keeps a stack of GroupState, copied on each "{" and dropped on each "}", and routes
 * each token by the current group's destination. It buffers text bytes until the format or code
 * page changes or a paragraph, cell, picture or the end needs them written. Damage never stops a
 * read; it sets the status to Partial with the first message.
 */
#include "platform/richtext/rtfreader.h"

#include "platform/richtext/rtflogging.h"
#include "platform/richtext/rtfreader_p.h"
#include "platform/richtext/textdocumentoutput.h"

#include <QTextDocument>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRichText, "tessan.richtext")

namespace richtext {

namespace {

// A function-local static, made on first use; it stays empty until setDefaultMetafileRenderer sets
// one.
MetafileRenderer &defaultMetafileRenderer()
{
    static MetafileRenderer renderer;
    return renderer;
}

constexpr std::string_view kRtfSignature = "{\\rtf";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Returns where "{\rtf" begins after an optional UTF-8 BOM and leading blanks, or -1. A BOM, then
// "\r\n", then "{\rtf1" gives 5.
qsizetype signatureOffset(const QByteArray &bytes)
{
    std::string_view view(bytes.constData(), size_t(bytes.size()));
    qsizetype offset = 0;
    if (view.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        offset = kUtf8Bom.size();
    while (offset < bytes.size() && (view[offset] == ' ' || view[offset] == '\t' || view[offset] == '\r' || view[offset] == '\n'))
        ++offset;
    // offset never passes the size, so substr yields a short or empty view rather than throwing,
    // and a short view fails the comparison.
    if (view.substr(offset, kRtfSignature.size()) != kRtfSignature)
        return -1;
    return offset;
}

} // namespace

// Table of control words, see rtfcontrolwords.cpp.
RtfReader::Handler findHandler(Destination destination, std::string_view word);
bool isKnownStarredDestination(std::string_view word);

bool looksLikeRtf(const QByteArray &bytes)
{
    return signatureOffset(bytes) >= 0;
}

void setDefaultMetafileRenderer(MetafileRenderer renderer)
{
    defaultMetafileRenderer() = std::move(renderer);
}

namespace {

// Takes what the reader writes while it only gathers the pictures.
class NoOutput : public AbstractRtfOutput
{
public:
    void appendText(const QString &, const QTextCharFormat &) override {}
    void endParagraph(const QTextBlockFormat &, const QTextCharFormat &) override {}
    void appendImage(const QImage &, const QSizeF &, const QTextCharFormat &) override {}
    void finish(const QTextBlockFormat &) override {}
};

// The renderer is fixed into the options once, so both readings of one document use the same one.
ReadOptions withDefaults(const ReadOptions &options)
{
    ReadOptions effective = options;
    if (!effective.metafileRenderer)
        effective.metafileRenderer = defaultMetafileRenderer();
    return effective;
}

// A first reading gathers the pictures, which are decoded together; the second builds the document with them.
void decodePictures(const QByteArray &bytes, const ReadOptions &options, PictureDecodes *pictures)
{
    // Without \pict the gathering reading is skipped; the building reading then finds no gathered
    // decodes and decodes each picture itself.
    if (!bytes.contains("\\pict"))
        return;
    NoOutput none;
    // The true flag makes this reader only collect: finishPicture queues the data, and noteDamage
    // does not log.
    RtfReader(&none, options, pictures, true).read(bytes);
    pictures->run(options.pictureDecodeMs);
}

ReadResult notRtf(const QByteArray &bytes)
{
    ReadResult result;
    result.status = ReadStatus::NotRtf;
    // The first 8 bytes as space-separated hex pairs, so the message shows what was found instead.
    result.message = QStringLiteral("not an RTF document: expected \"{\\rtf\" at the start, found \"%1\"")
                         .arg(QString::fromLatin1(bytes.left(8).toHex(' ')));
    return result;
}

} // namespace

ReadResult readRtfTo(const QByteArray &bytes, AbstractRtfOutput *output, const ReadOptions &options)
{
    if (!looksLikeRtf(bytes))
        return notRtf(bytes);
    const ReadOptions effective = withDefaults(options);
    PictureDecodes pictures;
    decodePictures(bytes, effective, &pictures);
    RtfReader reader(output, effective, &pictures);
    return reader.read(bytes);
}

ReadResult readRtf(const QByteArray &bytes, QTextDocument *document, const ReadOptions &options)
{
    if (!looksLikeRtf(bytes)) {
        // The document is cleared even when the bytes are not RTF.
        document->clear();
        return notRtf(bytes);
    }
    const ReadOptions effective = withDefaults(options);
    // The pictures are decoded before the document is touched: the window, painting meanwhile, shows what
    // it showed.
    PictureDecodes pictures;
    decodePictures(bytes, effective, &pictures);
    document->clear();
    // Undo is off while the document is built, so the load records no undo steps; it is then
    // restored to what it was.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    TextDocumentOutput output(document);
    RtfReader reader(&output, effective, &pictures);
    ReadResult result = reader.read(bytes);
    document->setUndoRedoEnabled(undo);
    return result;
}

// Gathering needs a PictureDecodes to gather into. Without one the reader builds output and
// decodes pictures itself.
RtfReader::RtfReader(AbstractRtfOutput *output, const ReadOptions &options, PictureDecodes *pictures,
                     bool gatherPictures)
    : m_output(output)
    , m_options(options)
    , m_pictures(pictures)
    , m_collecting(pictures && gatherPictures)
{
}

void RtfReader::noteDamage(const QString &message)
{
    // Said once, by the reading that builds the document.
    if (!m_collecting)
        qCWarning(lcRichText) << "RTF read on leniently:" << message;
    // Only the first damage message is kept in the result; later ones are only logged.
    if (m_result.status == ReadStatus::Ok) {
        m_result.status = ReadStatus::Partial;
        m_result.message = message;
    }
}

ReadResult RtfReader::read(const QByteArray &bytes)
{
    RtfTokenizer tokenizer(bytes);
    // Skips the BOM and blanks in front of the signature. The callers in this file check
    // looksLikeRtf first, so the offset is found.
    tokenizer.takeBinary(signatureOffset(bytes));
    m_tokenizer = &tokenizer;
    m_stack.clear();
    m_stack.reserve(kMaxGroupDepth);
    // The state outside the root group; the root's "{" pushes the first real one.
    m_stack.emplace_back();
    // Sets the base state's font size, which every group copies on push.
    resetCharFormat();
    bool rootClosed = false;

    for (;;) {
        const RtfTokenizer::Token token = tokenizer.next();
        using Type = RtfTokenizer::Type;
        if (token.type == Type::End)
            break;
        switch (token.type) {
        case Type::GroupStart:
            m_skipFallback = 0;
            pushGroup();
            break;
        case Type::GroupEnd:
            m_skipFallback = 0;
            // Size 2 means the base state plus the root group, so this brace closes the root. Its
            // paragraph format is kept for finish, and the loop stops, so anything after it is
            // ignored.
            if (m_overflowDepth == 0 && m_stack.size() == 2) {
                m_finalBlockFormat = state().blockFormat;
                popGroup();
                rootClosed = true;
            } else {
                popGroup();
            }
            break;
        case Type::ControlWord:
            if (m_skipFallback > 0) {
                --m_skipFallback;
                if (token.name == "bin" && token.hasParameter)
                    skipBinary(token.parameter);
                break;
            }
            handleControlWord(token);
            break;
        case Type::ControlSymbol:
            if (m_skipFallback > 0) {
                --m_skipFallback;
                break;
            }
            handleControlSymbol(token.symbol);
            break;
        case Type::HexByte:
            if (m_skipFallback > 0) {
                --m_skipFallback;
                break;
            }
            handleHexByte(token.byte);
            break;
        case Type::Text: {
            std::string_view text = token.name;
            if (m_skipFallback > 0) {
                // Plain text counts one per byte: with two left to skip, "abc" loses "ab" and
                // keeps "c".
                const size_t n = std::min<size_t>(size_t(m_skipFallback), text.size());
                m_skipFallback -= int(n);
                text.remove_prefix(n);
            }
            if (!text.empty())
                handleText(text);
            break;
        }
        case Type::End:
            break;
        }
        if (rootClosed)
            break;
    }

    if (tokenizer.hadTruncatedHex())
        noteDamage(QStringLiteral("a \\' escape without two hex digits was dropped"));
    if (!rootClosed) {
        // Counts the real groups without the base state, plus the ignored overflow braces: a stack
        // of 4 with 2 overflow gives 5.
        const int open = int(m_stack.size()) - 1 + m_overflowDepth;
        noteDamage(QStringLiteral("document ends at byte %1 with %2 group(s) not closed")
                       .arg(tokenizer.offset()).arg(open));
        if (!m_stack.empty()) {
            // Pictures and font entries cut off by the end still count.
            while (m_stack.size() > 1) {
                // Overflow is cleared first, so each pop removes a real group and runs its picture
                // and font-table closing.
                m_overflowDepth = 0;
                popGroup();
            }
            m_finalBlockFormat = state().blockFormat;
        }
    }
    flushText();
    // A list mark from the last paragraph, which no paragraph end wrote, still marks the final
    // block.
    if (m_paragraphIsListItem)
        m_finalBlockFormat.setProperty(kListItemProperty, true);
    m_output->finish(m_finalBlockFormat);
    m_tokenizer = nullptr;
    return m_result;
}

void RtfReader::pushGroup()
{
    // Past the cap the braces are only counted, so each matching "}" is absorbed by popGroup; text
    // inside keeps the deepest real state.
    if (int(m_stack.size()) > kMaxGroupDepth) {
        if (m_overflowDepth == 0)
            noteDamage(QStringLiteral("groups nested deeper than %1 at byte %2; their braces are ignored")
                           .arg(kMaxGroupDepth).arg(m_tokenizer->offset()));
        ++m_overflowDepth;
        return;
    }
    GroupState copy = m_stack.back();
    // A group is starred only by its own \*, so the flag is not inherited.
    copy.starred = false;
    m_stack.push_back(std::move(copy));
    // A pending \* counts only up to the next brace.
    m_pendingStar = false;
}

void RtfReader::popGroup()
{
    m_pendingStar = false;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    if (m_stack.size() <= 1) {
        noteDamage(QStringLiteral("unbalanced \"}\" at byte %1").arg(m_tokenizer->offset()));
        return;
    }
    const Destination closing = m_stack.back().destination;
    const Destination parent = m_stack[m_stack.size() - 2].destination;
    // A font entry left without its ";" is stored before its group goes.
    if (closing == Destination::FontTable && (!m_fontNameBytes.isEmpty() || !m_fontName.isEmpty()))
        finishFontEntry();
    m_stack.pop_back();
    // Runs only when the outermost picture group closes, and after the pop, so the picture is
    // written with the enclosing group's state.
    if (closing == Destination::Picture && parent != Destination::Picture)
        finishPicture();
    if (closing == Destination::FontTable && parent != Destination::FontTable) {
        // The default font becomes known only now, after \deff named it.
        if (state().fontNumber < 0 && m_defaultFont >= 0)
            setFont(m_defaultFont);
    }
}

void RtfReader::setDestination(Destination destination)
{
    state().destination = destination;
}

void RtfReader::handleControlWord(const RtfTokenizer::Token &token)
{
    // \* applies only to the control word right after it. An unknown starred destination turns
    // this group to Skip, and its subgroups copy that, so all of it is dropped.
    if (m_pendingStar) {
        m_pendingStar = false;
        // An ignorable destination we do not know: its whole group is skipped.
        if (!isKnownStarredDestination(token.name)) {
            setDestination(Destination::Skip);
            return;
        }
    }
    // Handlers are looked up per destination, so one word can act differently in the font table
    // and in the text.
    if (Handler handler = findHandler(state().destination, token.name))
        handler(*this, token);
}

void RtfReader::handleControlSymbol(char symbol)
{
    const Destination destination = state().destination;
    if (symbol == '*') {
        m_pendingStar = true;
        return;
    }
    if (destination != Destination::Text) {
        // Escaped \, { and } belong to a font name; in other non-text groups symbols carry
        // nothing.
        if (destination == Destination::FontTable && (symbol == '\\' || symbol == '{' || symbol == '}'))
            m_fontNameBytes.append(symbol);
        return;
    }
    switch (symbol) {
    case '~': appendChars(QString(QChar(0x00A0))); break;  // non-breaking space
    case '-': appendChars(QString(QChar(0x00AD))); break;  // optional hyphen
    case '_': appendChars(QString(QChar(0x2011))); break;  // non-breaking hyphen
    case '\\':
    case '{':
    case '}':
        // Goes into the pending byte run like plain text, keeping its order with the bytes around
        // it.
        appendBytes(std::string_view(&symbol, 1));
        break;
    case '\t':
        appendChars(QStringLiteral("\t"));
        break;
    default:
        break;  // \: \| and unknown symbols carry no text
    }
}

void RtfReader::handleText(std::string_view bytes)
{
    switch (state().destination) {
    case Destination::Text:
        appendBytes(bytes);
        return;
    case Destination::FontTable:
        // Each ";" ends a font entry, so several entries may share one group.
        for (char c : bytes) {
            if (c == ';')
                finishFontEntry();
            else
                m_fontNameBytes.append(c);
        }
        return;
    case Destination::ColorTable:
        // Only ";" matters here: it stores the red, green and blue values gathered before it as
        // one entry.
        for (char c : bytes) {
            if (c == ';')
                finishColourEntry();
        }
        return;
    case Destination::Picture:
        // Hex digits pair into bytes, high nibble first, even across text tokens; anything else,
        // such as line breaks, is passed over. "a3F" gives 0xA3, and F waits for its partner.
        for (char c : bytes) {
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0)
                continue;
            if (m_pictureNibble < 0) {
                m_pictureNibble = v;
            } else {
                m_pictureData.append(char(m_pictureNibble * 16 + v));
                m_pictureNibble = -1;
            }
        }
        return;
    case Destination::Skip:
    case Destination::Object:
        return;
    }
}

void RtfReader::handleHexByte(uint8_t byte)
{
    const char c = char(byte);
    switch (state().destination) {
    case Destination::Text:
        appendBytes(std::string_view(&c, 1));
        return;
    case Destination::FontTable:
        m_fontNameBytes.append(c);
        return;
    default:
        return;
    }
}

int RtfReader::effectiveCodePage() const
{
    // 0 means the group has no code page of its own, so the document's is used.
    const int page = m_stack.back().codePage;
    return page > 0 ? page : m_documentCodePage;
}

// Bytes stay undecoded until the code page changes or the text is flushed, so a multi-byte
// character split between hex escapes and plain text decodes whole. A change of format flushes
// first, so each run handed to the output has one format.
void RtfReader::appendBytes(std::string_view bytes)
{
    const GroupState &s = state();
    if (s.hidden)
        return;
    if ((!m_pendingText.isEmpty() || !m_pendingBytes.isEmpty()) && !(m_pendingFormat == s.charFormat))
        flushText();
    const int page = effectiveCodePage();
    if (!m_pendingBytes.isEmpty() && page != m_pendingBytesCodePage)
        m_pendingText += m_decoder.decode(m_pendingBytesCodePage, std::exchange(m_pendingBytes, {}));
    // The first content of a run fixes its format.
    if (m_pendingText.isEmpty() && m_pendingBytes.isEmpty())
        m_pendingFormat = s.charFormat;
    m_pendingBytesCodePage = page;
    m_pendingBytes.append(bytes.data(), qsizetype(bytes.size()));
}

// Pending bytes are decoded before the characters are added, so the text keeps its order.
void RtfReader::appendChars(const QString &text)
{
    const GroupState &s = state();
    if (s.hidden || s.destination != Destination::Text)
        return;
    if ((!m_pendingText.isEmpty() || !m_pendingBytes.isEmpty()) && !(m_pendingFormat == s.charFormat))
        flushText();
    if (!m_pendingBytes.isEmpty())
        m_pendingText += m_decoder.decode(m_pendingBytesCodePage, std::exchange(m_pendingBytes, {}));
    if (m_pendingText.isEmpty())
        m_pendingFormat = s.charFormat;
    m_pendingText += text;
}

void RtfReader::appendUnicode(int32_t value)
{
    // \u takes a signed 16-bit number: \u-20320 is U+B0A0.
    if (value < 0)
        value += 0x10000;
    const int skip = state().unicodeSkipCount;
    if (value >= 0 && value <= 0xFFFF) {
        // In the font table, pending name bytes are decoded first, so the character lands after
        // them.
        if (state().destination == Destination::FontTable) {
            m_fontName += m_decoder.decode(m_fontCodePage > 0 ? m_fontCodePage : m_documentCodePage,
                                           std::exchange(m_fontNameBytes, {}));
            m_fontName += QChar(char16_t(value));
        } else {
            appendChars(QString(QChar(char16_t(value))));
        }
    }
    // The next skip tokens, counted as in read, are taken as the fallback and dropped, even when
    // the value itself was out of range.
    m_skipFallback = skip;
}

void RtfReader::flushText()
{
    if (!m_pendingBytes.isEmpty())
        m_pendingText += m_decoder.decode(m_pendingBytesCodePage, std::exchange(m_pendingBytes, {}));
    if (m_pendingText.isEmpty())
        return;
    // The tab held for a cell started earlier is written only now that text arrives, ahead of it.
    if (m_pendingCellTab) {
        m_pendingCellTab = false;
        m_output->appendText(QStringLiteral("\t"), m_pendingFormat);
    }
    m_output->appendText(m_pendingText, m_pendingFormat);
    m_pendingText.clear();
}

void RtfReader::endParagraph()
{
    if (state().hidden || state().destination != Destination::Text)
        return;
    // Pending text goes out first, so it lands in the paragraph being ended. A tab still held for
    // a cell is dropped.
    flushText();
    m_pendingCellTab = false;
    m_output->endParagraph(paragraphFormat(), state().charFormat);
}

QTextBlockFormat RtfReader::paragraphFormat()
{
    QTextBlockFormat format = state().blockFormat;
    // The list-item mark lasts one paragraph: reading it clears it.
    if (std::exchange(m_paragraphIsListItem, false))
        format.setProperty(kListItemProperty, true);
    return format;
}

// Each call flushes text and holds a tab. The tab is written before the next text or picture, or
// at once if another call comes first, so an empty cell still gets its tab. A row end drops a tab
// still held.
void RtfReader::startRowCell()
{
    if (state().destination != Destination::Text)
        return;
    flushText();
    if (m_pendingCellTab) {
        // An empty cell: its tab is written now, the next cell's after it.
        m_output->appendText(QStringLiteral("\t"), state().charFormat);
    }
    m_pendingCellTab = true;
}

void RtfReader::endRow()
{
    if (state().destination != Destination::Text)
        return;
    flushText();
    m_pendingCellTab = false;
    m_output->endParagraph(paragraphFormat(), state().charFormat);
}

void RtfReader::skipBinary(int64_t count)
{
    // A negative count takes nothing. Fewer bytes than asked means the document ran out.
    const std::string_view data = m_tokenizer->takeBinary(std::max<int64_t>(count, 0));
    if (int64_t(data.size()) < count)
        noteDamage(QStringLiteral("\\bin%1 runs past the end of the document").arg(count));
}

void RtfReader::handleBinary(int64_t count)
{
    // Binary data counts as picture bytes only in a picture group and up to kMaxBinaryBytes;
    // otherwise it is read past, so its bytes are not parsed as RTF.
    if (state().destination != Destination::Picture || count > kMaxBinaryBytes) {
        skipBinary(count);
        return;
    }
    const std::string_view data = m_tokenizer->takeBinary(std::max<int64_t>(count, 0));
    if (int64_t(data.size()) < count)
        noteDamage(QStringLiteral("\\bin%1 runs past the end of the document").arg(count));
    m_pictureData.append(data.data(), qsizetype(data.size()));
}

void RtfReader::finishFontEntry()
{
    // The font's own code page decodes its name, falling back to the document's.
    const int page = m_fontCodePage > 0 ? m_fontCodePage : m_documentCodePage;
    QString name = m_fontName + m_decoder.decode(page, std::exchange(m_fontNameBytes, {}));
    m_fontName.clear();
    Font font;
    font.name = name.trimmed();
    font.codePage = m_fontCodePage;
    // A later entry with the same number replaces the earlier one.
    m_fonts[m_fontBeingDefined] = font;
}

void RtfReader::finishColourEntry()
{
    // An entry with no colour values is the automatic colour, kept as nullopt so indices still
    // match the table. Given values are clamped to 0..255.
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colours.push_back(std::nullopt);  // "auto", usually entry 0
    else
        m_colours.push_back(QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255), std::clamp(m_blue, 0, 255)));
    // -1 marks a value not given for the next entry.
    m_red = m_green = m_blue = -1;
}

void RtfReader::finishPicture()
{
    // Data and the half-byte are reset at every picture end, even an empty one, so nothing carries
    // into the next picture.
    QByteArray data = std::exchange(m_pictureData, {});
    m_pictureNibble = -1;
    if (data.isEmpty())
        return;
    if (m_collecting) {
        m_pictures->add(std::move(data), m_picture, m_options.metafileRenderer);
        return;
    }
    // Pictures are numbered as their groups close with data. Both readings meet the same groups in
    // the same order, so the index finds the gathered decode; past the gathered ones it decodes
    // here.
    const size_t index = m_pictureCount++;
    const DecodedPicture picture = m_pictures && index < m_pictures->size()
        ? m_pictures->take(index)
        : decodePicture(data, m_picture, m_options.metafileRenderer);
    if (picture.image.isNull()) {
        qCDebug(lcRichText) << "picture left out:" << picture.error;
        return;
    }
    // The budget is charged before the hidden and destination checks, so a picture not shown still
    // uses it. Once the budget is spent, later pictures are left out.
    if (picture.image.sizeInBytes() > m_pictureBytesLeft) {
        qCDebug(lcRichText) << "picture left out: the document's pictures take" << kDocumentPictureBudgetBytes
                            << "bytes already";
        return;
    }
    m_pictureBytesLeft -= picture.image.sizeInBytes();
    if (state().hidden || state().destination != Destination::Text)
        return;
    flushText();
    if (m_pendingCellTab) {
        m_pendingCellTab = false;
        m_output->appendText(QStringLiteral("\t"), state().charFormat);
    }
    m_output->appendImage(picture.image, picture.displaySizePixels, state().charFormat);
}

void RtfReader::setFont(int number)
{
    GroupState &s = state();
    s.fontNumber = number;
    auto it = m_fonts.find(number);
    // An unknown number keeps the family but sets the code page to 0, so text falls back to the
    // document's.
    if (it == m_fonts.end()) {
        s.codePage = 0;
        return;
    }
    // An unnamed font keeps the family already set.
    if (!it->second.name.isEmpty())
        s.charFormat.setFontFamilies(QStringList{it->second.name});
    s.codePage = it->second.codePage;
}

void RtfReader::resetCharFormat()
{
    GroupState &s = state();
    s.charFormat = QTextCharFormat();
    // The constant is in half-points, hence the halving.
    s.charFormat.setFontPointSize(kDefaultFontSizeHalfPoints / 2.0);
    s.hidden = false;
    s.doubleByteRun = false;
    s.codePage = 0;
    s.fontNumber = -1;
    // The default font applies only once the font table has defined it; popGroup sets it when the
    // table closes.
    if (m_defaultFont >= 0 && m_fonts.count(m_defaultFont))
        setFont(m_defaultFont);
}

void RtfReader::resetBlockFormat()
{
    state().blockFormat = QTextBlockFormat();
}

void RtfReader::setColourProperty(int property, int index)
{
    QTextCharFormat &format = state().charFormat;
    // An index outside the table, or the automatic entry, clears the property instead.
    if (index < 0 || size_t(index) >= m_colours.size() || !m_colours[size_t(index)]) {
        format.clearProperty(property);
        return;
    }
    format.setProperty(property, QBrush(*m_colours[size_t(index)]));
}

} // namespace richtext
