// The rig the slider programs share: the real window against a console
// emulator, and the helpers that find, step and drag its controls.
#pragma once

#include "e2esupport.h"
#include "promptrecorder.h"
#include "testtime.h"
#include "../effects/fxtestsupport.h"

#include "alldata.h"
#include "blockframes.h"
#include "chartview.h"
#include "communicationexecute.h"
#include "dca.h"
#include "m_feedbackdialog.h"
#include "eqsection.h"
#include "mainview.h"
#include "mainwindow.h"
#include "m_selectview.h"
#include "sliderhold.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <QMouseEvent>
#include <QLoggingCategory>
#include <QMenuBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <functional>

class E2eSliders;

namespace e2esliders {

// One family: where its slider is, the record field it shows and the frame the
// editor sends for it (AllData::buildCommand's type, channel and index).
struct Family
{
    int channel = 0;      // what is opened: an editor's channel, a DCA group, or -1 the overview
    int other = -1;       // another channel the same slider shows, loaded within the hold
    std::function<QSlider*(MainWindow*, int channel)> slider;
    std::function<int(int channel)> get;
    std::function<void(int channel, int v)> set;
    int type = 0;
    int index = -1;
    std::function<int(int channel)> frameChannel = [](int c) { return c; };
    QString sibling;      // another slider of the same block frame
    // Steps another field of the same block frame (default: the sibling slider).
    std::function<void(MainWindow*)> stepSibling;
};

// The editor of a channel or a DCA group's dialog, as a click on its strip opens it.
inline void enter(MainWindow* w, int channel)
{
    QMetaObject::invokeMethod(w, "enterInterface", Q_ARG(int, channel));
    QTest::qWait(0);
}

// The shown one of the children of that name (every editor's form has them).
template <class T> T* visibleChild(QWidget* root, const QString& name)
{
    for (T* c : root->findChildren<T*>(name))
        if (c->isVisible())
            return c;
    return nullptr;
}

inline QSlider* visibleSlider(QWidget* root, const QString& name)
{
    return visibleChild<QSlider>(root, name);
}


template <class T> std::function<int(int)> getter(std::function<T&(int)> f)
{
    return [f](int c) { return int(f(c)); };
}

template <class T> std::function<void(int, int)> setter(std::function<T&(int)> f)
{
    return [f](int c, int v) { f(c) = T(v); };
}

template <class T> Family family(int channel, std::function<T&(int)> field, int type, int index)
{
    Family f;
    f.channel = channel;
    f.get = getter<T>(field);
    f.set = setter<T>(field);
    f.type = type;
    f.index = index;
    return f;
}

// The texts on screen around a slider: labels, buttons and edits.
inline QMap<QObject*, QString> texts(QWidget* root)
{
    QMap<QObject*, QString> m;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisible())
            m.insert(l, l->text());
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        if (b->isVisible())
            m.insert(b, b->text());
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->isVisible())
            m.insert(e, e->text());
    return m;
}

inline void wheel(QWidget* s, bool up)
{
    const QPoint at = s->rect().center();
    QWheelEvent e(at, s->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &e);
}

inline void key(QSlider* s, bool up)
{
    QTest::keyClick(s, s->singleStep() > 0 ? (up ? Qt::Key_Up : Qt::Key_Down) : (up ? Qt::Key_PageUp : Qt::Key_PageDown));
}

// An EQ band's gain field of an input, effect or output channel, or with freq its frequency.
inline qint32& bandField(int channel, int band, bool freq)
{
    const auto pick = [band, freq](auto& r) -> qint32& { return freq ? r.eqFreq[band] : r.eqGain[band]; };
    if (channel >= AllData::FirstOutput)
        return pick(AllData::outputData[channel - AllData::FirstOutput]);
    if (channel >= AllData::FirstFx)
        return pick(AllData::fxData[channel - AllData::FirstFx]);
    return pick(AllData::inputData[channel]);
}

// What the editor's builder packs now, the frame not sent: it takes no id and
// no block frame waits for its echo.
inline QByteArray payloadOf(int type, int channel, int index = -1)
{
    const int id = DeviceState::frameId;
    const QByteArray built = AllData::buildCommand(type, channel, index, -1);
    BlockFrames::ofTables().replaced(built);
    DeviceState::frameId = id;
    e2e::WireParser frame;
    frame.feed(built);
    const QList<QByteArray> payloads = frame.frames();
    return payloads.size() == 1 ? payloads.first() : QByteArray();
}

