// Effects page on console data: effect records filled from the input as the
// console can fill them (bytes, 16-bit frequencies), then loads, echoes and
// effect-data reloads with any code, channel and index, on any current channel.
// Nothing reads or writes out of bounds, and none of them sends a frame.

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "alldata.h"
#include "chartview.h"
#include "eff_view.h"
#include "ownruntime.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

int frames = 0;

struct Page {
    Chartview* chart;
    EFF_View* view;
};

Page& page()
{
    static Page p = [] {
        auto* host = new QWidget;
        host->resize(1200, 600);
        Page made{ new Chartview(host), nullptr };
        made.chart->setGeometry(0, 0, 1200, 200);
        made.view = new EFF_View(made.chart, host);
        made.view->setGeometry(0, 200, 1200, 400);
        QObject::connect(made.view, &EFF_View::CommunicationWrite, [] { ++frames; });
        host->show();
        return made;
    }();
    return p;
}

// The record's integers as the dispatcher stores them: bytes, frequencies 16 bits.
void fill(FxChannelData& r, const uint8_t*& in, const uint8_t* end)
{
    auto next = [&]() -> int { return in < end ? *in++ : 0; };
    auto wide = [&]() -> int { return (next() << 8) | next(); };
    r.hpfFreq = wide();
    r.lpfFreq = wide();
    r.hpfType = next();
    r.lpfType = next();
    r.eqSwitch = next();
    for (int b = 0; b < 5; ++b) {
        r.eqGain[b] = next();
        r.eqQ[b] = next();
        r.eqFreq[b] = wide();
    }
    r.lowShelf = next();
    r.highShelf = next();
    for (qint32& v : r.auxSendLevel)
        v = next();
    r.assign = next();
    for (quint8& v : r.auxPan)
        v = quint8(next());
    quint8* area = r.blockType;
    const size_t n = sizeof r.blockType + sizeof r.presetNumber + sizeof r.wahParams + sizeof r.pitchParams
        + sizeof r.modeFxParams + sizeof r.distortionParams + sizeof r.reverbDelayParams;
    for (size_t i = 0; i < n; ++i)
        area[i] = quint8(next());
}

const int kChannels[8] = { 15, 16, 14, 17, 21, 37, 42, 242 };

} // namespace

// The font library keeps caches that it never frees.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    useOwnRuntimeFolder();
    static QApplication* app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    AllData::loadDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* in = data;
    const uint8_t* end = data + size;
    fill(AllData::fxData[0], in, end);
    fill(AllData::fxData[1], in, end);
    AllData::footSwitch = in < end ? *in++ : 1;
    Page& p = page();
    frames = 0;
    for (int steps = 0; in + 4 <= end && steps < 64; ++steps, in += 4) {
        const int op = in[0] % 4;
        const int channel = (in[0] & 0x80) ? kChannels[in[1] % 8] : in[1];
        DeviceState::currentChannel = kChannels[in[0] / 4 % 8];
        switch (op) {
        case 0:
            QMetaObject::invokeMethod(p.view, "setSynchronized", Q_ARG(int, in[2] % 64), Q_ARG(int, channel),
                                      Q_ARG(int, in[3] == 0xF2 ? 242 : in[3] % 8));
            break;
        case 1:
            p.view->loadChannel(channel);
            break;
        case 2:
            QMetaObject::invokeMethod(p.view, "onParamInit");
            break;
        default:
            p.view->refreshEq();
            p.view->retranslate();
            break;
        }
    }
    if (frames != 0)
        abort();
    return 0;
}
