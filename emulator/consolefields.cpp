/*
 * Describes console parameters as data: how many index and value bytes each code carries, which
 * codes are echoed, which ones linked inputs share, and which stored fields a code reaches. The
 * byte counts and the field lists describe the same messages, so a change to one table usually
 * needs the matching change in the other. Field lookup goes by channel kind, and for inputs,
 * engines and outputs it tries the common head fields before the switch of that kind. Fields are
 * appended to the caller's list without clearing it, and a false result leaves the list as it was.
 */
#include "consolefields.h"

namespace consolefields {

// Index bytes between the channel and the values.
int indexBytes(int code)
{
    // Codes not listed carry no index byte. FxBlockParam needs two because its address has two
    // levels: the block, then the position inside it, which fieldsOf takes as i0 and i1.
    switch (code) {
    case wire(ConsoleCode::EqBand):
    case wire(ConsoleCode::Delay):
    case wire(ConsoleCode::EqShelf):
    case wire(ConsoleCode::FxSend):
    case wire(ConsoleCode::BusAssign):
    case wire(ConsoleCode::Param19):
    case wire(ConsoleCode::AuxSendLevel):
    case wire(ConsoleCode::AuxSendTap):
    case wire(ConsoleCode::FxBlockSwitch):
    case wire(ConsoleCode::FbSend):
    case wire(ConsoleCode::FbBandSwitch):
    case wire(ConsoleCode::DcaMember):
    case wire(ConsoleCode::FxBlockType):
    case wire(ConsoleCode::AuxPan):
        return 1;
    case wire(ConsoleCode::FxBlockParam):
        return 2;
    default:
        return 0;
    }
}

// Value bytes after the index bytes.
int valueBytes(int code)
{
    // These counts must agree with the fields that fieldsOf appends. A frequency is one field
    // flagged true and fills two bytes, so an EqBand is gain 1 + Q 1 + frequency 2 = 4, while
    // Compressor and Gate reach 4 with four single fields.
    switch (code) {
    case wire(ConsoleCode::HpfFreq):
    case wire(ConsoleCode::LpfFreq):
        return 2;
    case wire(ConsoleCode::EqBand):
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate):
        return 4;
    default:
        return 1;
    }
}

// Codes the console echoes (both directions).
bool isEchoed(int code)
{
    // The first test is an inclusive numeric range, so it depends on the order of the ConsoleCode
    // values: a code added between Fader and Gain becomes echoed without being named here. The
    // others are matched one by one.
    return (code >= wire(ConsoleCode::Fader) && code <= wire(ConsoleCode::Gain))
        || code == wire(ConsoleCode::FxBlockSwitch) || code == wire(ConsoleCode::FxBlockParam)
        || code == wire(ConsoleCode::FootSwitch) || code == wire(ConsoleCode::FbSend)
        || code == wire(ConsoleCode::FbBandSwitch) || code == wire(ConsoleCode::DcaMember)
        || code == wire(ConsoleCode::Pad);
}

// Parameters a stereo-linked input shares with its partner.
bool isShared(int code)
{
    // The shared set is the echoed set minus these exceptions, so a code newly made echoed is also
    // shared between linked inputs unless it is listed here.
    switch (code) {
    case wire(ConsoleCode::Delay):
    case wire(ConsoleCode::Pan):
    case wire(ConsoleCode::BusAssign):
    case wire(ConsoleCode::Feedback):
    case wire(ConsoleCode::Phase):
    case wire(ConsoleCode::FbSend):
        return false;
    default:
        return isEchoed(code);
    }
}

// Fields of the filter and EQ head that inputs, engines and outputs have alike.
template <class R> bool headFields(R& r, int code, int band, int bands, QVector<Field>* f)
{
    // False tells the caller to go on with its own switch.
    switch (code) {
    case wire(ConsoleCode::Fader): *f << field(r.fader); return true;
    case wire(ConsoleCode::Mute): *f << field(r.mute); return true;
    case wire(ConsoleCode::Pfl): *f << field(r.pfl); return true;
    case wire(ConsoleCode::HpfFreq): *f << field(r.hpfFreq, true); return true;
    case wire(ConsoleCode::LpfFreq): *f << field(r.lpfFreq, true); return true;
    case wire(ConsoleCode::HpfType): *f << field(r.hpfType); return true;
    case wire(ConsoleCode::LpfType): *f << field(r.lpfType); return true;
    case wire(ConsoleCode::EqSwitch): *f << field(r.eqSwitch); return true;
    case wire(ConsoleCode::EqBand):
        // The caller gives the band count: band 5 is refused with 5 bands but valid with 15. A
        // refused band falls through to the caller's switch, which has no EqBand case and so
        // returns false as well.
        if (band >= bands)
            return false;
        *f << field(r.eqGain[band]) << field(r.eqQ[band]) << field(r.eqFreq[band], true);
        return true;
    default:
        return false;
    }
}

