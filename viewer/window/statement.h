#pragma once

#include "platform/forms/forms.h"
#include "platform/jet/datacontrol.h"
#include "library/catalogue.h"
#include "library/linkcopies.h"
#include "viewer/window/language.h"
#include "viewer/window/richtextcontrol.h"
#include "viewer/view/picturemarks.h"
#include "platform/forms/picture/pictureio.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class find1;
class picmax;
namespace viewer {
class DecodeWorker;
}

// The main window of marvolen: the catalogue tree, the picture view with its navigator, the notes boxes and
// the tool columns. It is one class; its handlers are defined in the folder of the part of the program that
// owns them (library/, viewer/window/, viewer/view/, viewer/find/).
class statement : public forms::Form
{
public:
    statement();
    ~statement() override;
    // The size in device pixels of the largest view that a library handed over at start-up most likely shows
    // its first picture in: the view of the maximized window. Needs the application object (the screen).
    static QSize likelyStartFittedPixelSize();
    // The same for a screen whose available area is available pixels, at ratio device pixels a pixel; needs
    // no application object.
    static QSize likelyStartFittedPixelSize(QSize available, qreal ratio);

    // The fitted sizes and centred positions of the picture, thumbnail and red frame, in twips.
    struct ViewGeometry
    {
        double FitImageWidth = 0, FitImageHeight = 0;
        double FitThumbWidth = 0, FitThumbHeight = 0;
        double FullFrameWidth = 0, FullFrameHeight = 0;
        double ImageCentreLeft = 0, ImageCentreTop = 0;
        double FrameCentreLeft = 0, FrameCentreTop = 0;
        double PanStartX = 0, PanStartY = 0, PanEndX = 0, PanEndY = 0;
        double FrameStartLeft = 0, FrameStartTop = 0;
    };

    // Lights on Label28 (busy) and Label29 (find window active).
    static constexpr forms::OleColor kBusyRed = 255;
    static constexpr forms::OleColor kFindOrange = 0x80FF;
    static constexpr forms::OleColor kLightOut = forms::ButtonFace;

    // Form-level variables.
    QString TitlePrefix;
    QString LibraryPath;
    bool TreeReady = false;
    bool TreeRightClick = false;
    // The working file of the picture shown: a record's picture is shown from memory and this names no file
    // then; a picture shown from a file names it.
    QString PictureTempPath;
    float PenWidth = 0;
    short DrawTool = 0;
    double DrawStartX = 0, DrawStartY = 0, DrawLastX = 0, DrawLastY = 0;
    ViewGeometry View;

    // The data control comes first: bound controls are given their fields in the constructor.
    jet::DataControl Data1;
    forms::CommonDialog CommonDialog1;
    forms::ImageList ImageList1;
    forms::Timer Timer2;

    // Containers before the controls inside them.
    forms::Frame Frame3{*this};
    forms::PictureBox Picture1{*this};
    forms::PictureBox Picture3{*this};
    forms::Frame Frame1{*this};
    forms::Frame Frame2{*this};

    forms::CommandButton Command15{Frame3}, Command16{Frame3}, Command17{Frame3};
    forms::TreeView TreeView1{*this};
    forms::Label Label2{*this};
    forms::Label Label3{*this};

    forms::ImageBox Image1{Picture1};
    forms::HScrollBar HScroll1{Picture1};
    forms::VScrollBar VScroll1{Picture1};
    forms::CommandButton Command11{Picture1};
    forms::Shape Shape3{Picture1};
    forms::Label Label30{Picture1};
    forms::Label Label12{Picture1};
    // Says, centred in the view, that the picture of the record could not be shown, and why.
    forms::Label PictureNotice{Picture1};
    // Mark frames and captions over the picture: element 0 is the template, 1 to 100 are made at run time.
    static constexpr int kMarkElements = 101;
    std::array<std::unique_ptr<forms::Shape>, kMarkElements> Shapebs;
    std::array<std::unique_ptr<forms::Label>, kMarkElements> Labelbs;

    forms::Label Label1{*this};
    forms::CommandButton Command26{*this}, Command25{*this};
    forms::TextBox Text1{*this, true};
    viewer::RichTextControl RichTextBox1{*this};

    forms::Shape Shape2{*this};
    forms::ImageBox Image2{Picture3};
    forms::Shape Shape1{Picture3};
    forms::TextBox Text13{Picture3};
    forms::Slider Slider1{*this};

