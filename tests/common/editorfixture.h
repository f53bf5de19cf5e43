#ifndef EDITORFIXTURE_H
#define EDITORFIXTURE_H

// Does the workspace's wiring for one channel editor in a test: a shown host
// with the shared chart above the editor, the chart relays (valueChange ->
// applyChartValue, selectChang -> selectBand, sizeChange -> syncCutSliders),
// DeviceState::currentChannel, and a recorder of the editor's
// CommunicationWrite frames. Tables start from their defaults unless told to
// keep them (a test against the emulator keeps the console's dump).
//
//   EditorFixture<InputView> f;
//   f.show(2);                       // current channel 2, loadChannel(2)
//   f.widget<QSlider>("horizontalSlider_Gain")->setValue(10);
//   QCOMPARE(f.payloads(), QList<QByteArray>{...});

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "alldata.h"
#include "chartview.h"
#include "fieldhold.h"
#include "protocol.h"

template <class Editor>
class EditorFixture
{
public:
    explicit EditorFixture(int width = 1400, int height = 700, bool defaults = true)
    {
        if (defaults) {
            // A fresh session: defaults in the tables, no field held.
            FieldHold::linkClosed();
            AllData::loadDefaults();
            DeviceState::currentChannel = 0;
        }
        host.resize(width, height);
        auto* layout = new QVBoxLayout(&host);
        chart = new Chartview(&host);
        chart->setMinimumHeight(210);
        chart->setSelectedPoint(Chartview::NoPoint); // the selection is process-wide
        layout->addWidget(chart);
        editor = new Editor(chart, &host);
        layout->addWidget(editor);
        QObject::connect(chart, &Chartview::valueChange, editor,
                         [this](GEQ_Param p) { editor->applyChartValue(p); });
        QObject::connect(chart, &Chartview::selectChang, editor,
                         [this](int num) { editor->selectBand(num); });
        QObject::connect(chart, &Chartview::sizeChange, editor,
                         [this]() { editor->syncCutSliders(); });
        QObject::connect(editor, &Editor::CommunicationWrite, editor,
                         [this](const QByteArray& check, const QByteArray& data) {
                             checks.append(check);
                             frames.append(data);
                         });
        host.show();
        host.activateWindow(); // focus events need an active window
        if (!QTest::qWaitForWindowActive(&host))
            qWarning("editor fixture: host window not active");
        QApplication::processEvents();
    }

    EditorFixture(const EditorFixture&) = delete;
    EditorFixture& operator=(const EditorFixture&) = delete;

    // What MainView::showChannel does for the editor: current channel, then load.
    void show(int channel)
    {
        DeviceState::currentChannel = channel;
        editor->loadChannel(channel);
    }

    // The echo relay of MainView::setSynchronized (a slot, private in the editors).
    void echo(int code, int channel, int index = 0)
    {
        QMetaObject::invokeMethod(editor, "setSynchronized", Qt::DirectConnection, Q_ARG(int, code),
                                  Q_ARG(int, channel), Q_ARG(int, index));
    }

    template <class W> W* widget(const char* name) const
    {
        W* w = editor->template findChild<W*>(QLatin1String(name));
        if (!w)
            qWarning("editor fixture: no widget %s", name);
        return w;
    }

    // The payloads (command byte onwards) of the recorded frames; empty frames skipped.
    QList<QByteArray> payloads() const
    {
        QList<QByteArray> out;
        for (const QByteArray& f : frames)
            if (f.size() >= Wire::MinFrameSize)
                out << f.mid(Wire::PayloadOffset, f.size() - Wire::PayloadOffset - 1);
        return out;
    }

    // Payloads recorded so far, then forgets them.
    QList<QByteArray> takePayloads()
    {
        const QList<QByteArray> out = payloads();
        clear();
        return out;
    }

    void clear()
    {
        frames.clear();
        checks.clear();
    }

    // A payload from bytes: bytes({0x19, 2, 10}).
    static QByteArray bytes(std::initializer_list<int> values)
    {
        QByteArray b;
        for (int v : values)
            b.append(char(v & 0xFF));
        return b;
    }

    QWidget host;
    Chartview* chart = nullptr;
    Editor* editor = nullptr;
    QList<QByteArray> frames;
    QList<QByteArray> checks;
};

#endif // EDITORFIXTURE_H