// A template because the input and output records are different types that use the same member
// names. The order of the four fields is their order on the wire.
template <class R> void compressorFields(R& r, QVector<Field>* f)
{
    *f << field(r.compThreshold) << field(r.compRatio) << field(r.compAttack) << field(r.compRelease);
}

// The stored fields of parameter code for channel ch with index bytes i0, i1,
// in wire order; false when the channel has no such parameter.
bool fieldsOf(State& s, int code, int ch, int i0, int i1, QVector<Field>* f)
{
    namespace C = ConsoleCode;
    // Handled ahead of the channel kinds because there is one foot switch value for the whole
    // state. Each channel number up to FirstFx + 1 reaches that same field.
    if (code == wire(C::FootSwitch)) {
        if (ch > State::FirstFx + 1)
            return false;
        *f << field(s.footSwitch);
        return true;
    }
    if (isInput(ch)) {
        InputChannelData& r = s.input[ch];
        // A head code is finished here; the switch below sees only what headFields declined.
        if (headFields(r, code, i0, 5, f))
            return true;
        switch (code) {
        case wire(C::CompSwitch): *f << field(r.compSwitch); return true;
        case wire(C::Compressor): compressorFields(r, f); return true;
        case wire(C::GateSwitch): *f << field(r.gateSwitch); return true;
        case wire(C::Gate):
            *f << field(r.gateThreshold) << field(r.gateAttack) << field(r.gateHold) << field(r.gateRelease);
            return true;
        case wire(C::Delay): *f << field(r.delay); return true; // the index is not used
        case wire(C::EqShelf):
            // Index 0 is the low shelf and 1 the high shelf; 2 and above are refused.
            if (i0 > 1)
                return false;
            *f << field(i0 == 0 ? r.lowShelf : r.highShelf);
            return true;
        case wire(C::Pan): *f << field(r.pan); return true;
        case wire(C::FxSend):
            if (i0 > 1)
                return false;
            *f << field(r.fxSend[i0]);
            return true;
        case wire(C::BusAssign):
            if (i0 > 1)
                return false;
            *f << field(i0 == 0 ? r.assignL : r.assignR);
            return true;
        case wire(C::Param19):
            if (i0 > 7)
                return false;
            *f << field(r.param19[i0]);
            return true;
        case wire(C::AuxSendLevel):
        // Level and tap have the same four-entry limit here, so they share the check and the code
        // then picks the array.
        case wire(C::AuxSendTap):
            if (i0 > 3)
                return false;
            *f << field(code == wire(C::AuxSendLevel) ? r.auxSendLevel[i0] : r.auxSendTap[i0]);
            return true;
        case wire(C::AuxPan):
            if (i0 > 3)
                return false;
            *f << field(r.auxPan[i0]);
            return true;
        case wire(C::Phantom): *f << field(r.phantom); return true;
        case wire(C::Feedback): *f << field(r.feedback); return true;
        case wire(C::Phase): *f << field(r.phase); return true;
        case wire(C::Gain): *f << field(r.gain); return true;
        case wire(C::Pad): *f << field(r.pad); return true;
        case wire(C::FbSend):
            // Inputs numbered 12 and up have no such send: channel 11 with index 1 is accepted,
            // channel 12 is refused with either index.
            if (ch >= 12 || i0 > 1)
                return false;
            *f << field(r.fbSend[i0]);
            return true;
        default:
            return false;
        }
    }
    if (isFx(ch)) {
        // Channel numbers run across all kinds, so the first number of the kind is subtracted to
        // get the array index.
        FxChannelData& r = s.fx[ch - State::FirstFx];
        if (headFields(r, code, i0, 5, f))
            return true;
        int size = 0;
        quint8* block = nullptr;
        switch (code) {
        case wire(C::EqShelf):
            if (i0 > 1)
                return false;
            *f << field(i0 == 0 ? r.lowShelf : r.highShelf);
            return true;
        case wire(C::BusAssign):
        // Both codes reach the same stored field on an engine, so setting one also changes what
        // the other reads.
        case wire(C::Param19): *f << field(r.assign); return true; // the index is not used
        case wire(C::AuxSendLevel):
            if (i0 > 3)
                return false;
            *f << field(r.auxSendLevel[i0]);
            return true;
        case wire(C::AuxSendTap):
            // Engines have six taps but four levels, so index 4 is valid here and refused for
            // AuxSendLevel.
            if (i0 > 5)
                return false;
            *f << field(r.auxSendTap[i0]);
            return true;
        case wire(C::AuxPan):
            if (i0 > 3)
                return false;
            *f << field(r.auxPan[i0]);
            return true;
        case wire(C::FxBlockType):
            if (i0 > 4)
                return false;
            *f << field(r.blockType[i0]);
            return true;
        case wire(C::FxBlockSwitch):
        case wire(C::FxBlockParam): {
            block = State::fxBlock(r, i0, &size);
            // The block switch is the first byte of the block, so FxBlockSwitch gives the same
            // field as FxBlockParam with i1 = 0. The position is then checked against the size
            // that fxBlock reports for that block.
            const int k = code == wire(C::FxBlockParam) ? i1 : 0;
            if (!block || k >= size)
                return false;
            *f << field(block[k]);
            return true;
        }
        default:
            return false;
        }
    }
    if (isOutput(ch)) {
        OutputChannelData& r = s.output[ch - State::FirstOutput];
        // Outputs have 15 EQ bands, against 5 for inputs and engines.
        if (headFields(r, code, i0, 15, f))
            return true;
        switch (code) {
        case wire(C::CompSwitch): *f << field(r.compSwitch); return true;
        case wire(C::Compressor): compressorFields(r, f); return true;
        case wire(C::Delay):
        case wire(C::BusAssign):
        case wire(C::Param19):
            if (i0 > 1)
                return false;
            // BusAssign and Param19 share one left/right pair here; only Delay has its own.
            if (code == wire(C::Delay))
                *f << field(i0 == 0 ? r.delayL : r.delayR);
            else
                *f << field(i0 == 0 ? r.assignL : r.assignR);
            return true;
        case wire(C::Pan): *f << field(r.pan); return true;
        case wire(C::Feedback): *f << field(r.feedback); return true;
        case wire(C::Phase): *f << field(r.phase); return true;
        default:
            return false;
        }
    }
    if (isUnit(ch)) {
        FeedbackUnitData& u = s.unit[ch - State::FirstUnit];
        // Units do not go through headFields, so EqBand is handled here with its own limit of six
        // bands, in the same gain, Q, frequency order.
        switch (code) {
        case wire(C::EqBand):
            if (i0 > 5)
                return false;
            *f << field(u.gain[i0]) << field(u.q[i0]) << field(u.freq[i0], true);
            return true;
        // The index byte is still present in the message for this code, but it does not affect the
        // choice of field.
        case wire(C::BusAssign): *f << field(u.mainAssign); return true;
        case wire(C::Param19):
        // Both codes address the same four output assignments, so either one changes what the
        // other reads.
        case wire(C::AuxSendLevel):
            if (i0 > 3)
                return false;
            *f << field(u.outAssign[i0]);
            return true;
        case wire(C::FbBandSwitch):
            if (i0 > 6)
                return false;
            *f << field(u.bandSwitch[i0]);
            return true;
        default:
            return false;
        }
    }
    if (isDca(ch)) {
        DcaGroupData& d = s.dca[ch - State::FirstGroup];
        switch (code) {
        // A group has no head record: Fader maps to its level, and other head codes except Mute
        // are refused.
        case wire(C::Fader): *f << field(d.level); return true;
        case wire(C::Mute): *f << field(d.mute); return true;
        case wire(C::DcaMember):
            if (i0 >= State::Members)
                return false;
            *f << field(d.member[i0]);
            return true;
        default:
            return false;
        }
    }
    // The channel number belongs to none of the kinds.
    return false;
}

} // namespace consolefields