    forms::ImageBox Image7{Frame1}, Image8{Frame1}, Image9{Frame1}, Image10{Frame1}, Image12{Frame1},
        Image11{Frame1}, Image3{Frame1}, Image4{Frame1}, Image5{Frame1}, Image6{Frame1};
    forms::Label Label5{Frame1}, Label6{Frame1}, Label7{Frame1}, Label8{Frame1}, Label9{Frame1},
        Label10{Frame1}, Label11{Frame1}, Label4{Frame1};

    forms::CommandButton Command5{Frame2}, Command7{Frame2}, Command1{Frame2}, Command2{Frame2},
        Command18{Frame2}, Command19{Frame2}, Command10{Frame2};
    forms::ComboBox Combo1{Frame2};
    forms::CommandButton Command8{Frame2}, Command9{Frame2}, Command3{Frame2}, Command4{Frame2},
        Command12{Frame2}, Command13{Frame2}, Command20{Frame2}, Command21{Frame2};
    forms::ComboBox Combo7{Frame2, forms::ComboBox::DropDownList}, Combo8{Frame2, forms::ComboBox::DropDownList},
        Combo5{Frame2, forms::ComboBox::DropDownList}, Combo6{Frame2, forms::ComboBox::DropDownList};
    forms::ComboBox Combo2{Frame2}, Combo3{Frame2};
    forms::CommandButton Command22{Frame2};
    forms::ImageBox Image13{Frame2}, Image14{Frame2};
    forms::ComboBox Combo4{Frame2, forms::ComboBox::DropDownList};
    forms::Label Label28{Frame2}, Label29{Frame2};
    forms::TextBox Text2{Frame2, true};
    forms::CommandButton Command6{Frame2}, Command14{Frame2};

    // Hidden registers and helpers.
    forms::TextBox Text3{*this};  // PositionRegister, bound to standby1
    forms::TextBox Text10{*this}; // NotesCaretRegister
    forms::TextBox Text11{*this}; // DescCaretRegister
    forms::TextBox Text12{*this}; // PictureSizeRegister
    forms::Label Label24{*this};  // RootLinkRegister, bound to link
    forms::PictureBox Picture2{*this};
    forms::PictureBox Picture5{*this};
    forms::CommandButton Command28{*this};

    // --- Start-up, layout, leaving (viewer/window, library/) ---
    void Form_Load();
    void Form_Resize();
    void Form_Unload(int &cancel);
    void Form_MouseMove(int button, int shift, float x, float y);
    void Frame1_MouseMove(int button, int shift, float x, float y);
    void Frame2_MouseMove(int button, int shift, float x, float y);
    void Frame3_MouseMove(int button, int shift, float x, float y);
    void LayoutGuard();
    void Timer2_Timer();
    // The handed-over library: reads filetemp.txt and runs the start-up open. False when start-up goes on
    // without a library.
    bool ReadHandOffFile();
    void Command7_Click();
    void DeleteTempFiles();

    // --- Notes boxes and caret registers (viewer/window/notesboxes.cpp) ---
    void RichTextBox1_Change();
    void RichTextBox1_Click();
    void RichTextBox1_DblClick();
    void RichTextBox1_GotFocus();
    void RichTextBox1_MouseMove(int button, int shift, float x, float y);
    void Text1_GotFocus();
    void Text1_MouseMove(int button, int shift, float x, float y);
    void Text2_Change();
    void Text2_Click();
    void Text2_DblClick();
    void Text2_GotFocus();
    void Text2_MouseMove(int button, int shift, float x, float y);

    // --- The library (library/) ---
    void Command5_Click();
    enum class OpenVariant { OpenButton, StartUp };
    void OpenPictureLibrary(OpenVariant variant);
    void Command28_Click(); // ShowCurrentRecord
    void ShowCurrentRecord() { Command28_Click(); }
    void Command1_Click();
    void Command2_Click();
    void BuildCatalogueTree();
    void SaveNodeOpenState(forms::Node &node);
    void TreeView1_Expand(forms::Node &node);
    void TreeView1_Collapse(forms::Node &node);
    void TreeView1_MouseDown(int button, int shift, float x, float y);
    void TreeView1_NodeClick(forms::Node &node);
    void TreeView1_MouseMove(int button, int shift, float x, float y);
    void TreeView1_AfterLabelEdit(int &cancel, QString &newString);
    void ShowNodePicture();
    void OpenNodeLink();
    void ExtractLinkedFile();
    void HandOffLibrary(const QString &name);

