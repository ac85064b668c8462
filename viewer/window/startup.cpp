// Start-up of the library window: every default, the cover picture and the handed-over library.
#include "viewer/window/statement.h"

#include "library/earlypicture.h"
#include "library/handoff.h"
#include "platform/forms/picture/pictureio.h"
#include "platform/system/files.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"
#include "platform/system/tempfolder.h"
#include "viewer/view/fitrules.h"
#include "viewer/window/layoutrules.h"
#include "viewer/window/language.h"
#include "viewer/window/notefonts.h"
#include "viewer/window/statementdesign.h"
#include "viewer/window/statementicons.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

#include <algorithm>
#include <cmath>

using forms::step;

namespace {

const QString kTitlePrefix = QStringLiteral("Ovadex_企业版R_");
const QString kCoverFileName = QStringLiteral("封面.jpg");
const QString kRootKey = QStringLiteral("1_");
const QString kRootText = QStringLiteral("Ovadex");

// Start-up sizes of the view and the navigator, and the scroll range that stands for the whole pan range.
constexpr float kStartViewportWidth = 6600;
constexpr float kStartViewportHeight = 5600;
constexpr float kStartNavigatorWidth = 1800;
constexpr int kScrollMin = -50;
constexpr int kScrollMax = 50;
constexpr forms::OleColor kRed = 255;
constexpr float kStartPenWidth = 2;
constexpr short kFreehandTool = 4;

QStringList numbers(int from, int to, int stepBy)
{
    QStringList items;
    for (int n = from; n <= to; n += stepBy)
        items << QString::number(n);
    return items;
}

void fill(forms::ComboBox &combo, const QStringList &items)
{
    for (const QString &item : items)
        combo.addItem(item);
}

QSizeF screenTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize pixels = screen->geometry().size();
    return {forms::toTwips(pixels.width()), forms::toTwips(pixels.height())};
}

// The notes caption holds "附注" or "Explain" in the 450 twips before the editing buttons, which the layout
// puts at its left + 450. Its font is made as large as lets both texts fit there, at most the usual 9 points
// (about 7 points in the shipped fonts; the faces differ between machines, so it is measured).
constexpr float kNotesCaptionRoomTwips = 450;
constexpr float kNotesCaptionMaxPoints = 9;
constexpr float kNotesCaptionMinPoints = 5;
constexpr float kNotesCaptionStepPoints = 0.5f;

float notesCaptionPoints(const QFont &labelFont)
{
    QStringList captions;
    for (const viewer::LanguageRow &row : viewer::languageTable()) {
        if (qstrcmp(row.control, "Label1") == 0 && row.property == viewer::LanguageProperty::Caption)
            captions << row.text(viewer::Language::Chinese) << row.text(viewer::Language::English);
    }
    const int roomPixels = forms::toPixels(kNotesCaptionRoomTwips);
    float points = kNotesCaptionMaxPoints;
    for (; points > kNotesCaptionMinPoints; points -= kNotesCaptionStepPoints) {
        QFont font = labelFont;
        font.setPointSizeF(points);
        const QFontMetrics metrics(font);
        if (std::all_of(captions.cbegin(), captions.cend(),
                        [&](const QString &c) { return metrics.horizontalAdvance(c) <= roomPixels; }))
            break;
    }
    return points;
}

// Design looks that the design table does not carry: the pictures of the drawing tools' and width icons, whose
// border shows which one is chosen (flat) and which not (raised), and the notes caption's font size.
void applyDesignLooks(statement &w)
{
    using viewer::DrawingToolIcon;
    const std::pair<forms::ImageBox *, DrawingToolIcon> icons[] = {
        {&w.Image7, DrawingToolIcon::Line},      {&w.Image8, DrawingToolIcon::Rectangle},
        {&w.Image9, DrawingToolIcon::Ellipse},   {&w.Image10, DrawingToolIcon::Freehand},
        {&w.Image12, DrawingToolIcon::Eraser},   {&w.Image3, DrawingToolIcon::Width1},
        {&w.Image4, DrawingToolIcon::Width2},    {&w.Image5, DrawingToolIcon::Width3},
        {&w.Image6, DrawingToolIcon::Width4},
    };
    for (const auto &entry : icons) {
        forms::ImageBox *control = entry.first;
        const DrawingToolIcon icon = entry.second;
        step([&] { control->setPicture(viewer::drawingToolIcon(icon)); });
        step([&] { control->setBorderStyle(1); });
    }
    step([&] { w.Label1.setFontSize(notesCaptionPoints(w.Label1.widget()->font())); });
}

} // namespace

void statement::fillOptionLists()
{
    step([&] { fill(Combo1, viewer::languageChoices()); });
    step([&] { fill(Combo2, viewer::noteFontSizeChoices()); });
    step([&] { fill(Combo3, viewer::noteFontNames()); });
}