inline void typeInto(QWidget* edit, const QString& text)
{
    for (const QChar c : text) {
        QTest::keyClicks(edit, QString(c));
        QTest::qWait(30);
    }
}

inline std::function<qint32&(int)> inputField(std::function<qint32&(InputChannelData&)> f)
{
    return [f](int c) -> qint32& { return f(AllData::inputData[c]); };
}

// Every row but the crossings: a console that answers 80 ms late.
const QStringList kSlowEchoes = {QStringLiteral("--echo-delay"), QStringLiteral("80"), QStringLiteral("--status-ms"),
                                 QStringLiteral("0")};

// The crossing rows and the pairs: a line that delays every byte 40 ms each way.
inline QStringList slowLine()
{
    return e2e::linkDelayArgs(40) + QStringList{QStringLiteral("--status-ms"), QStringLiteral("0")};
}

using Scenario = void (E2eSliders::*)();
// The line a row's console is on.
enum class Line { Echoes80, Slow, Echoes400 };
struct ScenarioRow
{
    Scenario run = nullptr;
    Line line = Line::Slow;
};

inline QStringList lineArgs(Line line)
{
    switch (line) {
    case Line::Echoes80: return kSlowEchoes;
    case Line::Slow: return slowLine();
    case Line::Echoes400: break;
    }
    return {QStringLiteral("--echo-delay"), QStringLiteral("400"), QStringLiteral("--status-ms"), QStringLiteral("0")};
}

// Waits until every watched control is let go (the hold's own time, with a margin).
inline bool letGo(std::initializer_list<const QObject*> controls)
{
    return QTest::qWaitFor(
        [&controls] {
            for (const QObject* c : controls)
                if (SliderHold::held(c))
                    return false;
            return true;
        },
        testtime::ceiling(SliderHold::StepHoldMs * 5));
}

inline void chartMouse(QWidget* chart, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(chart->mapToGlobal(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &e);
}

// A press at from, moves in equal steps 30 ms apart to `to`, and the release
// there unless the button stays down.
enum class Release { Yes, No };
inline void dragOnChart(QWidget* chart, QPoint from, QPoint to, int moves, Release release = Release::Yes)
{
    chartMouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int n = 1; n <= moves; ++n) {
        QTest::qWait(30);
        chartMouse(chart, QEvent::MouseMove, from + (to - from) * n / moves, Qt::LeftButton);
    }
    if (release == Release::Yes)
        chartMouse(chart, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

inline QPoint bandAt(Chartview* chart, int band)
{
    const EQ_ChartData d = chart->eqData();
    return QPoint(qRound(chart->freqToX(d.freq[band])), qRound(chart->levelToY(d.gain[band])));
}

// The fixture's rig: started by initTestCase, and anew by init when a test
// function's rig differs.
// Links CH3 with CH4 on the console, or unlinks them.
inline bool linkThirdAndFourth(e2e::Emulator& emulator, bool linked)
{
    if ((AllData::linkPartnerOf(2) == 3) == linked)
        return true;
    return emulator.command(linked ? QStringLiteral("console FB0203") : QStringLiteral("console FB0264"))
        && QTest::qWaitFor([linked] { return (AllData::linkPartnerOf(2) == 3) == linked; }, testtime::ceiling(5000));
}

class SlidersRig : public QObject
{
protected:
    void startRig();
    void initRig();
    void stopRig();
    // CH3's (or another channel's) editor entered and its chart shown, the
    // line quiet; null if it is not.
    Chartview* openChart(int channel);
    // The rig on the emulator with these options, started anew when they change.
    void useRig(const QStringList& emulatorArgs);
    bool settled(const char* step);
    // The console changes the family's value on its own panel (no echo of a
    // frame follows it).
    bool consoleSets(const Family& f, int channel, int v);
    bool consoleSets(const std::function<int(int)>& get, const std::function<void(int, int)>& set, int type,
                     int frameChannel, int index, int channel, int v);
    QSlider* open(const Family& f, int channel);

    e2e::Rig* rig = nullptr;
    QStringList rigArgs;
};

} // namespace e2esliders

Q_DECLARE_METATYPE(e2esliders::ScenarioRow)
