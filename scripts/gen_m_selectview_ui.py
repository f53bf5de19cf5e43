#!/usr/bin/env python3
"""Writes forms/m_selectview.ui, the all-channels overview form.

The form is large and regular (22 channel strips, 6 DCA strips, 5 output
pages); this script keeps it in one readable place.  Run it from the project
root after changing it and commit the written file:

    python3 scripts/gen_m_selectview_ui.py
"""

import os
from xml.sax.saxutils import escape

MAX = 16777215

# ---------------------------------------------------------------- sheets ----

PAGE = "QWidget#M_SelectView{background-color: rgb(60, 60, 60);}"
STRIP_AREA = (
    "QScrollArea{background-color: rgba(60, 60, 60, 0);border:0px;}\n"
    "QLabel{color: rgb(255, 255, 255);}\n"
    "QScrollBar:horizontal{border:0px;background-color: rgba(255, 255, 255, 0);height:10px;margin:0px 0px 0 0px;}\n"
    "QScrollBar::handle:horizontal{background: rgba(0, 0, 0, 80);border-radius:5px;min-width:20px;}\n"
    "QScrollBar::add-line:horizontal{border:0px;background-color: rgba(255, 255, 255, 0);width:10px;"
    "subcontrol-position:right;subcontrol-origin:margin;}\n"
    "QScrollBar::sub-line:horizontal{border:0px;background-color: rgba(255, 255, 255, 0);width:20px;"
    "subcontrol-position:left;subcontrol-origin:margin;}\n"
    "QScrollBar::left-arrow:horizontal,QScrollBar::right-arrow:horizontal{border:0px;width:3px;height:3px;}\n"
    "QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal{background:none;}")
STRIP_ROW = "QWidget#scrollAreaWidgetContents{background-color: rgba(60, 60, 60, 0);}"
STRIP_FRAME = "QFrame{background-color: rgb(60, 60, 60);border:1px solid rgb(100, 100, 100);border-radius:6px;}"
TITLE = "QLabel{background-color: rgba(255, 255, 255, 0);border:0px;}"
ENTER = ("QToolButton{border:1px solid rgb(50, 50, 50);border-radius:4px;color: rgb(150, 150, 150);"
         "background-color: rgb(0, 47, 83);}\n"
         "QToolButton:hover,QToolButton:pressed{background-color: rgb(0, 56, 100);}")
# The switches start with the looks that the overview gives the tables'
# defaults (pages/stripwidgets.cpp, pages/m_selectview.cpp): the page is
# polished once built, and a sheet changed after that resolves again.
MUTE = ("QToolButton{border:1px solid rgb(50,50,50);border-radius:3px;color: rgb(255,255,255);"
        "background-color: rgb(160, 51, 51);}"
        "QToolButton:hover,QToolButton:pressed{background-color: rgb(180, 58, 58);}")
PFL = ("QToolButton{border:1px solid rgb(50,50,50);border-radius:3px;color: rgb(255,255,255);"
       "background-color: rgb(160,160,50);}"
       "QToolButton:hover,QToolButton:pressed{background-color: rgb(180, 180, 56);}")
SWITCH_OFF = ("QToolButton{border:1px solid rgb(40,40,40);border-radius:3px;color: rgb(150,150,150);"
              "background-color: rgba(83, 26, 26, 0);}"
              "QToolButton:hover,QToolButton:pressed{border:1px solid rgb(150,150,150);}")
ASSIGN_OFF = ("QToolButton{border-radius:3px;color: rgb(150,150,150);background-color: rgb(60, 60,60);}"
              "QToolButton:hover,QToolButton:pressed{background-color: rgb(80, 80,80);border-right:0px;}")
OUTPUT_SELECTED = ("QToolButton{border:0px;border-bottom:1px solid rgb(80,80,80);color: rgb(220,220, 220);"
                   "background-color: rgba(0, 47, 83, 0);}")
PAN_LABEL = "QLabel{border:1px solid rgb(194, 194, 194);border-radius:2px;background-color: rgba(206, 206, 206, 0);}"
PAN_SLIDER = (
    "QSlider::groove:horizontal{height:5px;background-color: rgba(255, 255, 255, 0);}\n"
    "QSlider::handle:horizontal{height:13px;width:15px;margin:-5px 0px;"
    "border-image: url(:/new/prefix1/image/button2.png);}\n"
    "QSlider::add-page:horizontal{margin-left:9px;background-color: rgb(100, 100, 100);border-radius:2px;}\n"
    "QSlider::sub-page:horizontal{margin-right:10px;background-color: rgb(100, 100, 100);border-radius:2px;}")
