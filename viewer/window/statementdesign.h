#pragma once

#include <cstdint>

namespace viewer {

enum class ControlKind : std::uint8_t {
    Button,
    Label,
    TextBox,
    ComboBox,
    Image,
    PictureBox,
    Shape,
    Frame,
    Slider,
    HScrollBar,
    VScrollBar,
    TreeView,
    RichTextBox,
    Timer,
    ImageList,
    CommonDialog,
    DataControl,
};

// One control of the main window as designed: its container ("" for the window), place and size in
// twips, caption or text, tooltip and states.
struct ControlDesign
{
    const char *name;
    ControlKind kind;
    const char *container;
    float left;
    float top;
    float width;
    float height;
    const char *caption; // UTF-8
    const char *tooltip; // UTF-8
    bool enabled = true;
    bool visible = true;
};

// The main window's design: outer size, client size and every control, containers before their children.
inline constexpr float kStatementDesignWidth = 12000;
inline constexpr float kStatementDesignHeight = 8550;
inline constexpr float kStatementClientWidth = 11880;
inline constexpr float kStatementClientHeight = 8040;

const ControlDesign *statementDesign(int *count);
const ControlDesign *findStatementDesign(const char *name);

} // namespace viewer
