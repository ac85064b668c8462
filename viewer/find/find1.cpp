#include "viewer/find/find1.h"

#include "viewer/window/statement.h"

namespace {

constexpr float kFindWidth = 6000;
constexpr float kFindHeight = 3600;

} // namespace

find1::find1(statement &main)
    : m_main(main)
{
    setName(QStringLiteral("find1"));
    setCaption(QStringLiteral("查找"));
    setWidth(kFindWidth);
    setHeight(kFindHeight);
    Check2.move(240, 240, 2400, 300);
    Check2.setCaption(QStringLiteral("连续查找"));
    Load = [this] { Form_Load(); };
    Unload = [this](int &cancel) { Form_Unload(cancel); };
    Check2.Click = [this] { StopAfterPageFlag = true; };
}

void find1::Form_Load()
{
    m_main.Label29.setBackColor(statement::kFindOrange);
    forms::step([&] {
        move(m_main.left() + (m_main.width() - width()) / 2, m_main.top() + (m_main.height() - height()) / 2);
    });
}

void find1::Form_Unload(int &)
{
    forms::step([&] { m_main.Label29.setBackColor(statement::kLightOut); });
}