    // Operations that move the data control (a record, a library, a picture or its marks loading, storing a
    // node's open state, following a node's link) hold it while they run: BusyLight stays red, a nested
    // operation never puts out a light its caller lit, presses of previous and next from code return at once,
    // the user's input waits in the queue until the operation has returned (their drains only paint), and
    // expands and collapses made meanwhile wait in PendingOpenStates until the outermost hold ends.
    class DataControlHold
    {
    public:
        explicit DataControlHold(statement &window);
        ~DataControlHold();
        DataControlHold(const DataControlHold &) = delete;
        DataControlHold &operator=(const DataControlHold &) = delete;

    private:
        statement &m_window;
        forms::InputWaits m_inputWaits;
    };
    int DataControlHolds = 0;
    library::PendingOpenStates PendingOpenStates;
    // True while an operation holds the data control or BusyLight is red (an open lights it itself).
    bool isDataControlHeld() const { return DataControlHolds > 0 || isBusy(); }
    // The record on which the data control stands: notes, picture and position, under the caller's hold.
    void showRecordContents();
    // Stores the open states queued while the data control was held.
    void storePendingOpenStates();
    // The library's copies of linked files that this process wrote or opened.
    library::LinkCopies LinkedCopies;
    // The key and kept link of the node that the running click follows (ShowNodePicture, OpenNodeLink).
    QString ClickedNodeKey;
    QString ClickedNodeLink;
    jet::Value SavedPictureKey;
    jet::Value ClickedPictureIndex;
    qint64 ClickStandingPosition = -1; // the picture record shown when the click began
    // Rows already read, indexed; both are emptied by each tree build (each open), and only nodeopen is ever
    // written. A picture's first record in table order by its position (built at the first press of previous
    // or next), and the first node in table order that shows a picture, by the picture key's text.
    QHash<qint64, qint64> PositionIndex;
    QHash<QString, QString> PictureNodeIndex;
    // The record (0-based, in table order) of the first picture with a position; none when no record has it.
    std::optional<qint64> positionRow(qint64 position);

    // --- The neighbours' pictures read ahead (viewer/library/aheadpictures.cpp) ---
    // After a record is shown, once the window is idle: the pictures of the previous and next positions are
    // read and decoded at the fitted size in the background, at most two held.
    void scheduleAheadPictures();
    void readAheadPictures();
    // Lets go of them (another library, another table).
    void dropAheadPictures();
    // The decode read ahead of the picture of record row, when it was made of a picture of bytes' size for a
    // view that decodes it as fit does; it is let go of either way.
    std::optional<pictureio::Result> takeAheadPicture(qint64 row, const QByteArray &bytes, QSize fit);
    // The memory the view's decoded pictures take, and the decodes under way with their working memory: the
    // picture shown, its detail (or the decode of it under way), the neighbours (their decodes, or what they
    // take while they decode) and a decode that runs on after it was dropped.
    qint64 heldPictureBytes() const;
    // Lets go of neighbours' decodes while the pictures held and bytes more would pass limit; onWorker: the
    // bytes are taken by a decode on the worker.
    void dropAheadPicturesFor(qint64 bytes, qint64 limit, bool onWorker);
    // Neighbours' decodes held and finished, and the one of record row (null when none; for tests).
    int aheadPicturesHeld() const;
    QImage aheadPicture(qint64 row) const;

    // --- The picture view (viewer/view/) ---
    void ShowPictureFile(const QString &path);
    // The same for a picture held in memory; decoded, when given, is its decode for the view as it stands.
    void ShowPictureBytes(const QByteArray &bytes, std::optional<pictureio::Result> decoded = std::nullopt);
    // The same for the picture of the record the data control stands on, read from the library: a picture
    // shown reduced keeps no bytes, and its full detail reads them from that record again.
    void ShowRecordPicture(const QByteArray &bytes, std::optional<pictureio::Result> decoded = std::nullopt);
    // The fit of the shown picture into the view and of its thumbnail into the navigator. The window layout
    // runs it with the first-resize hook, the splitter bars with a redraw of the marks, both right after the
    // picture is centred.
    enum class FitHook { None, FirstResize, SplitterMarks };
    void FitPictureLayout(FitHook hook = FitHook::None);
    void DrawPictureMarks();
    void Image1_MouseMove(int button, int shift, float x, float y);
    void HoverMarkHighlight(float x, float y);
    // The marks of the picture shown, as DrawPictureMarks read them (MarkCount is their number).
    QList<view::PictureMark> PictureMarks;
    int markCount() const { return int(PictureMarks.size()); }
    view::PictureMarkReader MarkReader;
    // Element i of the mark frames and captions, made from element 0 the first time it is needed.
    forms::Shape &markFrameControl(int i);
    forms::Label &markCaptionControl(int i);
    void Slider1_Change();
    void Image13_DblClick();
    void Image14_DblClick();

