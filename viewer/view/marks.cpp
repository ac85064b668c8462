// Picture marks over the shown picture: a frame and a caption for each mark that the notes describe, the
// picture's size label, and the mark under the mouse highlighted with its text selected in the notes.
#include "viewer/window/statement.h"

#include "platform/system/programfolder.h"
#include "viewer/view/picturemarks.h"

#include <QDir>

using forms::step;

namespace {

constexpr int kLeftButtonOnly = 1;

view::MarkScale scaleOf(const statement &w)
{
    const QSize picture = w.shownPictureSize();
    return view::markScale(w.Image1.width(), w.Image1.height(), picture.width(), picture.height());
}

void placeFrame(forms::Shape &frame, const view::MarkFrame &place)
{
    frame.move(float(place.left), float(place.top), float(place.width), float(place.height));
}

} // namespace

forms::Shape &statement::markFrameControl(int i)
{
    Q_ASSERT(i > 0 && i < kMarkElements);
    if (!Shapebs[i]) {
        // Made once from the template and reused: a control released later would outlive the drains of the
        // handler that drew it.
        const forms::Shape &model = *Shapebs[0];
        auto frame = std::make_unique<forms::Shape>(Picture1);
        frame->setVisible(false);
        frame->setShape(model.shape());
        frame->setBorderColor(model.borderColor());
        frame->setBorderWidth(model.borderWidth());
        Shapebs[i] = std::move(frame);
    }
    return *Shapebs[i];
}

forms::Label &statement::markCaptionControl(int i)
{
    Q_ASSERT(i > 0 && i < kMarkElements);
    if (!Labelbs[i]) {
        const forms::Label &model = *Labelbs[0];
        auto caption = std::make_unique<forms::Label>(Picture1);
        caption->setVisible(false);
        caption->setForeColor(model.foreColor());
        caption->setBackStyle(model.backStyle());
        caption->setAutoSize(model.autoSize());
        Labelbs[i] = std::move(caption);
    }
    return *Labelbs[i];
}

void statement::DrawPictureMarks()
{
    if (!isLibraryOpen())
        return;
    // Frames over a view whose picture has not come in would stand over nothing: they are drawn with it.
    if (m_pictureArriving) {
        hideMarkControls();
        m_marksAwaitPicture = true;
        return;
    }
    QDir::setCurrent(sys::programFolder());
    DataControlHold hold(*this);

    // The notes' plain text is read in memory, as the text file it used to be saved to would read.
    QString notes;
    step([&] { notes = RichTextBox1.text(); });
    const view::MarkScale scale = scaleOf(*this);

    for (int i = 1; i < kMarkElements; ++i) {
        if (Shapebs[i])
            step([&] { Shapebs[i]->setVisible(false); });
        if (Labelbs[i])
            step([&] { Labelbs[i]->setVisible(false); });
    }
    PictureMarks = MarkReader.read(notes);

    const double imageLeft = Image1.left();
    const double imageTop = Image1.top();
    for (int i = 1; i <= markCount(); ++i) {
        const view::PictureMark &mark = PictureMarks.at(i - 1);
        const view::MarkFrame place = view::markFrame(mark, scale, imageLeft, imageTop);
        step([&] {
            forms::Shape &frame = markFrameControl(i);
            placeFrame(frame, place);
            frame.setVisible(true);
            frame.zOrder(0);
        });
        step([&] {
            forms::Label &caption = markCaptionControl(i);
            caption.setCaption(mark.caption);
            caption.move(float(place.left), float(place.captionTop()));
            caption.setVisible(true);
            caption.zOrder(0);
        });
    }

    // The hover frame starts on mark 1; with no marks, an empty frame on the picture's top-left corner.
    const view::PictureMark first = PictureMarks.isEmpty() ? view::PictureMark() : PictureMarks.first();
    const view::MarkFrame firstPlace = view::markFrame(first, scale, imageLeft, imageTop);
    step([&] {
        placeFrame(Shape3, firstPlace);
        Shape3.setVisible(true);
        Shape3.zOrder(0);
    });
    keepScrollBarsInFront();
    step([&] { Label30.setCaption(first.caption); });
    step([&] { Label30.move(float(firstPlace.left), float(firstPlace.hoverCaptionTop())); });
    step([&] { Label30.setForeColor(Shape3.borderColor()); });
    step([&] { Label30.setVisible(false); });

    // A selection made by a running search stays.
    if (!isFindActive()) {
        step([&] { RichTextBox1.setSelStart(0); });
        step([&] { RichTextBox1.setSelLength(0); });
        step([&] { RichTextBox1.setHideSelection(true); });
    }
}

void statement::Image1_MouseMove(int button, int, float x, float y)
{
    step([&] { Image1.setMousePointer(forms::ArrowPointer); });
    if (isLibraryOpen()) {
        // No picture shown (a failed load): nothing to tell about, the label stays hidden.
        if (!shownPicture().isNull() && view::isPictureInfoShown(x, y, Image1.width(), Image1.height())) {
            step([&] {
                const QSize picture = shownPictureSize();
                Label12.setCaption(view::pictureInfoText(picture.width(), picture.height(),
                                                         Text12.text().trimmed().toLongLong()));
                Label12.move(Image1.left() + Image1.width() - Label12.width(),
                             Image1.top() + Image1.height() - Label12.height());
                Label12.setVisible(true);
            });
        } else {
            step([&] { Label12.setVisible(false); });
        }
    }
    LayoutGuard();
    if (!isLibraryOpen())
        return;

    // The full set of frames stays only until the mouse moves over the picture; then only the hovered one.
    for (int i = 1; i <= markCount() && i < kMarkElements; ++i) {
        if (Shapebs[i])
            step([&] { Shapebs[i]->setVisible(false); });
        if (Labelbs[i])
            step([&] { Labelbs[i]->setVisible(false); });
    }
    if (button == kLeftButtonOnly)
        return;
    HoverMarkHighlight(x, y);
}

void statement::HoverMarkHighlight(float x, float y)
{
    const view::MarkScale scale = scaleOf(*this);
    step([&] { Shape3.setVisible(false); });
    step([&] { Label30.setVisible(false); });

    QString notes;
    step([&] { notes = RichTextBox1.text(); });
    const view::MarkHover hover = view::hoverMarkHighlight(PictureMarks, scale, x, y, notes);
    if (hover.markIndex < 0 || hover.markIndex >= markCount())
        return;

    const view::PictureMark &mark = PictureMarks.at(hover.markIndex);
    const view::MarkFrame place = view::markFrame(mark, scale, Image1.left(), Image1.top());
    step([&] {
        placeFrame(Shape3, place);
        Shape3.setVisible(true);
    });
    step([&] {
        Label30.setCaption(mark.caption);
        Label30.move(float(place.left), float(place.hoverCaptionTop()));
        Label30.setForeColor(Shape3.borderColor());
        Label30.setVisible(true);
    });
    if (hover.selection) {
        step([&] { RichTextBox1.setSelStart(hover.selection->start); });
        step([&] { RichTextBox1.setSelLength(hover.selection->length); });
        // The selected mark text is seen while the mouse is on the picture.
        step([&] { RichTextBox1.setHideSelection(false); });
    }
}
