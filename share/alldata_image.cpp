#include "alldata.h"
#include "fieldhold.h"

#include <QDebug>

#define STORE_LOG qDebug().noquote() << QStringLiteral("[%1:%2]").arg(QLatin1String(baseName(__FILE__))).arg(__LINE__)

namespace {

const char* baseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

const QByteArray kFxSectionStart("\xF0\xF1\xF2\x04\x01", 5);
const QByteArray kFilterSectionStart("\xF0\xF1\xF2\x01\x05", 5);
const QByteArray kSectionEnd("\xF2\xF1\xF0", 3);

// The two extra bytes per input 0-11 follow the identity 18 22.
bool hasExtras()
{
    return DeviceState::deviceId == QByteArray("\x12\x16", 2);
}

} // namespace

int AllData::stateDataSize()
{
    return hasExtras() ? StateDataSizeExtra : StateDataSize;
}

namespace {

using Range = AllData::Range;

// Reads raw bytes into table fields; never reads past the end of its bytes.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    void b(qint32& field, Range = Range::Any) { field = next(); }
    void b(quint8& field, Range = Range::Any) { field = quint8(next()); }
    void w(qint32& field, Range = Range::Any) { const int hi = next(); field = hi * 256 + next(); }
    void skip(int n) { m_pos += n; }
    int pos() const { return m_pos; }
private:
    int next() { return m_pos < m_bytes.size() ? quint8(m_bytes.at(m_pos++)) : (++m_pos, 0); }
    const QByteArray& m_bytes;
    int m_pos = 0;
};

// Appends the low byte of each field; w() the low 16 bits, high byte first.
// asSent: a field ahead of the record (the operator's frame not answered yet)
// as its frames carry it.
class Writer
{
public:
    explicit Writer(bool asSent = false) : m_asSent(asSent) {}
    template <class T> void b(const T& field, Range = Range::Any) { put(value(field)); }
    template <class T> void w(const T& field, Range = Range::Any)
    {
        const int v = value(field);
        put(v >> 8);
        put(v);
    }
    QByteArray& bytes() { return m_bytes; }
private:
    template <class T> int value(const T& field) const { return m_asSent ? FieldHold::outgoing(field) : int(field); }
    void put(int v) { m_bytes.append(char(v & 0xFF)); }
    QByteArray m_bytes;
    bool m_asSent;
};

// Walks bytes as a layout and checks each value against its field's range; the
// fields themselves are not touched. ok() only when every value is in range and
// the layout used the bytes exactly.
class Checker
{
public:
    explicit Checker(const QByteArray& bytes) : m_bytes(bytes) {}
    template <class T> void b(const T&, Range r = Range::Any) { check(r, next()); }
    template <class T> void w(const T&, Range r = Range::Any)
    {
        const int hi = next();
        const int lo = next();
        check(r, hi < 0 || lo < 0 ? -1 : hi * 256 + lo);
    }
    void skip(int n) { m_pos += n; }
    bool ok() const { return m_bad < 0 && m_pos == m_bytes.size(); }
    int firstBad() const { return m_bad; }
private:
    int next() { return m_pos < m_bytes.size() ? quint8(m_bytes.at(m_pos++)) : (++m_pos, -1); }
    void check(Range r, int v)
    {
        if (m_bad < 0 && (v < 0 || !AllData::inRange(r, v)))
            m_bad = m_pos - 1;
    }
    const QByteArray m_bytes;
    int m_pos = 0;
    int m_bad = -1;
};

template <class Op, class T> void each(Op& op, T* values, int n, Range r = Range::Any)
{
    for (int k = 0; k < n; ++k)
        op.b(values[k], r);
}

