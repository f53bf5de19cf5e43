// Looks the output and effects pages share.
#pragma once

// Horizontal scroll bar of a page's section area.
inline constexpr char kPageScrollBarLook[] =
    "QScrollBar:horizontal{border:none;background:rgb(60,60,60);height:12px;}"
    "QScrollBar::handle:horizontal{background:rgb(125,75,53);margin-top:1px;border:1px solid rgb(20,20,20);"
    "border-radius:2px;min-width:20px;}"
    "QScrollBar::handle:horizontal:hover{background:rgb(105,65,40);}"
    "QScrollBar::add-line:horizontal{background:transparent;border:none;width:10px;subcontrol-position:right;"
    "subcontrol-origin:margin;}"
    "QScrollBar::sub-line:horizontal{background:transparent;border:none;width:20px;subcontrol-position:left;"
    "subcontrol-origin:margin;}"
    "QScrollBar::left-arrow:horizontal,QScrollBar::right-arrow:horizontal{border:none;width:3px;height:3px;}"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:none;}";
