// The console model in process: the parameter store's tables are its records,
// and the store's own builders and parsers are the PC side it must agree with.

#include "alldata.h"
#include "consolelayout.h"
#include "consolemodel.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The payload of a complete frame.
QByteArray payloadOf(const QByteArray& frame)
{
    return frame.mid(9, frame.size() - 10);
}

template <class T> void appendRaw(QByteArray& b, const T& array)
{
    b.append(reinterpret_cast<const char*>(&array), int(sizeof array));
}

// Every record, byte for byte.
QByteArray records()
{
    QByteArray b;
    appendRaw(b, AllData::inputData);
    appendRaw(b, AllData::fxData);
    appendRaw(b, AllData::outputData);
    appendRaw(b, AllData::feedbackData);
    appendRaw(b, AllData::dcaData);
    return b;
}

// Records and the mode values beside them.
QByteArray tables()
{
    QByteArray b = records();
    const int modes[] = {AllData::userMode, AllData::linkMode, AllData::footSwitch,
                         AllData::mp3PlayMode, AllData::mp3Enabled, AllData::rtaState};
    appendRaw(b, modes);
    return b;
}

// Where two snapshots of tables() first differ, as record and byte offset.
QString firstDifference(const QByteArray& a, const QByteArray& b)
{
    int i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    if (i == a.size() && i == b.size())
        return QString();
    struct Region { const char* name; int size; int count; };
    const Region regions[] = {
        {"input", int(sizeof(InputChannelData)), AllData::InputCount},
        {"fx", int(sizeof(FxChannelData)), AllData::FxCount},
        {"output", int(sizeof(OutputChannelData)), AllData::OutputCount},
        {"feedback", int(sizeof(FeedbackUnitData)), AllData::FeedbackCount},
        {"dca", int(sizeof(DcaGroupData)), AllData::DcaCount},
    };
    int at = i;
    for (const Region& r : regions) {
        if (at < r.size * r.count)
            return QStringLiteral("%1 record %2, byte %3").arg(QLatin1String(r.name)).arg(at / r.size).arg(at % r.size);
        at -= r.size * r.count;
    }
    return QStringLiteral("mode value %1").arg(at / int(sizeof(int)));
}

#define COMPARE_BYTES(actual, expected)                                                                  \
    do {                                                                                                 \
        const QByteArray a_ = (actual), e_ = (expected);                                                 \
        QVERIFY2(a_ == e_, qPrintable(QStringLiteral("differs at %1").arg(firstDifference(a_, e_))));  \
    } while (0)

QByteArray firstDiffBytes(const QByteArray& a, const QByteArray& b)
{
    int i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return QByteArray::number(i);
}

// One table field, 32-bit or byte.
struct FieldRef
{
    FieldRef(qint32* p) : i(p) {}
    FieldRef(quint8* p) : b(p) {}
    int get() const { return i ? *i : *b; }
    void set(int v)
    {
        if (i)
            *i = v;
        else
            *b = quint8(v);
    }
    qint32* i = nullptr;
    quint8* b = nullptr;
};

using Accessor = FieldRef (*)(int channel);

#define IN(f) [](int c) { return FieldRef(&AllData::inputData[c].f); }
#define FX(f) [](int c) { return FieldRef(&AllData::fxData[c - 15].f); }
#define OUT(f) [](int c) { return FieldRef(&AllData::outputData[c - 17].f); }
#define FB(f) [](int c) { return FieldRef(&AllData::feedbackData[c - 35].f); }
#define DCA(f) [](int c) { return FieldRef(&AllData::dcaData[c - 37].f); }
#define GLOBAL(f) [](int) { return FieldRef(&AllData::f); }

// A command the PC builds with buildCommand(type, channel, index, arg) after it
// stored value in the field of fieldChannel's record.
struct CommandCase
{
    const char* name;
    int type, channel, index, arg;
    Accessor field;
    int fieldChannel;
    int value;
    bool shared;  // also written into the stereo-link partner (inputs 2 and 3 are linked)
    bool echoed;
};

