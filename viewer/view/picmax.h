#pragma once

#include "platform/forms/forms.h"

class statement;

// The full-screen window: the current picture as large as the screen allows, centred on black, with a small
// tool panel at its lower right corner (previous, next, timed plays with a loop mode, a screen pen, the
// position and exit). It moves by pressing the main window's previous and next buttons, and it is made at its
// first showing, hidden when left and shown again by the next press of the full-screen button.
class picmax : public forms::Form
{
public:
    explicit picmax(statement &owner);

    // Form-level variables (-1 true, 0 false).
    short PenOn = 0;
    qint32 PenLastX = 0, PenLastY = 0;
    short LoopPlay = 0;
    short ExitRequested = 0;
    short PlayingNext = 0;
    short PlayingPrevious = 0;

    forms::ImageList ImageList1;
    forms::CommonDialog CommonDialog1;
    forms::PictureBox Picture1{*this};
    forms::Frame Frame1{*this};
    forms::ImageBox Image1{Frame1}, Image2{Frame1}, Image3{Frame1}, Image7{Frame1}, Image4{Frame1},
        Image5{Frame1}, Image6{Frame1};
    forms::ComboBox Combo1{Frame1, forms::ComboBox::DropDownList};
    forms::TextBox Text1{Frame1};
    forms::PictureBox Picture2{Frame1};
    // Says, centred on the screen, why the main window could not show the picture.
    forms::Label PictureNotice{Picture1};

    void Form_Load();
    void Form_Resize();
    void Form_Activate();
    // Fits and paints the picture (steps of the picture) and places the tool panel (the panel step).
    void FitFullScreenPicture() { fitPicture(); placePanel(); }
    void Image1_Click();
    void Image2_Click();
    void PlayPrevious() { Image3_Click(); }
    void PlayNext() { Image4_Click(); }
    void Image3_Click();
    void Image4_Click();
    void Image3_DblClick();
    void Image4_DblClick();
    void Image7_Click();
    void Image7_DblClick();
    void Image5_Click();
    void Image6_Click();
    void Picture2_Click();
    void Picture1_MouseDown(int button, int shift, float x, float y);
    void Picture1_MouseMove(int button, int shift, float x, float y);
    void Picture1_MouseUp(int button, int shift, float x, float y);
    // The main window's full detail of the picture arrived: painted when the window still shows that picture
    // from its fitted decode.
    void showArrivedDetail();

private:
    void placeControls();
    void wireHandlers();
    void initialise();
    void fitPicture();
    void placePanel();
    void moveOne(bool next);
    // One timed play in a direction; true when it ended through the exit icon.
    bool playOnce(bool next);
    void play(bool next);

    statement &m_main;
    bool m_awaitsDetail = false; // painted from the fitted decode while the full detail decodes
};