void statement::Form_Load()
{
    applyDesignLooks(*this);

    // 1. Centre the window with its design size.
    step([&] {
        const QSizeF screen = screenTwips();
        if (screen.isValid())
            move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    });

    // 2. Placeholder root node; building a library's tree replaces it.
    step([&] { TreeView1.add(QString(), forms::TreeView::Last, kRootKey, kRootText, viewer::IconNode,
                             viewer::IconNodeSelected); });

    // 3. Cover picture.
    const QString coverPath = sys::programFile(kCoverFileName);
    step([&] {
        pictureio::Result cover = pictureio::load(coverPath);
        if (cover.isOk()) {
            setShownPicture(std::move(cover.image), cover.pixelSize, QByteArray());
            Image1.setPicture(m_picture);
            Image2.setPicture(m_picture);
        }
    });
    step([&] { Label3.setCaption(coverPath); });

    // 4. Normal size; a change raises the layout at once.
    step([&] { setWidth(viewer::kStatementDesignWidth); });
    step([&] { setHeight(viewer::kStatementDesignHeight); });

    // 5. View and navigator.
    step([&] { Picture1.setWidth(kStartViewportWidth); });
    step([&] { Picture1.setHeight(kStartViewportHeight); });
    step([&] { Slider1.setValue(viewer::kFittedZoom); });
    step([&] { Picture3.setWidth(kStartNavigatorWidth); });
    step([&] {
        Picture3.setHeight((Picture1.height() - viewer::kHorizontalScrollBarTwips) * Picture3.width()
                           / (Picture1.width() - viewer::kVerticalScrollBarTwips));
    });
    step([&] { Shape1.move(0, 0, Picture3.width(), Picture3.height()); });
    step([&] { Shape1.setVisible(false); });
    step([&] {
        Shape2.move(Picture3.left() - 10, Picture3.top() - 10, Picture3.width() + viewer::kNavigatorBorderTwips,
                    Picture3.height() + viewer::kNavigatorBorderTwips);
    });
    step([&] { Image2.move(0, 0, Picture3.width(), Picture3.height()); });

    // 6. Scroll bars.
    step([&] { HScroll1.setWidth(Picture1.width() - viewer::kVerticalScrollBarTwips); });
    step([&] { HScroll1.setLeft(0); });
    step([&] { HScroll1.setMax(kScrollMax); });
    step([&] { HScroll1.setMin(kScrollMin); });
    step([&] { HScroll1.setValue(0); });
    step([&] { Command11.setTop(VScroll1.top() + VScroll1.height()); });
    step([&] { Command11.setLeft(HScroll1.left() + HScroll1.width()); });
    step([&] { HScroll1.setLargeChange(viewer::kNoPageStep); });
    step([&] {
        HScroll1.setLargeChange(
            viewer::pageLargeChange(Picture1.width() - viewer::kVerticalScrollBarTwips, Image1.width()));
    });
    step([&] { VScroll1.setHeight(Picture1.height() - viewer::kVScrollShorter); });
    step([&] { VScroll1.setTop(0); });
    step([&] { VScroll1.setMax(kScrollMax); });
    step([&] { VScroll1.setMin(kScrollMin); });
    step([&] { VScroll1.setValue(0); });
    step([&] { VScroll1.setLargeChange(viewer::kNoPageStep); });
    step([&] {
        VScroll1.setLargeChange(
            viewer::pageLargeChange(Picture1.height() - viewer::kHorizontalScrollBarTwips, Image1.height()));
    });

    // 7, 8. Title; the full-screen button shows its caption only.
    TitlePrefix = kTitlePrefix;
    step([&] { setCaption(TitlePrefix); });
    step([&] { Command19.setPicture(QImage()); });

    // 9, 10. Option lists, welcome texts and fonts of the notes boxes.
    fillOptionLists();
    step([&] {
        Text1.setText(QStringLiteral("提示：您使用的是土木工程套装软件Tessan之Ovadex企业版。") + QStringLiteral("\r\n")
                      + QStringLiteral("      相应的Ovadex之阅读器可阅读建立的图片库。"));
    });
    step([&] { Text1.setFontName(QStringLiteral("宋体")); });
    step([&] { Text1.setFontSize(11); });
    step([&] { RichTextBox1.setText(QStringLiteral("土木工程套装软件tessan之Ovadex阅读版。")); });
    step([&] { Text2.setText(QStringLiteral("土木工程套装软件tessan之Ovadex是图片管理和加密的最好的软件。")); });
    step([&] { Text2.setFontName(QStringLiteral("宋体")); });
    step([&] { Text2.setFontSize(10); });

    // 11. Pen defaults: red, width 2, freehand.
    step([&] { Label5.setBorderStyle(0); });
    step([&] { Label4.setBackColor(kRed); });
    step([&] { Picture1.setForeColor(Label4.backColor()); });
    step([&] { Frame1.setForeColor(Label4.backColor()); });
    step([&] { Shape3.setBorderColor(Label4.backColor()); });
    step([&] { Image4.setAppearance(0); });
    PenWidth = kStartPenWidth;
    step([&] { Image10.setAppearance(0); });
    DrawTool = kFreehandTool;

    // 12. Drop-down lists with their default entries.
    step([&] { fill(Combo4, QStringList{QStringLiteral("0.5")} + numbers(1, 30, 1)); });
    step([&] { Combo4.setListIndex(1); });
    step([&] { fill(Combo5, numbers(1, 20, 1)); });
    step([&] { Combo5.setListIndex(1); });
    step([&] {
        fill(Combo6, {QStringLiteral("直线"), QStringLiteral("任意线"), QStringLiteral("长方形"), QStringLiteral("椭圆形"),
                      QStringLiteral("橡皮擦"), QStringLiteral("隐藏图像"), QStringLiteral("显示图像")});
    });
    step([&] { Combo6.setListIndex(1); });
    step([&] { fill(Combo7, numbers(100, 400, 50) + numbers(500, 1000, 100) + numbers(1500, 3000, 500)); });
    step([&] { Combo7.setListIndex(2); });
    step([&] {
        fill(Combo8, {"480", "640", "800", "1024", "1280", "1600", "2048", "2304", "2560", "2880", "3072", "3264",
                      "3488", "3648", "3840"});
    });
    step([&] { Combo8.setListIndex(4); });

    // 13.
    DrawStartX = DrawStartY = DrawLastX = DrawLastY = 0;

    // 14-17. The handed-over library.
    ReadHandOffFile();
    // What was read early and not taken goes; a first picture still being decoded is let go of once it comes.
    if (!m_pictureArriving)
        library::EarlyPicture::release();

    // 18. The name bar is also the horizontal splitter: its text never shows.
    step([&] { Label3.setUseMnemonic(false); });
    step([&] { Label3.setBackColor(forms::ButtonFace); });
    step([&] { Label3.setForeColor(forms::ButtonFace); });
    step([&] { Label3.setBorderStyle(0); });
}