    // --- Slideshows and the full-screen window (viewer/view/slideshow.cpp, viewer/view/picmax.cpp) ---
    void Image13_Click();
    void Image14_Click();
    void runSlideshow(bool forward);
    void Command19_Click();
    // PositionRegister read as a whole number; none when it holds no number.
    std::optional<qint64> registeredPosition() const;
    // The full-screen window, made at its first showing and kept.
    picmax *fullScreenWindow() const { return m_picmax.get(); }
    std::unique_ptr<picmax> m_picmax;

    // --- Drawing tools (viewer/view/drawingtools.cpp) ---
    void Image7_Click();
    void Image8_Click();
    void Image9_Click();
    void Image10_Click();
    void Image12_Click();
    void Image3_Click();
    void Image4_Click();
    void Image5_Click();
    void Image6_Click();
    void Combo5_Click();
    void Combo6_Click();
    void Label4_Click();
    void Label5_Click();
    void Label6_Click();
    void Label7_Click();
    void Label8_Click();
    void Label9_Click();
    void Label10_Click();
    void Label11_Click();
    void Image11_Click();
    void Image11_DblClick();
    void Picture1_MouseDown(int button, int shift, float x, float y);
    void Picture1_MouseMove(int button, int shift, float x, float y);
    void Picture1_MouseUp(int button, int shift, float x, float y);
    // The tool or width whose icon turns flat, the others of its group raised; the swatch that loses its
    // border, the others and the custom swatch with one.
    void selectDrawTool(short tool, forms::ImageBox &icon);
    void selectPenWidth(float width, forms::ImageBox &icon);
    void pickSwatch(forms::Label &swatch);

    // --- Zoom, scroll bars and navigator (viewer/view/zoom.cpp, viewer/view/navigator.cpp) ---
    void Slider1_Scroll();
    void ApplyZoom();
    void HScroll1_Change();
    void HScroll1_Scroll();
    void VScroll1_Change();
    void VScroll1_Scroll();
    void Picture3_MouseDown(int button, int shift, float x, float y);
    void Picture3_MouseMove(int button, int shift, float x, float y);
    void Picture3_MouseUp(int button, int shift, float x, float y);
    void Image2_MouseDown(int button, int shift, float x, float y);
    void Image2_MouseMove(int button, int shift, float x, float y);
    void Image2_MouseUp(int button, int shift, float x, float y);
    void Image1_Click();
    // Gives Image1 the shown picture with detail enough for its zoomed size: the one place a zoom beyond the
    // fitted size asks for the full detail.
    void showFullDetailPicture();
    // Set by a press inside the navigator frame, cleared by every release: only such a drag moves the frame.
    bool NavigatorFramePressed = false;

    // --- Splitter bars (viewer/window/splitters.cpp) ---
    double SplitterStartLeft = 0;
    double SplitterStartTop = 0;
    void Label2_MouseDown(int button, int shift, float x, float y);
    void Label2_MouseMove(int button, int shift, float x, float y);
    void Label2_MouseUp(int button, int shift, float x, float y);
    void Label3_MouseDown(int button, int shift, float x, float y);
    void Label3_MouseMove(int button, int shift, float x, float y);
    void Label3_MouseUp(int button, int shift, float x, float y);
    // The release's guard: the layout guard, then the test for a view or notes box that reach the edges.
    void SplitterReleaseGuard();

    // --- Language, fonts, help (viewer/window/) ---
    void Combo1_Click();
    void ApplyLanguage();
    void Command22_Click();
    void Combo2_Change();
    void Combo2_Click();
    void Combo3_Change();
    void Combo3_Click();
    void Command10_Click();

    // --- Find (viewer/find/) ---
    void Command18_Click();
    // Shows the find window (made on first use); the one place the find window is reached from.
    void showFindWindow();
    find1 *findWindow() const { return m_find.get(); }

