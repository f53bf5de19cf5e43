// Changes made on the console itself: an echo of a given parameter, and the
// random ones of the soak.

#include "consolemodel.h"

#include "consolefields.h"

using namespace consolefields;

// Checks the request, fills in kept values, lays out the message as it goes over the wire, and
// lets applyParameter both change the records and produce the echo. On failure it returns an empty
// array, with the reason in error unless that is null. No record is touched before the range
// checks have passed.
QByteArray ConsoleModel::makeEcho(int code, int channel, int index, const QList<int>& asked, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    // This is a minimum: surplus values are range-checked but not sent. Since it is at least 1,
    // values.first() below has something to read.
    int need = 1;
    switch (code) {
    case wire(ConsoleCode::EqBand): need = 3; break;
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate): need = 4; break;
    case wire(ConsoleCode::FxBlockParam): need = 2; break;
    default: break;
    }
    if (asked.size() < need)
        return fail(QStringLiteral("needs %1 value(s)").arg(need));
    if (channel < 0 || channel > 0xff || index < 0 || index > 0xff)
        return fail(QStringLiteral("channel or index out of range"));
    QList<int> values = asked;
    // Kept values are replaced before the range check, so they are checked like typed ones. For an
    // EQ band, Keep, Keep, 1000 becomes the band's first two held values and 1000.
    if (values.contains(int(Keep))) {
        // The fields the console holds now, in wire order.
        QVector<Field> held;
        if (!fieldsOf(st, code, channel, index, 0, &held))
            return fail(QStringLiteral("not a parameter of that channel"));
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i) != Keep)
                continue;
            if (i >= held.size())
                return fail(QStringLiteral("no value to keep"));
            values[i] = held.at(i).get();
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        // Frequencies are the only values sent as two bytes, high byte first, so only they may
        // exceed 255: 1000 goes out as 03 E8.
        const bool freq = (code == wire(ConsoleCode::EqBand) && i == 2) || code == wire(ConsoleCode::HpfFreq)
            || code == wire(ConsoleCode::LpfFreq);
        if (values.at(i) < 0 || values.at(i) > (freq ? 0xffff : 0xff))
            return fail(QStringLiteral("value out of range"));
    }

    QByteArray p = bytes({code, channel});
    const int v = values.first();
    switch (code) {
    case wire(ConsoleCode::RtaState):
        // This message has no channel byte and does not pass through applyParameter, so the state
        // is set here.
        st.rtaState = v;
        return bytes({code, v});
    case wire(ConsoleCode::DcaMember):
        // The form for all members ends after the index. A value must still be given, but it is
        // not sent.
        if (index == AllMembers)
            p += char(index);
        else
            p += bytes({index, v});
        break;
    case wire(ConsoleCode::HpfFreq):
    case wire(ConsoleCode::LpfFreq):
        p += bytes({v >> 8, v});
        break;
    case wire(ConsoleCode::EqBand):
        p += bytes({index, v, values.at(1), values.at(2) >> 8, values.at(2)});
        break;
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate):
        p += bytes({v, values.at(1), values.at(2), values.at(3)});
        break;
    case wire(ConsoleCode::FxBlockParam):
        p += bytes({index, v, values.at(1)});
        break;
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
        p += bytes({index, v});
        break;
    default:
        // Parameters without a sub-index land here, and the index given for them is left out of
        // the message.
        p += char(v);
        break;
    }
    if (!isEchoed(code))
        return fail(QStringLiteral("not a parameter code"));
    const QByteArray echo = applyParameter(p, false);
    if (echo.isEmpty())
        return fail(QStringLiteral("not a parameter of that channel"));
    return echo;
}