const CommandCase commandCases[] = {
    {"mute input", 1, 2, -1, -1, IN(mute), 2, 0, true, true},
    {"mute effect", 1, 15, -1, -1, FX(mute), 15, 0, false, true},
    {"mute output", 1, 19, -1, -1, OUT(mute), 19, 0, false, true},
    {"mute dca", 1, 38, -1, -1, DCA(mute), 38, 127, false, true},
    {"pfl input", 2, 2, -1, -1, IN(pfl), 2, 0, true, true},
    {"fader input", 3, 2, -1, -1, IN(fader), 2, 190, true, true},
    {"fader main", 3, 21, -1, -1, OUT(fader), 21, 201, false, true},
    {"dca level", 3, 40, -1, -1, DCA(level), 40, 99, false, true},
    {"eq gain input", 4, 2, 3, -1, IN(eqGain[3]), 2, 150, true, true},
    {"eq freq aux band 15", 4, 17, 14, -1, OUT(eqFreq[14]), 17, 12345, false, true},
    {"eq q feedback", 4, 35, 5, -1, FB(q[5]), 35, 9, false, true},
    {"eq switch effect", 5, 16, -1, -1, FX(eqSwitch), 16, 127, false, true},
    {"gate hold", 6, 2, -1, -1, IN(gateHold), 2, 77, true, true},
    {"gate switch", 7, 2, -1, -1, IN(gateSwitch), 2, 127, true, true},
    {"compressor ratio input", 8, 2, -1, -1, IN(compRatio), 2, 33, true, true},
    {"compressor release aux", 8, 18, -1, -1, OUT(compRelease), 18, 44, false, true},
    {"compressor switch aux", 9, 20, -1, -1, OUT(compSwitch), 20, 127, false, true},
    {"high cut input", 10, 2, -1, -1, IN(lpfFreq), 2, 19000, true, true},
    {"low cut main", 11, 21, -1, -1, OUT(hpfFreq), 21, 300, false, true},
    {"high cut type effect", 12, 15, -1, -1, FX(lpfType), 15, 7, false, true},
    {"low cut type input", 14, 2, -1, -1, IN(hpfType), 2, 4, true, true},
    {"gain", 16, 2, -1, -1, IN(gain), 2, 60, true, true},
    {"pad", 17, 2, -1, -1, IN(pad), 2, 127, true, true},
    {"rta", 18, 0, -1, -1, GLOBAL(rtaState), 0, 127, false, true},
    {"delay input", 19, 2, 0, -1, IN(delay), 2, 25, false, true},
    {"delay right aux", 19, 18, 1, -1, OUT(delayR), 18, 26, false, true},
    {"phase input", 20, 2, -1, -1, IN(phase), 2, 127, false, true},
    {"phase aux", 20, 17, -1, -1, OUT(phase), 17, 127, false, true},
    {"pan input", 21, 2, -1, -1, IN(pan), 2, 40, false, true},
    {"pan main", 21, 21, -1, -1, OUT(pan), 21, 160, false, true},
    {"aux pan input", 22, 2, 3, -1, IN(auxPan[3]), 2, 10, false, false},
    {"aux pan effect", 22, 16, 2, -1, FX(auxPan[2]), 16, 190, false, false},
    {"phantom", 23, 2, -1, -1, IN(phantom), 2, 127, true, true},
    {"high shelf input", 24, 2, -1, -1, IN(highShelf), 2, 0, true, true},
    {"low shelf effect", 25, 15, -1, -1, FX(lowShelf), 15, 0, false, true},
    {"assign left input", 26, 2, 0, -1, IN(assignL), 2, 127, false, true},
    {"assign effect", 26, 15, 0, -1, FX(assign), 15, 127, false, true},
    {"assign left aux", 26, 19, 0, -1, OUT(assignL), 19, 127, false, true},
    {"main assign feedback", 26, 35, 0, -1, FB(mainAssign), 35, 127, false, true},
    {"assign right input", 27, 2, 1, -1, IN(assignR), 2, 127, false, true},
    {"assign right aux", 27, 20, 1, -1, OUT(assignR), 20, 127, false, true},
    {"aux send input", 28, 2, 1, -1, IN(auxSendLevel[1]), 2, 88, true, true},
    {"aux send effect", 28, 16, 3, -1, FX(auxSendLevel[3]), 16, 89, false, true},
    {"out assign feedback", 28, 36, 2, -1, FB(outAssign[2]), 36, 127, false, true},
    {"aux tap input", 29, 2, 0, -1, IN(auxSendTap[0]), 2, 127, true, true},
    {"aux tap effect", 29, 15, 5, -1, FX(auxSendTap[5]), 15, 127, false, true},
    {"param19 input", 30, 2, 7, -1, IN(param19[7]), 2, 55, true, true},
    {"effect send", 31, 2, 1, -1, IN(fxSend[1]), 2, 66, true, true},
    {"feedback input", 32, 2, -1, -1, IN(feedback), 2, 3, false, true},
    {"feedback aux", 32, 17, -1, -1, OUT(feedback), 17, 2, false, true},
    {"foot switch", 35, 15, -1, -1, GLOBAL(footSwitch), 0, 3, false, true},
    {"block type", 37, 15, 3, -1, FX(blockType[3]), 15, 2, false, false},
    {"block parameter", 41, 16, 3, 10, FX(reverbDelayParams[11]), 16, 99, false, true},
    {"feedback send", 46, 36, 7, -1, IN(fbSend[1]), 7, 127, false, true},
    {"feedback band switch", 47, 35, 6, -1, FB(bandSwitch[6]), 35, 127, false, true},
    {"block switch", 52, 15, 1, -1, FX(distortionParams[0]), 15, 127, false, true},
    {"dca member", 53, 2, 5, -1, DCA(member[5]), 39, 127, false, true},
    {"play mode", 70, 30, -1, -1, GLOBAL(mp3PlayMode), 0, 3, false, true},
};