LR_FRAME = "QFrame{background-color: rgb(50, 50, 50);border:0px;border-radius:3px;}"
VALUE_LABEL = "QLabel{border:1px solid rgb(194, 194, 194);border-radius:2px;}"
FADER = ("QSlider::groove:vertical{width:4px;background: rgb(0, 0, 0);border-radius:2px;margin:20 0px;}\n"
         "QSlider::handle:vertical{height:40px;width:10px;margin:-20 -11px;"
         "border-image: url(:/new/prefix1/image/Fader.png);}\n"
         "QSlider::handle:vertical:focus,QSlider::handle:vertical:hover{"
         "border-image: url(:/new/prefix1/image/Fader_hover .png);}")
SEPARATOR = "QLabel{background-color: rgb(0, 0, 0);border:1px solid rgb(100, 100, 100);border-radius:20px;}"
PLACEHOLDER = ("QLabel{border:0px;border-radius:0px;color: rgb(189, 0, 0);"
               "background-color: rgba(206, 206, 206, 0);}")
EMPTY_FRAME = "QFrame{background-color: rgba(50, 50, 50, 0);border:0px;border-radius:3px;}"
OUTPUT_STACK = "QFrame{border:0px;}\nQLabel{color: rgb(255, 255, 255);}"
OUTPUT_STRIP = "QFrame{background-color: rgb(40, 40, 40);border-top:0px;border-left:2px solid rgb(80, 80, 80);}"
SELECTOR_AREA = "QScrollArea{background-color: rgb(40, 40, 40);border:0px;border-left:1px solid rgb(80, 80, 80);}"
SELECTOR_CONTENT = (
    "QWidget#scrollAreaWidgetContents_2{background-color: rgb(40, 40, 40);border:0px;}\n"
    "QToolButton{border:0px;border-bottom:1px solid rgb(80, 80, 80);color: rgb(150, 150, 150);"
    "background-color: rgb(0, 47, 83);}\n"
    "QToolButton:hover{color: rgb(220, 220, 220);border-bottom:2px solid rgb(220, 220, 220);}")
MAIN_METER = ("QFrame{background-color: rgb(40, 40, 40);border:0px;border-top:1px solid rgb(80, 80, 80);"
              "border-left:1px solid rgb(80, 80, 80);}")
METER_COLUMN = "QFrame{border:0px;}"
SEG_TOP = ("QProgressBar{text-align:center;border:1px solid grey;border-top-right-radius:7px;"
           "border-top-left-radius:7px;border-bottom:0px;background-color: rgba(255, 0, 0, 50);}\n"
           "QProgressBar::chunk{background-color: rgb(220, 0, 0);border-top-right-radius:6px;"
           "border-top-left-radius:6px;}")
SEG_MID = ("QProgressBar{text-align:center;border:1px solid grey;border-top:0px;border-bottom:0px;"
           "border-radius:0px;background-color: rgba(255, 255, 0, 50);}\n"
           "QProgressBar::chunk{background-color: rgb(220, 220, 0);}")
SEG_LOW = ("QProgressBar{text-align:center;border:1px solid grey;border-radius:0px;border-top:0px;"
           "background-color: rgba(0, 255, 0, 50);}\n"
           "QProgressBar::chunk{background-color: rgb(0, 220, 0);}")


def link_sheet(name, lit):
    colour = "rgb(185, 107, 28)" if lit else "rgba(185, 107, 28, 0)"
    return "#%s{border:0px;background-color: %s;}" % (name, colour)


# ------------------------------------------------------------ xml writer ----

class Writer:
    def __init__(self):
        self.out = []
        self.depth = 0
        self.layouts = {}

    def line(self, text):
        self.out.append(" " * self.depth + text)

    def open(self, text):
        self.line(text)
        self.depth += 1

    def close(self, text):
        self.depth -= 1
        self.line(text)

    def layout_name(self, kind):
        base = {"QVBoxLayout": "verticalLayout", "QHBoxLayout": "horizontalLayout",
                "QGridLayout": "gridLayout"}[kind]
        n = self.layouts.get(base, 0) + 1
        self.layouts[base] = n
        return base if n == 1 else "%s_%d" % (base, n)


W = Writer()


def prop(name, inner, stdset=True):
    extra = "" if stdset else ' stdset="0"'
    W.line('<property name="%s"%s>%s</property>' % (name, extra, inner))


def size_xml(w, h):
    return "<size><width>%d</width><height>%d</height></size>" % (w, h)


