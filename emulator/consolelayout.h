#ifndef CONSOLELAYOUT_H
#define CONSOLELAYOUT_H

// The console's byte layouts, each described once as a walk over the records
// in layout order. The same walk writes an image (Writer), applies one (Reader)
// or measures it (Counter).

#include "consolestate.h"

#include <QByteArray>

namespace ConsoleLayout {

class Writer
{
public:
    QByteArray bytes;
    void u8(const qint32& v) { bytes.append(char(v & 0xff)); }
    void u8(const quint8& v) { bytes.append(char(v)); }
    void be16(const qint32& v)
    {
        bytes.append(char((v >> 8) & 0xff));
        bytes.append(char(v & 0xff));
    }
    // A byte that is written but not applied when read back.
    void outOnly(const qint32& v) { u8(v); }
    void pad(int n) { bytes.append(n, '\0'); }
};

class Counter
{
public:
    int size = 0;
    void u8(const qint32&) { ++size; }
    void u8(const quint8&) { ++size; }
    void be16(const qint32&) { size += 2; }
    void outOnly(const qint32&) { ++size; }
    void pad(int n) { size += n; }
};

// Reads from a buffer; callers check the size with Counter first, and reads
// past the end yield 0 and clear ok().
class Reader
{
public:
    explicit Reader(const QByteArray& in, int offset = 0) : data(in), pos(offset) {}
    void u8(qint32& v) { v = next(); }
    void u8(quint8& v) { v = next(); }
    void be16(qint32& v)
    {
        const int hi = next();
        v = (hi << 8) | next();
    }
    void outOnly(const qint32&) { next(); }
    void pad(int n)
    {
        while (n-- > 0)
            next();
    }
    bool ok() const { return !overrun; }

private:
    quint8 next()
    {
        if (pos >= data.size()) {
            overrun = true;
            return 0;
        }
        return quint8(data.at(pos++));
    }
    const QByteArray& data;
    int pos;
    bool overrun = false;
};

// Filter and EQ head shared by input, effect and output groups.
template <class V, class R>
void filterHead(V& v, R& r)
{
    v.u8(r.fader);
    v.be16(r.hpfFreq);
    v.u8(r.hpfType);
    v.be16(r.lpfFreq);
    v.u8(r.lpfType);
    v.u8(r.eqSwitch);
}

template <class V, class R>
void eqArrays(V& v, R& r, int bands)
{
    for (int b = 0; b < bands; ++b)
        v.u8(r.eqGain[b]);
    for (int b = 0; b < bands; ++b)
        v.u8(r.eqQ[b]);
    for (int b = 0; b < bands; ++b)
        v.be16(r.eqFreq[b]);
}

// Input group: 41 bytes, 43 with the extras (inputs 0-11).
template <class V>
void inputGroup(V& v, ConsoleState& s, int ch)
{
    InputChannelData& r = s.input[ch];
    filterHead(v, r);
    eqArrays(v, r, 5);
    v.u8(r.lowShelf);
    v.u8(r.highShelf);
    v.u8(r.gateThreshold);
    v.u8(r.gateAttack);
    v.u8(r.gateHold);
    v.u8(r.gateRelease);
    v.u8(r.gateSwitch);
    v.u8(r.compThreshold);
    v.u8(r.compRatio);
    v.u8(r.compAttack);
    v.u8(r.compRelease);
    v.u8(r.compSwitch);
    v.u8(r.delay);
    if (s.extras && ch < 12) {
        v.u8(r.phase);
        v.u8(r.feedback);
    }
}

// Effect-engine group: 30 bytes, then tail bytes of no use (11 in the dump).
template <class V>
void fxGroup(V& v, FxChannelData& r, int tail)
{
    filterHead(v, r);
    eqArrays(v, r, 5);
    v.u8(r.lowShelf);
    v.u8(r.highShelf);
    v.pad(tail);
}

// AUX group (64 bytes); MAIN adds its pan (65).
template <class V>
void outputGroup(V& v, OutputChannelData& r, bool main)
{
    filterHead(v, r);
    eqArrays(v, r, 12);
    v.u8(r.compThreshold);
    v.u8(r.compRatio);
    v.u8(r.compAttack);
    v.u8(r.compRelease);
    v.u8(r.compSwitch);
    v.u8(r.delayL);
    v.u8(r.delayR);
    v.u8(r.phase);
    if (main)
        v.u8(r.pan);
}

// Effect blocks in block order, optionally behind the preset number (47 or 46 bytes).
template <class V>
void fxSection(V& v, FxChannelData& r, bool withPreset)
{
    if (withPreset)
        v.u8(r.presetNumber);
    for (quint8& t : r.blockType)
        v.u8(t);
    for (int b = 0; b < 5; ++b) {
        int size = 0;
        quint8* block = ConsoleState::fxBlock(r, b, &size);
        for (int k = 0; k < size; ++k)
            v.u8(block[k]);
    }
}

// One effect block behind its type (parts 1-5 of the effect report).
template <class V>
void fxBlockPart(V& v, FxChannelData& r, int b)
{
    int size = 0;
    quint8* block = ConsoleState::fxBlock(r, b, &size);
    if (!block)
        return;
    v.u8(r.blockType[b]);
    for (int k = 0; k < size; ++k)
        v.u8(block[k]);
}

// EQ block of an input or effect engine (29 bytes).
template <class V, class R>
void eqBlockShelved(V& v, R& r)
{
    v.u8(r.eqSwitch);
    v.be16(r.hpfFreq);
    v.u8(r.hpfType);
    v.be16(r.lpfFreq);
    v.u8(r.lpfType);
    v.u8(r.lowShelf);
    v.u8(r.highShelf);
    for (int b = 0; b < 5; ++b) {
        v.u8(r.eqGain[b]);
        v.u8(r.eqQ[b]);
        v.be16(r.eqFreq[b]);
    }
}

// EQ block of an output with the given number of bands (15 from the PC, 5 to it).
template <class V>
void eqBlockOutput(V& v, OutputChannelData& r, int bands)
{
    v.u8(r.eqSwitch);
    v.be16(r.hpfFreq);
    v.u8(r.hpfType);
    v.be16(r.lpfFreq);
    v.u8(r.lpfType);
    for (int b = 0; b < bands; ++b) {
        v.u8(r.eqGain[b]);
        v.u8(r.eqQ[b]);
        v.be16(r.eqFreq[b]);
    }
}

// Band gains only: 5 for inputs and engines, 15 for outputs.
template <class V, class R>
void eqGains(V& v, R& r, int bands)
{
    for (int b = 0; b < bands; ++b)
        v.u8(r.eqGain[b]);
}

// Channels 0 to count-1 by record kind: the field of each input, effect engine and output.
template <class V, class In, class Fx, class Out>
void channelRow(V& v, ConsoleState& s, int count, In in, Fx fx, Out out)
{
    for (int ch = 0; ch < count; ++ch) {
        if (ch < ConsoleState::FirstFx)
            in(v, s.input[ch]);
        else if (ch < ConsoleState::FirstOutput)
            fx(v, s.fx[ch - ConsoleState::FirstFx]);
        else
            out(v, s.output[ch - ConsoleState::FirstOutput]);
    }
}

template <class V, class F>
void inputRow(V& v, ConsoleState& s, int count, F field)
{
    for (int ch = 0; ch < count; ++ch)
        v.u8(field(s.input[ch]));
}

// Rows common to the dump and the state image from the AUX pans to the input pans.
template <class V>
void routingRows(V& v, ConsoleState& s)
{
    const auto none = [](V&, OutputChannelData&) {};
    for (int k = 0; k < 4; ++k)
        channelRow(v, s, 17, [k](V& w, InputChannelData& r) { w.u8(r.auxPan[k]); },
                   [k](V& w, FxChannelData& r) { w.u8(r.auxPan[k]); }, none);
    for (int k = 0; k < 4; ++k)
        channelRow(v, s, 17, [k](V& w, InputChannelData& r) { w.u8(r.auxSendLevel[k]); },
                   [k](V& w, FxChannelData& r) { w.u8(r.auxSendLevel[k]); }, none);
    for (int k = 0; k < 4; ++k)
        channelRow(v, s, 17, [k](V& w, InputChannelData& r) { w.u8(r.auxSendTap[k]); },
                   [k](V& w, FxChannelData& r) { w.u8(r.auxSendTap[k]); }, none);
    channelRow(v, s, 21, [](V& w, InputChannelData& r) { w.u8(r.assignL); },
               [](V& w, FxChannelData& r) { w.u8(r.assign); },
               [](V& w, OutputChannelData& r) { w.u8(r.assignL); });
    channelRow(v, s, 21, [](V& w, InputChannelData& r) { w.u8(r.assignR); },
               [](V& w, FxChannelData& r) { w.outOnly(r.assign); },
               [](V& w, OutputChannelData& r) { w.u8(r.assignR); });
    inputRow(v, s, 15, [](InputChannelData& r) -> qint32& { return r.pan; });
}

// Channel groups and effect sections, the common tail of both images.
template <class V>
void channelGroups(V& v, ConsoleState& s, int fxTail)
{
    for (int ch = 0; ch < ConsoleState::Inputs; ++ch)
        inputGroup(v, s, ch);
    for (FxChannelData& r : s.fx)
        fxGroup(v, r, fxTail);
    for (int out = 0; out < ConsoleState::Outputs; ++out)
        outputGroup(v, s.output[out], out == ConsoleState::Outputs - 1);
    for (FxChannelData& r : s.fx)
        fxSection(v, r, true);
}

// The console's data dump (1695 bytes, 1719 with the extras).
template <class V>
void stateDump(V& v, ConsoleState& s)
{
    v.u8(s.userMode);
    v.u8(s.footSwitch);
    v.u8(s.mp3PlayMode);
    v.u8(s.linkMode);
    v.u8(s.mp3Enabled);
    channelRow(v, s, 22, [](V& w, InputChannelData& r) { w.u8(r.mute); },
               [](V& w, FxChannelData& r) { w.u8(r.mute); },
               [](V& w, OutputChannelData& r) { w.u8(r.mute); });
    channelRow(v, s, 22, [](V& w, InputChannelData& r) { w.u8(r.pfl); },
               [](V& w, FxChannelData& r) { w.u8(r.pfl); },
               [](V& w, OutputChannelData& r) { w.u8(r.pfl); });
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.linkPartner; });
    inputRow(v, s, 15, [](InputChannelData& r) -> qint32& { return r.gain; });
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.pad; });
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.phantom; });
    inputRow(v, s, 15, [](InputChannelData& r) -> qint32& { return r.fxSend[0]; });
    inputRow(v, s, 15, [](InputChannelData& r) -> qint32& { return r.fxSend[1]; });
    routingRows(v, s);
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.fbSend[0]; });
    FeedbackUnitData& fb = s.unit[0];
    for (qint32& x : fb.bandSwitch)
        v.u8(x);
    for (qint32& g : fb.gain)
        v.u8(g);
    for (qint32& q : fb.q)
        v.u8(q);
    for (qint32& f : fb.freq)
        v.be16(f);
    for (qint32& a : fb.outAssign)
        v.u8(a);
    v.u8(fb.mainAssign);
    for (DcaGroupData& d : s.dca)
        v.u8(d.level);
    for (DcaGroupData& d : s.dca)
        v.u8(d.mute);
    for (DcaGroupData& d : s.dca)
        for (quint8& m : d.member)
            v.u8(m);
    channelGroups(v, s, 11);
}

