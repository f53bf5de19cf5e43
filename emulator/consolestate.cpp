/*
 * Keeps the console's state, puts it at factory values, answers which inputs pair up and turns the
 * whole state into bytes and back. The constructor runs setFactory(), which clears each record
 * before laying the non-zero defaults over it. records() and fromRecords() both walk
 * recordParts(), so one list fixes the byte order for both directions. pairOf() goes by the link
 * mode alone, while partnerOf() reads the link stored in the input itself.
 */
#include "consolestate.h"

#include <cstring>

namespace {

template <class R> void zero(R& r) { r = R{}; }

// Must run after zero(), which would wipe these values.
template <class R> void filterDefaults(R& r)
{
    r.mute = ConsoleState::On;
    r.pfl = ConsoleState::On;
    r.hpfFreq = 20;
    r.lpfFreq = 20000;
    r.hpfType = 1;
    r.lpfType = 1;
}

} // namespace

ConsoleState::ConsoleState()
{
    setFactory();
}

void ConsoleState::setFactory()
{
    for (InputChannelData& r : input) {
        zero(r);
        filterDefaults(r);
        eqDefaults(r.eqGain, r.eqQ, r.eqFreq, 5);
        r.lowShelf = On;
        r.highShelf = On;
        r.pan = 100;
        r.auxPan[2] = r.auxPan[3] = 100;
        // Zero would name input 0 as the partner, so a cleared record needs this value; 100 fails
        // the range check in partnerOf() and gives -1.
        r.linkPartner = NoPartner;
    }
    for (FxChannelData& r : fx) {
        zero(r);
        filterDefaults(r);
        eqDefaults(r.eqGain, r.eqQ, r.eqFreq, 5);
        r.lowShelf = On;
        r.highShelf = On;
        r.auxPan[2] = r.auxPan[3] = 100;
    }
    for (OutputChannelData& r : output) {
        zero(r);
        filterDefaults(r);
        eqDefaults(r.eqGain, r.eqQ, r.eqFreq, 15);
        r.pan = 100;
    }
    static const int unitFreq[6] = {50, 155, 512, 2000, 7508, 8429};
    for (FeedbackUnitData& u : unit) {
        zero(u);
        for (int b = 0; b < 6; ++b) {
            u.gain[b] = 120;
            u.q[b] = 3;
            u.freq[b] = unitFreq[b];
        }
    }
    for (DcaGroupData& d : dca)
        zero(d);
    userMode = 1;
    footSwitch = 1;
    mp3PlayMode = 1;
    linkMode = 0;
    rtaState = 0;
}

void ConsoleState::eqDefaults(qint32* gain, qint32* q, qint32* freq, int bands)
{
    static const int five[5] = {50, 155, 512, 2000, 7508};
    static const int fifteen[15] = {40, 63, 100, 160, 250, 400, 620, 1000, 1600, 2500, 4000, 6300, 10000, 14000, 16000};
    // Another band count leaves the arrays untouched, as there is no frequency table for it.
    if (bands != 5 && bands != 15)
        return;
    for (int b = 0; b < bands; ++b) {
        gain[b] = 120;
        q[b] = bands == 5 ? 6 : 10;
        freq[b] = bands == 5 ? five[b] : fifteen[b];
    }
}

int ConsoleState::pairOf(int ch) const
{
    if (ch < 0 || ch >= 12)
        return -1;
    // Mode 1 pairs across the halves: 2 gives 8 and 8 gives 2. Mode 0 pairs neighbours: 4 gives 5
    // and 5 gives 4.
    if (linkMode == 1)
        return ch < 6 ? ch + 6 : ch - 6;
    if (linkMode == 0)
        return ch % 2 == 0 ? ch + 1 : ch - 1;
    return -1;
}

int ConsoleState::partnerOf(int ch) const
{
    if (ch < 0 || ch >= 12)
        return -1;
    const int p = input[ch].linkPartner;
    return p >= 0 && p < 12 && p != ch ? p : -1;
}

quint8* ConsoleState::fxBlock(FxChannelData& r, int b, int* size)
{
    switch (b) {
    case 0: *size = int(sizeof r.wahParams); return r.wahParams;
    case 1: *size = int(sizeof r.distortionParams); return r.distortionParams;
    case 2: *size = int(sizeof r.pitchParams); return r.pitchParams;
    case 3: *size = int(sizeof r.reverbDelayParams); return r.reverbDelayParams;
    case 4: *size = int(sizeof r.modeFxParams); return r.modeFxParams;
    default: *size = 0; return nullptr;
    }
}

namespace {
// The parts go as raw memory, so the records must stay plain data. Adding or moving a part changes
// the bytes for both directions at once.
template <class F>
void recordParts(F f, ConsoleState& s)
{
    f(s.input, sizeof s.input);
    f(s.fx, sizeof s.fx);
    f(s.output, sizeof s.output);
    f(s.unit, sizeof s.unit);
    f(s.dca, sizeof s.dca);
    f(&s.userMode, sizeof s.userMode);
    f(&s.footSwitch, sizeof s.footSwitch);
    f(&s.mp3PlayMode, sizeof s.mp3PlayMode);
    f(&s.linkMode, sizeof s.linkMode);
    f(&s.mp3Enabled, sizeof s.mp3Enabled);
    f(&s.rtaState, sizeof s.rtaState);
}
} // namespace

QByteArray ConsoleState::records() const
{
    QByteArray out;
    recordParts([&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), int(n)); },
                const_cast<ConsoleState&>(*this));
    out.append(char(extras ? 1 : 0));
    return out;
}

bool ConsoleState::fromRecords(const QByteArray& bytes)
{
    // Checked before the first copy, so bytes of a wrong size leave the state as it was.
    if (bytes.size() != records().size())
        return false;
    int at = 0;
    recordParts([&](void* p, size_t n) {
        std::memcpy(p, bytes.constData() + at, n);
        at += int(n);
    }, *this);
    // The walk has moved the offset past the last part, to the one byte records() adds for extras.
    extras = bytes.at(at) != 0;
    return true;
}