def props(min_size=None, max_size=None, policy=None, sheet=None, font=None, text=None,
          align=None, **extra):
    if policy:
        prop("sizePolicy", '<sizepolicy hsizetype="%s" vsizetype="%s"><horstretch>0</horstretch>'
             '<verstretch>0</verstretch></sizepolicy>' % policy)
    if min_size:
        prop("minimumSize", size_xml(*min_size))
    if max_size:
        prop("maximumSize", size_xml(*max_size))
    for key, value in extra.items():
        prop(key, value)
    if font:
        size, bold = font
        inner = "<font><pointsize>%d</pointsize>" % size
        if bold:
            inner += "<weight>75</weight><bold>true</bold>"
        prop("font", inner + "</font>")
    # An empty sheet is left unset: set by the form's caption step, after the
    # page was polished, it would resolve the sheets below it again.
    if sheet:
        prop("styleSheet", "<string notr=\"true\">%s</string>" % escape(sheet))
    if text is not None:
        prop("text", "<string>%s</string>" % escape(text) if text else "<string/>")
    if align:
        prop("alignment", "<set>%s</set>" % align)


def enum(v):
    return "<enum>%s</enum>" % v


def num(v):
    return "<number>%d</number>" % v


def boolean(v):
    return "<bool>%s</bool>" % ("true" if v else "false")


class widget:
    """Context manager: <widget> with an optional <item> wrapper."""

    def __init__(self, cls, name, item=""):
        self.cls, self.name, self.item = cls, name, item

    def __enter__(self):
        if self.item is not None:
            W.open("<item%s>" % self.item)
        W.open('<widget class="%s" name="%s">' % (self.cls, self.name))

    def __exit__(self, *a):
        W.close("</widget>")
        if self.item is not None:
            W.close("</item>")


class layout:
    def __init__(self, kind, item=None, spacing=None, margins=None, hspacing=None, vspacing=None,
                 rowstretch=None, colstretch=None):
        self.kind = kind
        self.item = item
        self.spacing, self.margins = spacing, margins
        self.hspacing, self.vspacing = hspacing, vspacing
        self.rowstretch, self.colstretch = rowstretch, colstretch

    def __enter__(self):
        if self.item is not None:
            W.open("<item%s>" % self.item)
        attrs = ""
        if self.rowstretch:
            attrs += ' rowstretch="%s"' % self.rowstretch
        if self.colstretch:
            attrs += ' columnstretch="%s"' % self.colstretch
        W.open('<layout class="%s" name="%s"%s>' % (self.kind, W.layout_name(self.kind), attrs))
        if self.spacing is not None:
            prop("spacing", num(self.spacing))
        if self.hspacing is not None:
            prop("horizontalSpacing", num(self.hspacing))
        if self.vspacing is not None:
            prop("verticalSpacing", num(self.vspacing))
        if self.margins is not None:
            for side, value in zip(("left", "top", "right", "bottom"), self.margins):
                if value is not None:
                    prop(side + "Margin", num(value))

    def __exit__(self, *a):
        W.close("</layout>")
        if self.item is not None:
            W.close("</item>")


SPACERS = [0]


def spacer(orientation, w, h, size_type="QSizePolicy::Expanding"):
    SPACERS[0] += 1
    name = ("horizontalSpacer" if orientation == "Qt::Horizontal" else "verticalSpacer")
    name = name if SPACERS[0] == 1 else "%s_%d" % (name, SPACERS[0])
    W.open("<item>")
    W.open('<spacer name="%s">' % name)
    prop("orientation", enum(orientation))
    prop("sizeType", enum(size_type))
    prop("sizeHint", size_xml(w, h), stdset=False)
    W.close("</spacer>")
    W.close("</item>")


def grid_item(row, col, colspan=1):
    return ' row="%d" column="%d"%s' % (row, col, ' colspan="%d"' % colspan if colspan > 1 else "")


# --------------------------------------------------------------- pieces ----

def frame_props(min_size, max_size, sheet, shape="QFrame::StyledPanel"):
    props(min_size=min_size, max_size=max_size, sheet=sheet)
    prop("frameShape", enum(shape))
    prop("frameShadow", enum("QFrame::Raised"))


def title_label(name, text, max_size=(60, 30)):
    with widget("QLabel", name):
        props((60, 30), max_size, font=(10, True), sheet=TITLE, text=text, align="Qt::AlignCenter")


def button(name, text, sheet, size=(60, 30), policy=("Fixed", "Fixed"), font=None):
    with widget("QToolButton", name):
        props(size, size, policy=policy, sheet=sheet, text=text, font=font)


def pan_group(label, slider, label_size=((60, 20), (60, 20)), slider_size=((60, 20), (60, 20)),
              value=50, step=None):
    with layout("QVBoxLayout", item="", spacing=0):
        with widget("QLabel", label):
            props(label_size[0], label_size[1], sheet=PAN_LABEL, text="L", align="Qt::AlignCenter")
        with widget("DSlider", slider):
            props(slider_size[0], slider_size[1], focusPolicy=enum("Qt::WheelFocus"), sheet=PAN_SLIDER)
            prop("maximum", num(200))
            if step:
                prop("singleStep", num(step))
            prop("value", num(value))
            prop("orientation", enum("Qt::Horizontal"))


