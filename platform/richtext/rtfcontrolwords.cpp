// The name-to-handler tables of the RTF reader, one per kind of destination.

#include "platform/richtext/rtfreader_p.h"

#include <QBrush>
#include <QFont>

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace richtext {

namespace {

using Token = RtfTokenizer::Token;
using Handler = RtfReader::Handler;
using Table = std::unordered_map<std::string_view, Handler>;

// A toggle word is on without a parameter and off with 0 (\b, \b0).
bool isOn(const Token &t)
{
    // \b, \b1 and \b5 all turn bold on; only an explicit 0 turns it off.
    return !t.hasParameter || t.parameter != 0;
}

double twipsToPixels(int twips)
{
    // Divides by the reader's twips-per-pixel constant; \slmult multiplies by the same constant to
    // get back to twips.
    return double(twips) / RtfReader::kTwipsPerPixel;
}

int clampedTwips(const Token &t)
{
    // A page is far less than this; larger values are damage.
    constexpr int kMaxTwips = 31680 * 4;
    return t.hasParameter ? std::clamp(t.parameter, -kMaxTwips, kMaxTwips) : 0;
}

template <char16_t C>
void insertChar(RtfReader &r, const Token &)
{
    // Each instance inserts one fixed character as ordinary text, so it takes one position like
    // any other character.
    r.appendChars(QString(QChar(C)));
}

void skipDestination(RtfReader &r, const Token &)
{
    // Marks the rest of the current group as skipped.
    r.setDestination(Destination::Skip);
}

void setUnderline(RtfReader &r, QTextCharFormat::UnderlineStyle style, bool on)
{
    r.state().charFormat.setUnderlineStyle(on ? style : QTextCharFormat::NoUnderline);
}

template <QTextCharFormat::UnderlineStyle Style>
void underline(RtfReader &r, const Token &t)
{
    setUnderline(r, Style, isOn(t));
}

template <int A>
void align(RtfReader &r, const Token &)
{
    // AlignAbsolute makes \ql and \qr mean left and right whatever the layout direction; \qc and
    // \qj need no such flag.
    r.state().blockFormat.setAlignment(Qt::Alignment(A));
}

template <QTextCharFormat::VerticalAlignment V>
void verticalAlign(RtfReader &r, const Token &t)
{
    // \super0 or \sub0 returns the text to the baseline.
    r.state().charFormat.setVerticalAlignment(isOn(t) ? V : QTextCharFormat::AlignNormal);
}

void binary(RtfReader &r, const Token &t)
{
    // A \bin with no number reads zero bytes.
    r.handleBinary(t.hasParameter ? t.parameter : 0);
}

const Table &textTable()
{
    // Built once on first use; a function-local static is initialized only once, even when several
    // threads reach it.
    static const Table table = [] {
        Table t;
        // Document settings.
        t["ansi"] = [](RtfReader &r, const Token &) { r.setDocumentCodePage(1252); };
        t["mac"] = [](RtfReader &r, const Token &) { r.setDocumentCodePage(10000); };
        t["pc"] = [](RtfReader &r, const Token &) { r.setDocumentCodePage(437); };
        t["pca"] = [](RtfReader &r, const Token &) { r.setDocumentCodePage(850); };
        t["ansicpg"] = [](RtfReader &r, const Token &k) { r.setDocumentCodePage(k.parameter); };
        t["deff"] = [](RtfReader &r, const Token &k) { r.m_defaultFont = k.parameter; };
        t["uc"] = [](RtfReader &r, const Token &k) {
            r.state().unicodeSkipCount = std::clamp(k.parameter, 0, RtfReader::kMaxUnicodeSkip);
        };
        // The number is passed to appendUnicode as written, sign included.
        t["u"] = [](RtfReader &r, const Token &k) { r.appendUnicode(k.parameter); };

        // Destinations.
        t["fonttbl"] = [](RtfReader &r, const Token &) { r.setDestination(Destination::FontTable); };
        t["colortbl"] = [](RtfReader &r, const Token &) {
            // A new colour table replaces any earlier one, so \cf and \cb indices refer to the
            // last table read.
            r.m_colours.clear();
            r.setDestination(Destination::ColorTable);
        };
        t["pict"] = [](RtfReader &r, const Token &) {
            // The properties, the collected data and the pending nibble are all reset, so nothing
            // from an earlier picture carries into this one.
            r.m_picture = PictureProperties();
            r.m_pictureData.clear();
            r.m_pictureNibble = -1;
            r.setDestination(Destination::Picture);
        };
        t["pntext"] = [](RtfReader &r, const Token &) {
            // The list number or bullet text is not shown; the paragraph is only flagged as a list
            // item.
            r.m_paragraphIsListItem = true;
            r.setDestination(Destination::Skip);
        };
        // Copies the handler, so \listtext behaves exactly as \pntext; the other aliases below
        // work the same way.
        t["listtext"] = t["pntext"];
        t["object"] = [](RtfReader &r, const Token &) { r.setDestination(Destination::Object); };
        // Groups whose content is not body text; everything inside them is skipped.
        for (const char *word : {"info", "stylesheet", "header", "headerl", "headerr", "headerf",
                                 "footer", "footerl", "footerr", "footerf", "footnote", "annotation",
                                 "atnid", "atnauthor", "fldinst", "nonshppict",
                                 "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
                                 "themedata", "colorschememapping", "latentstyles", "datastore",
                                 "xmlnstbl", "pgdsctbl", "filetbl", "bkmkstart", "bkmkend", "template",
                                 "docvar", "xe", "tc", "txe", "rxe", "ftnsep", "ftnsepc", "ftncn",
                                 "aftnsep", "aftnsepc", "aftncn", "pnseclvl", "pn", "upr", "userprops",
                                 "mmathPr", "shpinst", "objdata", "objclass", "objname", "fchars",
                                 "lchars", "pgptbl", "nonesttables", "nesttableprops", "protusertbl"})
            t[word] = skipDestination;

        // Text.
        t["par"] = [](RtfReader &r, const Token &) { r.endParagraph(); };
        // Section, page and column breaks each become a paragraph end, which is one "\n" in
        // text().
        t["sect"] = t["par"];
        t["page"] = t["par"];
        t["column"] = t["par"];
        // \line and \lbr insert U+2028, a break inside the paragraph that counts as one position.
        t["line"] = insertChar<0x2028>;
        t["lbr"] = insertChar<0x2028>;
        t["tab"] = insertChar<u'\t'>;
        t["emdash"] = insertChar<0x2014>;
        t["endash"] = insertChar<0x2013>;
        t["emspace"] = insertChar<0x2003>;
        t["enspace"] = insertChar<0x2002>;
        t["qmspace"] = insertChar<0x2005>;
        t["bullet"] = insertChar<0x2022>;
        t["lquote"] = insertChar<0x2018>;
        t["rquote"] = insertChar<0x2019>;
        t["ldblquote"] = insertChar<0x201C>;
        t["rdblquote"] = insertChar<0x201D>;
        t["zwj"] = insertChar<0x200D>;
        t["zwnj"] = insertChar<0x200C>;
        t["ltrmark"] = insertChar<0x200E>;
        t["rtlmark"] = insertChar<0x200F>;
        t["cell"] = [](RtfReader &r, const Token &) { r.startRowCell(); };
        // Cells of nested tables are read as ordinary cells, and nested rows as ordinary rows.
        t["nestcell"] = t["cell"];
        t["row"] = [](RtfReader &r, const Token &) { r.endRow(); };
        t["nestrow"] = t["row"];
        t["bin"] = binary;

        // Character formatting.
        t["plain"] = [](RtfReader &r, const Token &) { r.resetCharFormat(); };
        // In body text \f switches the font; inside the font table, that table's own \f defines
        // one instead.
        t["f"] = [](RtfReader &r, const Token &k) { r.setFont(k.parameter); };
        t["fs"] = [](RtfReader &r, const Token &k) {
            // \fs counts half points, so \fs24 is 12 pt; a missing, zero or negative value falls
            // back to the default, and anything above the maximum is capped.
            int half = k.hasParameter ? k.parameter : RtfReader::kDefaultFontSizeHalfPoints;
            if (half <= 0)
                half = RtfReader::kDefaultFontSizeHalfPoints;
            half = std::min(half, RtfReader::kMaxFontSizeHalfPoints);
            r.state().charFormat.setFontPointSize(half / 2.0);
        };
        t["b"] = [](RtfReader &r, const Token &k) {
            r.state().charFormat.setFontWeight(isOn(k) ? QFont::Bold : QFont::Normal);
        };
        t["i"] = [](RtfReader &r, const Token &k) { r.state().charFormat.setFontItalic(isOn(k)); };
        // LibreOffice and Word mark bold or italic Chinese text with the associated
        // words after \dbch ("{\dbch\ab ...}"); elsewhere they concern other scripts.
        t["dbch"] = [](RtfReader &r, const Token &) { r.state().doubleByteRun = true; };
        t["loch"] = [](RtfReader &r, const Token &) { r.state().doubleByteRun = false; };
        t["hich"] = t["loch"];
        t["ab"] = [](RtfReader &r, const Token &k) {
            if (r.state().doubleByteRun)
                r.state().charFormat.setFontWeight(isOn(k) ? QFont::Bold : QFont::Normal);
        };
        t["ai"] = [](RtfReader &r, const Token &k) {
            if (r.state().doubleByteRun)
                r.state().charFormat.setFontItalic(isOn(k));
        };
        t["strike"] = [](RtfReader &r, const Token &k) { r.state().charFormat.setFontStrikeOut(isOn(k)); };
        t["striked"] = t["strike"];
        t["ul"] = underline<QTextCharFormat::SingleUnderline>;
        t["ulw"] = underline<QTextCharFormat::SingleUnderline>;
        t["uldb"] = underline<QTextCharFormat::SingleUnderline>;
        t["ulth"] = underline<QTextCharFormat::SingleUnderline>;
        t["uld"] = underline<QTextCharFormat::DotLine>;
        t["uldash"] = underline<QTextCharFormat::DashUnderline>;
        t["uldashd"] = underline<QTextCharFormat::DashDotLine>;
        t["uldashdd"] = underline<QTextCharFormat::DashDotDotLine>;
        t["ulwave"] = underline<QTextCharFormat::WaveUnderline>;
        t["ulnone"] = [](RtfReader &r, const Token &) { setUnderline(r, QTextCharFormat::NoUnderline, false); };
        t["caps"] = [](RtfReader &r, const Token &k) {
            r.state().charFormat.setFontCapitalization(isOn(k) ? QFont::AllUppercase : QFont::MixedCase);
        };
        t["scaps"] = [](RtfReader &r, const Token &k) {
            r.state().charFormat.setFontCapitalization(isOn(k) ? QFont::SmallCaps : QFont::MixedCase);
        };
        t["v"] = [](RtfReader &r, const Token &k) {
            // Text gathered so far is flushed first, so it keeps the visibility it was collected
            // with.
            r.flushText();
            r.state().hidden = isOn(k);
        };
        // The number is an index into the colour table, which setColourProperty resolves.
        t["cf"] = [](RtfReader &r, const Token &k) { r.setColourProperty(QTextFormat::ForegroundBrush, k.parameter); };
        t["cb"] = [](RtfReader &r, const Token &k) { r.setColourProperty(QTextFormat::BackgroundBrush, k.parameter); };
        t["highlight"] = t["cb"];
        t["chcbpat"] = t["cb"];
        t["super"] = verticalAlign<QTextCharFormat::AlignSuperScript>;
        t["sub"] = verticalAlign<QTextCharFormat::AlignSubScript>;
        t["nosupersub"] = [](RtfReader &r, const Token &) {
            r.state().charFormat.setVerticalAlignment(QTextCharFormat::AlignNormal);
        };
        t["up"] = [](RtfReader &r, const Token &k) {
            r.state().charFormat.setVerticalAlignment(k.parameter > 0 ? QTextCharFormat::AlignSuperScript
                                                                      : QTextCharFormat::AlignNormal);
        };
        t["dn"] = [](RtfReader &r, const Token &k) {
            r.state().charFormat.setVerticalAlignment(k.parameter > 0 ? QTextCharFormat::AlignSubScript
                                                                      : QTextCharFormat::AlignNormal);
        };

        // Paragraph formatting.
        t["pard"] = [](RtfReader &r, const Token &) { r.resetBlockFormat(); };
        t["ql"] = align<Qt::AlignLeft | Qt::AlignAbsolute>;
        t["qr"] = align<Qt::AlignRight | Qt::AlignAbsolute>;
        t["qc"] = align<Qt::AlignHCenter>;
        t["qj"] = align<Qt::AlignJustify>;
        // Left and right indents and the spacing before and after are kept at zero or more; \fi
        // may stay negative, which gives a hanging first line.
        t["li"] = [](RtfReader &r, const Token &k) { r.state().blockFormat.setLeftMargin(std::max(0.0, twipsToPixels(clampedTwips(k)))); };
        t["ri"] = [](RtfReader &r, const Token &k) { r.state().blockFormat.setRightMargin(std::max(0.0, twipsToPixels(clampedTwips(k)))); };
        t["fi"] = [](RtfReader &r, const Token &k) { r.state().blockFormat.setTextIndent(twipsToPixels(clampedTwips(k))); };
        t["sb"] = [](RtfReader &r, const Token &k) { r.state().blockFormat.setTopMargin(std::max(0.0, twipsToPixels(clampedTwips(k)))); };
        t["sa"] = [](RtfReader &r, const Token &k) { r.state().blockFormat.setBottomMargin(std::max(0.0, twipsToPixels(clampedTwips(k)))); };
        t["sl"] = [](RtfReader &r, const Token &k) {
            // Positive: at least this high; negative: exactly; 0: single spacing.
            const int twips = clampedTwips(k);
            QTextBlockFormat &f = r.state().blockFormat;
            if (twips > 0)
                f.setLineHeight(twipsToPixels(twips), QTextBlockFormat::MinimumHeight);
            else if (twips < 0)
                f.setLineHeight(twipsToPixels(-twips), QTextBlockFormat::FixedHeight);
            else
                f.setLineHeight(100, QTextBlockFormat::SingleHeight);
        };
        t["slmult"] = [](RtfReader &r, const Token &k) {
            // \sl240\slmult1 is single spacing, \sl360\slmult1 one and a half.
            QTextBlockFormat &f = r.state().blockFormat;
            // Only an at-least height from a positive \sl is converted. \sl360 is stored as 360
            // twips in pixels, turned back into 360 twips and divided by 240, giving 150 percent.
            // \slmult0 keeps the at-least height.
            if (k.parameter == 1 && f.lineHeightType() == QTextBlockFormat::MinimumHeight) {
                const double percent = f.lineHeight() * RtfReader::kTwipsPerPixel / 240.0 * 100.0;
                f.setLineHeight(std::clamp(percent, 50.0, 500.0), QTextBlockFormat::ProportionalHeight);
            }
        };
        return t;
    }();
    return table;
}

const Table &fontTable()
{
    static const Table table = [] {
        Table t;
        t["f"] = [](RtfReader &r, const Token &k) {
            // Each \f in the font table starts a new entry: charset -1 means none seen yet, code
            // page 0 means the document's page applies, and the name gathered for the previous
            // font is cleared.
            r.m_fontBeingDefined = k.parameter;
            r.m_fontCharset = -1;
            r.m_fontCodePage = 0;
            r.clearFontName();
        };
        t["fcharset"] = [](RtfReader &r, const Token &k) {
            r.m_fontCharset = k.parameter;
            // A later positive \cpg overrides this page, and a \fcharset after \cpg overwrites it
            // again, because the last word read wins.
            r.m_fontCodePage = codePageForCharset(k.parameter);
        };
        t["cpg"] = [](RtfReader &r, const Token &k) {
            if (k.parameter > 0)
                r.m_fontCodePage = k.parameter;
        };
        t["u"] = [](RtfReader &r, const Token &k) { r.appendUnicode(k.parameter); };
        t["bin"] = binary;
        return t;
    }();
    return table;
}

const Table &colourTable()
{
    static const Table table = [] {
        Table t;
        // Components are stored as written, with no range check here.
        t["red"] = [](RtfReader &r, const Token &k) { r.m_red = k.parameter; };
        t["green"] = [](RtfReader &r, const Token &k) { r.m_green = k.parameter; };
        t["blue"] = [](RtfReader &r, const Token &k) { r.m_blue = k.parameter; };
        t["bin"] = binary;
        return t;
    }();
    return table;
}

const Table &pictureTable()
{
    using Kind = PictureProperties::Kind;
    static const Table table = [] {
        Table t;
        // The last format word in the group decides the kind; \macpict and \pmmetafile are
        // recognised only to be marked Unsupported.
        t["pngblip"] = [](RtfReader &r, const Token &) { r.m_picture.kind = Kind::Png; };
        t["jpegblip"] = [](RtfReader &r, const Token &) { r.m_picture.kind = Kind::Jpeg; };
        t["dibitmap"] = [](RtfReader &r, const Token &) { r.m_picture.kind = Kind::Dib; };
        t["wbitmap"] = [](RtfReader &r, const Token &) { r.m_picture.kind = Kind::DeviceBitmap; };
        t["wmetafile"] = [](RtfReader &r, const Token &) { r.m_picture.kind = Kind::Wmf; };
        t["emfblip"] = [](RtfReader &r, const Token &) { r.m_picture.kind = Kind::Emf; };
        t["macpict"] = [](RtfReader &r, const Token &) { r.m_picture.kind = Kind::Unsupported; };
        t["pmmetafile"] = t["macpict"];
        // Sizes and scales are stored unchecked.
        t["picw"] = [](RtfReader &r, const Token &k) { r.m_picture.widthRaw = k.parameter; };
        t["pich"] = [](RtfReader &r, const Token &k) { r.m_picture.heightRaw = k.parameter; };
        t["picwgoal"] = [](RtfReader &r, const Token &k) { r.m_picture.widthGoalTwips = k.parameter; };
        t["pichgoal"] = [](RtfReader &r, const Token &k) { r.m_picture.heightGoalTwips = k.parameter; };
        t["picscalex"] = [](RtfReader &r, const Token &k) { r.m_picture.scaleXPercent = k.parameter; };
        t["picscaley"] = [](RtfReader &r, const Token &k) { r.m_picture.scaleYPercent = k.parameter; };
        t["bin"] = binary;
        return t;
    }();
    return table;
}

const Table &objectTable()
{
    static const Table table = [] {
        Table t;
        // The object's own data is not shown; what it last looked like is.
        t["result"] = [](RtfReader &r, const Token &) { r.setDestination(Destination::Text); };
        t["bin"] = binary;
        return t;
    }();
    return table;
}

const Table &skipTable()
{
    static const Table table = [] {
        Table t;
        // \bin has a handler in all six tables, so its byte count reaches handleBinary in every
        // destination, skipped groups included.
        t["bin"] = binary;
        return t;
    }();
    return table;
}

} // namespace

Handler findHandler(Destination destination, std::string_view word)
{
    const Table *table = nullptr;
    // Each destination picks its own table, so one word can mean different things: \f defines a
    // font in the font table and selects one in text.
    switch (destination) {
    case Destination::Text: table = &textTable(); break;
    case Destination::FontTable: table = &fontTable(); break;
    case Destination::ColorTable: table = &colourTable(); break;
    case Destination::Picture: table = &pictureTable(); break;
    case Destination::Object: table = &objectTable(); break;
    case Destination::Skip: table = &skipTable(); break;
    }
    auto it = table->find(word);
    // A word with no handler in the chosen table gives a null handler.
    return it == table->end() ? nullptr : it->second;
}

bool isKnownStarredDestination(std::string_view word)
{
    // WordPad and Word put the PNG or JPEG of a picture in {\*\shppict{\pict ...}}, with a
    // metafile copy for old readers in \nonshppict.
    return word == "shppict";
}

} // namespace richtext
