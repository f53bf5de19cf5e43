#include "alldata.h"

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

// Reads raw bytes into table fields; never reads past the end of its bytes.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    void b(qint32& field) { field = next(); }
    void b(quint8& field) { field = quint8(next()); }
    void w(qint32& field) { const int hi = next(); field = hi * 256 + next(); }
    void skip(int n) { m_pos += n; }
    int pos() const { return m_pos; }
private:
    int next() { return m_pos < m_bytes.size() ? quint8(m_bytes.at(m_pos++)) : (++m_pos, 0); }
    const QByteArray& m_bytes;
    int m_pos = 0;
};

// Appends the low byte of each field; w() the low 16 bits, high byte first.
class Writer
{
public:
    void b(qint32 field) { m_bytes.append(char(field & 0xFF)); }
    void w(qint32 field) { b(field >> 8); b(field); }
    QByteArray& bytes() { return m_bytes; }
private:
    QByteArray m_bytes;
};

template <class Op, class T> void each(Op& op, T* values, int n)
{
    for (int k = 0; k < n; ++k)
        op.b(values[k]);
}

// Fader to highShelf: the common head of the input and effect-engine groups.
template <class Op, class Rec> void eqPart(Op& op, Rec& r)
{
    op.b(r.fader);
    op.w(r.hpfFreq);
    op.b(r.hpfType);
    op.w(r.lpfFreq);
    op.b(r.lpfType);
    op.b(r.eqSwitch);
    each(op, r.eqGain, 5);
    each(op, r.eqQ, 5);
    for (int k = 0; k < 5; ++k)
        op.w(r.eqFreq[k]);
    op.b(r.lowShelf);
    op.b(r.highShelf);
}

template <class Op> void inputGroup(Op& op, InputChannelData& r, bool extras)
{
    eqPart(op, r);
    op.b(r.gateThreshold);
    op.b(r.gateAttack);
    op.b(r.gateHold);
    op.b(r.gateRelease);
    op.b(r.gateSwitch);
    op.b(r.compThreshold);
    op.b(r.compRatio);
    op.b(r.compAttack);
    op.b(r.compRelease);
    op.b(r.compSwitch);
    op.b(r.delay);
    if (extras) {
        op.b(r.phase);
        op.b(r.feedback);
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
        op.b(r.fader);
        op.w(r.hpfFreq);
        op.b(r.hpfType);
        op.w(r.lpfFreq);
        op.b(r.lpfType);
        op.b(r.eqSwitch);
        each(op, r.eqGain, 12);
        each(op, r.eqQ, 12);
        for (int k = 0; k < 12; ++k)
            op.w(r.eqFreq[k]);
        op.b(r.compThreshold);
        op.b(r.compRatio);
        op.b(r.compAttack);
        op.b(r.compRelease);
        op.b(r.compSwitch);
        op.b(r.delayL);
        op.b(r.delayR);
        op.b(r.phase);
    }
    op.b(AllData::outputData[AllData::MainChannel - AllData::FirstOutput].pan);
}

// Block types and the five blocks in block order (effect file body).
template <class Op> void fxBody(Op& op, FxChannelData& r)
{
    each(op, r.blockType, 5);
    for (int block = 0; block < 5; ++block) {
        int size = 0;
        quint8* bytes = AllData::fxBlock(r, block, &size);
        each(op, bytes, size);
    }
}

// The 29-byte EQ block of an input-type channel or effect engine.
template <class Op, class Rec> void eqBlock(Op& op, Rec& r)
{
    op.b(r.eqSwitch);
    op.w(r.hpfFreq);
    op.b(r.hpfType);
    op.w(r.lpfFreq);
    op.b(r.lpfType);
    op.b(r.lowShelf);
    op.b(r.highShelf);
    for (int k = 0; k < 5; ++k) {
        op.b(r.eqGain[k]);
        op.b(r.eqQ[k]);
        op.w(r.eqFreq[k]);
    }
}

// AUX pan, AUX send level and AUX tap rows, channels 0-16 each.
template <class Op> void auxRows(Op& op)
{
    for (int k = 0; k < 4; ++k) {
        for (InputChannelData& r : AllData::inputData) op.b(r.auxPan[k]);
        for (FxChannelData& r : AllData::fxData) op.b(r.auxPan[k]);
    }
    for (int k = 0; k < 4; ++k) {
        for (InputChannelData& r : AllData::inputData) op.b(r.auxSendLevel[k]);
        for (FxChannelData& r : AllData::fxData) op.b(r.auxSendLevel[k]);
    }
    for (int k = 0; k < 4; ++k) {
        for (InputChannelData& r : AllData::inputData) op.b(r.auxSendTap[k]);
        for (FxChannelData& r : AllData::fxData) op.b(r.auxSendTap[k]);
    }
}

// Left and right assignment rows, channels 0-20. fxRight handles the
// effect engines' two bytes of the right row.
template <class Op, class F> void assignRows(Op& op, F fxRight)
{
    for (InputChannelData& r : AllData::inputData) op.b(r.assignL);
    for (FxChannelData& r : AllData::fxData) op.b(r.assign);
    for (int k = 0; k < 4; ++k) op.b(AllData::outputData[k].assignL);
    for (InputChannelData& r : AllData::inputData) op.b(r.assignR);
    for (FxChannelData& r : AllData::fxData) fxRight(r);
    for (int k = 0; k < 4; ++k) op.b(AllData::outputData[k].assignR);
}

template <class Op, class F> void inputRow(Op& op, int count, F field)
{
    for (int ch = 0; ch < count; ++ch)
        op.b(field(AllData::inputData[ch]));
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
    return true;
}

QByteArray AllData::getStateData()
{
    Writer op;
    inputRow(op, 15, [](InputChannelData& r) { return r.gain; });
    inputRow(op, 12, [](InputChannelData& r) { return r.phantom; });
    inputRow(op, 12, [](InputChannelData& r) { return r.pad; });
    inputRow(op, 12, [](InputChannelData& r) { return r.fxSend[0]; });
    inputRow(op, 12, [](InputChannelData& r) { return r.fxSend[1]; });
    auxRows(op);
    assignRows(op, [&op](FxChannelData& r) { op.b(r.assign); });
    inputRow(op, 15, [](InputChannelData& r) { return r.pan; });
    inputGroups(op);
    for (FxChannelData& r : fxData)
        eqPart(op, r);
    outputGroups(op);
    for (FxChannelData& r : fxData) {
        op.b(r.presetNumber);
        fxBody(op, r);
    }
    STORE_LOG << "size" << op.bytes().size() << QString::fromLatin1(op.bytes().toHex());
    return op.bytes();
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
    const int fx = exactSection(data, kFxSectionStart, FxBodySize);
    const int filter = exactSection(data, kFilterSectionStart, InputEqBlockSize);
    if (fx < 0 || filter < 0)
        return false;
    // The sections follow each other in either order; together they fill the file.
    const int fxLength = kFxSectionStart.size() + FxBodySize + kSectionEnd.size();
    const int filterLength = kFilterSectionStart.size() + InputEqBlockSize + kSectionEnd.size();
    return fx < filter ? filter >= fx + fxLength : fx >= filter + filterLength;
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
    const QByteArray fxPart = sectionBody(data, kFxSectionStart, &hasFx);
    const QByteArray filterPart = sectionBody(data, kFilterSectionStart, &hasFilter);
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