def lr_frame(frame, left, right, output=False):
    with widget("QFrame", frame):
        frame_props((59, 26) if output else (59, 28), (59, 26) if output else (59, 28), LR_FRAME)
        if output:
            with layout("QHBoxLayout", spacing=1, margins=(1, 1, 1, 1)):
                button(left, "L", ASSIGN_OFF, (28, 24), ("Expanding", "Fixed"))
                button(right, "R", ASSIGN_OFF, (28, 24), ("Expanding", "Fixed"))
        else:
            with layout("QVBoxLayout", spacing=1, margins=(1, 1, 1, 1)):
                with layout("QHBoxLayout", item="", spacing=1):
                    button(left, "L", ASSIGN_OFF, (28, 24), ("Expanding", "Fixed"))
                    button(right, "R", ASSIGN_OFF, (28, 24), ("Expanding", "Fixed"))


def empty_frame(name):
    with widget("QFrame", name):
        frame_props((59, 28), (59, 28), EMPTY_FRAME)
        with layout("QVBoxLayout", spacing=1, margins=(1, 1, 1, 1)):
            pass


# The widest fader caption ("-118.0dB", 59 px at 9 pt in the installed font) and the 1 px border.
VALUE_WIDTH = 61


def value_label(name):
    with widget("QLabel", name):
        props((VALUE_WIDTH, 20), (VALUE_WIDTH, 20), sheet=VALUE_LABEL, text="", align="Qt::AlignCenter")


def placeholder_label(name):
    with widget("QLabel", name):
        props((0, 30), (MAX, 30), sheet=PLACEHOLDER, text="")


def placeholder_group(first, second):
    with layout("QVBoxLayout", item="", spacing=0):
        with widget("QLabel", first):
            props((20, 20), (2000, 20), sheet=PLACEHOLDER, text="", align="Qt::AlignCenter")
        with widget("QLabel", second):
            props((50, 20), (MAX, 20), sheet=PLACEHOLDER, text="", align="Qt::AlignCenter")


def fader(name, item, value=50, policy=None, min_h=140, ch1=False):
    with widget("DSlider", name, item):
        props((60, min_h), (60, 250), policy=policy, sizeIncrement=size_xml(20, 0),
              focusPolicy=enum("Qt::WheelFocus"), sheet=FADER)
        prop("maximum", num(250))
        prop("value", num(value))
        if ch1:
            prop("tracking", boolean(True))
        prop("orientation", enum("Qt::Vertical"))
        if ch1:
            prop("invertedAppearance", boolean(False))
            prop("invertedControls", boolean(False))
        prop("tickPosition", enum("QSlider::TicksBothSides"))


def meter_holder(name, item, top, meter, bottom):
    with widget("QWidget", name, item):
        props((0, 240), (7, 296))
        with layout("QGridLayout", spacing=0, margins=(1, 1, 1, 1), rowstretch="2,8,1"):
            with widget("QWidget", top, grid_item(0, 0)):
                pass
            with widget("Vumeter2", meter, grid_item(1, 0)):
                props((0, 160), (MAX, 160))
            with widget("QWidget", bottom, grid_item(2, 0)):
                pass


def fader_grid(fader_name, holders, value=50, policy=None, spacing=None, margins=None,
               colstretch=None, min_h=140, ch1=False):
    with layout("QGridLayout", item="", spacing=spacing, margins=margins, colstretch=colstretch):
        fader(fader_name, grid_item(0, 0), value, policy, min_h, ch1)
        for col, h in enumerate(holders, start=1):
            meter_holder(h[0], grid_item(0, col), *h[1:])


# ----------------------------------------------------------- the strips ----

MONO = [  # strip frame, L/R frame, holder, fillers
    ("frame_3", "frame_sned", "gridWidget_2", "widget", "widget_3"),
    ("frame_4", "frame_sned_2", "gridWidget_4", "widget_4", "widget_9"),
    ("frame_6", "frame_sned_3", "gridWidget_3", "widget_5", "widget_7"),
    ("frame_5", "frame_sned_4", "gridWidget_5", "widget_10", "widget_12"),
    ("frame_8", "frame_sned_5", "gridWidget_6", "widget_13", "widget_15"),
    ("frame_9", "frame_sned_6", "gridWidget_7", "widget_16", "widget_18"),
    ("frame_10", "frame_sned_7", "gridWidget_8", "widget_19", "widget_21"),
    ("frame_11", "frame_sned_8", "gridWidget_9", "widget_22", "widget_24"),
    ("frame_12", "frame_sned_9", "gridWidget_10", "widget_25", "widget_27"),
    ("frame_13", "frame_sned_10", "gridWidget_11", "widget_28", "widget_30"),
    ("frame_14", "frame_sned_11", "gridWidget_12", "widget_31", "widget_33"),
    ("frame_15", "frame_sned_12", "gridWidget_13", "widget_34", "widget_36"),
]