    // BusyLight and FindActiveLight.
    bool isBusy() const { return Label28.backColor() == kBusyRed; }
    bool isFindActive() const { return Label29.backColor() == kFindOrange; }
    // Lighting nests: each light is put out by its own operation, and BusyLight goes out only when the
    // outermost operation that lit it ends; a put-out with nothing lit does nothing.
    void setBusyLight(bool busy);
    bool isLibraryOpen() const { return !Data1.databaseName().isEmpty(); }

    // The picture decoded last, which Image1, Picture5, Image2 and Picture2 show. A big picture is decoded
    // at about the size it is shown fitted; shownPictureSize is its own size all the same.
    // The picture shown; the first picture of a library handed over at start-up once it is decoded.
    QImage shownPicture()
    {
        settleArrivingPicture();
        return m_picture;
    }

    // What the view says in place of the picture when it could not be shown (too large, damaged, ...), in the
    // window's language; empty while a picture is shown or none was refused.
    QString pictureRefusalText() const;

    // --- Picture detail: fitted pixels kept apart from the picture's own size (viewer/view/showpicture.cpp) ---
    QSize shownPictureSize() const { return m_pictureSize; }
    // The shown picture at full detail, for whatever shows it larger than fitted: decoded on the first ask
    // and kept until the next picture; the shown picture itself when it was decoded whole.
    QImage fullPicture();
    // Who shows the picture larger than fitted: the zoomed view or the full-screen window.
    enum class DetailUser { Zoom, FullScreen };
    // The shown picture with detail enough to be drawn over shownPixels device pixels for user: the fitted
    // decode in the fitted view (and on a screen it covers); beyond, the picture reduced smoothly to
    // shownPixels (the full detail from half of it on) once it is made, and until then the detail held before
    // or the fitted decode, drawn larger, while it is made in the background. A user that no longer needs
    // more detail lets go of its decode; when it arrives, the view and the full-screen window show it.
    QImage pictureFor(QSize shownPixels, DetailUser user);
    // Whether a decode of more detail is under way.
    bool isDecodingDetail() const;
    // The worker that decodes the full detail and the neighbours' pictures.
    viewer::DecodeWorker &decodeWorker();

private:
    void placeFromDesign();
    void wireHandlers();
    void wireViewHandlers(); // zoom, navigator, splitter bars
    void redockCornerButton();
    // The viewport's scroll bars and corner button stand in front of the picture, its marks and captions.
    void keepScrollBarsInFront();
    void panHorizontally();
    void panVertically();
    void navigatorPress(forms::Control &pressed, float x, float y, float offsetX, float offsetY);
    void navigatorMove(forms::Control &moved, int button, float x, float y, float offsetX, float offsetY);
    void navigatorRelease(float x, float y, float offsetX, float offsetY);
    void bindFields();
    void fillOptionLists();
    void hideMarkControls();
    void emptyPicture();
    // The view after a picture of bytes that failed to decode: the notice says why, and the log names the cause.
    void refusePicture(const pictureio::Result &result);
    void placePictureNotice();
    void leaveProgram(bool sweepLinkCopies);