QSize statement::likelyStartFittedPixelSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? likelyStartFittedPixelSize(screen->availableGeometry().size(), screen->devicePixelRatio())
                  : likelyStartFittedPixelSize(QSize(), 1);
}

QSize statement::likelyStartFittedPixelSize(QSize available, qreal ratio)
{
    // The window is shown maximized: under a window manager it then covers the screen's available area, and
    // its view is what the layout gives that size. A decode for that view also serves the smaller view of the
    // design size that the window lays out first, so the picture is decoded once.
    float outerWidth = viewer::kStatementDesignWidth;
    float outerHeight = viewer::kStatementDesignHeight;
    if (available.isValid()) {
        outerWidth = std::max(outerWidth, forms::toTwips(available.width()));
        outerHeight = std::max(outerHeight, forms::toTwips(available.height()));
    }
    viewer::LayoutGeometry g;
    g.viewport.width = kStartViewportWidth;
    g.viewport.height = kStartViewportHeight;
    viewer::layoutMainWindow(g, outerWidth, outerHeight);
    return QSize(qCeil(forms::toPixels(viewer::viewAreaWidth(std::max(g.viewport.width, kStartViewportWidth))) * ratio),
                 qCeil(forms::toPixels(viewer::viewAreaHeight(std::max(g.viewport.height, kStartViewportHeight))) * ratio));
}

bool statement::ReadHandOffFile()
{
    const QString folder = sys::programFolder();
    // Copies of linked files left by earlier runs: the old ones that no process holds any more go.
    LinkedCopies.prune();
    // And the private temporary folders of processes that ended without removing theirs.
    sys::removeEndedTempFolders();
    const library::HandOffRead handOff = library::readHandOffFile(folder);
    if (handOff.status != library::HandOffRead::Read)
        return false;

    step([&] { Command5.setEnabled(false); });
    setBusyLight(true);
    // Only a library in the program folder is opened, as for a name that names no file there.
    if (library::leadsOutOfFolder(handOff.name)) {
        forms::msgBox(library::notInFolderMessage(folder, handOff.name), forms::vbOKOnly, QStringLiteral("提示"));
        forms::endProgram(0);
    }
    // The name is relative to the program folder, a full path included; only a copy of ours that another
    // marvolen handed over is taken where it is.
    LibraryPath = LinkedCopies.handedOverFile(folder, handOff.name);
    // A library handed over as a copy of a linked file: held while this process reads it, so that no later
    // start removes it.
    if (LinkedCopies.isCopy(LibraryPath))
        LinkedCopies.hold(LibraryPath);
    if (!sys::fileExists(LibraryPath)) {
        forms::msgBox(QStringLiteral("文件") + sys::shownPath(LibraryPath) + QStringLiteral("不存在！"), forms::vbOKOnly,
                      QStringLiteral("提示"));
        forms::endProgram(0);
    }
    // The library's permissions are left as they are: a library that cannot be written opens for reading.
    OpenPictureLibrary(OpenVariant::StartUp);
    return true;
}