def mono_strip(n, item):
    frame, lr, holder, top, bottom = MONO[n - 1]
    with widget("QFrame", frame, item):
        frame_props((80, 280), (80, MAX), STRIP_FRAME)
        with layout("QVBoxLayout", spacing=2, margins=(8, 8, 8, 8)):
            title_label("label_T_CH%d" % n, "通道%d" % n)
            button("toolButton_enter_CH%d" % n, "进入", ENTER)
            button("toolButton_mute_CH%d" % n, "静音", MUTE)
            button("toolButton_PFL_CH%d" % n, "监听", PFL)
            button("toolButton_48V_CH%d" % n, "48V", SWITCH_OFF)
            wide = n >= 10
            pan_group("label_CH%d_PAN" % n, "horizontalSlider_CH%d_Pan" % n,
                      label_size=((20, 20), (2000, 20)) if wide else ((60, 20), (60, 20)),
                      value=60 if n == 1 else 50, step=1 if n == 1 else None)
            lr_frame(lr, "toolButton_CH%d_L" % n, "toolButton_CH%d_R" % n)
            value_label("label_CH%d" % n)
            fader_grid("horizontalSlider_CH%d" % n,
                       [(holder, top, "vumeter_in_L_%d" % (n - 1), bottom)],
                       value=0 if n == 1 else 50, policy=("Fixed", "Preferred"),
                       spacing=6 if n <= 2 else None, colstretch="10,1" if n == 1 else None, ch1=n == 1)


def stereo_strip(s, item):
    with widget("QFrame", s["frame"], item):
        frame_props((80, 280), (80, MAX), STRIP_FRAME)
        with layout("QVBoxLayout", spacing=2, margins=(8, 8, 8, 8)):
            # the digital strip's title may take the strip's whole inner width
            title_label(s["title"], s["text"], (64, 30) if s["title"] == "label_T_Digital" else (60, 30))
            button(s["enter"], "进入", ENTER)
            button(s["mute"], "静音", MUTE)
            button(s["pfl"], "监听", PFL)
            placeholder_label(s["place"])
            wide = s["wide"]
            pan_group(s["panLabel"], s["panSlider"],
                      label_size=((20, 20), (2000, 20)) if wide else ((60, 20), (60, 20)),
                      slider_size=((50, 20), (MAX, 20)) if wide else ((60, 20), (60, 20)))
            lr_frame(s["lr"], s["L"], s["R"])
            value_label(s["value"])
            fader_grid(s["fader"], [s["left"], s["right"]], spacing=0, margins=(None, None, None, 0))


STEREO = [
    dict(frame="frame_16", title="label_T_ST1", text="立体声1", enter="toolButton_enter_ST1",
         mute="toolButton_mute_ST1", pfl="toolButton_PFL_ST1", place="label_19", wide=True,
         panLabel="label_ST1_PAN", panSlider="horizontalSlider_ST1_Pan", lr="frame_sned_33",
         L="toolButton_ST1_L", R="toolButton_ST1_R", value="label_ST1", fader="horizontalSlider_ST1",
         left=("gridWidget_34", "widget_97", "vumeter_in_L_ST1", "widget_99"),
         right=("gridWidget_35", "widget_100", "vumeter_in_R_ST1", "widget_102")),
    dict(frame="frame_59", title="label_T_ST2", text="立体声2", enter="toolButton_enter_ST2",
         mute="toolButton_mute_ST2", pfl="toolButton_PFL_ST2", place="label_20", wide=True,
         panLabel="label_ST2_PAN", panSlider="horizontalSlider_ST2_Pan", lr="frame_sned_39",
         L="toolButton_ST2_L", R="toolButton_ST2_R", value="label_ST2", fader="horizontalSlider_ST2",
         left=("gridWidget_58", "widget_98", "vumeter_in_L_ST2", "widget_101"),
         right=("gridWidget_59", "widget_104", "vumeter_in_R_ST2", "widget_106")),
    dict(frame="frame_18", title="label_T_Digital", text="数字通道", enter="toolButton_enter_digital",
         mute="toolButton_mute_digital", pfl="toolButton_PFL_Digital", place="label_18", wide=False,
         panLabel="label_DIGITAL_PAN", panSlider="horizontalSlider_DIGITAL_Pan", lr="frame_sned_34",
         L="toolButton_DIGITAL_L", R="toolButton_DIGITAL_R", value="label_digital",
         fader="horizontalSlider_Digital",
         left=("gridWidget_52", "widget_151", "vumeter_in_L_DIG", "widget_153"),
         right=("gridWidget_53", "widget_154", "vumeter_in_R_DIG", "widget_156")),
]