void link(int a, int b)
{
    AllData::inputData[a].linkPartner = b;
    AllData::inputData[b].linkPartner = a;
}

void addRows(int count, const char* (*name)(int))
{
    for (int i = 0; i < count; ++i)
        QTest::newRow(name(i)) << i;
}

} // namespace

class TestEmulatorModel : public QObject
{
    Q_OBJECT

private:
    ConsoleModel model;

private slots:
    void init()
    {
        model.setOptions(ConsoleModel::Options());
        model.reset();
    }

    // A sample of the PC's frames: each changes exactly its field (and the
    // partner's where the field is shared) and is echoed where the console echoes.
    void commandsApply_data()
    {
        QTest::addColumn<int>("row");
        addRows(int(sizeof commandCases / sizeof commandCases[0]), [](int i) { return commandCases[i].name; });
    }
    void commandsApply()
    {
        QFETCH(int, row);
        const CommandCase& c = commandCases[row];
        link(2, 3);
        FieldRef field = c.field(c.fieldChannel);
        FieldRef partner = c.shared ? c.field(3) : field;
        const int old = field.get();
        const int oldPartner = partner.get();
        QVERIFY(old != c.value);
        field.set(c.value);
        partner.set(c.value);
        const QByteArray expected = tables();
        const QByteArray frame = AllData::buildCommand(c.type, c.channel, c.index, c.arg);
        QVERIFY(!frame.isEmpty());
        partner.set(oldPartner);
        field.set(old);

        const QByteArray payload = payloadOf(frame);
        const QList<QByteArray> replies = model.handle(payload);
        COMPARE_BYTES(tables(), expected);
        QCOMPARE(replies, c.echoed ? QList<QByteArray>{payload} : QList<QByteArray>{});
    }