// The whole-state image uploaded by the PC (1414 bytes, 1438 with the extras).
template <class V>
void stateImage(V& v, ConsoleState& s)
{
    inputRow(v, s, 15, [](InputChannelData& r) -> qint32& { return r.gain; });
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.phantom; });
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.pad; });
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.fxSend[0]; });
    inputRow(v, s, 12, [](InputChannelData& r) -> qint32& { return r.fxSend[1]; });
    routingRows(v, s);
    channelGroups(v, s, 0);
}

template <class Walk>
QByteArray write(Walk walk)
{
    Writer w;
    walk(w);
    return w.bytes;
}

template <class Walk>
int measure(Walk walk)
{
    Counter c;
    walk(c);
    return c.size;
}

// Applies bytes[offset...] when they hold the whole layout; false (nothing
// changed) when they are too short.
template <class Walk>
bool apply(const QByteArray& bytes, int offset, Walk walk)
{
    if (offset < 0 || bytes.size() - offset < measure(walk))
        return false;
    Reader r(bytes, offset);
    walk(r);
    return r.ok();
}

// Applies bytes[offset...] only when they hold exactly the layout.
template <class Walk>
bool applyExact(const QByteArray& bytes, int offset, Walk walk)
{
    if (offset < 0 || bytes.size() - offset != measure(walk))
        return false;
    return apply(bytes, offset, walk);
}

// The dump and the state image of a set of records.
inline QByteArray dumpOf(ConsoleState s)
{
    return write([&s](auto& v) { stateDump(v, s); });
}

inline QByteArray imageOf(ConsoleState s)
{
    return write([&s](auto& v) { stateImage(v, s); });
}

} // namespace ConsoleLayout

#endif // CONSOLELAYOUT_H