FX = [
    dict(n=1, frame="frame_20", group=("label_DIGITAL_L_3", "label_DIGITAL_L_5"), place="label_32",
         empty="frame_sned_35",
         left=("gridWidget_50", "widget_145", "vumeter_in_L_Fx1", "widget_147"),
         right=("gridWidget_51", "widget_148", "vumeter_in_R_Fx1", "widget_150")),
    dict(n=2, frame="frame_21", group=("label_DIGITAL_L_6", "label_DIGITAL_L_7"), place="label_33",
         empty="frame_sned_36",
         left=("gridWidget_48", "widget_139", "vumeter_in_L_Fx2", "widget_141"),
         right=("gridWidget_49", "widget_142", "vumeter_in_R_Fx2", "widget_144")),
]


def fx_strip(f, item):
    n = f["n"]
    with widget("QFrame", f["frame"], item):
        frame_props((80, 280), (100 if n == 2 else 80, MAX), STRIP_FRAME)
        with layout("QVBoxLayout", spacing=2, margins=(8, 8, 8, 8)):
            title_label("label_T_Fx%d" % n, "效果%d" % n)
            button("toolButton_enter_EFF%d" % n, "进入", ENTER)
            button("toolButton_mute_EFF%d" % n, "静音", MUTE)
            button("toolButton_PFL_EFF%d" % n, "监听", PFL)
            placeholder_group(*f["group"])
            placeholder_label(f["place"])
            empty_frame(f["empty"])
            value_label("label_EFF%d" % n)
            fader_grid("horizontalSlider_EFF%d" % n, [f["left"], f["right"]], spacing=0,
                       margins=(None, None, None, 0))


DCA = [  # frame, title, group, place, empty, holder, holder filler, column 2 filler
    ("frame_68", "label_T_Fx4_2", "label_DIGITAL_L_46", "label_DIGITAL_L_47", "label_47", "frame_sned_40",
     "gridWidget_64", "widget_140", "widget_2"),
    ("frame_75", "label_T_Fx4_9", "label_DIGITAL_L_62", "label_DIGITAL_L_63", "label_54", "frame_sned_47",
     "gridWidget_71", "widget_172", "widget_23"),
    ("frame_74", "label_T_Fx4_8", "label_DIGITAL_L_60", "label_DIGITAL_L_61", "label_53", "frame_sned_46",
     "gridWidget_70", "widget_158", "widget_20"),
    ("frame_73", "label_T_DCA4", "label_DIGITAL_L_58", "label_DIGITAL_L_59", "label_52", "frame_sned_45",
     "gridWidget_69", "widget_155", "widget_17"),
    ("frame_72", "label_T_DCA5", "label_DIGITAL_L_56", "label_DIGITAL_L_57", "label_51", "frame_sned_44",
     "gridWidget_68", "widget_152", "widget_14"),
    ("frame_71", "label_T_DCA6", "label_DIGITAL_L_54", "label_DIGITAL_L_55", "label_50", "frame_sned_43",
     "gridWidget_67", "widget_149", "widget_11"),
]


def dca_strip(g, item):
    frame, title, first, second, place, empty, holder, hfill, fill = DCA[g - 1]
    with widget("QFrame", frame, item):
        frame_props((80, 280), (100, MAX), STRIP_FRAME)
        with layout("QVBoxLayout", spacing=2, margins=(8, 8, 8, 8)):
            title_label(title, "DCA%d" % g)
            button("toolButton_enter_DCA%d" % g, "进入", ENTER)
            button("toolButton_mute_DCA%d" % g, "静音", SWITCH_OFF)
            button("toolButton_Clear_DCA%d" % g, "清除", ENTER)
            placeholder_group(first, second)
            placeholder_label(place)
            empty_frame(empty)
            value_label("label_DCA%d" % g)
            with layout("QGridLayout", item="", spacing=0, margins=(None, None, None, 0)):
                fader("horizontalSlider_DCA%d" % g, grid_item(0, 0))
                with widget("QWidget", holder, grid_item(0, 1)):
                    props((0, 240), (7, 296))
                    with layout("QGridLayout", spacing=0, margins=(1, 1, 1, 1), rowstretch="2"):
                        with widget("QWidget", hfill, grid_item(0, 0)):
                            pass
                with widget("QWidget", fill, grid_item(0, 2)):
                    props((0, 240), (MAX, 296))