    void systemAnswers_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<int>("stall");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QByteArray>("reply");
        const QByteArray id = hex("1216");
        const int none = ConsoleModel::StallNone;
        QTest::newRow("identity") << hex("fff7") << id << none << false << true << hex("f71216");
        QTest::newRow("wrong identity") << hex("fff7") << hex("1215") << none << false << true << hex("f71215");
        QTest::newRow("identity stalled") << hex("fff7") << id << int(ConsoleModel::StallIdentity) << false << true << QByteArray();
        QTest::newRow("connect") << hex("f07f") << id << none << false << true << hex("f1f07f");
        QTest::newRow("connect refused") << hex("f07f") << id << none << true << true << hex("f1f07e");
        QTest::newRow("connect stalled") << hex("f07f") << id << int(ConsoleModel::StallConnect) << false << true << QByteArray();
        QTest::newRow("dump stalled") << hex("fff200") << id << int(ConsoleModel::StallDump) << false << true << QByteArray();
        QTest::newRow("disconnect") << hex("f000") << id << none << false << true << QByteArray();
        QTest::newRow("heartbeat") << hex("fa") << id << none << false << true << QByteArray();
        QTest::newRow("status poll") << hex("f57f") << id << none << false << true << QByteArray();
        QTest::newRow("rta") << hex("f97f") << id << none << false << true << hex("f97f");
        QTest::newRow("link mode") << hex("fc01") << id << none << false << true << hex("fc01");
        QTest::newRow("link mode out of range") << hex("fc02") << id << none << false << true << QByteArray();
        QTest::newRow("eq reset") << hex("fd02") << id << none << false << true << hex("fd02");
        QTest::newRow("eq reset of no channel") << hex("fd30") << id << none << false << true << QByteArray();
        QTest::newRow("play mode") << hex("fe0402") << id << none << false << true << hex("fe0402");
        QTest::newRow("play mode out of range") << hex("fe0407") << id << none << false << true << QByteArray();
        QTest::newRow("play button") << hex("fe02") << id << none << false << true << QByteArray();
        QTest::newRow("stereo link") << hex("fb0203") << id << none << false << true << QByteArray();
        QTest::newRow("scene store") << hex("f30005") << id << none << false << true << QByteArray();
        QTest::newRow("scene 0") << hex("f30100") << id << none << false << true << QByteArray();
        QTest::newRow("scene 101") << hex("f30165") << id << none << false << true << QByteArray();
        QTest::newRow("no echo") << hex("020000") << id << none << false << false << QByteArray();
        QTest::newRow("identity answer of the pc") << hex("f70c02") << id << none << false << true << QByteArray();
        QTest::newRow("query c0") << hex("fff2c0") << id << none << false << true << QByteArray();
        QTest::newRow("unknown code") << hex("600000") << id << none << false << true << QByteArray();
    }
    void systemAnswers()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, identity);
        QFETCH(int, stall);
        QFETCH(bool, refuse);
        QFETCH(bool, echo);
        QFETCH(QByteArray, reply);
        ConsoleModel::Options o;
        o.identity = identity;
        o.stall = ConsoleModel::Stall(stall);
        o.refuseLink = refuse;
        o.echo = echo;
        model.setOptions(o);
        QCOMPARE(model.handle(payload), reply.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{reply});
    }

    // The dump request brings the level and send rows, then the dump itself.
    void dumpSequence()
    {
        model.randomize(3);
        const QList<QByteArray> replies = model.handle(hex("fff200"));
        QCOMPARE(replies.size(), 8);
        const QByteArray heads[] = {hex("f20100"), hex("f21100"), hex("f21101"), hex("f21400"),
                                    hex("f21401"), hex("f21402"), hex("f21403"), hex("f200")};
        const int sizes[] = {31, 15, 15, 20, 20, 20, 20, 2 + AllData::StateDumpSizeExtra};
        for (int i = 0; i < 8; ++i) {
            QVERIFY2(replies.at(i).startsWith(heads[i]), qPrintable(QString::number(i)));
            QCOMPARE(replies.at(i).size(), sizes[i]);
        }
        QCOMPARE(quint8(replies.at(0).at(3 + 21)), quint8(AllData::outputData[4].fader));
        QCOMPARE(quint8(replies.at(0).at(25 + 5)), AllData::dcaData[5].level);
        QCOMPARE(quint8(replies.at(2).at(3 + 11)), quint8(AllData::inputData[11].fxSend[1]));
        QCOMPARE(quint8(replies.at(6).at(3 + 16)), quint8(AllData::fxData[1].auxSendLevel[3]));
        QCOMPARE(replies.at(7).mid(2), model.stateDump());

        ConsoleModel::Options o;
        o.shortDump = true;
        model.setOptions(o);
        const QByteArray cut = model.handle(hex("fff200")).last();
        QVERIFY(cut.size() > 2 && cut.size() < 2 + AllData::StateDumpSize);
        QByteArray rest = cut.mid(2);
        const QByteArray before = tables();
        QVERIFY(!AllData::parseStateData(rest));
        COMPARE_BYTES(tables(), before);
    }

    // The console's dump read by the store's parser into other tables gives the
    // same dump again: builder and parser agree on every byte.
    void dumpRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<int>("size");
        QTest::newRow("with extras") << hex("1216") << int(AllData::StateDumpSizeExtra);
        QTest::newRow("without extras") << QByteArray() << int(AllData::StateDumpSize);
    }
    void dumpRoundTrip()
    {
        QFETCH(QByteArray, identity);
        QFETCH(int, size);
        DeviceState::deviceId = identity;
        model.randomize(11);
        const QByteArray dump = model.stateDump();
        QCOMPARE(dump.size(), size);
        model.randomize(12);
        QByteArray consumed = dump;
        QVERIFY(AllData::parseStateData(consumed));
        QVERIFY(consumed.isEmpty());
        const QByteArray again = model.stateDump();
        QVERIFY2(again == dump, firstDiffBytes(again, dump).constData());
    }

    // Positions taken from the dump layout, so that builder and parser cannot
    // agree on a wrong place.
    void dumpOffsets_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("offset");
        const int offsets[] = {0, 26, 60, 88, 375, 438, 494, 1097, 1099, 1222, 1624, 1672, 1718};
        const char* names[] = {"user mode", "mute of MAIN", "link partner of CH12", "phantom of CH1",
                               "right assignment of AUX5/6", "feedback main assignment", "DCA2 membership of MAIN",
                               "phase of CH12", "fader of the digital input", "fader of FX1", "pan of MAIN",
                               "preset of FX2", "last mode-effect byte of FX2"};
        for (int i = 0; i < 13; ++i)
            QTest::newRow(names[i]) << i << offsets[i];
    }
    void dumpOffsets()
    {
        QFETCH(int, row);
        QFETCH(int, offset);
        const int v = 0xa5;
        switch (row) {
        case 0: AllData::userMode = v; break;
        case 1: AllData::outputData[4].mute = v; break;
        case 2: AllData::inputData[11].linkPartner = v; break;
        case 3: AllData::inputData[0].phantom = v; break;
        case 4: AllData::outputData[3].assignR = v; break;
        case 5: AllData::feedbackData[0].mainAssign = v; break;
        case 6: AllData::dcaData[1].member[21] = v; break;
        case 7: AllData::inputData[11].phase = v; break;
        case 8: AllData::inputData[12].fader = v; break;
        case 9: AllData::fxData[0].fader = v; break;
        case 10: AllData::outputData[4].pan = v; break;
        case 11: AllData::fxData[1].presetNumber = v; break;
        case 12: AllData::fxData[1].modeFxParams[8] = v; break;
        }
        const QByteArray dump = model.stateDump();
        QCOMPARE(dump.size(), int(AllData::StateDumpSizeExtra));
        QCOMPARE(quint8(dump.at(offset)), quint8(v));
    }

    // Whole-state images: the console's walk writes what the store writes, and
    // applying the store's image reproduces it.
    void stateImage_data()
    {
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<int>("size");
        QTest::newRow("with extras") << hex("1216") << int(AllData::StateDataSizeExtra);
        QTest::newRow("without extras") << QByteArray() << int(AllData::StateDataSize);
    }
    void stateImage()
    {
        QFETCH(QByteArray, identity);
        QFETCH(int, size);
        DeviceState::deviceId = identity;
        model.randomize(21);
        const QByteArray image = AllData::getStateData();
        QCOMPARE(image.size(), size);
        const bool extras = size == AllData::StateDataSizeExtra;
        QCOMPARE(ConsoleLayout::write([extras](auto& v) { ConsoleLayout::stateImage(v, extras); }), image);

        model.randomize(22);
        DeviceState::deviceId = hex("1216");
        const QByteArray before = tables();
        QVERIFY(!model.applyStateImage(image.left(AllData::StateDataSize - 1)));
        COMPARE_BYTES(tables(), before);
        QVERIFY(model.applyStateImage(image));
        DeviceState::deviceId = identity;
        QCOMPARE(AllData::getStateData(), image);
    }

    // EQ-block upload as the PC builds it; the console answers with its EQ block.
    void eqBlockUpload_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("replySize");
        QTest::newRow("input") << 5 << 29;
        QTest::newRow("effect") << 15 << 29;
        QTest::newRow("aux") << 19 << 27;
        QTest::newRow("main") << 21 << 27;
    }
    void eqBlockUpload()
    {
        QFETCH(int, channel);
        QFETCH(int, replySize);
        model.randomize(31);
        DeviceState::currentChannel = channel;
        const QByteArray block = AllData::getEqBlockData();
        const QByteArray payload = payloadOf(AllData::buildCommand(65, 242));
        model.randomize(32);
        const QList<QByteArray> replies = model.handle(payload);
        QCOMPARE(AllData::getEqBlockData(), block);
        QCOMPARE(replies, QList<QByteArray>{payload.left(4) + block.left(replySize)});
        QVERIFY(model.handle(payload.left(payload.size() - 1)).isEmpty());
    }

    // Effect-section upload from a loaded effect file.
    void fxSectionUpload()
    {
        model.randomize(41);
        DeviceState::currentChannel = 16;
        const QByteArray file = AllData::getFxFileData();
        QVERIFY(AllData::loadFxFileData(file));
        const QByteArray body = DeviceState::fxSectionData;
        QCOMPARE(body.size(), int(AllData::FxBodySize));
        const QByteArray payload = payloadOf(AllData::buildCommand(64, 242));
        model.randomize(42);
        const QList<QByteArray> replies = model.handle(payload);
        QCOMPARE(ConsoleLayout::write([](auto& v) { ConsoleLayout::fxSection(v, 1, false); }), body);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first(), hex("f2a01000") + char(AllData::fxData[1].presetNumber) + body);
    }

    void effectPresets()
    {
        const QList<QByteArray> recalled = model.handle(hex("1f0f05"));
        QCOMPARE(recalled.size(), 1);
        QCOMPARE(recalled.first().size(), 4 + AllData::FxSectionSize);
        QVERIFY(recalled.first().startsWith(hex("f2a00f0005")));
        QCOMPARE(AllData::fxData[0].presetNumber, quint8(5));
        QCOMPARE(recalled.first().mid(4), ConsoleLayout::write([](auto& v) { ConsoleLayout::fxSection(v, 0, true); }));

        // A user preset keeps what was stored; factory presets cannot be overwritten.
        AllData::fxData[1].reverbDelayParams[3] = 77;
        QVERIFY(model.handle(hex("211019")).isEmpty());
        QVERIFY(model.handle(hex("211005")).isEmpty());
        AllData::fxData[1].reverbDelayParams[3] = 1;
        model.handle(hex("1f1019"));
        QCOMPARE(AllData::fxData[1].reverbDelayParams[3], quint8(77));
        QCOMPARE(AllData::fxData[1].presetNumber, quint8(25));
        model.handle(hex("1f1005"));
        QVERIFY(AllData::fxData[1].reverbDelayParams[3] != 77);

        QVERIFY(model.handle(hex("1f1029")).isEmpty()); // 41 does not exist
        const QList<QByteArray> asked = model.handle(hex("fff2a01000"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(hex("f2a01000")));
        QVERIFY(model.handle(hex("fff2a00e00")).isEmpty());
    }

    // Scenes are whole-state images; a recall answers with the recalled state.
    void scenes()
    {
        AllData::inputData[4].gain = 33;
        QVERIFY(model.handle(payloadOf(AllData::buildCommand(43, 243, 7))).isEmpty());
        AllData::inputData[4].gain = 99;
        const QList<QByteArray> recalled = model.handle(payloadOf(AllData::buildCommand(44, 243, 7)));
        QCOMPARE(AllData::inputData[4].gain, 33);
        QCOMPARE(AllData::userMode, 7);
        QCOMPARE(recalled, QList<QByteArray>{hex("f30107") + model.stateDump()});

        // Whole-state upload: applied, links of CH1-CH12 dissolved, answered with the dump.
        model.randomize(51);
        AllData::sceneData = AllData::getStateData();
        const QByteArray upload = payloadOf(AllData::buildCommand(51, 242));
        model.reset();
        link(2, 3);
        const QList<QByteArray> replies = model.handle(upload);
        QCOMPARE(AllData::getStateData(), AllData::sceneData);
        QCOMPARE(AllData::inputData[2].linkPartner, 100);
        QCOMPARE(replies, QList<QByteArray>{hex("f200") + model.stateDump()});

        const QByteArray before = tables();
        QVERIFY(model.handle(upload.left(100)).isEmpty());
        COMPARE_BYTES(tables(), before);
    }

    void copy()
    {
        InputChannelData& src = AllData::inputData[3];
        src.gain = 50;
        src.delay = 7;
        src.pan = 20;
        src.mute = 0;
        src.fader = 150;
        AllData::inputData[4].fader = 10;
        link(4, 5);
        AllData::inputData[5].delay = 9;
        AllData::inputData[5].pan = 180;
        AllData::inputData[5].assignL = 127;
        AllData::copyTargets = QByteArray(1, char(4));
        DeviceState::currentChannel = 3;
        const QByteArray payload = payloadOf(AllData::buildCommand(42, 0));
        QCOMPARE(model.handle(payload), QList<QByteArray>{payload});
        const InputChannelData& t = AllData::inputData[4];
        QCOMPARE(t.gain, 50);
        QCOMPARE(t.delay, 7);
        QCOMPARE(t.pan, 20);
        QCOMPARE(t.mute, 127);
        QCOMPARE(t.fader, 10);
        QCOMPARE(t.linkPartner, 5);
        const InputChannelData& p = AllData::inputData[5];
        QCOMPARE(p.gain, 50);
        QCOMPARE(p.delay, 9);
        QCOMPARE(p.pan, 180);
        QCOMPARE(p.assignL, 127);
        QCOMPARE(p.fader, 10);
        QCOMPARE(p.linkPartner, 4);

        // Outputs copy among AUX outputs; MAIN and the source itself are no targets.
        AllData::outputData[0].eqGain[3] = 10;
        AllData::outputData[0].mute = 0;
        AllData::copyTargets = hex("121115");
        DeviceState::currentChannel = 17;
        QCOMPARE(model.handle(payloadOf(AllData::buildCommand(42, 0))), QList<QByteArray>{hex("f61112")});
        QCOMPARE(AllData::outputData[1].eqGain[3], 10);
        QCOMPARE(AllData::outputData[1].mute, 127);
        QCOMPARE(AllData::outputData[4].eqGain[3], 120);
        QVERIFY(model.handle(hex("f61500")).isEmpty());
        QVERIFY(model.handle(hex("f60315")).isEmpty());
    }

    void stereoLinkModesAndReset()
    {
        AllData::inputData[2].gain = 61;
        AllData::inputData[2].pan = 5;
        QVERIFY(model.handle(hex("fb0203")).isEmpty());
        QCOMPARE(AllData::inputData[2].linkPartner, 3);
        QCOMPARE(AllData::inputData[3].linkPartner, 2);
        QCOMPARE(AllData::inputData[3].gain, 61);
        QCOMPARE(AllData::inputData[3].pan, 100);
        model.handle(hex("fb0205")); // not the pair of CH3 in this mode
        QCOMPARE(AllData::inputData[2].linkPartner, 3);
        QCOMPARE(AllData::inputData[5].linkPartner, 100);
        model.handle(hex("fb0264"));
        QCOMPARE(AllData::inputData[2].linkPartner, 100);
        QCOMPARE(AllData::inputData[3].linkPartner, 100);

        link(2, 3);
        QCOMPARE(model.handle(hex("fc01")), QList<QByteArray>{hex("fc01")});
        QCOMPARE(AllData::linkMode, 1);
        QCOMPARE(AllData::inputData[2].linkPartner, 100);
        model.handle(hex("fb0208"));
        QCOMPARE(AllData::inputData[8].linkPartner, 2);

        AllData::inputData[2].eqGain[0] = 10;
        AllData::inputData[8].eqGain[0] = 11;
        AllData::inputData[2].lowShelf = 0;
        QCOMPARE(model.handle(hex("fd02")), QList<QByteArray>{hex("fd02")});
        QCOMPARE(AllData::inputData[2].eqGain[0], 120);
        QCOMPARE(AllData::inputData[8].eqGain[0], 120);
        QCOMPARE(AllData::inputData[2].lowShelf, 0);
        AllData::outputData[2].eqFreq[14] = 5;
        model.handle(hex("fd13"));
        QCOMPARE(AllData::outputData[2].eqFreq[14], 16000);
    }

    // Player scripts: p play/pause, n next, b previous, r record, m<k> play mode,
    // w<ms> time passes, =status,track,seconds checks.
    void player_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("play") << "=4,1,0 p w3500 =1,1,3";
        QTest::newRow("pause holds the time") << "p w2000 p w5000 =2,1,2 p w1000 =1,1,3";
        QTest::newRow("previous and next wrap") << "b =4,9,0 n =4,1,0 n =4,2,0";
        QTest::newRow("next restarts the song") << "p w5000 n =1,2,0";
        QTest::newRow("recording") << "r w2000 =3,1,2 n =3,1,2 r =4,1,0";
        QTest::newRow("play ends recording") << "r w1000 p =4,1,0";
        QTest::newRow("repeat one") << "m2 p w167000 =1,1,0";
        QTest::newRow("in order") << "m1 p w167000 =1,2,0";
        QTest::newRow("in order stops after the last") << "m1 b p w243000 =4,1,0";
    }
    void player()
    {
        QFETCH(QString, script);
        for (const QString& step : script.split(QLatin1Char(' '))) {
            const QString arg = step.mid(1);
            switch (step.at(0).toLatin1()) {
            case 'p': model.handle(hex("fe02")); break;
            case 'n': model.handle(hex("fe01")); break;
            case 'b': model.handle(hex("fe00")); break;
            case 'r': model.handle(hex("fe03")); break;
            case 'm': model.handle(hex("fe04") + char(arg.toInt())); break;
            case 'w':
                for (int left = arg.toInt(); left > 0; left -= 250)
                    model.advance(qMin(250, left));
                break;
            case '=': {
                const QStringList v = arg.split(QLatin1Char(','));
                QVERIFY2(model.playerStatus() == v.at(0).toInt(), qPrintable(step));
                QVERIFY2(model.playerTrack() == v.at(1).toInt(), qPrintable(step));
                QVERIFY2(model.playerTime() == v.at(2).toInt(), qPrintable(step));
                break;
            }
            default: QFAIL("bad script");
            }
        }
    }

    void recordingAddsFile()
    {
        const int files = model.playerFiles();
        model.handle(hex("fe03"));
        model.handle(hex("fe03"));
        QCOMPARE(model.playerFiles(), files + 1);
        ConsoleModel::Options o;
        o.mp3Present = false;
        model.setOptions(o);
        model.handle(hex("fe02"));
        QCOMPARE(model.playerStatus(), int(ConsoleModel::Stopped));
    }

    // Status block, byte by byte from its layout.
    void statusBlock()
    {
        for (int ch = 0; ch < 15; ++ch) {
            AllData::inputData[ch].levelL = 10 + ch;
            AllData::inputData[ch].levelR = 40 + ch;
        }
        for (int i = 0; i < 2; ++i) {
            AllData::fxData[i].levelL = 30 + i;
            AllData::fxData[i].levelR = 60 + i;
        }
        for (int i = 0; i < 5; ++i) {
            AllData::outputData[i].levelL = 50 + i;
            AllData::outputData[i].levelR = 70 + i;
        }
        model.mainLevelL = 90;
        model.mainLevelR = 91;
        QByteArray meters = hex("f2f5");
        for (int v = 10; v < 25; ++v)
            meters += char(v);
        meters += hex("1e1f 3233343536 5a 343536 3c3d 48494a 5b");
        const QByteArray name = QByteArray("Opening Theme.mp3");
        QCOMPARE(model.statusBlock(), meters + hex("01 04 0009 0001 0000 00a7") + char(name.size()) + name);

        model.handle(hex("fe03"));
        model.advance(65000);
        const QByteArray rec = QByteArray("REC001.mp3");
        QCOMPARE(model.statusBlock(), meters + hex("01 03 0009 0001 0041") + char(rec.size()) + rec);

        model.updateMeters();
        const QByteArray moving = model.statusBlock();
        for (int i = 2; i < 34; ++i)
            QVERIFY(quint8(moving.at(i)) <= 127);
        QCOMPARE(quint8(moving.at(2 + 21)), quint8(0)); // MAIN is muted
    }

    // Console-side changes: the echo command and the random echoes.
    void makeEcho_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QByteArray>("echo");
        QTest::newRow("fader") << 1 << 3 << 0 << QList<int>{190} << hex("0103be");
        QTest::newRow("eq band") << 9 << 17 << 14 << QList<int>{121, 10, 16000} << hex("09110e790a3e80");
        QTest::newRow("low cut") << 4 << 21 << 0 << QList<int>{20000} << hex("04154e20");
        QTest::newRow("delay right") << 14 << 18 << 1 << QList<int>{32} << hex("0e120120");
        QTest::newRow("block parameter") << 32 << 15 << 3 << QList<int>{11, 99} << hex("200f030b63");
        QTest::newRow("dca cleared") << 42 << 37 << 100 << QList<int>{0} << hex("2a256400");
        QTest::newRow("rta") << 249 << 0 << 0 << QList<int>{127} << hex("f97f");
        QTest::newRow("no such channel") << 1 << 99 << 0 << QList<int>{5} << QByteArray();
        QTest::newRow("too few values") << 9 << 2 << 0 << QList<int>{1} << QByteArray();
        QTest::newRow("frequency too large") << 4 << 2 << 0 << QList<int>{70000} << QByteArray();
        QTest::newRow("value too large") << 1 << 2 << 0 << QList<int>{300} << QByteArray();
        QTest::newRow("band out of range") << 9 << 2 << 5 << QList<int>{1, 1, 1} << QByteArray();
        QTest::newRow("block out of range") << 29 << 15 << 5 << QList<int>{127} << QByteArray();
        QTest::newRow("unknown code") << 99 << 2 << 0 << QList<int>{1} << QByteArray();
    }
    void makeEcho()
    {
        QFETCH(int, code);
        QFETCH(int, channel);
        QFETCH(int, index);
        QFETCH(QList<int>, values);
        QFETCH(QByteArray, echo);
        const QByteArray before = tables();
        QString error;
        QCOMPARE(model.makeEcho(code, channel, index, values, &error), echo);
        QCOMPARE(error.isEmpty(), !echo.isEmpty());
        if (echo.isEmpty())
            COMPARE_BYTES(tables(), before);
        else
            QVERIFY(tables() != before || code == 42);
    }

    // Every random echo is a valid command the console has already applied.
    void randomEchoes()
    {
        model.randomize(61);
        model.seedRandom(5);
        QSet<int> codes;
        for (int i = 0; i < 400; ++i) {
            const QByteArray echo = model.randomEcho();
            QVERIFY(!echo.isEmpty());
            codes.insert(quint8(echo.at(0)));
            const QByteArray after = tables();
            QCOMPARE(model.handle(echo), QList<QByteArray>{echo});
            COMPARE_BYTES(tables(), after);
        }
        QVERIFY(codes.size() >= 25);
    }

    // Bytes from outside never reach beyond the records: a channel byte that
    // names nothing changes no record, and arbitrary payloads are survived.
    void hostilePayloads()
    {
        const QByteArray before = records();
        for (int code = 0; code < 256; ++code)
            for (int len = 1; len <= 12; ++len)
                model.handle(QByteArray(1, char(code)) + QByteArray(len - 1, char(0xff)));
        COMPARE_BYTES(records(), before);

        QRandomGenerator gen(9);
        for (int i = 0; i < 5000; ++i) {
            QByteArray p(int(gen.bounded(72)), Qt::Uninitialized);
            for (char& c : p)
                c = char(gen.bounded(256));
            if (!p.isEmpty() && gen.bounded(2))
                p[0] = char(gen.bounded(2) ? 0xf2 : gen.bounded(60));
            model.handle(p);
        }
        QVERIFY(!model.stateDump().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestEmulatorModel)
#include "tst_emulator_model.moc"