// Fader, cut filters, EQ switch and the first bands' gains, Qs and frequencies.
template <class Op, class Rec> void faderAndEq(Op& op, Rec& r, int bands)
{
    op.b(r.fader, Range::Fader);
    op.w(r.hpfFreq, Range::Freq);
    op.b(r.hpfType, Range::CutType);
    op.w(r.lpfFreq, Range::Freq);
    op.b(r.lpfType, Range::CutType);
    op.b(r.eqSwitch, Range::Switch);
    each(op, r.eqGain, bands, Range::EqGain);
    each(op, r.eqQ, bands, Range::EqQ);
    for (int k = 0; k < bands; ++k)
        op.w(r.eqFreq[k], Range::Freq);
}

// Fader to highShelf: the common head of the input and effect-engine groups.
template <class Op, class Rec> void eqPart(Op& op, Rec& r)
{
    faderAndEq(op, r, 5);
    op.b(r.lowShelf, Range::Switch);
    op.b(r.highShelf, Range::Switch);
}

template <class Op> void inputGroup(Op& op, InputChannelData& r, bool extras)
{
    eqPart(op, r);
    op.b(r.gateThreshold, Range::GateThreshold);
    op.b(r.gateAttack, Range::Time);
    op.b(r.gateHold, Range::Time);
    op.b(r.gateRelease, Range::Time);
    op.b(r.gateSwitch, Range::Switch);
    op.b(r.compThreshold, Range::CompThreshold);
    op.b(r.compRatio, Range::CompRatio);
    op.b(r.compAttack, Range::Time);
    op.b(r.compRelease, Range::Time);
    op.b(r.compSwitch, Range::Switch);
    op.b(r.delay, Range::Delay);
    if (extras) {
        op.b(r.phase, Range::Switch);
        op.b(r.feedback, Range::Feedback);
    }
}

template <class Op> void inputGroups(Op& op)
{
    const bool extras = hasExtras();
    for (int ch = 0; ch < AllData::InputCount; ++ch)
        inputGroup(op, AllData::inputData[ch], extras && ch < 12);
}

// AUX groups of 17-20, then the MAIN group with its pan.
template <class Op> void outputGroups(Op& op)
{
    for (OutputChannelData& r : AllData::outputData) {
        faderAndEq(op, r, 12);
        op.b(r.compThreshold, Range::CompThreshold);
        op.b(r.compRatio, Range::CompRatio);
        op.b(r.compAttack, Range::Time);
        op.b(r.compRelease, Range::Time);
        op.b(r.compSwitch, Range::Switch);
        op.b(r.delayL, Range::Delay);
        op.b(r.delayR, Range::Delay);
        op.b(r.phase, Range::Switch);
    }
    op.b(AllData::outputData[AllData::MainChannel - AllData::FirstOutput].pan, Range::Pan);
}

// Block types and the five blocks in block order (effect file body).
template <class Op> void fxBody(Op& op, FxChannelData& r)
{
    for (int k = 0; k < 5; ++k)
        op.b(r.blockType[k], AllData::fxTypeRange(k));
    for (int block = 0; block < 5; ++block) {
        int size = 0;
        quint8* bytes = AllData::fxBlock(r, block, &size);
        for (int e = 0; e < size; ++e)
            op.b(bytes[e], AllData::fxParamRange(block, e));
    }
}

// The 29-byte EQ block of an input-type channel or effect engine.
template <class Op, class Rec> void eqBlock(Op& op, Rec& r)
{
    op.b(r.eqSwitch, Range::Switch);
    op.w(r.hpfFreq, Range::Freq);
    op.b(r.hpfType, Range::CutType);
    op.w(r.lpfFreq, Range::Freq);
    op.b(r.lpfType, Range::CutType);
    op.b(r.lowShelf, Range::Switch);
    op.b(r.highShelf, Range::Switch);
    for (int k = 0; k < 5; ++k) {
        op.b(r.eqGain[k], Range::EqGain);
        op.b(r.eqQ[k], Range::EqQ);
        op.w(r.eqFreq[k], Range::Freq);
    }
}