OUTPUTS = [
    dict(page="page_MAIN", frame="frame_22", title="label_T_MAIN", text="主输出", s="Main",
         left=("gridWidget_54", "widget_157", "vumeter_out_L_MAIN", "widget_159"),
         right=("gridWidget_55", "widget_160", "vumeter_out_R_MAIN", "widget_162"),
         spacing=0, margins=(None, None, None, 0)),
    dict(page="page_AUX1", frame="frame_23", title="label_T_AUX1", text="辅助1", s="AUX1", lr="frame_54",
         left=("gridWidget_36", "widget_103", "vumeter_out_L_AUX1", "widget_105"), right=None,
         spacing=None, margins=None),
    dict(page="page_AUX2", frame="frame_24", title="label_T_AUX2", text="辅助2", s="AUX2", lr="frame_19",
         left=("gridWidget_37", "widget_109", "vumeter_out_L_AUX2", "widget_111"), right=None,
         spacing=None, margins=(None, 0, None, None)),
    dict(page="page_AUX34", frame="frame_25", title="label_T_AUX34", text="辅助3/4", s="AUX34", lr="frame_17",
         left=("QWidget_Level_L34", "widget_123", "vumeter_out_L_AUX34", "widget_124"),
         right=("QWidget_Level_R34", "widget_164", "vumeter_out_R_AUX34", "widget_165"),
         spacing=0, margins=None),
    dict(page="page_AUX56", frame="frame_26", title="label_T_AUX56", text="辅助56", s="AUX56", lr="frame_7",
         left=("QWidget_Level_L56", "widget_125", "vumeter_out_L_AUX56", "widget_126"),
         right=("QWidget_Level_R56", "widget_166", "vumeter_out_R_AUX56", "widget_167"),
         spacing=0, margins=None),
]


def output_page(o):
    with widget("QWidget", o["page"], None):
        with layout("QVBoxLayout", spacing=0, margins=(0, 0, 0, 0)):
            s = o["s"]
            with widget("QFrame", o["frame"], ""):
                frame_props((80, 380), (80, MAX), OUTPUT_STRIP)
                with layout("QVBoxLayout", spacing=8, margins=(8, 8, 8, 8)):
                    title_label(o["title"], o["text"])
                    button("toolButton_enter_" + s, "进入", ENTER)
                    button("toolButton_mute_" + s, "静音", MUTE)
                    button("toolButton_PFL_" + s, "监听", PFL)
                    if s == "Main":
                        pan_group("label_MAIN_PAN", "horizontalSlider_MAIN_Pan")
                    else:
                        lr_frame(o["lr"], "toolButton_%s_L" % s, "toolButton_%s_R" % s, output=True)
                    spacer("Qt::Vertical", 20, 40)
                    value_label("label_" + s)
                    holders = [o["left"]] + ([o["right"]] if o["right"] else [])
                    fader_grid("horizontalSlider_" + s, holders, spacing=o["spacing"], margins=o["margins"],
                               min_h=180)


def segment(name, size, lo, hi, sheet):
    with widget("QProgressBar", name):
        props((15, size), (15, size), policy=("Minimum", "Minimum"), sheet=sheet)
        prop("minimum", num(lo))
        prop("maximum", num(hi))
        prop("value", num(lo))
        prop("alignment", "<set>Qt::AlignCenter</set>")
        prop("textVisible", boolean(True))
        prop("orientation", enum("Qt::Vertical"))
        prop("invertedAppearance", boolean(False))
        prop("textDirection", enum("QProgressBar::BottomToTop"))
        prop("format", "<string/>")


def main_meter():
    with widget("QFrame", "frame_LR"):
        frame_props((55, 360), (55, 360), MAIN_METER, shape="QFrame::NoFrame")
        with layout("QHBoxLayout", spacing=2, margins=(10, 0, 10, 0)):
            for side in "LR":
                with widget("QFrame", "progressBar_" + side, ""):
                    frame_props((17, 352), (17, 352), METER_COLUMN, shape="QFrame::NoFrame")
                    with layout("QVBoxLayout", spacing=0, margins=(0, 0, 0, 0)):
                        segment("progressBar_%s3" % side, 40, 120, 127, SEG_TOP)
                        segment("progressBar_%s2" % side, 110, 90, 120, SEG_MID)
                        segment("progressBar_%s1" % side, 200, 0, 90, SEG_LOW)