// Draws a table row, then a channel of the kinds in that row, then the sub-index and values, and
// applies the result through makeEcho. The draws share one generator, so adding a row or an extra
// draw changes the whole sequence a seed gives.
QByteArray ConsoleModel::randomEcho()
{
    enum Kind { In = 1, In12 = 2, Fx = 4, Out = 8, Aux = 16, Main = 32, Fb = 64, Dca = 128 };
    struct Pick
    {
        int code;
        int kinds;
        int subs;  // sub-index range, 0 none
        int range; // values 0..range-1; 2 means off / on
    };
    // A range of 0 belongs to rows whose values are built in the switch further down. They must
    // not reach value(), which needs a range to draw from.
    static const Pick picks[] = {
        {ConsoleCode::Fader, In | Fx | Out, 0, 256},
        {ConsoleCode::Mute, In | Fx | Out | Dca, 0, 2},
        {ConsoleCode::Pfl, In | Fx | Out, 0, 2},
        {ConsoleCode::HpfFreq, In | Fx | Out, 0, 0},
        {ConsoleCode::LpfFreq, In | Fx | Out, 0, 0},
        {ConsoleCode::HpfType, In | Fx | Out, 0, 10},
        {ConsoleCode::LpfType, In | Fx | Out, 0, 10},
        {ConsoleCode::EqSwitch, In | Fx | Out, 0, 2},
        {ConsoleCode::EqBand, In | Fx | Out | Fb, 5, 0},
        {ConsoleCode::CompSwitch, In | Out, 0, 2},
        {ConsoleCode::Compressor, In | Out, 0, 128},
        {ConsoleCode::GateSwitch, In, 0, 2},
        {ConsoleCode::Gate, In, 0, 128},
        {ConsoleCode::Delay, In | Out, 2, 128},
        {ConsoleCode::EqShelf, In | Fx, 2, 2},
        {ConsoleCode::Pan, In | Main, 0, 201},
        {ConsoleCode::FxSend, In, 2, 128},
        {ConsoleCode::BusAssign, In | Aux | Fb, 2, 2},
        {ConsoleCode::AuxSendLevel, In | Fx, 4, 128},
        {ConsoleCode::AuxSendTap, In, 4, 2},
        {ConsoleCode::Phantom, In, 0, 2},
        {ConsoleCode::Feedback, In12, 0, 3},
        {ConsoleCode::Phase, In12 | Out, 0, 2},
        {ConsoleCode::Gain, In, 0, 128},
        {ConsoleCode::FxBlockSwitch, Fx, 5, 2},
        {ConsoleCode::FxBlockParam, Fx, 5, 128},
        {ConsoleCode::FbSend, In12, 2, 2},
        {ConsoleCode::FbBandSwitch, Fb, 7, 2},
        {ConsoleCode::DcaMember, Dca, 22, 2},
        {ConsoleCode::Pad, In, 0, 2},
    };
    const Pick& pick = picks[rng.bounded(int(sizeof picks / sizeof picks[0]))];
    QVector<int> channels;
    const auto add = [&channels](int from, int to) {
        for (int c = from; c <= to; ++c)
            channels.append(c);
    };
    if (pick.kinds & In)
        add(0, 14);
    if (pick.kinds & In12)
        add(0, 11);
    if (pick.kinds & Fx)
        add(15, 16);
    if (pick.kinds & Out)
        add(17, 21);
    if (pick.kinds & Aux)
        add(17, 20);
    if (pick.kinds & Main)
        add(21, 21);
    if (pick.kinds & Fb)
        add(35, 36);
    if (pick.kinds & Dca)
        add(37, 42);
    const int ch = channels.at(rng.bounded(channels.size()));
    const int code = wire(pick.code);
    int sub = pick.subs ? int(rng.bounded(pick.subs)) : 0;
    // The number of bands depends on the channel drawn, so this replaces the sub-index taken from
    // the table.
    if (code == wire(ConsoleCode::EqBand))
        sub = int(rng.bounded(isOutput(ch) ? 15 : isUnit(ch) ? 6 : 5));
    if ((code == wire(ConsoleCode::Delay) && isInput(ch)) || (code == wire(ConsoleCode::BusAssign) && !isInput(ch) && !isOutput(ch)))
        sub = 0;
    const auto value = [this, &pick]() {
        return pick.range == 2 ? (rng.bounded(2) ? On : 0) : int(rng.bounded(pick.range));
    };
    // The draw is 0 to 19980, which gives 20 to 20000 inclusive.
    const auto freq = [this]() { return 20 + int(rng.bounded(19981)); };
    QList<int> values;
    switch (code) {
    case wire(ConsoleCode::HpfFreq):
    case wire(ConsoleCode::LpfFreq):
        values << freq();
        break;
    case wire(ConsoleCode::EqBand):
        values << int(rng.bounded(241)) << 1 + int(rng.bounded(100)) << freq();
        break;
    case wire(ConsoleCode::Compressor):
    case wire(ConsoleCode::Gate):
        values << value() << value() << value() << value();
        break;
    case wire(ConsoleCode::FxBlockParam): {
        int size = 0;
        ConsoleState::fxBlock(st.fx[ch - State::FirstFx], sub, &size);
        // Position 0 is left out: a block of size 8 gives positions 1 to 7. Only channels 15 and
        // 16 get here, as this row is limited to Fx, so the engine index is 0 or 1.
        values << 1 + int(rng.bounded(size - 1)) << value();
        break;
    }
    default:
        values << value();
        break;
    }
    return makeEcho(code, ch, sub, values, nullptr);
}