// AUX pan, AUX send level and AUX tap rows, channels 0-16 each.
template <class Op> void auxRows(Op& op)
{
    for (int k = 0; k < 4; ++k) {
        for (InputChannelData& r : AllData::inputData) op.b(r.auxPan[k], Range::Pan);
        for (FxChannelData& r : AllData::fxData) op.b(r.auxPan[k], Range::Pan);
    }
    for (int k = 0; k < 4; ++k) {
        for (InputChannelData& r : AllData::inputData) op.b(r.auxSendLevel[k], Range::SendLevel);
        for (FxChannelData& r : AllData::fxData) op.b(r.auxSendLevel[k], Range::SendLevel);
    }
    for (int k = 0; k < 4; ++k) {
        for (InputChannelData& r : AllData::inputData) op.b(r.auxSendTap[k], Range::Switch);
        for (FxChannelData& r : AllData::fxData) op.b(r.auxSendTap[k], Range::Switch);
    }
}

// Left and right assignment rows, channels 0-20. fxRight handles the
// effect engines' two bytes of the right row.
template <class Op, class F> void assignRows(Op& op, F fxRight)
{
    for (InputChannelData& r : AllData::inputData) op.b(r.assignL, Range::Switch);
    for (FxChannelData& r : AllData::fxData) op.b(r.assign, Range::SendLevel);
    for (int k = 0; k < 4; ++k) op.b(AllData::outputData[k].assignL, Range::Switch);
    for (InputChannelData& r : AllData::inputData) op.b(r.assignR, Range::Switch);
    for (FxChannelData& r : AllData::fxData) fxRight(r);
    for (int k = 0; k < 4; ++k) op.b(AllData::outputData[k].assignR, Range::Switch);
}

template <class Op, class F> void inputRow(Op& op, int count, F field, Range range = Range::Any)
{
    for (int ch = 0; ch < count; ++ch)
        op.b(field(AllData::inputData[ch]), range);
}

// Mute or PFL of channels 0-21.
template <class Op> void channelRow(Op& op, qint32 InputChannelData::*inF, qint32 FxChannelData::*fxF,
                                    qint32 OutputChannelData::*outF)
{
    for (InputChannelData& r : AllData::inputData) op.b(r.*inF);
    for (FxChannelData& r : AllData::fxData) op.b(r.*fxF);
    for (OutputChannelData& r : AllData::outputData) op.b(r.*outF);
}

QByteArray sectionBody(const QByteArray& data, const QByteArray& marker, bool* found)
{
    const int start = data.indexOf(marker);
    *found = start >= 0;
    if (start < 0)
        return QByteArray();
    const int from = start + marker.size();
    const int end = data.indexOf(kSectionEnd, from);
    return end < 0 ? data.mid(from) : data.mid(from, end - from);
}

// Start of the first section opened by marker when its body, as sectionBody
// finds it, is exactly size bytes closed by the end marker; else -1.
int exactSection(const QByteArray& data, const QByteArray& marker, int size)
{
    const int start = data.indexOf(marker);
    if (start < 0)
        return -1;
    const int from = start + marker.size();
    return data.indexOf(kSectionEnd, from) == from + size ? start : -1;
}

// True when both bodies hold values in their fields' ranges and fill their layouts.
bool bodiesInRange(const QByteArray& fxPart, const QByteArray& filterPart)
{
    FxChannelData probe;
    Checker fxOp(fxPart);
    fxBody(fxOp, probe);
    Checker filterOp(filterPart);
    eqBlock(filterOp, probe);
    return fxOp.ok() && filterOp.ok();
}