def output_section():
    with layout("QHBoxLayout", item=grid_item(0, 1), spacing=0):
        with widget("QStackedWidget", "stackedWidget"):
            props((80, 0), (80, MAX), sheet=OUTPUT_STACK)
            prop("currentIndex", num(4))
            for o in OUTPUTS:
                output_page(o)
        with layout("QVBoxLayout", item="", spacing=0):
            with widget("QScrollArea", "scrollArea_send", ""):
                props((55, 100), (55, MAX), sheet=SELECTOR_AREA)
                prop("verticalScrollBarPolicy", enum("Qt::ScrollBarAlwaysOn"))
                prop("horizontalScrollBarPolicy", enum("Qt::ScrollBarAlwaysOff"))
                prop("widgetResizable", boolean(True))
                with widget("QWidget", "scrollAreaWidgetContents_2", None):
                    prop("geometry", "<rect><x>0</x><y>0</y><width>40</width><height>289</height></rect>")
                    props(sheet=SELECTOR_CONTENT)
                    with layout("QVBoxLayout", spacing=0, margins=(0, 0, 0, 0)):
                        for name, text in (("toolButton_MAIN_S", "主"), ("toolButton_AUX1_S", "辅1"),
                                           ("toolButton_AUX2_S", "辅2"), ("toolButton_AUX3_S", "辅34"),
                                           ("toolButton_AUX4_S", "辅56")):
                            with widget("QToolButton", name):
                                props((40, 33), (50, 33), policy=("Fixed", "Fixed"), font=(9, False),
                                      sheet=OUTPUT_SELECTED if name == "toolButton_MAIN_S" else "", text=text)
                        spacer("Qt::Vertical", 20, 40)
            main_meter()


def separator(name):
    with widget("QLabel", name):
        props((20, 0), (20, MAX), sheet=SEPARATOR, text="")


def link_frame(k):
    name = "frame_Link_%d" % k
    with widget("QFrame", name):
        frame_props((162, 0), (162, MAX) if k == 1 else None, link_sheet(name, k in (1, 4, 6)))
        with layout("QGridLayout", hspacing=2, vspacing=0, margins=(0, 0, 0, 0)):
            with widget("QLabel", "label_Link_%d" % k, grid_item(0, 0, 2)):
                props(min_size=(0, 25), font=(16, True), text="LINK", align="Qt::AlignCenter")
            mono_strip(2 * k - 1, grid_item(1, 0))
            mono_strip(2 * k, grid_item(1, 1))


def form():
    W.line('<?xml version="1.0" encoding="UTF-8"?>')
    W.open('<ui version="4.0">')
    W.line("<class>M_SelectView</class>")
    W.open('<widget class="QWidget" name="M_SelectView">')
    prop("geometry", "<rect><x>0</x><y>0</y><width>1264</width><height>653</height></rect>")
    prop("windowTitle", "<string>Form</string>")
    props(sheet=PAGE)
    with layout("QGridLayout", spacing=0, margins=(0, 0, 0, 0)):
        with widget("QScrollArea", "scrollArea", grid_item(0, 0)):
            props(sheet=STRIP_AREA)
            prop("widgetResizable", boolean(True))
            with widget("QWidget", "scrollAreaWidgetContents", None):
                prop("geometry", "<rect><x>0</x><y>0</y><width>1936</width><height>636</height></rect>")
                props((0, 0), (MAX, MAX), sheet=STRIP_ROW)
                with layout("QHBoxLayout", spacing=2, margins=(3, 3, 3, 3)):
                    for k in range(1, 7):
                        link_frame(k)
                    separator("label_13")
                    for s in STEREO[:2]:
                        stereo_strip(s, "")
                    stereo_strip(STEREO[2], "")
                    for f in FX:
                        fx_strip(f, "")
                    separator("label")
                    spacer("Qt::Horizontal", 40, 20)
                    for g in range(1, 7):
                        dca_strip(g, "")
        output_section()
    W.close("</widget>")
    W.open("<customwidgets>")
    for cls, base, header in (("DSlider", "QSlider", "dslider.h"),
                              ("Vumeter2", "QWidget", "vumeter2.h")):
        W.open("<customwidget>")
        W.line("<class>%s</class>" % cls)
        W.line("<extends>%s</extends>" % base)
        W.line("<header>%s</header>" % header)
        W.close("</customwidget>")
    W.close("</customwidgets>")
    W.line("<resources/>")
    W.line("<connections/>")
    W.close("</ui>")


if __name__ == "__main__":
    form()
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    path = os.path.join(root, "forms", "m_selectview.ui")
    text = "\n".join(W.out) + "\n"
    # Left untouched when nothing changed, so that the next build does not
    # compile the form again.
    try:
        with open(path, encoding="utf-8", newline="") as f:
            same = f.read() == text
    except OSError:
        same = False
    if not same:
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
