/*
 * Moves EQ values between the channel records in AllData and the shared chart. eqOf finds a
 * channel's raw fields, refreshEq scales them for the chart, and applyChartValue scales a chart
 * edit back, stores it and sends the command. All of this works on channel, which stays -1 until
 * loadChannel accepts a number; eqOf answers -1 with null pointers, and both directions then stop.
 */
#include "editorstandin.h"

#include "alldata.h"

namespace {

// The pointers are set together or not at all, so callers test gain alone.
struct EqFields {
    qint32* gain = nullptr;
    qint32* q = nullptr;
    qint32* freq = nullptr;
    qint32* hpf = nullptr;
    qint32* lpf = nullptr;
};

// The pointers lead into the live records: a write through them changes the stored channel.
// Outside the three ranges they stay null.
EqFields eqOf(int c)
{
    EqFields f;
    if (c >= 0 && c < AllData::InputCount) {
        InputChannelData& r = AllData::inputData[c];
        f = {r.eqGain, r.eqQ, r.eqFreq, &r.hpfFreq, &r.lpfFreq};
    } else if (c >= AllData::FirstFx && c < AllData::FirstOutput) {
        FxChannelData& r = AllData::fxData[c - AllData::FirstFx];
        f = {r.eqGain, r.eqQ, r.eqFreq, &r.hpfFreq, &r.lpfFreq};
    } else if (c >= AllData::FirstOutput && c <= AllData::MainChannel) {
        OutputChannelData& r = AllData::outputData[c - AllData::FirstOutput];
        f = {r.eqGain, r.eqQ, r.eqFreq, &r.hpfFreq, &r.lpfFreq};
    }
    return f;
}

} // namespace

EditorStandIn::EditorStandIn(Chartview* chart, QWidget* parent, int first, int last, int bands,
                             bool mirrorPartner)
    : QWidget(parent)
    , chart(chart)
    , first(first)
    , last(last)
    , bands(bands)
    , mirrorPartner(mirrorPartner)
{
    setFocusPolicy(Qt::StrongFocus);
}

void EditorStandIn::loadChannel(int c)
{
    ready = false;
    setFocus();
    // A number outside first..last keeps the earlier channel, whose curve is then drawn again.
    if (c >= first && c <= last)
        channel = c;
    refreshEq();
    ready = true;
}

void EditorStandIn::refreshEq()
{
    const EqFields f = eqOf(channel);
    if (!f.gain)
        return;
    EQ_ChartData d;
    d.bandCount = bands;
    for (int i = 0; i < bands; ++i) {
        d.freq[i] = f.freq[i];
        d.gain[i] = float(AllData::rawToDb(f.gain[i]));
        // Q is stored in tenths: 7 becomes 0.7 on the chart.
        d.q[i] = f.q[i] / 10.0f;
    }
    d.lowCutFreq = *f.hpf;
    d.highCutFreq = *f.lpf;
    chart->setEqData(d);
}

void EditorStandIn::selectBand(int num)
{
    Q_UNUSED(num);
}

void EditorStandIn::applyChartValue(GEQ_Param p)
{
    const EqFields f = eqOf(channel);
    if (!f.gain)
        return;
    if (p.index >= 0 && p.index < bands) {
        // Without a partner, eqOf(-1) gives null fields and the loop skips them.
        const int partner = mirrorPartner ? AllData::linkPartnerOf(channel) : -1;
        for (const EqFields& t : {f, eqOf(partner)}) {
            if (!t.gain)
                continue;
            t.freq[p.index] = p.freq;
            t.gain[p.index] = AllData::dbToRaw(p.gain);
            // The added half rounds to the nearest tenth, so 0.7 is stored as 7 even if the
            // product falls just short of it.
            t.q[p.index] = int(p.q * 10.0f + 0.5f);
        }
        send(4, p.index);
    } else if (p.index == Chartview::LowCutPoint) {
        *f.hpf = p.freq;
        send(11);
    } else if (p.index == Chartview::HighCutPoint) {
        *f.lpf = p.freq;
        send(10);
    }
}

void EditorStandIn::syncCutSliders()
{
}

void EditorStandIn::retranslate()
{
}

void EditorStandIn::setSynchronized(int code, int c, int index)
{
    // Index 242 stands for the whole EQ here; echoes of single bands are not redrawn.
    if (code == 9 && index == 242 && c == channel && c == DeviceState::currentChannel)
        refreshEq();
}

void EditorStandIn::send(int type, int index)
{
    const QByteArray frame = AllData::buildCommand(type, channel, index, -1);
    // getCheck takes no frame, so it is read straight after buildCommand, before another command
    // is built.
    const QByteArray check = AllData::getCheck();
    if (!frame.isEmpty())
        emit CommunicationWrite(check, frame);
}