// The bodies of a whole effect file read at the fixed offsets of either section
// order, the effect section first as written; only when every value in them is in
// range, since a body may hold bytes that spell a marker.
bool fixedSections(const QByteArray& data, QByteArray* fxPart, QByteArray* filterPart)
{
    if (data.size() != AllData::FxFileSize)
        return false;
    const int fxLength = kFxSectionStart.size() + AllData::FxBodySize + kSectionEnd.size();
    const int filterLength = kFilterSectionStart.size() + AllData::InputEqBlockSize + kSectionEnd.size();
    const auto section = [&data](int at, const QByteArray& marker, int size, QByteArray* body) {
        if (data.mid(at, marker.size()) != marker || data.mid(at + marker.size() + size, kSectionEnd.size()) != kSectionEnd)
            return false;
        *body = data.mid(at + marker.size(), size);
        return true;
    };
    for (const bool fxFirst : {true, false}) {
        QByteArray fx;
        QByteArray filter;
        if (section(fxFirst ? 0 : filterLength, kFxSectionStart, AllData::FxBodySize, &fx)
            && section(fxFirst ? fxLength : 0, kFilterSectionStart, AllData::InputEqBlockSize, &filter)
            && bodiesInRange(fx, filter)) {
            *fxPart = fx;
            *filterPart = filter;
            return true;
        }
    }
    return false;
}

// The whole-state image, row by row.
template <class Op> void stateImage(Op& op)
{
    inputRow(op, 15, [](InputChannelData& r) -> qint32& { return r.gain; }, Range::InputGain);
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.phantom; }, Range::Switch);
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.pad; }, Range::Switch);
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.fxSend[0]; }, Range::SendLevel);
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.fxSend[1]; }, Range::SendLevel);
    auxRows(op);
    assignRows(op, [&op](FxChannelData& r) { op.b(r.assign, Range::SendLevel); });
    inputRow(op, 15, [](InputChannelData& r) -> qint32& { return r.pan; }, Range::Pan);
    inputGroups(op);
    for (FxChannelData& r : AllData::fxData)
        eqPart(op, r);
    outputGroups(op);
    for (FxChannelData& r : AllData::fxData) {
        op.b(r.presetNumber, Range::PresetNumber);
        fxBody(op, r);
    }
}

FxChannelData* currentEngine()
{
    const int k = DeviceState::currentChannel - AllData::FirstFx;
    return AllData::indexIn(k, AllData::FxCount) >= 0 ? &AllData::fxData[k] : nullptr;
}

} // namespace

bool AllData::parseStateData(QByteArray& data)
{
    const int layout = hasExtras() ? StateDumpSizeExtra : StateDumpSize;
    if (data.size() < layout) {
        STORE_LOG << "state dump too short:" << data.size() << "of" << layout << "bytes, ignored";
        return false;
    }
    Reader op(data);
    op.b(userMode);
    op.b(footSwitch);
    op.b(mp3PlayMode);
    op.b(linkMode);
    op.b(mp3Enabled);
    channelRow(op, &InputChannelData::mute, &FxChannelData::mute, &OutputChannelData::mute);
    channelRow(op, &InputChannelData::pfl, &FxChannelData::pfl, &OutputChannelData::pfl);
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.linkPartner; });
    inputRow(op, 15, [](InputChannelData& r) -> qint32& { return r.gain; });
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.pad; });
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.phantom; });
    inputRow(op, 15, [](InputChannelData& r) -> qint32& { return r.fxSend[0]; });
    inputRow(op, 15, [](InputChannelData& r) -> qint32& { return r.fxSend[1]; });
    auxRows(op);
    assignRows(op, [&op](FxChannelData&) { op.skip(1); });
    inputRow(op, 15, [](InputChannelData& r) -> qint32& { return r.pan; });
    inputRow(op, 12, [](InputChannelData& r) -> qint32& { return r.fbSend[0]; });
    FeedbackUnitData& unit = feedbackData[0];
    each(op, unit.bandSwitch, 7);
    each(op, unit.gain, 6);
    each(op, unit.q, 6);
    for (int k = 0; k < 6; ++k)
        op.w(unit.freq[k]);
    each(op, unit.outAssign, 4);
    op.b(unit.mainAssign);
    for (DcaGroupData& g : dcaData) op.b(g.level);
    for (DcaGroupData& g : dcaData) op.b(g.mute);
    for (DcaGroupData& g : dcaData) each(op, g.member, 22);
    inputGroups(op);
    for (FxChannelData& r : fxData) {
        eqPart(op, r);
        op.skip(11);
    }
    outputGroups(op);
    for (FxChannelData& r : fxData) {
        STORE_LOG << "效果数据:" + QString::fromLatin1(data.mid(op.pos(), FxSectionSize).toHex());
        op.b(r.presetNumber);
        fxBody(op, r);
    }
    data = data.mid(layout);
    // A state the console built before it had the operator's last frame of a
    // field it does not echo.
    FieldHold::keepUnacknowledged();
    return true;
}