    std::unique_ptr<find1> m_find;
    viewer::Language m_language = viewer::Language::Chinese;
    std::optional<pictureio::Error> m_refusal; // why the picture of the record is not shown
    QImage m_picture;
    // Picture detail: the shown picture's own size, where its bytes are to be had again, and its full decode
    // once asked for.
    struct PictureRecord
    {
        std::shared_ptr<const jet::DatabaseFile> file; // the library the record is in
        qint64 row = -1;                                // in the picture table
        qint64 byteCount = 0;
    };
    void showPicture(const QByteArray &bytes, std::optional<pictureio::Result> decoded,
                     std::optional<PictureRecord> record);
    void setShownPicture(QImage picture, QSize ownSize, const QByteArray &bytes,
                         std::optional<PictureRecord> record = std::nullopt);
    // The shown picture's bytes, for a decode of more detail than it is shown with: those kept, or those of
    // its record read again while the data control is on that library's picture table; empty otherwise.
    QByteArray detailBytes();
    bool hasDetailBytes() const;
    // The same to be had on another thread: the bytes kept, or a reading of the record's field there through a
    // file channel of its own, so that the window's thread does not read them. Empty when there are none.
    std::function<QByteArray()> detailBytesReader();
    QSize fittedPixelSize() const;
    // Decodes the picture shown again for a view grown since it was decoded; true when it did.
    bool refreshFittedDetail();
    // Picture2, the box the full-screen window paints from: the picture's own size, with its full detail once
    // that is decoded whole.
    void placeMeasuringBox();
    QByteArray m_pictureBytes;
    std::optional<PictureRecord> m_pictureRecord;
    // The first picture of the library handed over at start-up, shown while its decode is still being made
    // on a thread of its own: the window is laid out and shown meanwhile, and the picture comes in when it
    // is decoded, or at once when something needs its pixels.
    void showArrivingPicture(const QByteArray &bytes, QSize ownSize, std::optional<PictureRecord> record);
    void settleArrivingPicture();
    bool m_pictureArriving = false;
    // Marks asked for while the picture was arriving: drawn when it has come in.
    bool m_marksAwaitPicture = false;
    QSize m_pictureSize;
    // The memory a decode of the shown picture takes beside the picture it makes (a JPEG's coefficients), and
    // its bytes' size: what a decode of more detail costs while it runs.
    qint64 m_pictureWorkingBytes = 0;
    qint64 m_pictureByteCount = 0;
    // More detail than the fitted decode holds, for a zoom or a screen larger than the fitted view: the picture
    // reduced smoothly to the size it is drawn at, from a decode of up to four times that (a decode reduced in
    // its transform shows its finest detail aliased, and drawn larger or smaller it is resampled); from half
    // the full detail on, the full detail itself.
    QImage m_detailPicture;
    // The decode of more detail under way on the worker: the size it makes and what it takes while it runs.
    QSize m_detailDecodingSize;
    qint64 m_detailDecodingCost = 0;
    // Each picture shown has a number of its own: a decode made for an earlier one is dropped.
    quint64 m_pictureNumber = 0;
    // The detail each user asks for; empty while the fitted decode serves it.
    QSize m_zoomDetailSize;
    QSize m_fullScreenDetailSize;
    // The divisor of the full detail (the picture whole within kFullDetailPixels), and the detail that serves
    // a picture drawn over shownPixels.
    int fullDetailDivisor() const;
    QSize detailSizeFor(QSize shownPixels) const;
    // The detail the users ask for: the full-screen window's while it is shown (it covers the view).
    QSize wantedDetailSize() const;
    void requestDetail(QSize size);
    void cancelDetailDecode();
    // The divisor of the decode that a detail of size is made from, and what it takes while it runs.
    int detailDecodeDivisor(QSize size) const;
    qint64 detailDecodeCost(QSize size) const;
    // Whether the budget of the full detail holds more of the picture than its fitted decode shows.
    bool hasDetailBeyondShown() const;
    // The most memory the view's decoded pictures take together: the budget of the view, and beside it the
    // detail's own budget (the full detail's) while a detail is held or decoded.
    qint64 viewMemoryLimit(bool withDetail) const;
    // What the detail held and the decode of it under way take.
    qint64 detailHeldBytes() const;
    // Room for the full detail of the picture shown decoded here, and for a decode of bytes that is to take
    // the picture's place.
    void makeRoomForFullDetail();
    void makeRoomForShownDecode(qint64 bytes);
    void detailArrived(quint64 pictureNumber, QSize size, pictureio::Result result);
    // Keeps a decode of more detail of the shown picture, the full detail to the detail box; false when it failed.
    bool keepDetail(pictureio::Result result);
    std::unique_ptr<viewer::DecodeWorker> m_decodeWorker;
    struct AheadPicture
    {
        const void *file = nullptr; // the library file it was read from
        qint64 row = -1;
        qint64 byteCount = 0;
        QSize fit;
        quint64 number = 0;
        int lane = 0; // of the worker
        qint64 decodingBytes = 0; // what it takes until its decode is in: the decode and the picture's bytes
        std::optional<pictureio::Result> result; // once decoded
    };
    std::array<std::optional<AheadPicture>, 2> m_ahead;
    quint64 m_aheadNumber = 0;
    bool m_aheadScheduled = false;

public:
    // The worker's lanes, served in this order: the full detail someone waits for, then the neighbours.
    enum WorkerLane { DetailLane = 0, NextLane = 1, PreviousLane = 2 };

private:
    int m_busyDepth = 0; // operations that lit BusyLight and have not put it out
};
