#pragma once

#include "launcher/hotspots.h"
#include "launcher/linktree.h"
#include "launcher/menumodel.h"
#include "launcher/userfile.h"
#include "platform/forms/filelistbox.h"
#include "platform/forms/forms.h"

#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace launcher {

// The launcher's window: the main panel Picture1 holds the interface picture, the tree of links, the
// menu-bar strip and banner, the menu items and the hot-spot buttons and labels, all built from the user
// file when the window loads. It is one class; the handlers of each part of the launcher live in files of
// their own.
class main : public forms::Form
{
public:
    main();
    ~main() override;

    // --- The user file as read (userfile.h) and the menu model (menumodel.h) ---
    LauncherSettings Settings;
    std::vector<MenuItem> MenuItems;          // rows 0 to MenuMax
    std::vector<HotSpotButton> HotSpotButtons; // 0 to ButtonMax
    std::vector<HotSpotLabel> HotSpotLabels;   // 0 to LabelMax
    std::vector<TreeItem> TreeItems{1};        // 1 to NodeCount; element 0 is never used
    int MenuMax = 0;
    int ButtonMax = 0;
    int LabelMax = 0;
    short NodeCount = 0;
    MenuLevelCounts MenuLevelCount{};

    // --- Form-level variables (flags as bools) ---
    bool ButtonsSelected = false;
    bool TreeSelected = false;
    bool MenuBarSelected = false;
    bool ImageMode = false;
    bool MenuFlipLeft = false;
    int OpenBarItem = 0;
    std::array<int, 5> ColumnFirstItem{}; // levels 1 to 5 at indexes 0 to 4
    double SplitterStartX = 0;
    double ButtonDragX = 0, ButtonDragY = 0;
    double SavedTreeWidth = 0;
    double RefImageWidth = 0, RefImageHeight = 0;
    double ScaleX = 0;
    double ScaleY = 0;
    int FirstLayout = 1;
    double BackgroundZoom = 1.002;

    // --- Controls ---
    forms::Timer Timer1;
    forms::CommonDialog CommonDialog1;
    forms::PictureBox Picture1{*this};
    forms::PictureBox Picture2{forms::ParentRef(Picture1)}; // the built-in background picture
    forms::PictureBox Picture3{forms::ParentRef(Picture1)}; // the picture-show panel
    forms::PictureBox Picture4{forms::ParentRef(Picture1)}; // buffer for painted pictures
    forms::ImageBox Image1{Picture1};     // the interface picture
    forms::ImageBox Image2{Picture1};     // loads the picture show's pictures
    forms::TreeView TreeView1{Picture1};
    forms::Label Label2{Picture1}; // the menu-bar strip
    forms::Label Label3{Picture1}; // the banner
    forms::Label Label4{Picture1}; // measures the clock caption
    forms::FileListBox File1{Picture1};
    forms::TextBox Text1{Picture1};
    // Control arrays: element 0 is the design template, elements 1 and up are made at start-up.
    std::vector<std::unique_ptr<forms::Label>> meunLab2;        // menu items, 0 to MenuMax
    std::vector<std::unique_ptr<forms::CommandButton>> Command1; // hot-spot buttons, 0 to ButtonMax
    std::vector<std::unique_ptr<forms::Label>> Label1;          // hot-spot labels, 0 to LabelMax

    // --- Start-up (launcher/startup.cpp) ---
    void Form_Load();
    // Reads User_file.rtf into the records and counts; false when it cannot be read.
    bool ReadUserFile();
    void BuildLinkTree();
    // The picture source's file or first picture, or the built-in picture (step 8 of the load).
    void ChooseInterfacePicture();
    // A picture file decoded for the most the window can show of it: its screen.
    QImage loadShownPicture(const QString &path) const;
    // Element i of each array, made as a hidden copy of element 0 the first time it is needed.
    forms::Label &menuItemControl(int i);
    forms::CommandButton &hotSpotButtonControl(int i);
    forms::Label &hotSpotLabelControl(int i);
    // The built-in background picture (Picture2's image).
    static QImage builtInBackground();

    // --- Handlers of the window, in the window's own order ---
    void Command1_Click(int index);
    void Command1_MouseDown(int index, int button, int shift, float x, float y);
    void Command1_MouseMove(int index, int button, int shift, float x, float y);
    void Form_MouseMove(int button, int shift, float x, float y);
    void Form_Unload(int &cancel);
    void Image1_Click();
    void Label1_Click(int index);
    void Label1_DblClick(int index);
    void Label2_Click();
    void Label3_Click();
    void meunLab2_Click(int index);
    void Image1_DblClick();
    void Image1_MouseDown(int button, int shift, float x, float y);
    void Image1_MouseMove(int button, int shift, float x, float y);
    void Image1_MouseUp(int button, int shift, float x, float y);
    void Form_Resize();
    void meunLab2_MouseMove(int index, int button, int shift, float x, float y);
    void Picture1_Click();
    void Picture3_Click();
    void Timer1_Timer();
    void TreeView1_MouseDown(int button, int shift, float x, float y);
    void TreeView1_MouseMove(int button, int shift, float x, float y);
    void TreeView1_MouseUp(int button, int shift, float x, float y);
    void TreeView1_NodeClick(forms::Node &node);
    // The window's own procedures.
    void OpenLink(const QString &link);
    void LayoutMenus();

    // --- Menus, links, layout, commands, clock and picture show (menus.cpp, links.cpp, layout.cpp,
    // commands.cpp, clock.cpp) ---
    void CollapseMenus();
    void RestoreInterfaceImage();
    void PlaceHotSpots();
    // Writes the link into the hand-off file and starts marvolen; false, after a message, when the file cannot
    // be written or marvolen is not in the program folder.
    bool HandOffLibrary(const QString &link);
    void AboutBox();
    void HideInterfaceImage();
    void ShowInterfaceImage();
    void PickColour();
    void StartClock();
    void StopClock();
    void RunPictureShow();
    // The picture's size at the first layout: hot-spot sizes scale against it.
    double FirstImageWidth = 0;
    double FirstImageHeight = 0;
    bool PictureShowRunning = false;

private:
    void placeFromDesign();
    void wireHandlers();
    void wireMenuItem(int i);
    void wireHotSpotButton(int i);
    void wireHotSpotLabel(int i);
    // menus, layout, commands and clock
    void paintBackground();
    void clearSelection();
    ImageRect imageRect() const;
    void placeHotSpot(forms::Control &control, const QString &relLeft, const QString &relTop);
    void updateHotSpotScale();
    void scaleHotSpots();
    void stopClockForLayout();
    void updateImageToolTip();
    void hideHotSpots();
    void showHotSpots();
    void revealShowPicture();
};

} // namespace launcher