QByteArray AllData::getStateData()
{
    // What the console has once the operator's frames are in.
    Writer op(true);
    stateImage(op);
    STORE_LOG << "size" << op.bytes().size() << QString::fromLatin1(op.bytes().toHex());
    return op.bytes();
}

bool AllData::checkStateData(const QByteArray& image)
{
    if (image.size() != stateDataSize()) {
        STORE_LOG << "state image refused: size" << image.size() << "of" << stateDataSize();
        return false;
    }
    Checker op(image);
    stateImage(op);
    if (!op.ok())
        STORE_LOG << "state image refused: value out of range at offset" << op.firstBad();
    return op.ok();
}

QByteArray AllData::getEqBlockData()
{
    const int ch = DeviceState::currentChannel;
    Writer op;
    if (ch >= 0 && ch < FirstFx) {
        eqBlock(op, inputData[ch]);
    } else if (ch >= FirstFx && ch < FirstOutput) {
        eqBlock(op, fxData[ch - FirstFx]);
    } else if (ch >= FirstOutput && ch <= MainChannel) {
        OutputChannelData& r = outputData[ch - FirstOutput];
        op.b(r.eqSwitch);
        op.w(r.hpfFreq);
        op.b(r.hpfType);
        op.w(r.lpfFreq);
        op.b(r.lpfType);
        for (int k = 0; k < 15; ++k) {
            op.b(r.eqGain[k]);
            op.b(r.eqQ[k]);
            op.w(r.eqFreq[k]);
        }
    }
    return op.bytes();
}

QByteArray AllData::getFxFileData()
{
    FxChannelData* engine = currentEngine();
    if (!engine) {
        STORE_LOG << "no effect engine on channel" << DeviceState::currentChannel;
        return QByteArray();
    }
    Writer op;
    op.bytes().append(kFxSectionStart);
    fxBody(op, *engine);
    op.bytes().append(kSectionEnd).append(kFilterSectionStart);
    eqBlock(op, *engine);
    op.bytes().append(kSectionEnd);
    STORE_LOG << "sum" << op.bytes().size();
    return op.bytes();
}

bool AllData::isFxFile(const QByteArray& data)
{
    if (data.size() != FxFileSize)
        return false;
    QByteArray fxPart;
    QByteArray filterPart;
    if (fixedSections(data, &fxPart, &filterPart))
        return true;
    const int fx = exactSection(data, kFxSectionStart, FxBodySize);
    const int filter = exactSection(data, kFilterSectionStart, InputEqBlockSize);
    if (fx < 0 || filter < 0)
        return false;
    // The sections follow each other in either order; together they fill the file.
    const int fxLength = kFxSectionStart.size() + FxBodySize + kSectionEnd.size();
    const int filterLength = kFilterSectionStart.size() + InputEqBlockSize + kSectionEnd.size();
    return fx < filter ? filter >= fx + fxLength : fx >= filter + filterLength;
}

namespace {

// One row per AllData::Range, in its order.
const AllData::ValueRange kRanges[int(Range::Count)] = {
    {0, 0xFFFF},  // Any
    {0, 127},     // Switch: 0 off, 127 on
    {0, 250},     // Fader: the faders' slider travel
    {0, 63},      // InputGain: the gain slider
    {0, 250},     // SendLevel: effect and AUX send sliders
    {0, 200},     // Pan: 100 centre, also the AUX pans
    {20, 20000},  // Freq: cut filters and EQ bands, Hz
    {0, 6},       // CutType: the cut-filter combos' seven items (the chart draws 7-9 too)
    {0, 240},     // EqGain: -12 to +12 dB
    {3, 150},     // EqQ: Q 0.3 to 15.0
    {0, 32},      // GateThreshold
    {0, 56},      // CompThreshold
    {0, 100},     // CompRatio
    {0, 127},     // Time: attack, hold, release
    {0, 100},     // Delay
    {0, 5},       // Feedback: OFF, FB1 to FB5
    {0, 40},      // PresetNumber: 0 none, 1-20 factory, 21-40 user
    {0, 11},      // ReverbProgram
    {0, 7},       // ModFxType
    {0, 1},       // WahType
    {0, 6},       // DistortionType
    {0, 127},     // EffectParam: the effect blocks' sliders and value texts
};

} // namespace

AllData::ValueRange AllData::valueRange(Range range)
{
    const int i = int(range);
    return (i >= 0 && i < int(Range::Count)) ? kRanges[i] : kRanges[0];
}

bool AllData::inRange(Range range, int value)
{
    const ValueRange r = valueRange(range);
    return value >= r.min && value <= r.max;
}

AllData::Range AllData::fxTypeRange(int k)
{
    switch (k) {
    case 3: return Range::ReverbProgram;
    case 4: return Range::ModFxType;
    default: return Range::Any;
    }
}

AllData::Range AllData::fxParamRange(int block, int element)
{
    int size = 0;
    FxChannelData probe;
    fxBlock(probe, block, &size);
    if (element < 0 || element >= size)
        return Range::Any;
    if (element == 0)
        return Range::Switch;
    switch (block) {
    case 0: return element == 4 ? Range::WahType : Range::EffectParam;
    case 1: return element == 6 ? Range::DistortionType : element > 6 ? Range::Any : Range::EffectParam;
    default: return Range::EffectParam;
    }
}

bool AllData::checkFxFile(const QByteArray& data)
{
    if (!isFxFile(data)) {
        STORE_LOG << "effect file refused: not a whole file of" << data.size() << "bytes";
        return false;
    }
    QByteArray fxPart;
    QByteArray filterPart;
    if (fixedSections(data, &fxPart, &filterPart))
        return true;
    bool found = false;
    FxChannelData probe;
    Checker fxOp(sectionBody(data, kFxSectionStart, &found));
    fxBody(fxOp, probe);
    Checker filterOp(sectionBody(data, kFilterSectionStart, &found));
    eqBlock(filterOp, probe);
    if (!fxOp.ok() || !filterOp.ok())
        STORE_LOG << "effect file refused: value out of range at body offset" << fxOp.firstBad() << filterOp.firstBad();
    return fxOp.ok() && filterOp.ok();
}

bool AllData::loadFxFileData(const QByteArray& data)
{
    FxChannelData* engine = currentEngine();
    if (!engine) {
        STORE_LOG << "no effect engine on channel" << DeviceState::currentChannel;
        return false;
    }
    bool hasFx = false;
    bool hasFilter = false;
    QByteArray fxPart;
    QByteArray filterPart;
    if (fixedSections(data, &fxPart, &filterPart)) {
        hasFx = hasFilter = true;
    } else {
        // Anything but a whole file in range: its sections where their markers first occur.
        fxPart = sectionBody(data, kFxSectionStart, &hasFx);
        filterPart = sectionBody(data, kFilterSectionStart, &hasFilter);
    }
    if (!hasFx || fxPart.size() < FxBodySize || (hasFilter && filterPart.size() < InputEqBlockSize)) {
        STORE_LOG << "effect file refused: sections" << fxPart.size() << filterPart.size();
        return false;
    }
    DeviceState::fxSectionData = fxPart;
    Reader fxOp(fxPart);
    fxBody(fxOp, *engine);
    if (hasFilter) {
        Reader filterOp(filterPart);
        eqBlock(filterOp, *engine);
    }
    return true;
}
